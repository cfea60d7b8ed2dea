#pragma once
#include <array>
#include <cstdint>
#include <vector>

// Points, quads and colours as the drawing calls take them.

struct TPointF {
    float X = 0.0f;
    float Y = 0.0f;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TPoint2 {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint2&, const TPoint2&) = default;
};

// Left, top inclusive; right, bottom exclusive.
struct TIntRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TIntRect&, const TIntRect&) = default;
};

// Corners in the order top-left, top-right, bottom-right, bottom-left.
using TPointQuad = std::array<TPointF, 4>;
// 32-bit ARGB colours (alpha in the top byte, red in bits 16-23), corners in
// the same order.
using TColorQuad = std::array<uint32_t, 4>;
// Top and bottom colour of text.
using TColorPair = std::array<uint32_t, 2>;
// A closed polygon repeats its first point at the end.
using TGfxPolygon = std::vector<TPointF>;

// Packs the four components into ARGB without masking them: a component over
// 255 spills into the next one, as sprites with out-of-range colours rely on.
constexpr uint32_t ColorFromBytes(int32_t blue, int32_t green, int32_t red, int32_t alpha)
{
    return static_cast<uint32_t>(blue) | (static_cast<uint32_t>(green) << 8) | (static_cast<uint32_t>(red) << 16) |
           (static_cast<uint32_t>(alpha) << 24);
}

constexpr TColorQuad ColorQuadFromBytes(int32_t blue, int32_t green, int32_t red, int32_t alpha)
{
    const uint32_t c = ColorFromBytes(blue, green, red, alpha);
    return {c, c, c, c};
}

namespace qv {

constexpr TColorQuad ColorQuad(uint32_t c) { return {c, c, c, c}; }
} // namespace qv


// White with the low byte of Alpha.
constexpr TColorQuad ColorQuadWhite(int32_t alpha)
{
    const uint32_t c = 0x00FFFFFFu | ((static_cast<uint32_t>(alpha) & 0xFFu) << 24);
    return {c, c, c, c};
}

constexpr TColorPair ColorPairFromBytes(int32_t blue, int32_t green, int32_t red, int32_t alpha)
{
    const uint32_t c = ColorFromBytes(blue, green, red, alpha);
    return {c, c};
}

// Drawing effect codes: 0x100 + n picks a blend operation, 0x10F none;
// 0x200 modulates by the corner colours; 0x400 drops texels of alpha 0.
enum : uint32_t {
    fxAdd = 0x100,          // src * alpha + dst
    fxAddNoAlpha = 0x101,   // src + dst
    fxBlend = 0x102,        // alpha blend
    fxShadow = 0x103,       // dst * (1 - alpha)
    fxMultiply = 0x104,     // dst * src
    fxInvMultiply = 0x105,  // dst * (1 - src)
    fxBlendNoAlpha = 0x106, // src * src + dst * (1 - src)
    fxSubtract = 0x107,     // dst - src * alpha
    fxRevSubtract = 0x108,  // src * alpha - dst
    fxMax = 0x109,
    fxMin = 0x10A,
    fxNoBlend = 0x10F,
    fxModulate = 0x200,
    fxAlphaTest = 0x400,
    fxBlendMask = 0x1FF,
};

constexpr uint32_t fxSpriteDefault = 258;  // alpha blend of the texture alone
constexpr uint32_t fxPatternDefault = 770; // alpha blend tinted by the corner colours
