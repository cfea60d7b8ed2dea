/*
 * Translates keyboard input between SDL and the game, which works with Windows virtual-key numbers
 * and code page 1252 text. SDL events are described as TKeyEvent values, and TranslateKeyEvent
 * turns each into zero or more key inputs. Key events give virtual keys, while typed characters
 * come from separate text events, converted from UTF-8 to single bytes. The two key mappings are
 * inverses as far as possible, and 0 stands for no key in both.
 */
#include "platform/AppKeys.h"

#include <SDL.h>

namespace qv {

int32_t VirtualKeyOf(int32_t key)
{
    // SDL names letter keys by their lower-case character, virtual keys use the capital: 'c' (99)
    // becomes 67.
    if (key >= SDLK_a && key <= SDLK_z) return key - SDLK_a + 'A';
    if (key >= SDLK_0 && key <= SDLK_9) return key;
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    // Only 1 to 9 are consecutive in this order in SDL; keypad 0 follows 9 there, so it has its
    // own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    // Shares 13 with the main Return key, as left and right modifiers share a number. Which of the
    // two was pressed is lost.
    case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
    }
}

// The way back from a virtual key. Where several SDL keys share a number, one is chosen: 16 gives
// the left Shift and 13 the main Return key.
int32_t KeyCodeOf(int32_t virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z') return SDLK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
    if (virtualKey >= 112 && virtualKey <= 123) return SDLK_F1 + (virtualKey - 112);
    static const SDL_Keycode others[] = {
        SDLK_BACKSPACE, SDLK_TAB,      SDLK_RETURN,   SDLK_LSHIFT,    SDLK_LCTRL,      SDLK_LALT,       SDLK_PAUSE,
        SDLK_CAPSLOCK,  SDLK_ESCAPE,   SDLK_SPACE,    SDLK_PAGEUP,    SDLK_PAGEDOWN,   SDLK_END,        SDLK_HOME,
        SDLK_LEFT,      SDLK_UP,       SDLK_RIGHT,    SDLK_DOWN,      SDLK_PRINTSCREEN, SDLK_INSERT,    SDLK_DELETE,
        SDLK_KP_0,      SDLK_KP_1,     SDLK_KP_2,     SDLK_KP_3,      SDLK_KP_4,       SDLK_KP_5,       SDLK_KP_6,
        SDLK_KP_7,      SDLK_KP_8,     SDLK_KP_9,     SDLK_KP_MULTIPLY, SDLK_KP_PLUS,  SDLK_KP_MINUS,   SDLK_KP_PERIOD,
        SDLK_KP_DIVIDE, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK, SDLK_SEMICOLON, SDLK_EQUALS, SDLK_COMMA,    SDLK_MINUS,
        SDLK_PERIOD,    SDLK_SLASH,    SDLK_BACKQUOTE, SDLK_LEFTBRACKET, SDLK_BACKSLASH, SDLK_RIGHTBRACKET, SDLK_QUOTE,
    };
    // Searches by running the forward mapping, so the numbers are kept in one place. A key added
    // to the switch in VirtualKeyOf must also be added to this list to be found here.
    for (SDL_Keycode k : others)
        if (VirtualKeyOf(k) == virtualKey) return k;
    return 0;
}

std::vector<TKeyInput> TranslateKeyEvent(const TKeyEvent& event)
{
    std::vector<TKeyInput> out;
    switch (event.What) {
    case TKeyEvent::Kind::Down: {
        const int32_t vk = VirtualKeyOf(event.Key);
        if (vk == 0) break;
        // The key itself comes before its character. Pressing A gives only KeyDown 65 here; the
        // KeyPress with 97 follows from the text event.
        out.push_back({TKeyInput::Kind::KeyDown, vk});
        // Typed text never carries these three.
        if (vk == 13 || vk == 8 || vk == 27) out.push_back({TKeyInput::Kind::KeyPress, vk});
        break;
    }
    case TKeyEvent::Kind::Up: {
        const int32_t vk = VirtualKeyOf(event.Key);
        if (vk != 0) out.push_back({TKeyInput::Kind::KeyUp, vk});
        break;
    }
    case TKeyEvent::Kind::Text:
        // One KeyPress for each converted character. The cast through unsigned char keeps the
        // codes within 0..255: é is 233 and not -23 where char is signed.
        for (char c : Utf8ToCp1252(event.Text))
            out.push_back({TKeyInput::Kind::KeyPress, static_cast<int32_t>(static_cast<unsigned char>(c))});
        break;
    }
    return out;
}

namespace {

// Code page 1252 bytes 0x80..0x9F by their code points; 0 where it has none.
constexpr uint16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int32_t Cp1252Of(uint32_t cp)
{
    // In these ranges the code page and Unicode agree, so the value is the byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int32_t>(cp);
    // The place in the table gives the byte: the euro sign 0x20AC stands first and becomes 0x80.
    // Code points 0x80..0x9F are not in the table and end at -1.
    for (int32_t i = 0; i < 32; ++i)
        if (Cp1252High[i] != 0 && Cp1252High[i] == cp) return 0x80 + i;
    return -1;
}

} // namespace

std::string Utf8ToCp1252(std::string_view s)
{
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        // The lead byte gives the length and the top bits. For é, C3 A9, that is length 2 and 3;
        // the loop below then makes (3 << 6) | 0x29 = 0xE9.
        if (b < 0x80) {
            n = 1;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            n = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 4;
            cp = b & 0x07;
        } else {
            ++i; // a stray continuation or invalid byte
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            // A sequence cut short, by the end or by another character,
            // drops only its own bytes.
            const auto c = i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
            if ((c & 0xC0) != 0x80) {
                ok = false;
                // Leaves the byte that broke the sequence for the next round: C3 followed by "A"
                // drops C3 and keeps the "A".
                n = k;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Advances before the checks below, so skipping a character cannot stall the loop; n is at
        // least 1 here.
        i += n;
        // Overlong forms would smuggle in control characters.
        constexpr uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80, for example, decodes to 0 from two bytes; that is below 0x80, so it is dropped.
        if (!ok || cp < least[n]) continue;
        const int32_t c = Cp1252Of(cp);
        // Characters the code page does not have are left out without a substitute.
        if (c >= 0) out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        uint32_t cp = b;
        // Bytes without a character, such as 0x81, become the replacement character U+FFFD, so
        // they do not survive a round trip.
        if (b >= 0x80 && b < 0xA0) cp = Cp1252High[b - 0x80] ? Cp1252High[b - 0x80] : 0xFFFD;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Three bytes are enough, as no value here exceeds 0xFFFD. The euro sign 0x20AC
            // becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool DescribeSdlKeyEvent(const SDL_Event& event, TKeyEvent& out)
{
    out = TKeyEvent{};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.What = event.type == SDL_KEYDOWN ? TKeyEvent::Kind::Down : TKeyEvent::Kind::Up;
        // Repeats of a held key are not filtered out, so they arrive as further Down events.
        out.Key = event.key.keysym.sym;
        return true;
    case SDL_TEXTINPUT:
        out.What = TKeyEvent::Kind::Text;
        out.Text = event.text.text;
        return true;
    default:
        return false;
    }
}

} // namespace qv
