/*
 * Checks the translation of keyboard events into virtual key codes and typed characters, and the
 * text conversion between UTF-8 and code page 1252 that goes with it. VirtualKeyOf maps a single
 * key, and TranslateKeyEvent turns one event into a list of key-down, key-up and key-press inputs.
 * Characters reach the game as single code page bytes, so the conversion tests cover both
 * directions and damaged input.
 */
#include "platform/AppKeys.h"

#include <gtest/gtest.h>

using qv::TKeyEvent;
using qv::TKeyInput;

namespace {

// The window system's codes: printable keys are their character, the rest
// their scan code with bit 30 set.
constexpr int32_t Scan(int32_t scancode) { return scancode | (1 << 30); }

// Short forms for the expected inputs. Down and Up carry a virtual key, Press a character code.
TKeyInput Down(int32_t c) { return {TKeyInput::Kind::KeyDown, c}; }
TKeyInput Up(int32_t c) { return {TKeyInput::Kind::KeyUp, c}; }
TKeyInput Press(int32_t c) { return {TKeyInput::Kind::KeyPress, c}; }

} // namespace

// Letters map to their capital's code, and a key with no counterpart gives 0. Bit 30 keeps the two
// kinds of code apart: plain 127 becomes 46, while Scan(127) is a different key and gives 0.
TEST(AppKeys, KeyCodesBecomeVirtualKeys)
{
    struct Case {
        int32_t Key;
        int32_t Vk;
    };
    const Case cases[] = {
        {'a', 'A'},      {'z', 'Z'},       {'0', '0'},      {'9', '9'},       {8, 8},            {13, 13},
        {27, 27},        {127, 46},        {' ', 32},       {Scan(79), 39},   {Scan(80), 37},    {Scan(81), 40},
        {Scan(82), 38},  {Scan(74), 36},   {Scan(77), 35},  {Scan(58), 112},  {Scan(69), 123},   {Scan(88), 13},
        {Scan(225), 16}, {Scan(89), 97},   {Scan(98), 96},  {'-', 189},       {Scan(127), 0},    {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::VirtualKeyOf(c.Key), c.Vk) << c.Key;
}

// These keys bring no text event of their own, so the key-down has to supply the character too.
// For 'q' that would type the letter twice. A key without a virtual code yields no input at all.
TEST(AppKeys, EnterBackspaceAndEscAlsoArriveAsCharacters)
{
    struct Case {
        TKeyEvent::Kind What;
        int32_t Key;
        const char* Text;
        std::vector<TKeyInput> Inputs;
    };
    const Case cases[] = {
        {TKeyEvent::Kind::Down, 13, "", {Down(13), Press(13)}},
        {TKeyEvent::Kind::Down, Scan(88), "", {Down(13), Press(13)}},
        {TKeyEvent::Kind::Down, 8, "", {Down(8), Press(8)}},
        {TKeyEvent::Kind::Down, 27, "", {Down(27), Press(27)}},
        {TKeyEvent::Kind::Down, 'q', "", {Down('Q')}}, // its character comes as text
        {TKeyEvent::Kind::Down, 127, "", {Down(46)}},
        {TKeyEvent::Kind::Up, 13, "", {Up(13)}},
        {TKeyEvent::Kind::Up, Scan(80), "", {Up(37)}},
        {TKeyEvent::Kind::Down, Scan(127), "", {}},
        {TKeyEvent::Kind::Text, 0, "q", {Press('q')}},
        {TKeyEvent::Kind::Text, 0, "Ab", {Press('A'), Press('b')}},
        {TKeyEvent::Kind::Text, 0, "\xC3\xA9", {Press(0xE9)}},
    };
    for (const Case& c : cases) {
        const TKeyEvent event{c.What, c.Key, c.Text};
        EXPECT_EQ(qv::TranslateKeyEvent(event), c.Inputs) << c.Key << c.Text;
    }
}

// Characters the code page lacks and broken sequences are dropped without a substitute, and
// reading resumes at the next usable byte, so the z after a cut sequence is kept. The literal
// "\xAD" "b" is split because b is a hex digit and would otherwise join the escape.
TEST(AppKeys, TypedTextBecomesCodePage1252)
{
    struct Case {
        const char* Utf8;
        const char* Cp1252;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},          // é
        {"\xE2\x82\xAC", "\x80"},                     // euro sign
        {"\xE2\x80\x94", "\x97"},                     // em dash
        {"a\xE4\xB8\xAD" "b", "ab"},                  // a character the code page lacks
        {"\xF0\x9F\x98\x80", ""},                     // emoji
        {"x\xC3", "x"},                               // cut short
        {"\x80y", "y"},                               // stray continuation byte
        {"\xC3(z", "(z"},                             // broken sequence
        {"\xE2z", "z"},                               // broken near the end
        {"\xF0\x9F\x98z", "z"},
        {"\xC0\x8A" "k", "k"},                        // overlong line feed
    };
    for (const Case& c : cases) EXPECT_EQ(qv::Utf8ToCp1252(c.Utf8), c.Cp1252) << c.Utf8;
}

TEST(AppKeys, GameTextBecomesUtf8AndBackUnchanged)
{
    // The five bytes code page 1252 leaves undefined have no character to become.
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = qv::Cp1252ToUtf8(one);
        // These bytes become U+FFFD, the replacement character, so they are the ones that cannot
        // make the round trip. The others must return to the same byte, as 0x80 does by way of the
        // euro sign.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
        else
            EXPECT_EQ(qv::Utf8ToCp1252(utf8), one) << b;
    }
    EXPECT_EQ(qv::Cp1252ToUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
}
