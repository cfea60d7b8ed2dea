/*
 * Exercises path lookup, line splitting, whole-file replacement and the binary reader and writer.
 * The file tests work on real files in a temporary folder of their own, so they lean on the file
 * system: letter case has to matter to it, and the user's rights decide how a failed write is
 * provoked. The stream tests stay in memory and check sizes and positions as well as values.
 */
#include "platform/BinaryStream.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qv;

TEST(ResolvePath, MatchesEachComponentWithoutCaseAndBothSeparators)
{
    // A component found on disk comes back in its spelling there, and one that is not found is
    // kept. "GUI\\missing.qvgui" matches the folder but no file, which gives "Gui/missing.qvgui",
    // so a path can be resolved before its file exists.
    qvtest::TempDir dir;
    dir.Write("Gui/MainMenu.qvgui", "x");
    dir.Write("data/Patterns/Hud.TXT", "y");
    struct Case {
        const char* relative;
        const char* expected; // relative to the folder
    } cases[] = {
        {"Gui\\MainMenu.qvgui", "Gui/MainMenu.qvgui"},
        {"gui/mainmenu.QVGUI", "Gui/MainMenu.qvgui"},
        {"\\data\\patterns\\hud.txt", "data/Patterns/Hud.TXT"},
        {"//data\\\\patterns//HUD.txt", "data/Patterns/Hud.TXT"},
        {"./Gui/./mainmenu.qvgui", "Gui/MainMenu.qvgui"},
        {"save\\New Player.sav", "save/New Player.sav"}, // nothing matches: kept as written
        {"GUI\\missing.qvgui", "Gui/missing.qvgui"},
    };
    for (const auto& c : cases) {
        auto p = ResolvePath(dir.Path(), c.relative);
        // Stops here on an empty result, since the next line dereferences it.
        ASSERT_TRUE(p.has_value()) << c.relative;
        EXPECT_EQ(*p, dir.Path() / c.expected) << c.relative;
    }
}

TEST(ResolvePath, FindsFilesMadeAfterItsFolderWasListedAndReportsCaseTwins)
{
    qvtest::TempDir dir;
    dir.Write("save/Anna.sav", "a");
    EXPECT_EQ(ResolvePath(dir.Path(), "SAVE\\anna.SAV"), dir.Path() / "save" / "Anna.sav");

    // The listing of save/ is kept now; a file written since is still found.
    dir.Write("save/Bruno.sav", "b");
    EXPECT_EQ(ResolvePath(dir.Path(), "save\\bruno.sav"), dir.Path() / "save" / "Bruno.sav");

    std::vector<std::string> logged;
    SetLogSink([&](const std::string& m) { logged.push_back(m); });
    // Needs a file system that tells case apart; elsewhere the second write would land in the
    // first file and there would be no twins to report.
    dir.Write("twins/Moon.png", "1");
    dir.Write("twins/MOON.png", "2");
    EXPECT_EQ(ResolvePath(dir.Path(), "twins/MOON.png"), dir.Path() / "twins" / "MOON.png")
        << "the exact spelling wins";
    // The sink refers to the local vector, so it is removed before the assertion below, which can
    // leave the test early.
    SetLogSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("differ only in case"), std::string::npos) << logged[0];
}

TEST(ResolvePath, RefusesParentComponents)
{
    qvtest::TempDir dir;
    EXPECT_FALSE(ResolvePath(dir.Path(), "..\\etc\\passwd").has_value());
    // Goes one folder down and two up, which ends above the root; a look at the first component
    // alone would miss it.
    EXPECT_FALSE(ResolvePath(dir.Path(), "save/../../x").has_value());
    // An absolute path stays below the root.
    auto p = ResolvePath(dir.Path(), "/etc/passwd");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, dir.Path() / "etc" / "passwd");
}

