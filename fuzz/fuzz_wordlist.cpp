// The word list: refused with ERecordError when short, else 500 entries that
// write back as read.
#include "FuzzSupport.h"
#include "game/rooms/RecordIO.h"
#include "game/rooms/WordListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<TWordEntry> words;
    try {
        words = qv::WordListFromBytes(fuzz::Bytes(data, size));
    } catch (const qv::ERecordError&) {
        fuzz::Check(size < qv::WordListSize, "a whole word list refused");
        return 0;
    }
    fuzz::Check(words.size() == qv::WordEntryCount, "a word list without its 500 entries");
    fuzz::Check(qv::WordListFromBytes(qv::WordListToBytes(words)) == words, "word list does not read back as written");
    return 0;
}
