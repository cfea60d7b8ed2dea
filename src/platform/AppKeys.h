#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace qv {

// A keyboard event as the window system reports it.
struct TKeyEvent {
    enum class Kind { Down, Up, Text };
    Kind What = Kind::Down;
    int32_t Key = 0;  // the window system's key code, for Down and Up
    std::string Text; // UTF-8, for Text
};

// What the game receives: key downs and ups carry virtual-key numbers
// (Enter 13, Esc 27, Left 37 ...), key presses carry code page 1252 characters.
struct TKeyInput {
    enum class Kind { KeyDown, KeyUp, KeyPress };
    Kind What = Kind::KeyDown;
    int32_t Code = 0;
    friend bool operator==(const TKeyInput&, const TKeyInput&) = default;
};

// The virtual-key number of a window-system key code; 0 for keys without one.
int32_t VirtualKeyOf(int32_t key);
// A window-system key code of a virtual-key number (scripted input); 0 for none.
int32_t KeyCodeOf(int32_t virtualKey);

// The inputs of one event, in the order the game gets them: a key down, then,
// for Enter, Backspace and Esc, their character as a key press (the window
// system the game was written for sends those as characters too); a key up;
// or one key press per character of typed text.
std::vector<TKeyInput> TranslateKeyEvent(const TKeyEvent& event);

// Text typed as UTF-8 in code page 1252; characters it lacks are dropped, as
// are broken sequences.
std::string Utf8ToCp1252(std::string_view utf8);

// Game text in code page 1252 as UTF-8, for what the window system shows;
// the five bytes the code page leaves undefined become U+FFFD.
std::string Cp1252ToUtf8(std::string_view cp1252);

// The keyboard events of SDL described; false for any other event.
bool DescribeSdlKeyEvent(const SDL_Event& event, TKeyEvent& out);

} // namespace qv
