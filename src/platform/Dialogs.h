#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class TMessageBoxKind { Plain, Error };

// A modal box with one OK button. Returns at once when no box can be shown
// (the offscreen and dummy drivers). Title and text are code page 1252.
// The box is shown by a process of its own that dies with the game; a quit
// signal (TApplication::InstallQuitSignals) ends it and returns as OK would.
void ShowMessageBox(const std::string& title, const std::string& text, TMessageBoxKind kind);

// A modal box with the buttons given, left to right; Enter presses
// DefaultButton (none when out of range). The index of the button pressed;
// -1 when the box was closed (a quit signal closes it), could not be shown,
// or has no buttons.
int ShowButtonDialog(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                     int defaultButton);

// What a box would show.
struct TDialogRequest {
    std::string Title;
    std::string Text;
    TMessageBoxKind Kind = TMessageBoxKind::Plain;
    std::vector<std::string> Buttons; // "OK" alone for a message box
    int DefaultButton = 0;
};

// Replaces the real boxes (tests): the handler sees each request and returns
// the index of the button to press, or -1 to close the box. Null: real boxes.
using TDialogHandler = std::function<int(const TDialogRequest&)>;
void SetDialogHandler(TDialogHandler handler);

// The entry of a box's own process: the program starts itself with the
// arguments of a box, and this shows it and writes the answer. None when
// the arguments ask for no box; else the status to end with.
std::optional<int> RunAsMessageBox(int argc, char** argv);

// Opens an address (or file) in the user's preferred program through
// xdg-open, passed as one argument, with no shell between; does not wait
// for it. False when xdg-open cannot be started or the address is empty or
// would read as an option.
bool OpenAddress(const std::string& url);

// Blocks until every program OpenAddress started has ended and been reaped
// (tests read what their fake opener wrote; nothing else needs to wait).
void WaitForOpenedAddresses();

} // namespace qv
