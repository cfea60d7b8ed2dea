#pragma once
// Layout bytes spelled out by hand, field by field, so the reader is checked
// against the file format and not against the writer.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace guitest {

struct Bytes {
    std::vector<uint8_t> B;

    Bytes& raw(std::initializer_list<uint8_t> v)
    {
        B.insert(B.end(), v);
        return *this;
    }
    Bytes& u8(uint8_t v)
    {
        B.push_back(v);
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes& f32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u32(u);
    }
    Bytes& str(std::string_view s)
    {
        u16(static_cast<uint16_t>(s.size()));
        B.insert(B.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& boolean(bool v) { return u8(v ? 1 : 0); }
    // A colour in its stored order: blue, red, green, alpha.
    Bytes& color(float blue, float red, float green, float alpha) { return f32(blue).f32(red).f32(green).f32(alpha); }

    // Signature, class name and the eight base fields.
    Bytes& head(std::string_view cls, std::string_view name, std::string_view hint, int32_t tag, bool visible,
                int32_t left, int32_t top, int32_t width, int32_t height)
    {
        raw({0x46, 0xC3, 0x25, 0x79});
        str(cls).str(name).str(hint).i32(tag).boolean(visible);
        return i32(left).i32(top).i32(width).i32(height);
    }
    // Magic, version and pattern count.
    Bytes& header(int32_t patterns, int32_t version = 4)
    {
        raw({'Q', 'V', 'L', 'G', 'U', 'I'});
        return i32(version).i32(patterns);
    }
    Bytes& pattern(std::string_view name, int32_t w, int32_t h, float u1, float v1, float u2, float v2,
                   uint32_t reserved)
    {
        return str(name).i32(w).i32(h).f32(u1).f32(v1).f32(u2).f32(v2).u32(reserved);
    }
};

} // namespace guitest
