#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

class TForm;

// A message as the application's message hook sees it; mouse messages carry
// the numbers of the window system the game was written for (the messages of
// keys and of the main window: platform/Form.h).
struct TAppMessage {
    uint32_t Msg = 0;
    int32_t X = 0; // logical 800 x 600 position at the time of the message
    int32_t Y = 0;
    int32_t WheelDelta = 0;
};

enum : uint32_t {
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MOUSEWHEEL = 0x020A,
    // Keys and the main window's own events also pass the hook, at the
    // cursor's position: the sprite engine raises enter and leave on every
    // message it sees, so a sprite that moves under a still cursor gets them.
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_ACTIVATE = 0x0006,
    WM_SIZE = 0x0005,
    WM_CLOSE = 0x0010,
};

// Where the logical 800 x 600 picture lies in the window: window pixel =
// Offset + logical * Scale.
struct TLetterbox {
    float Scale = 1.0f;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
};

// The application object: the message loop, the one message hook slot, the
// idle and exception hooks, the cursor position as the game sees it, the
// letterbox of the window.
class TApplication {
public:
    std::string Title;

    // Runs whenever the loop finds no message waiting (the frame timer).
    std::function<void()> OnIdle;
    // Gets every exception that leaves a message handler or the idle hook;
    // the loop then goes on with the next message.
    std::function<void(const std::exception&)> OnException;
    // The exception hook, or an error line in the log when none is set.
    void HandleException(const std::exception& e);

    // The first form created is the main form. Raises its OnCreate; an
    // exception from it goes to HandleException.
    void CreateForm(TForm& form);
    TForm* MainForm() const { return Main; }

    // The message loop: every waiting SDL event goes to the form (through the
    // message hook first), and when none is waiting the idle hook runs once;
    // it never waits for events. Starts by activating the form (creating it
    // first if CreateForm did not), ends after the message in which
    // Terminate was asked or the form was closed, and raises the form's
    // OnDestroy last.
    void Run(TForm& mainForm);
    // The loop ends after the current message.
    void Terminate() { Quit = true; }
    bool Terminated() const { return Quit; }

    // SIGTERM and SIGINT close the main form as its close button does. The
    // handler only sets a flag; the loop reads it between messages. Also
    // keeps SDL from installing handlers of its own.
    static void InstallQuitSignals();
    // A signal came since the last look: the form is closed (once).
    void CheckQuitSignal(TForm& form);
    // A signal came that the loop has not acted on yet (a modal box ends on it).
    static bool QuitSignalPending();

    // The display has gone away: the main form's close runs as a close of
    // its window would (OnClose, with the exit's save), the window itself
    // untouched, and the process ends with status 0. Never returns.
    [[noreturn]] void EndOnLostDisplay();

    using MessageHook = std::function<void(const TAppMessage& msg, bool& handled)>;

    // The slot holds one hook; Owner identifies who installed it, so an owner
    // that goes away can take its own hook out and leave no dangling one.
    void SetMessageHook(const void* owner, MessageHook hook);
    void RemoveMessageHook(const void* owner);
    const void* MessageHookOwner() const { return HookOwner; }
    // Gives a message to the hook; true when the hook marked it handled.
    bool DispatchMessage(const TAppMessage& msg);

    // The cursor in logical coordinates, as of the last event (or as set by a test).
    int32_t CursorX() const { return MouseX; }
    int32_t CursorY() const { return MouseY; }
    void SetCursorPos(int32_t x, int32_t y)
    {
        MouseX = x;
        MouseY = y;
    }

    void SetLetterbox(const TLetterbox& box) { Box = box; }
    const TLetterbox& Letterbox() const { return Box; }
    // Window pixels to the logical screen. Not clamped: a point over the bars
    // or outside the window lies outside 0..799 x 0..599, where nothing is hit.
    void WindowToLogical(int32_t wx, int32_t wy, int32_t& lx, int32_t& ly) const;

private:
    // A window destroyed from outside closes its form as its close button does (once).
    void CheckWindowGone(TForm& form);

    TForm* Main = nullptr;
    bool Quit = false;
    bool WindowGoneSeen = false;
    MessageHook Hook;
    const void* HookOwner = nullptr;
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    TLetterbox Box;
};

// The one application object of the program.
TApplication& Application();
