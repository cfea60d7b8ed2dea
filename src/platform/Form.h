#pragma once
#include "platform/AppEvents.h"
#include "platform/AppKeys.h"
#include "platform/Application.h"

#include <cstdint>
#include <functional>
#include <string>

class TGfxDevice;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : uint8_t {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};

// The modifier keys and mouse buttons held with an input, and whether a
// press is the second of a double click.
class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(TShiftFlag flag) : Bits(flag) {}
    constexpr bool Contains(TShiftFlag flag) const { return (Bits & flag) != 0; }
    constexpr bool Empty() const { return Bits == 0; }
    constexpr uint8_t Value() const { return Bits; }
    constexpr TShiftState& operator|=(TShiftState other)
    {
        Bits = static_cast<uint8_t>(Bits | other.Bits);
        return *this;
    }
    constexpr TShiftState& operator-=(TShiftState other)
    {
        Bits = static_cast<uint8_t>(Bits & ~other.Bits);
        return *this;
    }
    friend constexpr TShiftState operator|(TShiftState a, TShiftState b) { return a |= b; }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
    uint8_t Bits = 0;
};

constexpr TShiftState operator|(TShiftFlag a, TShiftFlag b) { return TShiftState(a) | TShiftState(b); }

enum TFormBorderStyle : uint8_t { bsNone, bsSingle };

class TForm;

namespace qv {

enum class TWindowEvent {
    Activate,   // the window got the focus (or was first shown)
    Deactivate, // it lost the focus
    Resize,     // its size changed
    Close,      // the user or the system asked it to close
};

// The way every input reaches the main form, real or scripted (tests, the
// whole-game harness): the application's message hook gets the message
// first; unless it marks it handled, the form's event follows.

// Moves the application's cursor and raises mouse down, move or up with the
// button, the shift state (the form's held buttons: a press already counts
// its own, a release no longer does; ssDouble on the second press of a
// double click) and the logical position. Middle presses have no hook
// message and go straight to the form; the wheel reaches the hook only.
void DeliverMouseEvent(TApplication& app, TForm& form, const TMouseEvent& event);

// Each input of TranslateKeyEvent in its order, as WM_KEYDOWN, WM_KEYUP or
// WM_CHAR at the cursor, then as key down, key up (virtual-key numbers) or
// key press (a code page 1252 character). Shift, Ctrl and Alt are counted
// in the shift state from their own key down to their key up.
void DeliverKeyEvent(TApplication& app, TForm& form, const TKeyEvent& event);

// Activate (WM_ACTIVATE, OnActivate) only when the form is not active
// already; Deactivate only marks it inactive and forgets the modifier keys
// held; Resize is WM_SIZE and OnResize; Close is WM_CLOSE and Close().
void DeliverWindowEvent(TApplication& app, TForm& form, TWindowEvent event);

} // namespace qv

// The main window as the game sees it. The device makes the SDL window; the
// form describes it (caption, border, client size) and raises the window's
// events with positions on the logical 800 x 600 screen.
class TForm {
public:
    // Null: the program's device, GameDevice().
    explicit TForm(TGfxDevice* device = nullptr);
    virtual ~TForm() = default;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    TGfxDevice& Device() const;

    int32_t Tag = 0;

    // Each applies to the device's window at once when it has one. The
    // device titles its window from its own set-up when it makes or
    // reconfigures it, so give both the same title.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    // The client size asked for; in full screen the window keeps the
    // desktop's size and shows the picture letterboxed.
    int32_t ClientWidth() const { return FClientWidth; }
    int32_t ClientHeight() const { return FClientHeight; }
    void SetClientWidth(int32_t width) { SetClientSize(width, FClientHeight); }
    void SetClientHeight(int32_t height) { SetClientSize(FClientWidth, height); }
    void SetClientSize(int32_t width, int32_t height);

    // Raises OnClose and hides the window; the message loop of a main form
    // ends after the current message. Closing a closed form does nothing.
    void Close();
    bool Closed() const { return IsClosed; }
    bool Created() const { return IsCreated; }
    bool Active() const { return IsActive; }

    // The buttons and modifier keys held, as the events report them.
    TShiftState ShiftState() const { return Held; }

    std::function<void()> OnCreate;
    std::function<void()> OnActivate;
    std::function<void()> OnResize;
    std::function<void()> OnClose;
    std::function<void()> OnDestroy;
    std::function<void(TMouseButton button, TShiftState shift, int32_t x, int32_t y)> OnMouseDown;
    std::function<void(TShiftState shift, int32_t x, int32_t y)> OnMouseMove;
    std::function<void(TMouseButton button, TShiftState shift, int32_t x, int32_t y)> OnMouseUp;
    std::function<void(int32_t& key, TShiftState shift)> OnKeyDown;
    std::function<void(int32_t& key, TShiftState shift)> OnKeyUp;
    std::function<void(char& key)> OnKeyPress;

private:
    friend class TApplication;
    friend void qv::DeliverMouseEvent(TApplication&, TForm&, const qv::TMouseEvent&);
    friend void qv::DeliverKeyEvent(TApplication&, TForm&, const qv::TKeyEvent&);
    friend void qv::DeliverWindowEvent(TApplication&, TForm&, qv::TWindowEvent);

    TGfxDevice* FDevice;
    std::string FCaption;
    TFormBorderStyle FBorderStyle = bsSingle;
    int32_t FClientWidth = 800;
    int32_t FClientHeight = 600;
    TShiftState Held;
    bool IsCreated = false;
    bool IsClosed = false;
    bool IsActive = false;
};
