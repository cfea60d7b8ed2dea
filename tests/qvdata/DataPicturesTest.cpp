// The generated pictures and media description, read back through the
// game's own readers and image and font services.
#include "DataSheets.h"
#include "DataTestSupport.h"
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "engine/GfxSpritePatternFile.h"
#include "engine/MediaSources.h"
#include "platform/Strings.h"
#include "platform/XmlReader.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;
using qvdatatest::GameDir;

namespace {

struct TSheetCase {
    const char* Sheet;
    std::vector<const char*> Needed; // patterns the game draws by name
    friend void PrintTo(const TSheetCase& c, std::ostream* os) { *os << c.Sheet; }
};

const TSheetCase SheetCases[] = {
    {"guiskin", {"fscreen-checkbox", "fscreen-checkmark", "button_normal", "button_hover", "button_down",
                 "button_disabled", "checkbox_normal", "radiobutton_normal", "edit_normal_middle",
                 "scrollbar_upbutton_normal", "scrollbar_vertical_face_disabled"}},
    {"schoolobjects", {"book", "candle", "crystal_ball", "wand"}},
};

class SheetTest : public ::testing::TestWithParam<TSheetCase> {};

// Every rectangle of a pattern list lies inside its picture, shows something,
// and is ringed by transparent pixels, so linear filtering never bleeds a
// neighbour into it.
TEST_P(SheetTest, PatternListReadsBackAndEveryCellIsPadded)
{
    const TSheetCase& c = GetParam();
    const auto lines = qv::ReadLines(GameDir() / "data" / "patterns" / (std::string(c.Sheet) + ".txt"));
    ASSERT_TRUE(lines);
    std::vector<TPattern> patterns;
    int32_t count = 0;
    qv::ReadPatternList(*lines, patterns, count);
    ASSERT_GT(count, 0);
    ASSERT_EQ(patterns.size(), static_cast<size_t>(count));

    const qvdata::TPixels sheet = qvdata::TPixels::LoadPng(GameDir() / "images" / (std::string(c.Sheet) + ".png"));
    std::set<std::string> names;
    for (const TPattern& p : patterns) {
        SCOPED_TRACE(p.Name);
        EXPECT_TRUE(names.insert(p.Name).second) << "duplicate name";
        ASSERT_GT(p.Width, 0);
        ASSERT_GT(p.Height, 0);
        ASSERT_GE(p.Left, 1);
        ASSERT_GE(p.Top, 1);
        ASSERT_LE(p.Left + p.Width + 1, sheet.Width());
        ASSERT_LE(p.Top + p.Height + 1, sheet.Height());
        bool shows = false;
        for (int y = p.Top; y < p.Top + p.Height && !shows; ++y)
            for (int x = p.Left; x < p.Left + p.Width && !shows; ++x) shows = sheet.AlphaAt(x, y) > 0;
        EXPECT_TRUE(shows) << "an empty cell";
        int opaqueRing = 0;
        for (int x = p.Left - 1; x <= p.Left + p.Width; ++x)
            opaqueRing += (sheet.AlphaAt(x, p.Top - 1) > 0) + (sheet.AlphaAt(x, p.Top + p.Height) > 0);
        for (int y = p.Top; y < p.Top + p.Height; ++y)
            opaqueRing += (sheet.AlphaAt(p.Left - 1, y) > 0) + (sheet.AlphaAt(p.Left + p.Width, y) > 0);
        EXPECT_EQ(opaqueRing, 0) << "the cell touches its neighbours";
    }
    for (const char* n : c.Needed) EXPECT_TRUE(names.count(n)) << n;
}

INSTANTIATE_TEST_SUITE_P(Generated, SheetTest, ::testing::ValuesIn(SheetCases),
                         [](const auto& info) { return std::string(info.param.Sheet); });

// The media description as the game reads it at start-up.
class MediaTest : public ::testing::Test, protected qvdatatest::TGameMedia {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(GameDir() / "quorvale.xml"));
        LoadGameMedia();
    }
    void TearDown() override { RestoreProgramFolder(); }
};

