/*
 * Turns mouse, key and window events into a form's callbacks and passes the form's caption, border
 * and size on to the SDL window of its device. Each Deliver function first brings the form's held
 * mask or flags up to date, then offers a message to the application's hook where the event has
 * one, and raises the form's own event only if the hook left it unhandled. The held mask is the
 * state shared between calls: mouse and key events both change it, and losing the focus clears its
 * modifier part.
 */
#include "platform/Form.h"

#include "platform/GfxDevice.h"

#include <SDL.h>

#include <optional>

namespace {

SDL_Window* WindowOf(const TGfxDevice& device)
{
    const uint32_t id = device.WindowId();
    return id ? SDL_GetWindowFromID(id) : nullptr;
}

std::optional<TMouseButton> ButtonOf(int32_t button)
{
    // The input counts left, middle, right from 1 while TMouseButton runs left, right, middle from
    // 0, so a cast would swap the last two.
    switch (button) {
    case 1: return mbLeft;
    case 2: return mbMiddle;
    case 3: return mbRight;
    default: return std::nullopt; // extra buttons: the game has none
    }
}

TShiftFlag HeldFlagOf(TMouseButton button)
{
    switch (button) {
    case mbLeft: return ssLeft;
    case mbRight: return ssRight;
    case mbMiddle: break;
    }
    return ssMiddle;
}

// Shift, Ctrl and Alt by their virtual-key numbers.
std::optional<TShiftFlag> ModifierOf(int32_t vk)
{
    switch (vk) {
    case 16: return ssShift;
    case 17: return ssCtrl;
    case 18: return ssAlt;
    default: return std::nullopt;
    }
}

constexpr TShiftState ModifierKeys = ssShift | ssCtrl | ssAlt;

} // namespace

TForm::TForm(TGfxDevice* device) : FDevice(device) {}

// Asked for at each call, so a form built with no device makes the game's devices only when it
// first needs one.
TGfxDevice& TForm::Device() const { return FDevice ? *FDevice : GameDevice(); }

