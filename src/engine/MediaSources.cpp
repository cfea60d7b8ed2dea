/*
 * Bridges the parsed descriptions and the lists that build images and fonts from them. The
 * installed callbacks look a name up in the registries when a list asks for it, then convert the
 * record to a spec or return none. A font names its glyph sheet by uid, so its spec and its file
 * list both go through the image registry.
 */
#include "engine/MediaSources.h"

#include "platform/Log.h"
#include "engine/MediaUtils.h"

namespace {

// A glyph table larger than this is not a font but damaged data.
constexpr int32_t kMaxGlyphs = 65536;

} // namespace

std::optional<GfxImageSpec> qv::ImageSpecFromDesc(const TImageDesc& desc)
{
    GfxImageSpec result;
    result.ImageType = desc.ImageType;
    result.Format = desc.Format;
    result.MipLevels = desc.MipLevels;
    result.PatternSize = desc.PatternSize;
    result.PatternCount = desc.PatternCount;
    result.PaddingSize = desc.PaddingSize;
    result.ColorKey = desc.ColorKey;
    result.DepthStencil = desc.DepthStencil;
    result.Size = desc.Size;
    // Surfaces and dynamic textures are not built from files, so their texture links are not
    // looked at.
    if (desc.ImageType != 0) return result;
    // One unusable link refuses the whole image, since leaving it out would move the later
    // textures to a lower index.
    for (size_t i = 0; i < desc.Textures.size(); ++i) {
        const std::string& link = desc.Textures[i];
        if (link.empty()) {
            qv::LogError("Image " + desc.Uid + ": texture " + std::to_string(i) + " names no file");
            return std::nullopt;
        }
        // Tested before the conversion, because MediaLinkToPath cuts the link at the bar and would
        // return the path of the archive itself.
        if (IsArchiveLink(link)) {
            qv::LogError("Image " + desc.Uid + ": " + qv::kArchiveNotSupported + ": " + link);
            return std::nullopt;
        }
        auto path = MediaLinkToPath(link);
        // MediaLinkToPath has already logged the refusal.
        if (!path) return std::nullopt;
        result.Textures.push_back(std::move(*path));
    }
    return result;
}

std::optional<GfxFontSpec> qv::FontSpecFromDesc(const TFontDesc& desc, const TImageGroups& images)
{
    const TImageDesc* sheet = images.FindImageDesc(desc.GlyphImage, "");
    if (!sheet || sheet->ImageType != 0) {
        qv::LogError("Font " + desc.Uid + ": glyph image " + desc.GlyphImage + " is not an image of patterns");
        return std::nullopt;
    }
    if (desc.GlyphCount < 0 || desc.GlyphCount > kMaxGlyphs) {
        qv::LogError("Font " + desc.Uid + ": glyph count " + std::to_string(desc.GlyphCount) + " out of range");
        return std::nullopt;
    }
    // The sheet's cells carry a border of one pixel on every side; a smaller
    // cell (also the zero cell of an unreadable description file) would give
    // the font a negative size.
    if (desc.PatternSize.X < 2 || desc.PatternSize.Y < 2) {
        // The border takes 2 pixels per axis: a cell of 2 leaves 0 and passes, a cell of 1 would
        // leave -1.
        qv::LogError("Font " + desc.Uid + ": glyph cell smaller than its border");
        return std::nullopt;
    }
    GfxFontSpec result;
    result.GlyphImage = desc.GlyphImage;
    result.PatternSize = desc.PatternSize;
    result.GlyphCount = desc.GlyphCount;
    result.FirstLetter = desc.FirstLetter;
    result.Interleave = desc.Interleave;
    result.Space = desc.Space;
    result.CharInfo.reserve(desc.CharInfo.size());
    for (const TCharInfo& c : desc.CharInfo) result.CharInfo.emplace_back(c.AsciiCode, c.Width);
    return result;
}

std::vector<std::filesystem::path> qv::MediaFilesOf(std::string_view name, const TImageGroups& imageDescs,
                                                    const TFontGroups& fontDescs)
{
    // An image of this name wins over a font of the same name.
    const TImageDesc* image = imageDescs.FindImageDesc(name, "");
    if (!image)
        if (const TFontDesc* font = fontDescs.FindFontDesc(name, "")) image = imageDescs.FindImageDesc(font->GlyphImage, "");
    std::vector<std::filesystem::path> files;
    if (!image) return files;
    // Unlike ImageSpecFromDesc, this skips an unusable link and still returns the other files.
    for (const std::string& link : image->Textures)
        if (!link.empty() && !IsArchiveLink(link))
            if (auto path = MediaLinkToPath(link)) files.push_back(std::move(*path));
    return files;
}

void qv::InstallMediaSources(TGfxImages& images, TGfxFonts& fonts, const TImageGroups& imageDescs,
                         const TFontGroups& fontDescs)
{
    // The registries are captured by reference and searched on each call, so descriptions loaded
    // after the installation are found too.
    images.Source = [&imageDescs](const std::string& name) -> std::optional<GfxImageSpec> {
        const TImageDesc* d = imageDescs.FindImageDesc(name, "");
        if (!d) return std::nullopt;
        return qv::ImageSpecFromDesc(*d);
    };
    fonts.Source = [&imageDescs, &fontDescs](const std::string& name) -> std::optional<GfxFontSpec> {
        const TFontDesc* d = fontDescs.FindFontDesc(name, "");
        if (!d) return std::nullopt;
        return qv::FontSpecFromDesc(*d, imageDescs);
    };
}

// The lists take pointers to the factory and to Images, so the declaration order of the members
// matters: SizesOnly comes before Images and Images before Fonts.
qv::TDescribedMedia::TDescribedMedia(std::string_view mediaFile, TGfxTextureFactory* factory, TGfxCanvas* fontCanvas)
    : Images(factory ? factory : &SizesOnly), Fonts(&Images, fontCanvas)
{
    // The same file is read twice, once for image groups and once for font groups; each load keeps
    // its own record of the files it has visited.
    ImageDescs.LoadDescriptions(mediaFile);
    FontDescs.LoadDescriptions(mediaFile);
    InstallMediaSources(Images, Fonts, ImageDescs, FontDescs);
    // Both callbacks hold this object's address, which stays valid because the class cannot be
    // copied.
    Images.OnResolveFailed = [this](const std::string& name) { Failed.push_back(name); };
    Fonts.OnResolveFailed = [this](const std::string& name) { Failed.push_back(name); };
}
