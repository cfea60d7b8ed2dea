/*
 * Holds RGBA pictures in memory and moves them to and from PNG through SDL. At and Set convert
 * between the stored bytes and ARGB words, and Fill paints through Set. LoadPng reads a file and
 * hands its bytes to DecodePng, which copies the decoded rows into a new picture, while SavePng
 * wraps the existing pixels without copying them.
 */
#include "platform/GfxPixels.h"

#include "platform/Files.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

namespace qv {

uint32_t TPixels::At(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    // Widened before multiplying, so a large picture's offset does not overflow 32-bit arithmetic.
    // In a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &Rgba[(static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4];
    return (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
           (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

void TPixels::Set(int32_t x, int32_t y, uint32_t argb)
{
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    uint8_t* p = &Rgba[(static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4];
    p[0] = static_cast<uint8_t>(argb >> 16);
    p[1] = static_cast<uint8_t>(argb >> 8);
    p[2] = static_cast<uint8_t>(argb);
    p[3] = static_cast<uint8_t>(argb >> 24);
}

void TPixels::Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb)
{
    // With x = -2 and w = 5 the columns run from 0 to 2; an empty or negative span leaves nothing
    // to loop over.
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + w, Width), y1 = std::min(y + h, Height);
    for (int32_t j = y0; j < y1; ++j)
        for (int32_t i = x0; i < x1; ++i) Set(i, j, argb);
}

bool SavePng(const std::filesystem::path& file, const TPixels& pixels)
{
    if (pixels.Width <= 0 || pixels.Height <= 0 ||
        pixels.Rgba.size() < static_cast<size_t>(pixels.Width) * static_cast<size_t>(pixels.Height) * 4)
        return false;
    // SDL does not write through the pointer when saving.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.Rgba.data()), pixels.Width,
                                                        pixels.Height, 32, pixels.Width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    // Frees only the surface; the pixel buffer still belongs to the picture.
    SDL_FreeSurface(s);
    return ok;
}

std::optional<TPixels> LoadPng(const std::filesystem::path& file)
{
    // Read by the platform's reader, which opens only regular files and never blocks.
    const auto bytes = ReadFile(file);
    if (!bytes) return std::nullopt;
    return DecodePng(*bytes);
}

std::optional<TPixels> DecodePng(const std::vector<uint8_t>& bytes)
{
    // SDL takes the length as an int, so larger input is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    // The PNG decoder alone: the game's pictures are PNG files, and a damaged
    // one must not reach the decoders of other formats by its first bytes.
    SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) return std::nullopt;
    // A PNG may decode to a palette or RGB surface; RGBA32 gives the byte order of Rgba on either
    // endianness.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    TPixels out(s->w, s->h);
    if (SDL_LockSurface(s) == 0) {
        const auto* src = static_cast<const uint8_t*>(s->pixels);
        // Row by row, because a surface's pitch may exceed width * 4.
        for (int32_t y = 0; y < s->h; ++y)
            std::memcpy(&out.Rgba[static_cast<size_t>(y) * static_cast<size_t>(s->w) * 4], src + y * s->pitch,
                        static_cast<size_t>(s->w) * 4);
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return out;
}

} // namespace qv