void TForm::SetCaption(const std::string& caption)
{
    FCaption = caption;
    if (SDL_Window* w = WindowOf(Device())) SDL_SetWindowTitle(w, caption.c_str());
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    FBorderStyle = style;
    if (SDL_Window* w = WindowOf(Device())) {
        SDL_SetWindowBordered(w, style == bsSingle ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(w, SDL_FALSE);
    }
}

void TForm::SetClientSize(int32_t width, int32_t height)
{
    // The wish is kept even when the window is not resized below, so ClientWidth and ClientHeight
    // can differ from the real window.
    FClientWidth = width;
    FClientHeight = height;
    SDL_Window* w = WindowOf(Device());
    // Full screen keeps the display's size, the game's own or the window
    // manager's; a refused size is ignored, and the picture letterboxes into
    // whatever size the window is given.
    if (w && width > 0 && height > 0 && Device().Config().Windowed &&
        (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) == 0 && !Device().SizeHeldByWindowManager())
        SDL_SetWindowSize(w, width, height);
}

void TForm::Close()
{
    if (IsClosed) return;
    // Set before OnClose runs: a handler that calls Close again returns at once instead of
    // recursing.
    IsClosed = true;
    IsActive = false;
    if (OnClose) OnClose();
    if (SDL_Window* w = WindowOf(Device())) SDL_HideWindow(w);
}

namespace qv {

void DeliverMouseEvent(TApplication& app, TForm& form, const TMouseEvent& event)
{
    const bool press = event.What == TMouseEvent::Kind::ButtonDown;
    const bool release = event.What == TMouseEvent::Kind::ButtonUp;
    const std::optional<TMouseButton> button = ButtonOf(event.Button);
    // The held mask follows the buttons whoever handles the message.
    if (button && press) form.Held |= HeldFlagOf(*button);
    // Done ahead of the hook, because the return for a handled message would otherwise leave a
    // released button held for good.
    if (button && release) form.Held -= HeldFlagOf(*button);

    int32_t x = 0, y = 0;
    if (const std::optional<TDispatched> d = HandleMouseEvent(app, event)) {
        if (d->Handled) return;
        x = d->Message.X;
        y = d->Message.Y;
    } else {
        // No message was dispatched, so the position has not been converted yet and is worked out
        // here from window coordinates.
        app.WindowToLogical(event.WindowX, event.WindowY, x, y);
    }

    TShiftState shift = form.Held;
    switch (event.What) {
    case TMouseEvent::Kind::Motion:
        if (form.OnMouseMove) form.OnMouseMove(shift, x, y);
        break;
    case TMouseEvent::Kind::ButtonDown:
        if (!button) break;
        // Clicks of 2 and 4 count as double, 1 and 3 do not. The flag goes into the local copy, so
        // it never lingers in Held.
        if (event.Clicks > 0 && event.Clicks % 2 == 0) shift |= ssDouble;
        if (form.OnMouseDown) form.OnMouseDown(*button, shift, x, y);
        break;
    case TMouseEvent::Kind::ButtonUp:
        if (button && form.OnMouseUp) form.OnMouseUp(*button, shift, x, y);
        break;
    case TMouseEvent::Kind::Wheel:
        break;
    }
}

void DeliverKeyEvent(TApplication& app, TForm& form, const TKeyEvent& event)
{
    for (const TKeyInput& input : TranslateKeyEvent(event)) {
        TAppMessage msg;
        msg.X = app.CursorX();
        msg.Y = app.CursorY();
        // A typed character can share a number with a modifier key (Ctrl+P gives character 16,
        // also Shift's key number), so only the key down and key up cases use this result.
        const std::optional<TShiftFlag> modifier = ModifierOf(input.Code);
        switch (input.What) {
        case TKeyInput::Kind::KeyDown:
            msg.Msg = WM_KEYDOWN;
            if (modifier) form.Held |= *modifier;
            break;
        case TKeyInput::Kind::KeyUp:
            msg.Msg = WM_KEYUP;
            if (modifier) form.Held -= *modifier;
            break;
        case TKeyInput::Kind::KeyPress:
            msg.Msg = WM_CHAR;
            break;
        }
        if (app.DispatchMessage(msg)) continue;
        // Handlers take the key by reference; they get this copy, and a change made to it goes no
        // further.
        int32_t key = input.Code;
        switch (input.What) {
        case TKeyInput::Kind::KeyDown:
            if (form.OnKeyDown) form.OnKeyDown(key, form.Held);
            break;
        case TKeyInput::Kind::KeyUp:
            if (form.OnKeyUp) form.OnKeyUp(key, form.Held);
            break;
        case TKeyInput::Kind::KeyPress: {
            char c = static_cast<char>(static_cast<unsigned char>(input.Code));
            if (form.OnKeyPress) form.OnKeyPress(c);
            break;
        }
        }
    }
}

void DeliverWindowEvent(TApplication& app, TForm& form, TWindowEvent event)
{
    TAppMessage msg;
    msg.X = app.CursorX();
    msg.Y = app.CursorY();
    switch (event) {
    case TWindowEvent::Activate:
        // The window system may report a focus the form was given when shown.
        if (form.IsActive || form.IsClosed) return;
        // Marked active before the hook sees the message, so a handled WM_ACTIVATE still counts
        // and a repeated report stops at the check above.
        form.IsActive = true;
        msg.Msg = WM_ACTIVATE;
        if (!app.DispatchMessage(msg) && form.OnActivate) form.OnActivate();
        return;
    case TWindowEvent::Deactivate:
        // Their key ups go to whichever window has the focus then.
        form.IsActive = false;
        form.Held -= ModifierKeys;
        return;
    case TWindowEvent::Resize:
        msg.Msg = WM_SIZE;
        if (!app.DispatchMessage(msg) && form.OnResize) form.OnResize();
        return;
    case TWindowEvent::Close:
        if (form.IsClosed) return;
        msg.Msg = WM_CLOSE;
        // A hook that marks WM_CLOSE handled keeps the form open.
        if (!app.DispatchMessage(msg)) form.Close();
        return;
    }
}

} // namespace qv
