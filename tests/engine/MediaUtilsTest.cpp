/*
 * Checks the helpers that turn the text of media descriptions into paths, numbers, colours and
 * format codes, and the list of problem files kept while descriptions load. The value tests run
 * tables of inputs through one function and print the input on a mismatch, so a failing row names
 * itself. Tests that touch files first make a temporary folder the program folder, because links
 * resolve against it. The last test is one long sequence: each load starts from the problem list
 * the load before it left.
 */
#include "MediaTestSupport.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using mediatest::LogCapture;
using mediatest::TempProgramFolder;

// A bar counts when there is at least one character on each side of it. In "a||" the second bar
// serves as the character after the first, while in "||" neither bar has both neighbours.
TEST(MediaLinks, ArchiveFormNeedsABarInsideTheText)
{
    struct Case {
        const char* Link;
        bool Archive;
    } cases[] = {
        {"a|b", true}, {"ab|cd", true}, {"a||", true}, {"|ab", false}, {"ab|", false},
        {"a|", false}, {"abc", false}, {"", false},    {"||", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsArchiveLink(c.Link), c.Archive) << c.Link;
}

TEST(MediaLinks, PlainLinksResolveBelowTheProgramFolderWithoutRegardToCase)
{
    TempProgramFolder folder;
    folder.Write("Quorvale.xml", "<media/>");
    folder.Write("Media/A.xml", "<media/>");
    const auto root = folder.Dir.Path();
    // Parts that exist come back in their spelling on disk, and a path that does not exist keeps
    // the spelling of the link. One leading slash is dropped. A link with a bar that is no archive
    // link is cut at the bar, so "ab|" gives root/ab and "|ab" gives the root itself.
    struct Case {
        const char* Link;
        std::filesystem::path Want;
    } cases[] = {
        {"/quorvale.xml", root / "Quorvale.xml"},
        {"quorvale.xml", root / "Quorvale.xml"},
        {"\\QUORVALE.XML", root / "Quorvale.xml"},
        {"  /media/a.xml  ", root / "Media" / "A.xml"},
        {"media\\\\a.xml", root / "Media" / "A.xml"},
        {"ab|", root / "ab"},
        {"a|", root / "a"},
        {"|ab", root},
        {"new/file.xml", root / "new" / "file.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        const auto path = MediaLinkToPath(c.Link);
        ASSERT_TRUE(path.has_value());
        // Normalising works on the text alone, so a path with the wrong letter case still fails
        // here.
        EXPECT_EQ(path->lexically_normal(), c.Want.lexically_normal());
    }
}

TEST(MediaLinks, LinksLeavingTheProgramFolderAreRefusedAndLogged)
{
    TempProgramFolder folder;
    // A ".." part is enough for refusal: "/a/../b.xml" would end inside the folder and is still
    // turned down. Two leading slashes are refused where a single one is accepted.
    for (const char* link : {"//etc/passwd", "\\\\server\\share", "c:\\windows\\x.xml", "../outside.xml",
                             "media/../../x.xml", "/a/../b.xml"}) {
        SCOPED_TRACE(link);
        // A new capture for each link keeps the message about an earlier link from satisfying the
        // check.
        LogCapture log;
        EXPECT_FALSE(MediaLinkToPath(link).has_value());
        EXPECT_TRUE(log.Has(link));
        EXPECT_EQ(LoadMediaXml(link), nullptr);
    }
}

TEST(MediaLinks, LoadMediaXmlReadsPlainFilesAndRejectsArchives)
{
    TempProgramFolder folder;
    folder.Write("Data/Good.xml", "<Media><x/></Media>");
    folder.Write("bad.xml", "<media><image></media>");
    {
        const auto root = LoadMediaXml("/data/good.xml");
        ASSERT_NE(root, nullptr);
        // The element is written as "Media" in the file; names come back in lower case.
        EXPECT_EQ(root->Name, "media");
    }
    {
        LogCapture log;
        EXPECT_EQ(LoadMediaXml("missing.xml"), nullptr);
        EXPECT_TRUE(log.Has("missing.xml"));
    }
    {
        LogCapture log;
        EXPECT_EQ(LoadMediaXml("bad.xml"), nullptr);
        EXPECT_TRUE(log.Has("bad.xml"));
    }
    // A missing or damaged file gives null, but an archive link throws, so callers have two kinds
    // of failure to handle.
    try {
        LoadMediaXml("pack.zip|good.xml");
        FAIL() << "an archive link must raise";
    } catch (const EMediaError& e) {
        EXPECT_STREQ(e.what(), "The specified archive format is not supported");
    }
}

TEST(MediaValues, Integers)
{
    // The whole text must be a number or the default comes back. A sign goes before the "$" of a
    // hexadecimal number, so "-$10" is -16. Hexadecimal may fill all 32 bits, which makes
    // "$FFFFFFFF" -1, while decimal stops at 2147483647. "$100000000" needs 33 bits and gives the
    // default 9.
    struct Case {
        const char* Text;
        int32_t Def, Want;
    } cases[] = {
        {"12", 0, 12},
        {"-5", 0, -5},
        {"+7", 0, 7},
        {"$1F", 0, 31},
        {"$ff", 0, 255},
        {"$FFFFFFFF", 0, -1},
        {"-$10", 0, -16},
        {"2147483647", 0, std::numeric_limits<int32_t>::max()},
        {"-2147483648", 0, std::numeric_limits<int32_t>::min()},
        {"2147483648", 9, 9},
        {"$100000000", 9, 9},
        {"", 1, 1},
        {"12a", -1, -1},
        {"1.5", 3, 3},
        {"$", 4, 4},
        {"$g", 4, 4},
        {"-", 5, 5},
        {"0x10", 6, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.Text, c.Def), c.Want) << '"' << c.Text << '"';
    EXPECT_EQ(ParseIndex("3"), 3);
    // Text that is no number gives -1, which cannot be mistaken for index 0.
    EXPECT_EQ(ParseIndex("three"), -1);
    EXPECT_EQ(ParseIndex(""), -1);
}

TEST(MediaValues, BooleansAndFloats)
{
    // Digits are not booleans. The rows for "1" and "0" use the default a numeric reading would
    // contradict, so such a reading would fail them.
    struct BoolCase {
        const char* Text;
        bool Def, Want;
    } bools[] = {
        {"yes", false, true}, {"TRUE", false, true}, {"No", true, false}, {"false", true, false},
        {"1", false, false},  {"0", true, true},     {"", true, true},    {"yess", false, false},
    };
    for (const auto& c : bools) EXPECT_EQ(ParseBool(c.Text, c.Def), c.Want) << '"' << c.Text << '"';

    // One sign, a decimal point and an exponent are accepted. "nan", "inf" and 1e999, which is
    // beyond the range of a double, give the default, so callers get finite numbers from text.
    struct FloatCase {
        const char* Text;
        double Def, Want;
    } floats[] = {
        {"0.5", 0, 0.5}, {"-2.25", 0, -2.25}, {"+3", 0, 3},      {"1e2", 0, 100},  {".5", 0, 0.5},
        {"0,5", 7, 7},   {"", 7, 7},          {"abc", 7, 7},     {"1.5x", 7, 7},   {"nan", 7, 7},
        {"inf", 7, 7},   {"--1", 7, 7},       {"+-1", 7, 7},     {"1e999", 7, 7},
    };
    // Exact comparison works because the accepted values, such as 0.5 and -2.25, have exact binary
    // forms.
    for (const auto& c : floats) EXPECT_EQ(ParseFloat(c.Text, c.Def), c.Want) << '"' << c.Text << '"';
}

TEST(MediaValues, ColorKeys)
{
    // After "#" the alpha byte is forced to FF, so "#80FF00FF" gives FFFF00FF; after "$" all 32
    // bits are kept, so "$ff" has alpha 0. Digits that are invalid or too many read as 0, leaving
    // FF000000 or 0. A bare prefix or an unknown word gives opaque white.
    struct Case {
        const char* Text;
        uint32_t Want;
    } cases[] = {
        {"#FF00FF", 0xFFFF00FFu},  {"#ff00ff", 0xFFFF00FFu}, {"$80FF00FF", 0x80FF00FFu},
        {"#80FF00FF", 0xFFFF00FFu}, {"$ff", 0x000000FFu},    {"none", 0},
        {"source", 0},              {"AUTO", 0},             {"red", 0xFFFFFFFFu},
        {"", 0xFFFFFFFFu},          {"#", 0xFFFFFFFFu},      {"$", 0xFFFFFFFFu},
        {"#xyz", 0xFF000000u},      {"$xyz", 0},             {"#1FF00FF00", 0xFF000000u},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColorKey(c.Text, 0), c.Want) << '"' << c.Text << '"';
    // The default is what "source", "auto" and "none" give.
    EXPECT_EQ(ParseColorKey("none", 0x12345678u), 0x12345678u);
    EXPECT_EQ(ParseColorKey("red", 0x12345678u), 0xFFFFFFFFu);
}

TEST(MediaValues, FormatNamesAndTypes)
{
    // Names match without regard to case and carry no prefix. Zero is the answer for an unknown
    // name.
    struct Case {
        const char* Name;
        int32_t Want;
    } cases[] = {
        {"a8r8g8b8", 21},
        {"A8R8G8B8", 21},
        {"r8g8b8", 20},
        {"a16b16g16r16", 36},
        {"a8p8", 40},
        {"l8", 50},
        {"a2w10v10u10", 67},
        {"q16w16v16u16", 110},
        {"cxv8u8", 117},
        {"dxt1", 0x31545844},
        {"DXT5", 0x35545844},
        {"uyvy", 0x59565955},
        {"yuy2", 0x32595559},
        {"multi2_argb8", 0x3154454D},
        {"argb", 0},
        {"d3dfmt_a8r8g8b8", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseFormatName(c.Name), c.Want) << c.Name;

    EXPECT_EQ(ParseImageType("surface"), 1);
    EXPECT_EQ(ParseImageType("Draft"), 2);
    EXPECT_EQ(ParseImageType("image"), 0);
    EXPECT_EQ(ParseImageType(""), 0);
    EXPECT_TRUE(IsBitmapFontType("Bitmap"));
    EXPECT_FALSE(IsBitmapFontType("truetype"));
}

} // namespace

TEST(MediaFiles, MissingOrDamagedDescriptionsAreKeptUntilTheyAreReadWhole)
{
    TempProgramFolder folder;
    TImageGroups images;
    TFontGroups fonts;
    // Joins each entry into one string so that the whole list can be compared, which also catches
    // an entry that should have gone.
    const auto problems = [] {
        std::vector<std::string> said;
        for (const qv::TMediaFileProblem& p : qv::MediaFileProblems()) said.push_back(p.File + " " + p.What);
        return said;
    };
    using Said = std::vector<std::string>;

    images.LoadDescriptions("/quorvale.xml");
    EXPECT_EQ(problems(), Said{"quorvale.xml is missing"});
    folder.Write("quorvale.xml", "<media><image-group name='a'>");
    images.LoadDescriptions("/quorvale.xml");
    // Stops the test here if the list is empty, because the next lines index its first entry.
    ASSERT_EQ(problems().size(), 1u);
    EXPECT_TRUE(problems()[0].starts_with("quorvale.xml is damaged: ")) << problems()[0];
    EXPECT_NE(problems()[0].find(" at offset "), std::string::npos) << "where it breaks off";
    folder.Write("quorvale.xml", "<other/>");
    images.LoadDescriptions("/quorvale.xml");
    EXPECT_EQ(problems(), Said{"quorvale.xml is damaged: its root element is \"other\", not \"media\""});

    // Read whole, it is off the list; what it includes is named by its own name.
    folder.Write("quorvale.xml", "<media><resource source='/Media/Fonts.xml'/></media>");
    images.LoadDescriptions("/quorvale.xml");
    EXPECT_EQ(problems(), Said{"Media/Fonts.xml is missing"});
    folder.Write("Media/Fonts.xml", "<media><font-group name='f'><font uid='memory' desc='memory.xml'/></font-group></media>");
    // The description is found from the program folder, not beside Media/Fonts.xml, which names
    // it.
    folder.Write("memory.xml", "<glyphs/>");
    fonts.LoadDescriptions("/quorvale.xml");
    EXPECT_EQ(problems(), Said{"memory.xml is damaged: its root element is \"glyphs\", not \"fontdesc\""});
    folder.Write("memory.xml", "<fontdesc><pattern width='10' height='12' count='3'/></fontdesc>");
    fonts.LoadDescriptions("/quorvale.xml");
    EXPECT_EQ(problems(), Said{});
}