TEST(ReadLines, AcceptsCrLfLfAndAMissingLastEnd)
{
    EXPECT_EQ(SplitLines("3\r\nab\ncd\r\n\r\nlast"), (std::vector<std::string>{"3", "ab", "cd", "", "last"}));
    // A line end closes its line and does not open an empty one after it.
    EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(WriteFileAtomic, ReplacesTheFileWhole)
{
    qvtest::TempDir dir;
    const auto path = dir.Path() / "highscore.dat";
    WriteFileAtomic(path, std::vector<uint8_t>{1, 2, 3});
    // Shorter than the first content, so writing over the old bytes in place would leave 4, 5, 3.
    WriteFileAtomic(path, std::vector<uint8_t>{4, 5});
    EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{4, 5}));
    // No temporary file is left behind.
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.Path())) ++n;
    EXPECT_EQ(n, 1u);
}

TEST(WriteFileAtomic, LeavesTheOldFileWholeWhenTheWriteFails)
{
    if (geteuid() == 0) {
        // Root ignores folder permissions; fail the write with a missing folder instead.
        qvtest::TempDir dir;
        EXPECT_THROW(WriteFileAtomic(dir.Path() / "nofolder" / "x.sav", std::vector<uint8_t>{1}), EFileError);
        const auto path = dir.Path() / "x.sav";
        WriteFileAtomic(path, std::vector<uint8_t>{7, 7});
        // A target that is a folder cannot be replaced by a rename.
        fs::create_directory(dir.Path() / "folder.sav");
        EXPECT_THROW(WriteFileAtomic(dir.Path() / "folder.sav", std::vector<uint8_t>{1}), EFileError);
        EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{7, 7}));
        size_t n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.Path())) ++n;
        EXPECT_EQ(n, 2u); // x.sav and folder.sav, no temporary left
        return;
    }
    qvtest::TempDir dir;
    const auto path = dir.Path() / "x.sav";
    WriteFileAtomic(path, std::vector<uint8_t>{7, 7});
    // Without write permission the folder takes no new entry, yet x.sav itself could still be
    // opened and overwritten. The expected failure therefore shows that the new bytes do not go
    // straight into the old file.
    chmod(dir.Path().c_str(), 0500);
    EXPECT_THROW(WriteFileAtomic(path, std::vector<uint8_t>{1, 2, 3}), EFileError);
    // Restored so that the temporary folder can be emptied afterwards.
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{7, 7}));
}

TEST(BinaryStream, RoundTripsEveryFieldLittleEndian)
{
    BinaryWriter w;
    w.U8(0xAB);
    w.I16(-2);
    w.I32(0x01020304);
    w.F32(1.5f);
    w.F64(-0.25);
    w.StoredString("Gui");
    w.ShortString("Harry", 20);
    // The stored string takes a two-byte length and its 3 characters; the short string takes a
    // length byte and its full capacity of 20, however short the text. Together that is 45 bytes.
    ASSERT_EQ(w.Data.size(), 1u + 2 + 4 + 4 + 8 + 5 + 21);
    EXPECT_EQ(w.Data[3], 0x04); // low byte first
    BinaryReader r(w.Data);
    EXPECT_EQ(r.U8(), 0xAB);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.I32(), 0x01020304);
    EXPECT_EQ(r.F32(), 1.5f);
    EXPECT_EQ(r.F64(), -0.25);
    EXPECT_EQ(r.StoredString(), "Gui");
    EXPECT_EQ(r.ShortString(20), "Harry");
    EXPECT_TRUE(r.AtEnd());
    EXPECT_THROW(r.U8(), EReadError);
}

TEST(BinaryStream, NeverReadsPastTheEnd)
{
    const std::vector<uint8_t> data{5, 0, 'a', 'b'}; // claims 5 bytes, holds 2
    BinaryReader r(data);
    EXPECT_THROW(r.StoredString(), EReadError);
    BinaryReader r2(data);
    // One byte is left, too few for a U16, and the failed read must not move the position.
    r2.Skip(3);
    EXPECT_THROW(r2.U16(), EReadError);
    EXPECT_EQ(r2.Position(), 3u);
    // A length byte beyond the capacity is cut to it.
    const std::vector<uint8_t> shortStr{9, 'a', 'b'};
    BinaryReader r3(shortStr);
    EXPECT_EQ(r3.ShortString(2), "ab");
}
