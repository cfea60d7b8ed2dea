#include "platform/Form.h"
#include "platform/GfxDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qv::TKeyEvent;
using qv::TMouseEvent;
using qv::TWindowEvent;
using MouseKind = TMouseEvent::Kind;
using KeyKind = TKeyEvent::Kind;

namespace {

// Letters come in the order of the table and not in the order of pressing, so a right button held
// before the middle one reads "[RM]". No flags at all read "[]".
std::string Text(TShiftState s)
{
    std::string out;
    const std::pair<TShiftFlag, char> names[] = {{ssShift, 'S'}, {ssAlt, 'A'}, {ssCtrl, 'C'}, {ssLeft, 'L'},
                                                 {ssRight, 'R'}, {ssMiddle, 'M'}, {ssDouble, 'D'}};
    for (const auto& [flag, c] : names)
        if (s.Contains(flag)) out += c;
    return "[" + out + "]";
}

// Whatever is neither left nor right reads as the middle button.
const char* Text(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }

std::string MessageName(uint32_t msg)
{
    switch (msg) {
    case WM_MOUSEMOVE: return "move";
    case WM_LBUTTONDOWN: return "ldown";
    case WM_LBUTTONUP: return "lup";
    case WM_LBUTTONDBLCLK: return "ldbl";
    case WM_RBUTTONDOWN: return "rdown";
    case WM_RBUTTONUP: return "rup";
    case WM_MOUSEWHEEL: return "wheel";
    case WM_KEYDOWN: return "keydown";
    case WM_KEYUP: return "keyup";
    case WM_CHAR: return "char";
    case WM_ACTIVATE: return "activate";
    case WM_SIZE: return "size";
    case WM_CLOSE: return "close";
    // A message outside the list still leaves a line in the log, so an unexpected one shows up as
    // a mismatch.
    default: return "?";
    }
}

// The window system's code for a key without a character: its scan code with bit 30.
constexpr int32_t Scan(int32_t scancode) { return scancode | (1 << 30); }
// 225 with bit 30 set, which is 1073742049.
constexpr int32_t LeftShift = Scan(225);

// An application and a form whose hook and handlers all write one log, hook
// lines starting with "hook".
class FormDelivery : public ::testing::Test {
protected:
    void SetUp() override
    {
        App.SetLetterbox({2.0f, 0.0f, 0.0f}); // window pixels are twice the logical ones
        App.SetMessageHook(this, [this](const TAppMessage& m, bool& handled) {
            Log.push_back("hook " + MessageName(m.Msg) + " " + std::to_string(m.X) + "," + std::to_string(m.Y));
            // The line is logged before the answer is given, so a handled message still shows its
            // hook line and lacks only the form's line.
            handled = HandleNext;
        });
        Form.OnMouseDown = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
            Log.push_back(std::string("down ") + Text(b) + " " + Text(s) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        Form.OnMouseMove = [this](TShiftState s, int32_t x, int32_t y) {
            Log.push_back("move " + Text(s) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        Form.OnMouseUp = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
            Log.push_back(std::string("up ") + Text(b) + " " + Text(s) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        Form.OnKeyDown = [this](int32_t& k, TShiftState s) { Log.push_back("keydown " + std::to_string(k) + " " + Text(s)); };
        Form.OnKeyUp = [this](int32_t& k, TShiftState s) { Log.push_back("keyup " + std::to_string(k) + " " + Text(s)); };
        Form.OnKeyPress = [this](char& c) {
            // Goes through unsigned char because a plain char may be signed, and character 233
            // would then be logged as -23.
            Log.push_back("press " + std::to_string(static_cast<unsigned char>(c)));
        };
        Form.OnActivate = [this] { Log.push_back("activate"); };
        Form.OnResize = [this] { Log.push_back("resize"); };
        Form.OnClose = [this] { Log.push_back("close"); };
    }

    // Hands over the log and leaves an empty one, so the next step sees nothing but its own lines.
    std::vector<std::string> Take() { return std::exchange(Log, {}); }

    TApplication App;
    TGfxDevice Device; // never initialised: the form has no window
    // Members are built in the order of declaration, so the device has to stand above the form
    // that takes its address.
    TForm Form{&Device};
    std::vector<std::string> Log;
    bool HandleNext = false;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(FormDelivery, MouseReachesTheHookFirstAndTheFormUnlessHandled)
{
    struct Step {
        const char* What;
        TMouseEvent Event;
        bool Handled;
        Lines Expected;
    };
    // An event lists its kind, button, click count, window x and y, and wheel amount. Positions
    // are halved by the letterbox, so 40,60 arrives as 20,30. The held buttons run through the
    // table: left down gives [L], the handled right press adds R unseen by the form, left up
    // leaves [R], the middle press makes [RM], and the two releases after it empty the set.
    const Step steps[] = {
        {"move", {MouseKind::Motion, 0, 0, 40, 60, 0}, false, {"hook move 20,30", "move [] 20,30"}},
        {"a left press counts its own button",
         {MouseKind::ButtonDown, 1, 1, 40, 60, 0},
         false,
         {"hook ldown 20,30", "down L [L] 20,30"}},
        {"a handled right press stops at the hook", {MouseKind::ButtonDown, 3, 1, 40, 60, 0}, true, {"hook rdown 20,30"}},
        {"yet the held mask has it", {MouseKind::Motion, 0, 0, 10, 10, 0}, false, {"hook move 5,5", "move [LR] 5,5"}},
        {"a release no longer counts its button",
         {MouseKind::ButtonUp, 1, 1, 10, 10, 0},
         false,
         {"hook lup 5,5", "up L [R] 5,5"}},
        {"the middle button has no message but reaches the form",
         {MouseKind::ButtonDown, 2, 1, 100, 200, 0},
         false,
         {"down M [RM] 50,100"}},
        {"middle release", {MouseKind::ButtonUp, 2, 1, 100, 200, 0}, false, {"up M [R] 50,100"}},
        {"right release", {MouseKind::ButtonUp, 3, 1, 100, 200, 0}, false, {"hook rup 50,100", "up R [] 50,100"}},
        {"first press of a double click", {MouseKind::ButtonDown, 1, 1, 8, 8, 0}, false, {"hook ldown 4,4", "down L [L] 4,4"}},
        {"release between", {MouseKind::ButtonUp, 1, 1, 8, 8, 0}, false, {"hook lup 4,4", "up L [] 4,4"}},
        {"the second press is a double click and still a mouse down",
         {MouseKind::ButtonDown, 1, 2, 8, 8, 0},
         false,
         {"hook ldbl 4,4", "down L [LD] 4,4"}},
        {"the wheel reaches the hook only", {MouseKind::Wheel, 0, 0, 8, 8, 1}, false, {"hook wheel 4,4"}},
        {"extra buttons reach nobody", {MouseKind::ButtonDown, 4, 1, 8, 8, 0}, false, {}},
    };
    for (const Step& s : steps) {
        // Set before the delivery, because the hook reads it while the event is being delivered.
        HandleNext = s.Handled;
        qv::DeliverMouseEvent(App, Form, s.Event);
        EXPECT_EQ(Take(), s.Expected) << s.What;
    }
    // The second press of the double click was never released, so left is still held. The double
    // flag belonged to that one event and is not kept, and the extra button added nothing.
    EXPECT_EQ(Form.ShiftState(), TShiftState(ssLeft));
}

TEST_F(FormDelivery, KeysArriveInTheirOrderAsMessagesAtTheCursorFirst)
{
    App.SetCursorPos(123, 45);
    // The event's text as a plain pointer: strings built inside a table of
    // tables are what GCC's release build warns about, though they are set.
    struct Key {
        KeyKind What;
        int32_t Code;
        const char* Text;
    };
    struct Step {
        const char* What;
        Key Event;
        bool Handled;
        Lines Expected;
    };
    const Step steps[] = {
        {"shift counts from its own key down",
         {KeyKind::Down, LeftShift, ""},
         false,
         {"hook keydown 123,45", "keydown 16 [S]"}},
        {"a letter", {KeyKind::Down, 'a', ""}, false, {"hook keydown 123,45", "keydown 65 [S]"}},
        {"its character comes as text", {KeyKind::Text, 0, "A"}, false, {"hook char 123,45", "press 65"}},
        {"a handled character stops at the hook", {KeyKind::Text, 0, "b"}, true, {"hook char 123,45"}},
        {"two characters of text in order",
         {KeyKind::Text, 0, "x\xC3\xA9"},
         false,
         {"hook char 123,45", "press 120", "hook char 123,45", "press 233"}},
        {"letter up", {KeyKind::Up, 'a', ""}, false, {"hook keyup 123,45", "keyup 65 [S]"}},
        {"shift up no longer counts", {KeyKind::Up, LeftShift, ""}, false, {"hook keyup 123,45", "keyup 16 []"}},
        {"Enter goes down and then comes as its character",
         {KeyKind::Down, 13, ""},
         false,
         {"hook keydown 123,45", "keydown 13 []", "hook char 123,45", "press 13"}},
        {"a key without a virtual key reaches nobody", {KeyKind::Down, Scan(127), ""}, false, {}},
    };
    for (const Step& s : steps) {
        HandleNext = s.Handled;
        TKeyEvent e;
        e.What = s.Event.What;
        e.Key = s.Event.Code;
        e.Text = s.Event.Text;
        qv::DeliverKeyEvent(App, Form, e);
        EXPECT_EQ(Take(), s.Expected) << s.What;
    }
}

TEST_F(FormDelivery, WindowEventsPassTheHookAndActivateOnlyAnInactiveForm)
{
    App.SetCursorPos(7, 8);
    struct Step {
        const char* What;
        TWindowEvent Event;
        bool Handled;
        Lines Expected;
        // Defaults to open, so just the rows from the close onwards spell it out.
        bool ClosedAfter = false;
    };
    // The form starts inactive, which is why the first activation gets through and the second is
    // dropped before it reaches the hook. A deactivation logs nothing, but it lets the next
    // activation through again. Once the form is closed, neither a close nor an activation
    // produces a line.
    const Step steps[] = {
        {"activate", TWindowEvent::Activate, false, {"hook activate 7,8", "activate"}},
        {"a focus the form already has", TWindowEvent::Activate, false, {}},
        {"deactivate only marks it", TWindowEvent::Deactivate, false, {}},
        {"activated again", TWindowEvent::Activate, false, {"hook activate 7,8", "activate"}},
        {"resize", TWindowEvent::Resize, false, {"hook size 7,8", "resize"}},
        {"a handled resize", TWindowEvent::Resize, true, {"hook size 7,8"}},
        {"a handled close leaves the form open", TWindowEvent::Close, true, {"hook close 7,8"}},
        {"close", TWindowEvent::Close, false, {"hook close 7,8", "close"}, true},
        {"a closed form closes once", TWindowEvent::Close, false, {}, true},
        {"and is not activated", TWindowEvent::Activate, false, {}, true},
    };
    for (const Step& s : steps) {
        HandleNext = s.Handled;
        qv::DeliverWindowEvent(App, Form, s.Event);
        EXPECT_EQ(Take(), s.Expected) << s.What;
        EXPECT_EQ(Form.Closed(), s.ClosedAfter) << s.What;
    }
}

// Shift would otherwise seem held from then on, since this form never sees the key come up. The
// left button stays in the state, so [S] and [L] together shrink to [L].
TEST_F(FormDelivery, LosingTheFocusForgetsTheModifierKeysButNotTheButtons)
{
    qv::DeliverKeyEvent(App, Form, {KeyKind::Down, LeftShift, ""});
    qv::DeliverMouseEvent(App, Form, {MouseKind::ButtonDown, 1, 1, 0, 0, 0});
    EXPECT_EQ(Form.ShiftState(), ssShift | ssLeft);
    // The key's release goes to another window.
    qv::DeliverWindowEvent(App, Form, TWindowEvent::Deactivate);
    EXPECT_EQ(Form.ShiftState(), TShiftState(ssLeft));
}
