// The word list: object names with their singular and plural texts.
#include "game/rooms/WordListFile.h"

#include "game/rooms/RecordIO.h"
#include "platform/Files.h"

namespace {

// The language codes of the column pairs, in file order.
constexpr std::array<size_t, 5> ColumnLanguages{0, 3, 4, 2, 1};

// The same visitor reads and writes: a reader fills the strings and a writer takes them from a
// const entry, so the two layouts cannot drift apart. One name, five pairs and ten unused texts
// make 21 strings, and 1071 / 21 leaves 51 bytes for each.
template <class IO, class R>
void VisitWordEntry(IO& io, R& e)
{
    io.ShortString(e.Name, 50);
    // The index is the language code, not the column: the second pair in the file goes to
    // Singular[3] and Plural[3].
    for (size_t language : ColumnLanguages) {
        io.ShortString(e.Singular[language], 50);
        io.ShortString(e.Plural[language], 50);
    }
    for (auto& s : e.Unused) io.ShortString(s, 50);
}

} // namespace

namespace qv {

std::vector<TWordEntry> WordListFromBytes(const std::vector<uint8_t>& data)
{
    if (data.size() < WordListSize)
        throw ERecordError("file of " + std::to_string(data.size()) + " bytes, the word list has " +
                           std::to_string(WordListSize));
    BinaryReader r(data.data(), WordListSize);
    RecordReader in(r, RecordReader::LongStrings::Cut);
    std::vector<TWordEntry> entries(WordEntryCount);
    for (TWordEntry& e : entries) VisitWordEntry(in, e);
    return entries;
}

std::vector<uint8_t> WordListToBytes(const std::vector<TWordEntry>& entries)
{
    if (entries.size() > WordEntryCount)
        throw ERecordError(std::to_string(entries.size()) + " word entries; the list holds " +
                           std::to_string(WordEntryCount));
    BinaryWriter w;
    RecordWriter out(w);
    for (const TWordEntry& e : entries) VisitWordEntry(out, e);
    // Zero bytes read back as empty strings. Two entries fill 2142 bytes and the rest up to 535500
    // is padding.
    w.Data.resize(WordListSize, 0);
    return std::move(w.Data);
}

std::vector<TWordEntry> LoadWordList(const std::filesystem::path& file)
{
    const std::vector<uint8_t> data = ReadDataFile(file);
    return ReadingDataFile(file, [&] { return WordListFromBytes(data); });
}

void SaveWordList(const std::filesystem::path& file, const std::vector<TWordEntry>& entries)
{
    // The bytes are complete before the file is touched, so a refused list leaves the old file as
    // it was.
    WriteFileAtomic(file, WordListToBytes(entries));
}

} // namespace qv
