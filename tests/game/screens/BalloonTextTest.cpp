// A balloon's text: the player's name put in, and the wrap into five lines.
#include "game/screens/UDialogsText.h"
#include "platform/GfxFonts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A font whose every character is Advance pixels wide.
TGfxNativeFont FixedFont(int32_t advance)
{
    TGfxNativeFont font;
    font.FirstLetter = 32;
    // 224 entries from code 32 reach code 255, so bytes above 127 have a width too.
    font.Advance.assign(224, advance);
    font.BlankAdvance = advance;
    return font;
}

// Blanks stand only between words: 20 times "abc" gives 60 letters and 19 blanks, 79 characters or
// 711 px at 9 px each.
std::string Words(int count, const std::string& word)
{
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? " " : "") + word;
    return s;
}

} // namespace

TEST(BalloonText, WrapsAfterTheLastBlankAndKeepsInsideFiveLines)
{
    const TGfxNativeFont nine = FixedFont(9);
    const TGfxNativeFont ten = FixedFont(10);
    // A line takes 360 px, which is 40 characters of the 9-px font or 36 of the 10-px one. Ten
    // times "abc" with the closing blank is exactly 40 characters. Four words of eight letters
    // with their blanks are exactly 36, so five lines hold 20 of the 60 words. Fits is false both
    // when text is dropped and when a word had to be broken, even if every character found a
    // place.
    const struct {
        const char* what;
        const TGfxNativeFont* font;
        std::string text;
        std::array<std::string, 5> lines;
        bool fits;
    } cases[] = {
        {"20 short words, 711 px: two lines, the first ending with its blank", &nine, Words(20, "abc"),
         {Words(10, "abc") + " ", Words(10, "abc"), "", "", ""}, true},
        {"no blank, exactly 360 px", &ten, std::string(36, 'a'), {std::string(36, 'a'), "", "", "", ""}, true},
        {"the blank itself overflows and ends the line", &ten, std::string(36, 'a') + " bb",
         {std::string(36, 'a') + " ", "bb", "", "", ""}, true},
        {"a 400-px word is broken where it must", &ten, std::string(40, 'x'),
         {std::string(36, 'x'), std::string(4, 'x'), "", "", ""}, false},
        {"a 400-px word after a short one", &ten, "hi " + std::string(40, 'x'),
         {"hi ", std::string(36, 'x'), std::string(4, 'x'), "", ""}, false},
        {"six lines of text: the sixth is dropped", &ten, Words(60, "abcdefgh"),
         {Words(4, "abcdefgh") + " ", Words(4, "abcdefgh") + " ", Words(4, "abcdefgh") + " ",
          Words(4, "abcdefgh") + " ", Words(4, "abcdefgh") + " "},
         false},
        {"nothing", &ten, "", {"", "", "", "", ""}, true},
    };
    for (const auto& c : cases) {
        const qv::TBalloonLines got =
            qv::WrapBalloonText(c.text, [&](std::string_view s) { return c.font->TextWidth(s); });
        // Lines[0] keeps the whole unwrapped text; the wrapped lines start at index 1.
        EXPECT_EQ(got.Lines[0], c.text) << c.what;
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(got.Lines[i + 1], c.lines[i]) << c.what << ", line " << i + 1;
            // The extra 10 px allow for a blank that overflows: 36 letters and a blank measure 370
            // px.
            EXPECT_LE(c.font->TextWidth(got.Lines[i + 1]), qv::BalloonLineWidth + 10) << c.what;
        }
        EXPECT_EQ(got.Fits, c.fits) << c.what;
    }
}

// The "W" alone measures 400 px, more than a line. It still has to be placed, or the wrap could
// not move on. The blank after it opens the next line, and Fits is false although only three lines
// are used.
TEST(BalloonText, ACharacterWiderThanALineStandsAlone)
{
    const auto width = [](std::string_view s) {
        float w = 0;
        for (char c : s) w += c == 'W' ? 400.0f : 10.0f;
        return w;
    };
    const qv::TBalloonLines got = qv::WrapBalloonText("ab W cd", width);
    EXPECT_EQ(got.Lines[1], "ab ");
    EXPECT_EQ(got.Lines[2], "W");
    EXPECT_EQ(got.Lines[3], " cd");
    EXPECT_FALSE(got.Fits);
}

// The words match in exact upper case only, and need no blank around them, so "USERUSER" is
// replaced twice. Names that contain "USER" or "USUARIO" themselves show that text already put in
// is left alone: a second pass over "USUARIO2" would give "USUARIO22". Bytes above 127 pass
// through unchanged.
TEST(BalloonText, PutsThePlayersNameForBothWordsOnce)
{
    const struct {
        const char* text;
        const char* name;
        const char* want;
    } cases[] = {
        {"Hello USER, welcome USUARIO!", "Anna", "Hello Anna, welcome Anna!"},
        {"user Usuario USEr", "Anna", "user Usuario USEr"},
        {"USERUSER", "Anna", "AnnaAnna"},
        {"USER and USER", "USERX", "USERX and USERX"},
        // The inserted name is not searched again, for either word.
        {"USER and USUARIO", "USUARIO2", "USUARIO2 and USUARIO2"},
        {"Caf\xE9 USER", "Bo", "Caf\xE9 Bo"},
        {"", "Anna", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::PutPlayerName(c.text, c.name), c.want) << c.text;
}
