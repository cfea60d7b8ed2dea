/*
 * Turns SDL mouse events into the Windows-style messages the game handles. An event is first
 * described as a TMouseEvent, then translated to a message at its logical position, and finally
 * dispatched after the cursor has been moved. An event without a message stops on the way and
 * leaves the cursor where it was.
 */
#include "platform/AppEvents.h"

#include <SDL.h>

namespace qv {

std::optional<TAppMessage> TranslateMouseEvent(const TApplication& app, const TMouseEvent& event)
{
    TAppMessage msg;
    switch (event.What) {
    case TMouseEvent::Kind::Motion:
        msg.Msg = WM_MOUSEMOVE;
        break;
    case TMouseEvent::Kind::ButtonDown:
        // Clicks of 1, 2, 3, 4 give down, double, down, double; a count of 0 is a plain press.
        if (event.Button == 1)
            msg.Msg = event.Clicks > 0 && event.Clicks % 2 == 0 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        else if (event.Button == 3)
            msg.Msg = WM_RBUTTONDOWN;
        else
            return std::nullopt;
        break;
    case TMouseEvent::Kind::ButtonUp:
        if (event.Button == 1)
            msg.Msg = WM_LBUTTONUP;
        else if (event.Button == 3)
            msg.Msg = WM_RBUTTONUP;
        else
            return std::nullopt;
        break;
    case TMouseEvent::Kind::Wheel:
        // A purely sideways scroll has no vertical steps and gives no message.
        if (event.WheelSteps == 0) return std::nullopt;
        msg.Msg = WM_MOUSEWHEEL;
        msg.WheelDelta = event.WheelSteps * WheelDelta;
        break;
    }
    app.WindowToLogical(event.WindowX, event.WindowY, msg.X, msg.Y);
    return msg;
}

std::optional<TDispatched> HandleMouseEvent(TApplication& app, const TMouseEvent& event)
{
    std::optional<TAppMessage> msg = TranslateMouseEvent(app, event);
    if (!msg) return std::nullopt;
    // Moved before dispatching, so a hook that asks for the cursor position gets the one in the
    // message.
    app.SetCursorPos(msg->X, msg->Y);
    TDispatched result;
    result.Message = *msg;
    result.Handled = app.DispatchMessage(*msg);
    return result;
}

bool DescribeSdlEvent(const SDL_Event& event, TMouseEvent& out)
{
    // Clears what an earlier event left in the caller's object, since each case fills only some
    // fields.
    out = TMouseEvent{};
    switch (event.type) {
    case SDL_MOUSEMOTION:
        out.What = TMouseEvent::Kind::Motion;
        out.WindowX = event.motion.x;
        out.WindowY = event.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.What = event.type == SDL_MOUSEBUTTONDOWN ? TMouseEvent::Kind::ButtonDown : TMouseEvent::Kind::ButtonUp;
        out.Button = event.button.button; // SDL numbers them as we do: 1 left, 2 middle, 3 right
        out.Clicks = event.button.clicks;
        out.WindowX = event.button.x;
        out.WindowY = event.button.y;
        return true;
    case SDL_MOUSEWHEEL:
        out.What = TMouseEvent::Kind::Wheel;
        // SDL reverses the sign for flipped scrolling; negating it keeps positive as away from the
        // user.
        out.WheelSteps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        out.WindowX = event.wheel.mouseX;
        out.WindowY = event.wheel.mouseY;
        return true;
    default:
        return false;
    }
}

std::optional<TDispatched> HandleAppEvent(const SDL_Event& event)
{
    TMouseEvent mouse;
    if (!DescribeSdlEvent(event, mouse)) return std::nullopt;
    return HandleMouseEvent(Application(), mouse);
}

void ConfigureMouseInput() { SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2"); }

} // namespace qv
