#pragma once
#include "DataSheets.h"

#include "engine/GfxSpriteEngine.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "gui/QVComponents.h"
#include "platform/Files.h"
#include "platform/GfxCanvas.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qvdata {

// Textures held as cairo pixels, so that the game's images, fonts and
// particle systems draw on a cairo canvas.
class TCairoTexture : public TGfxTexture {
public:
    TPixels Pixels;
};

class TCairoTextureFactory : public TGfxTextureFactory {
public:
    std::shared_ptr<TGfxTexture> LoadTexture(const fs::path& file, uint32_t) override;
    std::shared_ptr<TGfxTexture> CreateTexture(int32_t width, int32_t height, bool) override;
};

// Enough of the game's canvas for the contact sheet's scenes: textured quads
// multiplied by their corners' mean colour when modulated (white pictures come
// out in the colour, the liquid's greens in a potion's), added or blended as
// their effect says; filled quads, lines and pixels.
class TCairoCanvas : public TGfxCanvas {
public:
    explicit TCairoCanvas(const TPixels& target) : Painter(target) {}
    // For painting straight onto the target between the game's drawing.
    cairo_t* Cairo() const { return Painter; }

    void TexQuad(const TGfxImage& image, int32_t pattern, const TIntRect* src, bool mirror, bool flip,
                 const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) override;
    void FillQuad(const TPointQuad& points, const TColorQuad& colors, uint32_t) override;
    void Line(TPointF from, TPointF to, uint32_t color) override;
    void PutPixel(TPointF at, uint32_t color) override;

private:
    // The rectangle of a texture multiplied by a colour, kept for reuse.
    const TPixels& Tinted(const TCairoTexture& tex, const TIntRect& r, double red, double green, double blue);

    TPainter Painter;
    std::map<std::tuple<const TCairoTexture*, int, int, int, int, int, int, int>, TPixels> Cache;
};

// The game's image and font services over the built folder's media
// description; the program folder points at the built folder while it lives.
struct TMedia {
    explicit TMedia(const fs::path& gameFolder) : Folder(gameFolder), At(gameFolder), Media("/quorvale.xml", &Factory) {}

    // The fonts draw on Canvas until the next call (none: on nothing). Each
    // font keeps the canvas it last drew on, so all four are set.
    void Use(TGfxCanvas* canvas)
    {
        Fonts.Canvas = canvas;
        for (const char* name : {"Memory12", "Memory13", "Memory16", "Memory20"})
            if (TGfxNativeFont* f = Fonts.Font(name)) f->Canvas = canvas;
    }

    const fs::path Folder;
    TProgramFolderAt At;
    TCairoTextureFactory Factory;
    qv::TDescribedMedia Media;
    const TImageGroups& ImageDescs = Media.ImageDescs;
    TGfxImages& Images = Media.Images;
    TGfxFonts& Fonts = Media.Fonts;
};

// The GUI toolkit as the game runs it, over the media's images and fonts and
// drawing on Canvas, with Layout loaded.
class TGuiView {
public:
    TGuiView(TMedia& media, TGfxCanvas& canvas, const fs::path& layout) : Media(media)
    {
        Media.Use(&canvas);
        Sprites.Canvas = &canvas;
        Sprites.Images = &media.Images;
        Gui.Fonts = &media.Fonts;
        Gui.LoadFromFile(layout);
    }
    ~TGuiView() { Media.Use(nullptr); }
    TGuiView(const TGuiView&) = delete;
    TGuiView& operator=(const TGuiView&) = delete;

    TMedia& Media;
    TSpriteEngine Sprites;
    TQVComponentEngine Gui{&Sprites};
};

// Scenes drawn with the game's own code (media descriptions, fonts, particle
// systems, pattern lists) on a cairo canvas: each particle effect after a
// moment of running, a sample form built from the skin, and a line of every
// font. They show how the data looks in use, beside the raw sheets.
std::vector<std::pair<std::string, TPixels>> RenderPreviews(const fs::path& gameFolder);

} // namespace qvdata
