/*
 * Turns mouse events given in window coordinates into the game's window messages and checks the
 * result. The first test feeds single events to the translation, which undoes the letterbox scale
 * and offset and picks the message from the button and the click count. The second sends events
 * through the whole handling: translate, move the cursor, then call the hook, whose answer comes
 * back as Handled. An event that translates to nothing stops at the first step.
 */
#include "platform/AppEvents.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using qv::TMouseEvent;
using Kind = TMouseEvent::Kind;

TEST(AppEvents, TranslationTable)
{
    // A full screen showing the picture at scale 0.75 from (100, 75):
    // window x = 100 + 0.75 * logical x, window y = 75 + 0.75 * logical y.
    TApplication app;
    // Scale, then left and top offset. The translation goes the other way: window (400, 300)
    // becomes ((400 - 100) / 0.75, (300 - 75) / 0.75) = (400, 300).
    app.SetLetterbox({0.75f, 100.0f, 75.0f});
    // Positions round down, also below zero: window x 20 gives -106.67 and so -107, and x 2000
    // gives 2533.33 and so 2533. An even click count of the left button makes a double click, an
    // odd one a plain press. A wheel notch counts 120.
    struct Case {
        const char* what;
        TMouseEvent event;
        std::optional<uint32_t> msg;
        int32_t x = 0, y = 0, wheel = 0;
    } cases[] = {
        {"move", {Kind::Motion, 0, 0, 400, 300, 0}, WM_MOUSEMOVE, 400, 300},
        {"left press", {Kind::ButtonDown, 1, 1, 100, 75, 0}, WM_LBUTTONDOWN, 0, 0},
        {"second press of a double click", {Kind::ButtonDown, 1, 2, 101, 76, 0}, WM_LBUTTONDBLCLK, 1, 1},
        {"third press starts again", {Kind::ButtonDown, 1, 3, 100, 75, 0}, WM_LBUTTONDOWN, 0, 0},
        {"fourth press", {Kind::ButtonDown, 1, 4, 100, 75, 0}, WM_LBUTTONDBLCLK, 0, 0},
        {"left release after a double click", {Kind::ButtonUp, 1, 2, 100, 75, 0}, WM_LBUTTONUP, 0, 0},
        {"right press, even the second", {Kind::ButtonDown, 3, 2, 699, 524, 0}, WM_RBUTTONDOWN, 798, 598},
        {"just past the picture's last pixel", {Kind::Motion, 0, 0, 700, 525, 0}, WM_MOUSEMOVE, 800, 600},
        {"right release", {Kind::ButtonUp, 3, 1, 175, 150, 0}, WM_RBUTTONUP, 100, 100},
        {"middle button has no message", {Kind::ButtonDown, 2, 1, 400, 300, 0}, std::nullopt},
        {"extra button has no message", {Kind::ButtonUp, 4, 1, 400, 300, 0}, std::nullopt},
        {"wheel away", {Kind::Wheel, 0, 0, 175, 150, 1}, WM_MOUSEWHEEL, 100, 100, 120},
        {"wheel toward, two notches", {Kind::Wheel, 0, 0, 175, 150, -2}, WM_MOUSEWHEEL, 100, 100, -240},
        {"sideways wheel only", {Kind::Wheel, 0, 0, 175, 150, 0}, std::nullopt},
        // Outside the picture is outside the screen, where nothing is hit.
        {"in the left bar", {Kind::Motion, 0, 0, 20, 10, 0}, WM_MOUSEMOVE, -107, -87},
        {"beyond the right bar", {Kind::Motion, 0, 0, 2000, 2000, 0}, WM_MOUSEMOVE, 2533, 2566},
    };
    for (const auto& c : cases) {
        const std::optional<TAppMessage> m = qv::TranslateMouseEvent(app, c.event);
        ASSERT_EQ(m.has_value(), c.msg.has_value()) << c.what;
        // Rows without a message have nothing more to compare, and reading the empty optional
        // would be undefined.
        if (!m) continue;
        EXPECT_EQ(m->Msg, *c.msg) << c.what;
        EXPECT_EQ(m->X, c.x) << c.what;
        EXPECT_EQ(m->Y, c.y) << c.what;
        EXPECT_EQ(m->WheelDelta, c.wheel) << c.what;
    }
}

TEST(AppEvents, CursorMovesBeforeTheHookSeesTheMessage)
{
    TApplication app;
    app.SetLetterbox({2.0f, 0.0f, 0.0f});
    // A start unlike any position sent below, so a hook called before the move would record 1, 1.
    app.SetCursorPos(1, 1);
    std::vector<std::vector<int32_t>> seen; // message, message x, y, cursor x, y
    // Its address serves as the key under which the hook is set and later removed.
    int owner = 0;
    app.SetMessageHook(&owner, [&](const TAppMessage& m, bool& handled) {
        seen.push_back({int32_t(m.Msg), m.X, m.Y, app.CursorX(), app.CursorY()});
        // Claims the right press alone, so both values of Handled come up.
        handled = m.Msg == WM_RBUTTONDOWN;
    });
    auto r = qv::HandleMouseEvent(app, {Kind::ButtonDown, 1, 1, 40, 60, 0});
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->Handled);
    EXPECT_EQ(r->Message.Msg, WM_LBUTTONDOWN);
    r = qv::HandleMouseEvent(app, {Kind::ButtonDown, 3, 1, 10, 10, 0});
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->Handled);
    // An event with no message neither moves the cursor nor reaches the hook.
    EXPECT_FALSE(qv::HandleMouseEvent(app, {Kind::ButtonDown, 2, 1, 700, 700, 0}).has_value());
    // Two entries for three events. At scale 2, window (40, 60) is (20, 30), and the cursor
    // already stands there when the hook runs.
    EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{WM_LBUTTONDOWN, 20, 30, 20, 30}, {WM_RBUTTONDOWN, 5, 5, 5, 5}}));
    EXPECT_EQ(app.CursorX(), 5);

    // Without a hook the cursor still follows.
    app.RemoveMessageHook(&owner);
    r = qv::HandleMouseEvent(app, {Kind::Motion, 0, 0, 300, 200, 0});
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->Handled);
    EXPECT_EQ(app.CursorX(), 150);
    EXPECT_EQ(app.CursorY(), 100);
}
