#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace qv {

// An RGBA picture, rows top to bottom, four bytes a pixel (R, G, B, A).
struct TPixels {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Rgba;

    TPixels() = default;
    TPixels(int32_t width, int32_t height)
        : Width(width), Height(height), Rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0)
    {
    }

    // The pixel as an ARGB word (alpha in the top byte, red in bits 16-23).
    uint32_t At(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y, uint32_t argb);
    // Fills the rectangle [x, x + w) x [y, y + h), clipped to the picture.
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb);
};

// Writes the picture as a PNG file; false when it cannot be written.
bool SavePng(const std::filesystem::path& file, const TPixels& pixels);
// Reads a PNG into RGBA; none when the
// file cannot be read or decoded.
std::optional<TPixels> LoadPng(const std::filesystem::path& file);
// The same from the bytes of a picture file.
std::optional<TPixels> DecodePng(const std::vector<uint8_t>& bytes);

} // namespace qv
