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
#include "game/shell/ShellNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
    {"logo1", {"logo1_0", "logo1_4"}},
    {"logo2", {"logo2_0", "logo2_5"}},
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
    for (const auto& group : Media->ImageDescs.Groups)
        for (const auto& d : group->Descriptions) {
            SCOPED_TRACE(d->Uid);
            const TGfxImage* image = Media->Images.Image(d->Uid);
            ASSERT_NE(image, nullptr);
            ASSERT_EQ(image->Textures.size(), 1u);
            EXPECT_GT(image->Textures[0]->Width, 0);
            ++images;
        }
    EXPECT_GE(images, 7u);
    EXPECT_TRUE(Media->Failed.empty());
    // Sprite sheets draw pattern 0 as their whole picture; the particle image
    // is cut into its cells.
    const TGfxImage* skin = Media->Images.Image("GuiSkin");
    ASSERT_NE(skin, nullptr);
    int32_t tex = -1;
    TIntRect rect;
    ASSERT_TRUE(skin->PatternRect(0, tex, rect));
    EXPECT_EQ(rect.Right - rect.Left, skin->Textures[0]->Width);
    const TGfxImage* particles = Media->Images.Image("particles");
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->PatternCount, 8);
    EXPECT_TRUE(particles->PatternRect(7, tex, rect));
    EXPECT_FALSE(particles->PatternRect(8, tex, rect));
}

