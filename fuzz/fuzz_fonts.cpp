// Font descriptions: a media description file's fonts, the font description
// files they name and their glyph sheets, built over textures of 256 x 256
// and used to measure and lay out text.
#include "FuzzSupport.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "engine/MediaUtils.h"
#include "platform/GfxFonts.h"
#include "platform/RecordingCanvas.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteParts(data, size);
    TImageGroups imageGroups;
    TFontGroups fontGroups;
    try {
        imageGroups.LoadDescriptions(fuzz::PartLink(0));
        fontGroups.LoadDescriptions(fuzz::PartLink(0));
    } catch (const EMediaError&) {
    }
    fuzz::FakeTextureFactory factory;
    TRecordingCanvas canvas;
    TGfxImages images(&factory);
    TGfxFonts fonts(&images, &canvas);
    qv::InstallMediaSources(images, fonts, imageGroups, fontGroups);
    size_t built = 0;
    for (const auto& g : fontGroups.Groups) {
        for (const auto& d : g->Descriptions) {
            if (++built > 16) return 0;
            TGfxNativeFont* font = fonts.Font(d->Uid);
            if (!font) continue;
            const std::string text = "Quorvale 1234 \x01\x7f\xe9\xff!";
            fuzz::Check(std::isfinite(font->TextWidth(text)), "a text width that is not finite");
            fuzz::Check(font->TextHeight(text) >= 0.0f, "a font with a negative height");
            canvas.Calls.clear();
            font->TextOut(text, 10.0f, 20.0f, 0xFFFFFFFFu, 0xFF000000u);
        }
    }
    return 0;
}
