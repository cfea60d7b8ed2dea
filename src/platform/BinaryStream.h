#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Reading past the end of a stream, as the class library reports it.
class EReadError : public std::runtime_error {
public:
    EReadError() : std::runtime_error("Stream read error") {}
};

// Little-endian reads, field by field, from a byte buffer it does not own.
// Every read is bounds-checked and throws EReadError past the end.
class BinaryReader {
public:
    BinaryReader(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    explicit BinaryReader(const std::vector<uint8_t>& data) : Data(data.data()), Size(data.size()) {}

    size_t Position() const { return Pos; }
    size_t Remaining() const { return Size - Pos; }
    bool AtEnd() const { return Pos >= Size; }
    void Seek(size_t pos)
    {
        if (pos > Size) throw EReadError();
        Pos = pos;
    }

    void Read(void* dst, size_t n)
    {
        if (n > Size - Pos) throw EReadError();
        std::memcpy(dst, Data + Pos, n);
        Pos += n;
    }
    void Skip(size_t n)
    {
        if (n > Size - Pos) throw EReadError();
        Pos += n;
    }

    uint8_t U8() { return Le<uint8_t>(); }
    int8_t I8() { return static_cast<int8_t>(Le<uint8_t>()); }
    uint16_t U16() { return Le<uint16_t>(); }
    int16_t I16() { return static_cast<int16_t>(Le<uint16_t>()); }
    uint32_t U32() { return Le<uint32_t>(); }
    int32_t I32() { return static_cast<int32_t>(Le<uint32_t>()); }
    uint64_t U64() { return Le<uint64_t>(); }
    int64_t I64() { return static_cast<int64_t>(Le<uint64_t>()); }
    bool Bool() { return U8() != 0; }
    float F32()
    {
        const uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    double F64()
    {
        const uint64_t u = U64();
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }

    std::string Bytes(size_t n)
    {
        if (n > Size - Pos) throw EReadError();
        std::string s(reinterpret_cast<const char*>(Data + Pos), n);
        Pos += n;
        return s;
    }

    // A 16-bit byte count, then that many bytes.
    std::string StoredString() { return Bytes(U16()); }

    // A fixed record string: a length byte and Capacity bytes; the length is
    // cut to the capacity.
    std::string ShortString(size_t capacity)
    {
        size_t len = U8();
        std::string field = Bytes(capacity);
        if (len > capacity) len = capacity;
        field.resize(len);
        return field;
    }

private:
    template <typename T>
    T Le()
    {
        if (sizeof(T) > Size - Pos) throw EReadError();
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(Data[Pos + i]) << (8 * i));
        Pos += sizeof(T);
        return v;
    }

    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;
};

// Little-endian writes into a growing byte buffer.
class BinaryWriter {
public:
    std::vector<uint8_t> Data;

    void Write(const void* src, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(src);
        Data.insert(Data.end(), p, p + n);
    }
    void U8(uint8_t v) { Data.push_back(v); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v) { Le(v); }
    void I16(int16_t v) { Le(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) { Le(v); }
    void I32(int32_t v) { Le(static_cast<uint32_t>(v)); }
    void U64(uint64_t v) { Le(v); }
    void I64(int64_t v) { Le(static_cast<uint64_t>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void F64(double d)
    {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        U64(u);
    }
    void Bytes(std::string_view s) { Write(s.data(), s.size()); }

    // Strings longer than a 16-bit count can hold are refused rather than cut
    // silently, so a written file always reads back as written.
    void StoredString(std::string_view s)
    {
        if (s.size() > 0xFFFF) throw std::length_error("String too long for a stored string");
        U16(static_cast<uint16_t>(s.size()));
        Bytes(s);
    }

    // A length byte, then Capacity bytes, zero-filled; longer text is cut.
    void ShortString(std::string_view s, size_t capacity)
    {
        const size_t len = s.size() < capacity ? s.size() : capacity;
        U8(static_cast<uint8_t>(len));
        Write(s.data(), len);
        Data.insert(Data.end(), capacity - len, 0);
    }

private:
    template <typename T>
    void Le(T v)
    {
        for (size_t i = 0; i < sizeof(T); ++i) Data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
};

} // namespace qv
