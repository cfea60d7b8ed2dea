#pragma once
#include "platform/Application.h"

#include <cstdint>
#include <optional>

union SDL_Event;

namespace qv {

// A mouse event as the window system reports it, in window pixels.
struct TMouseEvent {
    enum class Kind { Motion, ButtonDown, ButtonUp, Wheel };
    Kind What = Kind::Motion;
    int32_t Button = 0; // 1 left, 2 middle, 3 right
    int32_t Clicks = 1; // presses in a row at one place within the double-click time
    int32_t WindowX = 0;
    int32_t WindowY = 0;
    int32_t WheelSteps = 0; // notches, positive away from the user
};

// One wheel notch in the messages' units.
constexpr int32_t WheelDelta = 120;

// The message an event becomes, at its logical 800 x 600 position (through
// the letterbox); none for events the game has no message for (middle and
// extra buttons). Every second press of a run of clicks is a double click.
std::optional<TAppMessage> TranslateMouseEvent(const TApplication& app, const TMouseEvent& event);

struct TDispatched {
    TAppMessage Message;
    bool Handled = false;
};

// Translates the event, moves the application's cursor to its position and
// gives the message to the message hook before anything else sees it.
std::optional<TDispatched> HandleMouseEvent(TApplication& app, const TMouseEvent& event);

// The mouse events of SDL described; false for any other event.
bool DescribeSdlEvent(const SDL_Event& event, TMouseEvent& out);

// For the main loop, with each SDL event: mouse events go through
// HandleMouseEvent on Application(); the result says what the hook saw.
std::optional<TDispatched> HandleAppEvent(const SDL_Event& event);

// Two presses count as one double click only at (nearly) the same place.
void ConfigureMouseInput();

} // namespace qv