TEST_F(MediaTest, EveryImageItNamesResolvesAndBuilds)
{
    size_t images = 0;
    for (const auto& group : ImageDescs.Groups)
        for (const auto& d : group->Descriptions) {
            SCOPED_TRACE(d->Uid);
            const TGfxImage* image = Images.Image(d->Uid);
            ASSERT_NE(image, nullptr);
            ASSERT_EQ(image->Textures.size(), 1u);
            EXPECT_GT(image->Textures[0]->Width, 0);
            ++images;
        }
    EXPECT_GE(images, 7u);
    EXPECT_TRUE(Failed.empty());
    // Sprite sheets draw pattern 0 as their whole picture; the particle image
    // is cut into its cells.
    const TGfxImage* skin = Images.Image("GuiSkin");
    ASSERT_NE(skin, nullptr);
    int32_t tex = -1;
    TIntRect rect;
    ASSERT_TRUE(skin->PatternRect(0, tex, rect));
    EXPECT_EQ(rect.Right - rect.Left, skin->Textures[0]->Width);
    const TGfxImage* particles = Images.Image("particles");
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->PatternCount, 8);
    EXPECT_TRUE(particles->PatternRect(7, tex, rect));
    EXPECT_FALSE(particles->PatternRect(8, tex, rect));
}

struct TFontCase {
    const char* Name;
    int MinHeight;
    friend void PrintTo(const TFontCase& c, std::ostream* os) { *os << c.Name; }
};

class FontTest : public MediaTest, public ::testing::WithParamInterface<TFontCase> {};

TEST_P(FontTest, ResolvesWithGlyphsForAsciiAndWesternLetters)
{
    const TFontCase& c = GetParam();
    TGfxNativeFont* font = Fonts.Font(c.Name);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(Failed.empty());
    EXPECT_GE(font->TextHeight("O"), c.MinHeight);
    EXPECT_EQ(font->FirstLetter, 32);
    ASSERT_EQ(font->Advance.size(), 224u);
    // Proportional advances, and a glyph cell for every letter the texts use.
    EXPECT_GT(font->AdvanceOf('W'), font->AdvanceOf('i'));
    // 0xB4, the acute accent, stands for the apostrophe in room titles.
    for (unsigned char ch : std::string("Az09 \xE9\xE7\xC3\xFC\x80\xB4")) {
        EXPECT_GE(font->GlyphOf(ch), 0) << int(ch);
        EXPECT_GT(font->AdvanceOf(ch), 0) << int(ch);
    }
    EXPECT_GT(font->TextWidth("Quorvale"), font->TextWidth("Quo"));
}

TEST_P(FontTest, GlyphCellsKeepTheirOnePixelBorderClear)
{
    const TFontCase& c = GetParam();
    const TGfxNativeFont* font = Fonts.Font(c.Name);
    ASSERT_NE(font, nullptr);
    const TGfxImage& glyphs = *font->Glyphs;
    const qvdata::TPixels sheet =
        qvdata::TPixels::LoadPng(GameDir() / "fonts" / (qv::LowerCase(c.Name) + ".png"));
    const int cw = glyphs.PatternSize.X, ch = glyphs.PatternSize.Y;
    ASSERT_EQ(sheet.Width() % cw, 0);
    int inked = 0;
    for (int cell = 0; cell < glyphs.PatternCount; ++cell) {
        const int x0 = (cell % (sheet.Width() / cw)) * cw, y0 = (cell / (sheet.Width() / cw)) * ch;
        ASSERT_LE(y0 + ch, sheet.Height());
        for (int x = 0; x < cw; ++x) {
            ASSERT_EQ(sheet.AlphaAt(x0 + x, y0), 0) << "cell " << cell;
            ASSERT_EQ(sheet.AlphaAt(x0 + x, y0 + ch - 1), 0) << "cell " << cell;
        }
        for (int y = 0; y < ch; ++y) {
            ASSERT_EQ(sheet.AlphaAt(x0, y0 + y), 0) << "cell " << cell;
            ASSERT_EQ(sheet.AlphaAt(x0 + cw - 1, y0 + y), 0) << "cell " << cell;
        }
        for (int y = 1; y < ch - 1; ++y)
            for (int x = 1; x < cw - 1; ++x)
                if (sheet.AlphaAt(x0 + x, y0 + y) > 0) {
                    ++inked;
                    y = ch;
                    break;
                }
    }
    // Everything but the blanks and the five holes of the code page has ink.
    EXPECT_GE(inked, 210);
}

