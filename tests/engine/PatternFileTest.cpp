/*
 * Checks reading and writing of pattern lists: a count on the first line, then five lines for each
 * pattern, its name and four integers. The fixtures go through TSpriteExPattern, which finds a
 * sheet by name below the program folder, so that folder is set before loading. The other tests
 * hand lines straight to the reader and compare what the writer gives back.
 */
#include "platform/Files.h"
#include "engine/GfxSpritePattern.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The program folder set for one test, put back afterwards.
class ProgramFolderAt {
public:
    // Old is filled before the body changes the folder, so the destructor restores the previous
    // one.
    explicit ProgramFolderAt(const std::filesystem::path& folder) : Old(qv::ProgramFolder())
    {
        qv::SetProgramFolder(folder);
    }
    ~ProgramFolderAt() { qv::SetProgramFolder(Old); }

private:
    std::filesystem::path Old;
};

// What loading Sheet threw: empty when it loaded.
std::string Load(TSpriteExPattern& s, const std::string& sheet)
{
    // Other exception types pass through and fail the test instead of being compared as text.
    try {
        s.LoadPatterns(sheet);
        return {};
    } catch (const qv::EDataFileError& e) {
        return e.what();
    }
}

} // namespace

TEST(PatternFile, FixturesThroughTheProgramFolder)
{
    // The fixtures lie in tests/data/patterns, found as "\data\patterns\" + name + ".txt".
    ProgramFolderAt folder(qvtest::TestDataDir().parent_path());
    struct Case {
        const char* sheet;
        const char* error; // every failure names the file
        int32_t count;
        std::vector<TPattern> read; // what GetPattern gives for 0 .. count - 1
    } cases[] = {
        {"crlf",
         "",
         3,
         {{0, "Cage", 0, 0, 10, 20}, {1, "star 2", 10, -4, 5, 5}, {2, "Cage", 30, 40, 1, 2}}},
        {"CRLF", "", 3, {{0, "Cage", 0, 0, 10, 20}, {1, "star 2", 10, -4, 5, 5}, {2, "Cage", 30, 40, 1, 2}}},
        {"short", "", 3, {{0, "first", 1, 2, 3, 4}, {1, "second", 5, 6, 7, 8}, {}}},
        {"extra", "", 1, {{0, "only", 1, 2, 3, 4}}},
        {"blanks", "", 2, {{0, " a b ", 7, 8, -9, 10}, {}}},
        // Failures keep what was read before them.
        {"badnumber", "data/patterns/badnumber.txt: 'two' is not a valid integer value", 2, {{0, "x", 1, 0, 0, 0}, {}}},
        {"cutshort", "data/patterns/cutshort.txt: List index out of bounds (8)", 2,
         {{0, "x", 1, 2, 3, 4}, {1, "y", 5, 0, 0, 0}}},
        {"badcount", "data/patterns/badcount.txt: 'three' is not a valid integer value", 0, {}},
        {"empty", "data/patterns/empty.txt: List index out of bounds (0)", 0, {}},
        {"missing", "data/patterns/missing.txt: Cannot open file: it does not exist.", 0, {}},
        {"..\\patterns\\crlf",
         "a file outside the program folder: Cannot open file: its name leads outside the program folder.", 0, {}},
    };
    for (const auto& c : cases) {
        TSpriteExPattern s(nullptr);
        EXPECT_EQ(Load(s, c.sheet), c.error) << c.sheet;
        EXPECT_EQ(s.PatternCount, c.count) << c.sheet;
        // Each row needs as many entries in read as its count, since the loop indexes read up to
        // it.
        for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(s.GetPattern(i), c.read[i]) << c.sheet << " record " << i;
        // An index outside the list gives a blank pattern and does not throw.
        EXPECT_EQ(s.GetPattern(c.count), TPattern{}) << c.sheet;
        EXPECT_EQ(s.GetPattern(-1), TPattern{}) << c.sheet;
    }
}

TEST(PatternFile, CountBeyondTheFileAsksForNoMemory)
{
    std::vector<TPattern> patterns;
    int32_t count = 0;
    // The count is kept as stated, but the list grows by records actually present. Running out
    // between two records is no error.
    qv::ReadPatternList({"2000000000", "a", "1", "2", "3", "4"}, patterns, count);
    EXPECT_EQ(count, 2000000000);
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_EQ(patterns[0], (TPattern{0, "a", 1, 2, 3, 4}));
    EXPECT_THROW(qv::ReadPatternList({"-1"}, patterns, count), EConvertError);
    EXPECT_THROW(qv::ReadPatternList({"99999999999"}, patterns, count), EConvertError);
}

TEST(PatternFile, WriterRoundTrip)
{
    const std::vector<TPattern> list = {{0, "Cage", 0, 0, 10, 20}, {1, "star 2", -3, 4, 5, 6}, {2, "", 7, 8, 9, 10}};
    const std::string text = qv::WritePatternList(list);
    // The leading index is not written; the reader numbers records by their position.
    EXPECT_EQ(qv::WritePatternList({{0, "a b", 1, -2, 3, 4}}), "1\r\na b\r\n1\r\n-2\r\n3\r\n4\r\n");
    std::vector<TPattern> back;
    int32_t count = 0;
    qv::ReadPatternList(qv::SplitLines(text), back, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(back, list);
    EXPECT_EQ(qv::WritePatternList({}), "0\r\n");
    // A line break in a name would shift every field after it by one line.
    EXPECT_THROW(qv::WritePatternList({{0, "two\nlines", 0, 0, 0, 0}}), std::invalid_argument);

    // Saved where the game looks, then loaded by a sprite.
    qvtest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Data" / "Patterns");
    qv::SavePatternList(dir.Path() / "Data" / "Patterns" / "Sheet.txt", list);
    // Declared after dir, so it is destroyed first and the old program folder is back before dir
    // goes.
    ProgramFolderAt folder(dir.Path());
    TSpriteExPattern s(nullptr);
    s.LoadPatterns("sheet");
    EXPECT_EQ(s.Patterns, list);
    EXPECT_EQ(s.FindPattern("star 2").Left, -3);
}
