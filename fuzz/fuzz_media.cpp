// A media description file and the files it includes: read into the image
// registry, and every image it describes built over textures of 256 x 256.
// A built image never has a negative visible size, and its patterns lie in
// their textures.
#include "FuzzSupport.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "engine/MediaUtils.h"
#include "platform/GfxFonts.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteParts(data, size);
    TImageGroups groups;
    try {
        groups.LoadDescriptions(fuzz::PartLink(0));
    } catch (const EMediaError&) {
        // An archive link stops the reading; what was read before stays.
    }
    fuzz::FakeTextureFactory factory;
    TGfxImages images(&factory);
    TGfxFonts fonts(&images, nullptr);
    TFontGroups noFonts;
    qv::InstallMediaSources(images, fonts, groups, noFonts);
    size_t built = 0;
    for (const auto& g : groups.Groups) {
        for (const auto& d : g->Descriptions) {
            if (++built > 64) return 0; // enough of one input
            TGfxImage* image = images.Image(d->Uid);
            if (!image) continue;
            const TPoint2 visible = image->VisibleSize();
            fuzz::Check(visible.X >= 0 && visible.Y >= 0, "an image built with a negative visible size");
            for (int32_t p = 0; p < std::min(image->PatternCount, 64); ++p) {
                int32_t texture = 0;
                TIntRect rect;
                if (!image->PatternRect(p, texture, rect)) break;
                fuzz::Check(texture >= 0 && static_cast<size_t>(texture) < image->Textures.size(), "a pattern's texture");
                const TGfxTexture& tex = *image->Textures[static_cast<size_t>(texture)];
                fuzz::Check(rect.Left >= 0 && rect.Top >= 0 && rect.Right <= tex.Width && rect.Bottom <= tex.Height &&
                                rect.Left <= rect.Right && rect.Top <= rect.Bottom,
                            "a pattern outside its texture");
            }
        }
    }
    return 0;
}
