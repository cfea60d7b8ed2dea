#pragma once
#include "platform/GfxTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Pixels living in the graphics library (or only their size, for tests).
class TGfxTexture {
public:
    virtual ~TGfxTexture() = default;
    int32_t Width = 0;
    int32_t Height = 0;
    // The graphics library's name for the texture; 0 when it has none.
    uint32_t Handle = 0;
};

// Makes textures. The OpenGL device uploads them; the headless factory only
// learns their size, for tests that draw on the recording canvas.
class TGfxTextureFactory {
public:
    virtual ~TGfxTextureFactory() = default;
    // A PNG file; texels of ColorKey's colour (0: none) become transparent.
    // None when the file cannot be read or decoded.
    virtual std::shared_ptr<TGfxTexture> LoadTexture(const std::filesystem::path& file, uint32_t colorKey) = 0;
    // An empty texture (a surface, when RenderTarget, or a dynamic texture).
    virtual std::shared_ptr<TGfxTexture> CreateTexture(int32_t width, int32_t height, bool renderTarget) = 0;
};

// What an image is built from; the media descriptions supply it by name.
struct GfxImageSpec {
    int32_t ImageType = 0; // 0 patterns cut from texture files, 1 surface, 2 dynamic texture
    int32_t Format = 0;
    int32_t MipLevels = -1;
    TPoint2 PatternSize;
    int32_t PatternCount = 1;
    TPoint2 PaddingSize;
    uint32_t ColorKey = 0;
    bool DepthStencil = false;
    TPoint2 Size;
    std::vector<std::filesystem::path> Textures; // files, in order
};

// An image: numbered pattern cells laid left to right and top to bottom over
// its first texture, then over the next one.
class TGfxImage {
public:
    std::string Name; // lower case
    TPoint2 PatternSize;  // the full cell
    TPoint2 PaddingSize;  // cut from each cell, half on each side
    int32_t PatternCount = 1;
    std::vector<std::shared_ptr<TGfxTexture>> Textures;

    // Sizes come from description files; the difference saturates rather than overflows.
    TPoint2 VisibleSize() const { return {Difference(PatternSize.X, PaddingSize.X), Difference(PatternSize.Y, PaddingSize.Y)}; }

    // Texture and texel rectangle of the visible area of pattern Index; false
    // when the image has no such pattern.
    bool PatternRect(int32_t index, int32_t& texture, TIntRect& rect) const;

private:
    static int32_t Difference(int32_t a, int32_t b);
};

// The image list of a device: images by name, without regard to case, built
// on first use from their descriptions.
class TGfxImages {
public:
    using SpecSource = std::function<std::optional<GfxImageSpec>(const std::string& lowerName)>;

    explicit TGfxImages(TGfxTextureFactory* factory) : Factory(factory) {}

    SpecSource Source;
    // Raised with the name when an image has no description or fails to build.
    std::function<void(const std::string& name)> OnResolveFailed;

    // The image, built now when it is first asked for; none after the
    // resolve-failed event.
    TGfxImage* Image(std::string_view name);
    // Only an image already built.
    TGfxImage* Find(std::string_view name) const;
    // An image made by hand; replaces one of the same name.
    TGfxImage* Add(std::unique_ptr<TGfxImage> image);
    void Clear();
    size_t Count() const { return Items.size(); }

    TGfxTextureFactory* Factory;

private:
    std::unique_ptr<TGfxImage> Build(const std::string& name, const GfxImageSpec& spec);

    std::unordered_map<std::string, std::unique_ptr<TGfxImage>> Items;
};

// Reads only the size of PNG files: textures for the recording canvas.
class THeadlessTextureFactory : public TGfxTextureFactory {
public:
    std::shared_ptr<TGfxTexture> LoadTexture(const std::filesystem::path& file, uint32_t colorKey) override;
    std::shared_ptr<TGfxTexture> CreateTexture(int32_t width, int32_t height, bool renderTarget) override;
};
