/*
 * Keeps images under lower-case names and maps pattern numbers to texel rectangles. Image looks in
 * the map first; on a miss it asks Source for a description, has Build make the textures through
 * Factory, and stores the result. A failure is not stored, so asking again tries again and raises
 * the event again. The map owns the images: a returned pointer goes stale when Clear runs or Add
 * replaces that name.
 */
#include "platform/GfxImages.h"

#include "platform/Files.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cstdint>

namespace {

int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// Widened to 64 bits before subtracting, so 2147483647 - (-1) gives 2147483647 instead of wrapping
// round.
int32_t TGfxImage::Difference(int32_t a, int32_t b) { return Clamp32(int64_t{a} - b); }

// Walks the textures, with first as the number of cells in those already passed. With two 64x64
// textures, 32x32 cells and a padding of 4, each texture holds 4 cells; index 5 is cell 1 of
// texture 1, and its rectangle runs from 34, 2 to 62, 30.
bool TGfxImage::PatternRect(int32_t index, int32_t& texture, TIntRect& rect) const
{
    if (index < 0 || index >= PatternCount) return false;
    int64_t first = 0;
    for (size_t t = 0; t < Textures.size(); ++t) {
        const TGfxTexture& tex = *Textures[t];
        const int32_t cw = PatternSize.X > 0 ? PatternSize.X : tex.Width;
        const int32_t ch = PatternSize.Y > 0 ? PatternSize.Y : tex.Height;
        if (cw <= 0 || ch <= 0) continue;
        // Whole cells only: a strip at the right or bottom edge too small for a cell is left out.
        // A texture smaller than a cell counts 0 cells, so the division by cols below is not
        // reached for it.
        const int32_t cols = tex.Width / cw;
        const int32_t rows = tex.Height / ch;
        const int64_t cells = int64_t{cols} * rows;
        if (index < first + cells) {
            const int64_t cell = index - first;
            // A cell lies inside its texture, so only the padding from the
            // description can push these sums out of range.
            const int64_t left = (cell % cols) * cw + PaddingSize.X / 2;
            const int64_t top = (cell / cols) * ch + PaddingSize.Y / 2;
            texture = static_cast<int32_t>(t);
            rect = {Clamp32(left), Clamp32(top), Clamp32(left + cw - PaddingSize.X), Clamp32(top + ch - PaddingSize.Y)};
            return true;
        }
        first += cells;
    }
    return false;
}

TGfxImage* TGfxImages::Find(std::string_view name) const
{
    auto it = Items.find(qv::LowerCase(name));
    return it == Items.end() ? nullptr : it->second.get();
}

TGfxImage* TGfxImages::Image(std::string_view name)
{
    const std::string key = qv::LowerCase(name);
    if (auto it = Items.find(key); it != Items.end()) return it->second.get();
    std::optional<GfxImageSpec> spec;
    if (Source) spec = Source(key);
    std::unique_ptr<TGfxImage> image;
    if (spec) image = Build(key, *spec);
    if (!image) {
        if (OnResolveFailed) OnResolveFailed(std::string(name));
        return nullptr;
    }
    TGfxImage* raw = image.get();
    Items[key] = std::move(image);
    return raw;
}

TGfxImage* TGfxImages::Add(std::unique_ptr<TGfxImage> image)
{
    // Lowered before it becomes the key, since lookups lower the name they are given.
    image->Name = qv::LowerCase(image->Name);
    TGfxImage* raw = image.get();
    Items[raw->Name] = std::move(image);
    return raw;
}

void TGfxImages::Clear() { Items.clear(); }

// All or nothing: one texture that fails drops the whole image, and those already loaded are
// released with it. A description of type 0 that lists no files still builds, but PatternRect then
// finds no pattern in it.
std::unique_ptr<TGfxImage> TGfxImages::Build(const std::string& name, const GfxImageSpec& spec)
{
    if (!Factory) return nullptr;
    auto image = std::make_unique<TGfxImage>();
    image->Name = name;
    image->PatternSize = spec.PatternSize;
    image->PaddingSize = spec.PaddingSize;
    image->PatternCount = spec.PatternCount;
    if (spec.ImageType == 0) {
        for (const auto& file : spec.Textures) {
            auto tex = Factory->LoadTexture(file, spec.ColorKey);
            if (!tex) return nullptr;
            image->Textures.push_back(std::move(tex));
        }
    } else {
        if (spec.Size.X <= 0 || spec.Size.Y <= 0) return nullptr;
        auto tex = Factory->CreateTexture(spec.Size.X, spec.Size.Y, spec.ImageType == 1);
        if (!tex) return nullptr;
        image->Textures.push_back(std::move(tex));
        // One missing side replaces both: a cell of 32 by 0 on a 256 by 128 surface becomes 256 by
        // 128.
        if (image->PatternSize.X <= 0 || image->PatternSize.Y <= 0) image->PatternSize = spec.Size;
    }
    // A cell size of 0 means one pattern as large as the first texture.
    if ((image->PatternSize.X <= 0 || image->PatternSize.Y <= 0) && !image->Textures.empty())
        image->PatternSize = {image->Textures[0]->Width, image->Textures[0]->Height};
    // Padding beyond the cell would leave a negative visible size.
    if (image->PaddingSize.X > image->PatternSize.X || image->PaddingSize.Y > image->PatternSize.Y) return nullptr;
    return image;
}
