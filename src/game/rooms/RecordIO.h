#pragma once
// The two sides of a fixed-record visit. A record's fields are listed once,
// in file order, in a template that takes either side:
//
//   template <class IO, class R> void VisitThing(IO& io, R& r)
//   { io.I32(r.Count); io.Pad(3); io.ShortString(r.Name, 20); }
//
// The reader fills the fields (R is the record), the writer writes them (R is
// const), so the two directions cannot drift apart.
#include "platform/BinaryStream.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qv {

// A file whose bytes do not make a valid record.
class ERecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordReader {
public:
    // Files the game writes itself refuse a length byte beyond its field;
    // data files cut it to the field, as the field is all there is to read.
    enum class LongStrings { Refuse, Cut };

    explicit RecordReader(BinaryReader& in, LongStrings longStrings = LongStrings::Refuse)
        : In(in), Long(longStrings)
    {
    }

    void U8(uint8_t& v) { v = In.U8(); }
    void I32(int32_t& v) { v = In.I32(); }
    void F32(float& v) { v = In.F32(); }
    // A flag byte: 0 or 1, nothing else.
    void Bool(bool& v)
    {
        const uint8_t b = In.U8();
        if (b > 1)
            throw ERecordError("flag byte " + std::to_string(b) + " at offset " + std::to_string(In.Position() - 1));
        v = b != 0;
    }
    void Pad(size_t n) { In.Skip(n); }
    // Fields nothing reads: any bytes are taken, a length byte beyond its
    // field cut to the field.
    template <class Visit>
    void Unread(Visit visit)
    {
        struct Restore {
            LongStrings& Policy;
            LongStrings Was;
            ~Restore() { Policy = Was; }
        } restore{Long, Long};
        Long = LongStrings::Cut;
        visit();
    }
    void StoredString(std::string& s) { s = In.StoredString(); }
    void ShortString(std::string& s, size_t capacity)
    {
        const size_t at = In.Position();
        const size_t len = In.U8();
        s = In.Bytes(capacity);
        if (len > capacity) {
            if (Long == LongStrings::Refuse)
                throw ERecordError("length byte " + std::to_string(len) + " beyond its field of " +
                                   std::to_string(capacity) + " at offset " + std::to_string(at));
            return;
        }
        s.resize(len);
    }

    BinaryReader& In;

private:
    LongStrings Long;
};

class RecordWriter {
public:
    explicit RecordWriter(BinaryWriter& out) : Out(out) {}

    void U8(uint8_t v) { Out.U8(v); }
    void I32(int32_t v) { Out.I32(v); }
    void F32(float v) { Out.F32(v); }
    void Bool(bool v) { Out.U8(v ? 1 : 0); }
    void Pad(size_t n) { Out.Data.insert(Out.Data.end(), n, 0); }
    template <class Visit>
    void Unread(Visit visit)
    {
        visit();
    }
    void StoredString(const std::string& s) { Out.StoredString(s); }
    // Text longer than its field is refused: a written file reads back as written.
    void ShortString(const std::string& s, size_t capacity)
    {
        if (s.size() > capacity)
            throw ERecordError("\"" + s + "\" is longer than its field of " + std::to_string(capacity) + " characters");
        Out.ShortString(s, capacity);
    }

    BinaryWriter& Out;
};

} // namespace qv