INSTANTIATE_TEST_SUITE_P(Generated, FontTest,
                         ::testing::Values(TFontCase{"Memory12", 12}, TFontCase{"memory13", 13},
                                           TFontCase{"MEMORY16", 16}, TFontCase{"Memory20", 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace

namespace {

// The contact sheet draws every picture and, through the game's own
// services, each effect, a form and the fonts in use.
TEST(ContactSheet, ShowsEveryPictureOfAFreshBuild)
{
    qvtest::TempDir dir;
    const qvdata::TBuildResult build =
        qvdata::BuildGameFolder(qvdatatest::ContentDir(), dir.Path() / "game", qvdata::TBuildOptions{false});
    ASSERT_GE(build.Pictures.size(), 7u);
    EXPECT_TRUE(build.Sounds.empty());
    qvdata::WriteContactSheet(build, dir.Path() / "game", dir.Path() / "sheet.png");
    const qvdata::TPixels sheet = qvdata::TPixels::LoadPng(dir.Path() / "sheet.png");
    int tallest = 0;
    for (const qvdata::TPicture& p : build.Pictures)
        tallest = std::max(tallest, qvdata::TPixels::LoadPng(dir.Path() / "game" / p.File).Height());
    EXPECT_GT(sheet.Height(), tallest);
    EXPECT_EQ(sheet.AlphaAt(sheet.Width() / 2, sheet.Height() / 2), 255); // opaque throughout
}

} // namespace

namespace {

// A list box steps its rows by the text height less 8 and highlights from 4
// below a row's top to 4 above its text height: Memory20 keeps all its ink in
// that band, so rows neither overlap nor spill out of the highlight.
TEST(GeneratedFonts, ListFontInkStaysInsideTheRowBand)
{
    const auto sheet = qvdata::TPixels::LoadPng(qvdatatest::GameDir() / "fonts" / "memory20.png");
    const auto desc = qv::LoadXmlFile(qvdatatest::GameDir() / "fonts" / "memory20.xml");
    ASSERT_NE(desc, nullptr);
    const int cw = std::stoi(desc->Child("pattern")->Attr("width"));
    const int ch = std::stoi(desc->Child("pattern")->Attr("height"));
    const int count = std::stoi(desc->Child("pattern")->Attr("count"));
    const int textHeight = ch - 2;
    ASSERT_GT(textHeight - 8, 16) << "rows too close for the list";
    int inked = 0;
    for (int cell = 0; cell < count; ++cell) {
        const int x0 = (cell % (sheet.Width() / cw)) * cw + 1, y0 = (cell / (sheet.Width() / cw)) * ch + 1;
        for (int y = 0; y < textHeight; ++y)
            for (int x = 0; x < cw - 2; ++x) {
                if (sheet.AlphaAt(x0 + x, y0 + y) == 0) continue;
                ++inked;
                ASSERT_GE(y, 4) << "cell " << cell;
                ASSERT_LT(y, textHeight - 4) << "cell " << cell;
            }
    }
    EXPECT_GT(inked, 1000);
}

} // namespace
