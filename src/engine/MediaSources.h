#pragma once
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Connects a device's image and font lists to the description registries:
// on the first use of a name they build from the description of that uid.

namespace qv {

// What an image is built from; none (logged) when a texture link cannot name
// a file.
std::optional<GfxImageSpec> ImageSpecFromDesc(const TImageDesc& desc);
// What a font is built from; none (logged) unless its glyph sheet is an image
// description of type 0 in Images and its glyph cells hold their one-pixel
// border.
std::optional<GfxFontSpec> FontSpecFromDesc(const TFontDesc& desc, const TImageGroups& images);

// The picture files an image or font name is built from, as its description
// names them (a font's are its glyph sheet's); empty when no description of
// that name names a file.
std::vector<std::filesystem::path> MediaFilesOf(std::string_view name, const TImageGroups& imageDescs = ImageDescriptions,
                                                const TFontGroups& fontDescs = FontDescriptions);

// Installs the Source callbacks of Images and Fonts over the registries (the
// global ones unless given), searching with an empty option filter. The
// registries must outlive the lists.
void InstallMediaSources(TGfxImages& images, TGfxFonts& fonts, const TImageGroups& imageDescs = ImageDescriptions,
                         const TFontGroups& fontDescs = FontDescriptions);

// The image and font lists over the media description MediaFile of the
// program folder, read as the game reads it at start-up and with registries
// of their own: for the data builder, tests and fuzz targets. Textures come
// from Factory, or by default from one that reads only their size; fonts
// write on FontCanvas (none: they measure only). Names that fail to resolve
// are collected in Failed.
class TDescribedMedia {
public:
    explicit TDescribedMedia(std::string_view mediaFile, TGfxTextureFactory* factory = nullptr,
                             TGfxCanvas* fontCanvas = nullptr);
    TDescribedMedia(const TDescribedMedia&) = delete;
    TDescribedMedia& operator=(const TDescribedMedia&) = delete;

    THeadlessTextureFactory SizesOnly;
    TImageGroups ImageDescs;
    TFontGroups FontDescs;
    TGfxImages Images;
    TGfxFonts Fonts;
    std::vector<std::string> Failed;
};
} // namespace qv