// The cells of a built sheet, cut out through its pattern list, in order.
std::vector<qvdata::TPixels> SheetCells(const std::string& sheet)
{
    std::vector<qvdata::TPixels> cells;
    const auto lines = qv::ReadLines(GameDir() / "data" / "patterns" / (sheet + ".txt"));
    if (!lines) return cells;
    std::vector<TPattern> patterns;
    int32_t count = 0;
    qv::ReadPatternList(*lines, patterns, count);
    const qvdata::TPixels whole = qvdata::TPixels::LoadPng(GameDir() / "images" / (sheet + ".png"));
    for (const TPattern& p : patterns) {
        qvdata::TPixels cell(p.Width, p.Height);
        qvdata::TPainter c(cell);
        cairo_set_source_surface(c, whole.Surface(), -p.Left, -p.Top);
        cairo_paint(c);
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The share of the finished logo's solid pixels between two columns that a
// frame shows solid too.
double Shown(const qvdata::TPixels& frame, const qvdata::TPixels& finished, int x0, int x1)
{
    int solid = 0, shown = 0;
    for (int y = 0; y < finished.Height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (finished.AlphaAt(x, y) >= 200) {
                ++solid;
                shown += frame.AlphaAt(x, y) >= 200;
            }
    return solid ? static_cast<double>(shown) / solid : 0;
}

bool SamePixels(const qvdata::TPixels& a, const qvdata::TPixels& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    cairo_surface_flush(a.Surface());
    cairo_surface_flush(b.Surface());
    const int stride = cairo_image_surface_get_stride(a.Surface());
    return stride == cairo_image_surface_get_stride(b.Surface()) &&
           std::equal(cairo_image_surface_get_data(a.Surface()),
                      cairo_image_surface_get_data(a.Surface()) + stride * a.Height(),
                      cairo_image_surface_get_data(b.Surface()));
}

// The intro draws logo1 cells 0 to 4 and then logo2 cells 0 to 5 by index,
// each at (267, 158) over black: one size that keeps the logo centred, a
// logo written in from the left, and the two sheets meeting on one picture.
TEST(LogoSheets, FramesShareOneCentredSizeWriteInFromTheLeftAndMeetOnTheFinishedLogo)
{
    const auto logo1 = SheetCells(qv::names::Logo1), logo2 = SheetCells(qv::names::Logo2);
    ASSERT_EQ(logo1.size(), static_cast<size_t>(qv::names::Logo1Cells));
    ASSERT_EQ(logo2.size(), static_cast<size_t>(qv::names::Logo2Cells));
    const int w = logo1[0].Width(), h = logo1[0].Height();
    EXPECT_LE(w, 266);
    EXPECT_LE(h, 284);
    EXPECT_NEAR(267 + w / 2.0, 400, 1.0);
    EXPECT_NEAR(158 + h / 2.0, 300, 1.0);
    for (const auto* sheet : {&logo1, &logo2})
        for (const qvdata::TPixels& cell : *sheet) {
            EXPECT_EQ(cell.Width(), w);
            EXPECT_EQ(cell.Height(), h);
            // Transparent ground: the corners show the black screen.
            EXPECT_EQ(cell.AlphaAt(0, 0) + cell.AlphaAt(w - 1, 0) + cell.AlphaAt(0, h - 1) + cell.AlphaAt(w - 1, h - 1), 0);
        }
    // Each frame of the writing shows more of the logo, the left first.
    const qvdata::TPixels& finished = logo1.back();
    for (int k = 1; k < qv::names::Logo1Cells; ++k)
        EXPECT_GT(Shown(logo1[static_cast<size_t>(k)], finished, 0, w),
                  Shown(logo1[static_cast<size_t>(k - 1)], finished, 0, w)) << k;
    EXPECT_LT(Shown(logo1[0], finished, 0, w), 0.35);
    EXPECT_GT(Shown(logo1[0], finished, 0, w / 8), 0.5);
    EXPECT_LT(Shown(logo1[0], finished, w / 2, w), 0.05);
    EXPECT_TRUE(SamePixels(logo1.back(), logo2.back())) << "the shimmer does not settle on the finished logo";
    for (int k = 0; k + 1 < qv::names::Logo2Cells; ++k)
        EXPECT_FALSE(SamePixels(logo2[static_cast<size_t>(k)], logo2.back())) << "shimmer frame " << k << " shows nothing";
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
    TGfxNativeFont* font = Media->Fonts.Font(c.Name);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(Media->Failed.empty());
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
    const TGfxNativeFont* font = Media->Fonts.Font(c.Name);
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

// The shell's full-screen pictures: one texture of the whole screen, opaque.
TEST_F(MediaTest, ShellPicturesFillTheScreen)
{
    for (const char* uid : {qv::names::Splash, qv::names::Ending, qv::names::Diploma}) {
        SCOPED_TRACE(uid);
        const TGfxImage* image = Media->Images.Image(uid);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Textures.size(), 1u);
        EXPECT_EQ(image->Textures[0]->Width, 800);
        EXPECT_EQ(image->Textures[0]->Height, 600);
        const qvdata::TPixels px = qvdata::TPixels::LoadPng(GameDir() / "images" / (std::string(uid) + ".png"));
        int holes = 0;
        for (int y = 0; y < 600; y += 7)
            for (int x = 0; x < 800; x += 7) holes += px.AlphaAt(x, y) != 255;
        EXPECT_EQ(holes, 0);
    }
    EXPECT_TRUE(Media->Failed.empty());
}

// The game writes the player's name in blue, centred on x 390 from y 272:
// the parchment there is light and bare, so any name reads.
TEST(ShellPictures, DiplomaLeavesTheNameLineBlank)
{
    const qvdata::TPixels px = qvdata::TPixels::LoadPng(GameDir() / "images" / "ending-diploma.png");
    cairo_surface_flush(px.Surface());
    const unsigned char* data = cairo_image_surface_get_data(px.Surface());
    const int stride = cairo_image_surface_get_stride(px.Surface());
    auto luma = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, data + y * stride + 4 * x, 4);
        return 0.3 * ((v >> 16) & 255) + 0.59 * ((v >> 8) & 255) + 0.11 * (v & 255);
    };
    double darkest = 255, lightest = 0;
    for (int y = 270; y <= 292; ++y)
        for (int x = 390 - 140; x <= 390 + 140; ++x) {
            darkest = std::min(darkest, luma(x, y));
            lightest = std::max(lightest, luma(x, y));
        }
    EXPECT_GT(darkest, 150) << "ink or a stain under the name";
    EXPECT_LT(lightest - darkest, 40) << "the ground under the name is too busy";
    // The line the name stands on is drawn just below it.
    double line = 255;
    for (int y = 292; y <= 300; ++y) line = std::min(line, luma(390, y));
    EXPECT_LT(line, darkest - 40) << "no line to write the name on";
}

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
