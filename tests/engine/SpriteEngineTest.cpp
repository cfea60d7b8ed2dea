/*
 * Tests how the sprite engine hands application messages to its sprites, runs its extra draw
 * passes and tears itself down. Send moves the cursor and dispatches a message; the engine holding
 * the application's single message hook passes it to its top-level extended sprites, and
 * MouseProbe logs each hook that runs. The hook belongs to the shared Application object and
 * outlasts a single test, so an engine has to release it when freed. Some hooks free sprites or
 * the engine in the middle of a dispatch, which fixes what may be touched afterwards.
 */
#include "platform/Application.h"
#include "SpriteTestScene.h"

#include <gtest/gtest.h>

#include <functional>

using namespace spritetest;

namespace {

using Strings = std::vector<std::string>;

class MouseProbe : public TSpriteEx {
public:
    MouseProbe(TSprite* parent, Strings* log, const std::string& name, TIntRect rect) : TSpriteEx(parent), Log(log)
    {
        Name = name;
        MouseRect = rect;
    }
    void OnMouseEnter() override { Note("enter"); }
    void OnMouseLeave() override { Note("leave"); }
    void OnMouseMove() override { Note("move"); }
    void OnMouseDown() override { Note("down"); }
    void OnMouseUp() override { Note("up"); }
    void OnMouseDblClick() override { Note("dblclick"); }
    void OnMouseWheel() override { Note("wheel"); }
    void OnMouseRDown() override { Note("rdown"); }
    void OnMouseRUp() override { Note("rup"); }
    void OnMouseDrag() override { Note("drag"); }

    void Note(const char* what)
    {
        Log->push_back(Name + ":" + what);
        // React may delete this probe, so it runs last, after the log entry is written, and no
        // member is used after it returns.
        if (React) React(this, what);
    }
    Strings* Log;
    std::function<void(MouseProbe*, const std::string&)> React;
};

struct Step {
    int32_t x, y;
    uint32_t msg;
    Strings log;
};

void Send(int32_t x, int32_t y, uint32_t msg)
{
    // The cursor is set as well as the message's own coordinates, because a sprite's mouse-over
    // test reads the cursor position from the application.
    Application().SetCursorPos(x, y);
    TAppMessage m;
    m.Msg = msg;
    m.X = x;
    m.Y = y;
    EXPECT_FALSE(Application().DispatchMessage(m)); // never marked handled
}

} // namespace

TEST(SpriteEngine, MouseDispatchTable)
{
    struct Case {
        const char* what;
        float viewX;
        bool mouseEvents;
        std::vector<Step> steps;
        Strings downAtEnd;
    } cases[] = {
        {"overlapping sprites both get one press, older first, whatever their Z",
         0,
         true,
         {{60, 60, WM_LBUTTONDOWN, {"a:enter", "a:down", "b:enter", "b:down"}}},
         {"a", "b"}},
        {"a press inside the box but outside the polygon only enters",
         0,
         true,
         {{290, 90, WM_LBUTTONDOWN, {"p:enter"}}, {210, 10, WM_LBUTTONDOWN, {"p:down"}}},
         {"p"}},
        {"a release anywhere ends every press; only sprites under the cursor hear it",
         0,
         true,
         {{60, 60, WM_LBUTTONDOWN, {"a:enter", "a:down", "b:enter", "b:down"}},
          {10, 10, WM_LBUTTONUP, {"a:up", "b:leave"}}},
         {}},
        {"a move while pressed drags",
         0,
         true,
         {{10, 10, WM_MOUSEMOVE, {"a:enter", "a:move"}},
          {10, 10, WM_LBUTTONDOWN, {"a:down"}},
          {20, 20, WM_MOUSEMOVE, {"a:move", "a:drag"}},
          {20, 20, WM_LBUTTONUP, {"a:up"}},
          {30, 30, WM_MOUSEMOVE, {"a:move"}}},
         {}},
        {"each message kind",
         0,
         true,
         {{10, 10, WM_LBUTTONDBLCLK, {"a:enter", "a:dblclick"}},
          {10, 10, WM_RBUTTONDOWN, {"a:rdown"}},
          {10, 10, WM_RBUTTONUP, {"a:rup"}},
          {10, 10, WM_MOUSEWHEEL, {"a:wheel"}},
          {10, 10, WM_KEYDOWN, {}}},
         {}},
        {"enter and leave ride on any message",
         0,
         true,
         {{10, 10, WM_KEYDOWN, {"a:enter"}}, {500, 500, WM_KEYDOWN, {"a:leave"}}, {500, 500, WM_MOUSEMOVE, {}}},
         {}},
        {"with mouse events off nothing runs", 0, false, {{60, 60, WM_LBUTTONDOWN, {}}}, {}},
        {"boxes move with the view, the polygon test does not",
         50,
         true,
         {{160, 10, WM_LBUTTONDOWN, {"p:enter"}}, {210, 10, WM_LBUTTONDOWN, {"p:down"}}},
         {"p"}},
    };
    for (const auto& c : cases) {
        Scene scene;
        Strings& log = scene.Log;
        TSpriteEngine* e = scene.Engine.get();
        e->MouseEvents = c.mouseEvents;
        // With a view of 50, a cursor at x = 160 counts as 210 for the box from 200 to 300, so p
        // is entered. The polygon test uses 160 itself, which lies outside, so the press waits
        // until the cursor is at 210.
        e->ViewX = c.viewX;
        auto* a = new MouseProbe(e, &log, "a", {0, 0, 100, 100});
        auto* b = new MouseProbe(e, &log, "b", {50, 50, 150, 150});
        // A lower Z than a has, yet a is still served first, since dispatch follows the order of
        // creation.
        b->SetZ(-5);
        auto* p = new MouseProbe(e, &log, "p", {200, 0, 300, 100});
        p->CollisionShape = 3;
        // A triangle covering the upper left half of p's box. The point (290, 90) is 90 right and
        // 90 down, past the slanted side where the two add up to 100; (210, 10) adds up to 20 and
        // is inside.
        p->CollisionPolygon = {{200, 0}, {300, 0}, {200, 100}, {200, 0}};
        new TSprite(e); // not an extended sprite: no mouse hooks
        new MouseProbe(new TSprite(e), &log, "nested", {0, 0, 800, 600}); // not top-level: never dispatched
        for (const Step& s : c.steps) {
            // The log starts empty for each step, but the probes keep their entered and pressed
            // state, so a later step lists just what changes.
            log.clear();
            Send(s.x, s.y, s.msg);
            EXPECT_EQ(log, s.log) << c.what << " at " << s.x << "," << s.y << " msg " << s.msg;
        }
        Strings down;
        for (MouseProbe* m : {a, b, p})
            if (m->MouseDown) down.push_back(m->Name);
        EXPECT_EQ(down, c.downAtEnd) << c.what;
    }
}

TEST(SpriteEngine, HooksThatFreeSpritesOrTheEngine)
{
    struct Case {
        const char* what;
        const char* victim; // "self", "next", "engine"
        Strings log;
        int32_t left;
    } cases[] = {
        // The count is read once: after a removal the next index skips one.
        {"a frees itself in its press hook", "self", {"a:enter", "a:down", "c:enter", "c:down"}, 2},
        {"a frees b", "next", {"a:enter", "a:down", "c:enter", "c:down"}, 2},
    };
    for (const auto& c : cases) {
        Scene scene;
        TSpriteEngine* e = scene.Engine.get();
        e->MouseEvents = true;
        auto* a = new MouseProbe(e, &scene.Log, "a", {0, 0, 100, 100});
        auto* b = new MouseProbe(e, &scene.Log, "b", {0, 0, 100, 100});
        new MouseProbe(e, &scene.Log, "c", {0, 0, 100, 100});
        const std::string victim = c.victim;
        // With a, b and c at indexes 0, 1 and 2, removing a or b moves c to index 1. The loop goes
        // on from 1, so c is served, b is not, and index 2 no longer exists and must be tolerated.
        a->React = [victim, b](MouseProbe* self, const std::string& what) {
            if (what != "down") return;
            if (victim == "next") delete b;
            if (victim == "self") delete self; // frees this lambda too: touch nothing after it
        };
        Send(10, 10, WM_LBUTTONDOWN);
        EXPECT_EQ(scene.Log, c.log) << c.what;
        EXPECT_EQ(e->GetCount(), c.left) << c.what;
    }

    // A hook that frees the whole engine ends the dispatch and unhooks it.
    Scene scene;
    // The hook deletes the engine, so the scene must give up ownership first or it would be freed
    // twice. The scene's log survives, and b gets no message.
    TSpriteEngine* e = scene.Engine.release();
    e->MouseEvents = true;
    auto* a = new MouseProbe(e, &scene.Log, "a", {0, 0, 100, 100});
    new MouseProbe(e, &scene.Log, "b", {0, 0, 100, 100});
    a->React = [e](MouseProbe*, const std::string& what) {
        if (what == "enter") delete e;
    };
    Send(10, 10, WM_MOUSEMOVE);
    EXPECT_EQ(scene.Log, (Strings{"a:enter"}));
    EXPECT_EQ(Application().MessageHookOwner(), nullptr);
}

// The application has one place for a hook, and building an engine takes it over from the previous
// one. InstallMessageHook takes it back without rebuilding, and an engine clears it on destruction
// if it is the owner.
TEST(SpriteEngine, TheEngineBuiltLastHoldsTheHook)
{
    Strings log;
    auto first = std::make_unique<TSpriteEngine>();
    first->MouseEvents = true;
    new MouseProbe(first.get(), &log, "first", {0, 0, 800, 600});
    EXPECT_EQ(Application().MessageHookOwner(), first.get());
    auto second = std::make_unique<TSpriteEngine>();
    second->MouseEvents = true;
    new MouseProbe(second.get(), &log, "second", {0, 0, 800, 600});
    EXPECT_EQ(Application().MessageHookOwner(), second.get());
    Send(1, 1, WM_LBUTTONDOWN);
    EXPECT_EQ(log, (Strings{"second:enter", "second:down"}));

    // Reinstalled, the first engine hears the mouse again.
    log.clear();
    first->InstallMessageHook();
    Send(1, 1, WM_LBUTTONDOWN);
    EXPECT_EQ(log, (Strings{"first:enter", "first:down"}));

    // Freeing an engine that does not hold the hook leaves it alone; freeing
    // the holder takes it out, so nothing calls into freed memory.
    second.reset();
    EXPECT_EQ(Application().MessageHookOwner(), first.get());
    first.reset();
    EXPECT_EQ(Application().MessageHookOwner(), nullptr);
    Send(1, 1, WM_LBUTTONDOWN);
}

TEST(SpriteEngine, PassesTwoAndThreeRunTwice)
{
    Scene scene;
    auto* a = new Probe<TSprite>(scene.Engine.get(), &scene.Log, "a");
    new Probe<TSprite>(a, &scene.Log, "a1");
    (new Probe<TSprite>(scene.Engine.get(), &scene.Log, "off"))->X = -100;
    scene.Engine->Draw();
    EXPECT_EQ(scene.Engine->DrawCount, 2);
    scene.Log.clear();
    scene.Engine->Draw2();
    EXPECT_EQ(scene.Log, (Strings{"a:draw2", "a1:draw2", "a:draw2", "a1:draw2"}));
    scene.Engine->Draw3();
    // Draw starts the count again at 2, and the two later passes add to it: two rounds of two
    // sprites make 4 each, so 2 + 4 + 4 = 10.
    EXPECT_EQ(scene.Engine->DrawCount, 10);
    scene.Engine->Draw();
    EXPECT_EQ(scene.Engine->DrawCount, 2);
}

TEST(SpriteEngine, DestructionWithGroupsSelectionAndDeadSprites)
{
    Scene scene;
    TSpriteEngine* e = scene.Engine.get();
    auto* a = new TSpriteEx(e);
    auto* a1 = new TSpriteEx(a);
    auto* b = new TSpriteEx(e);
    a->SetGroupNumber(1);
    a1->SetGroupNumber(1);
    a1->SetSelected(true);
    b->SetSelected(true);
    a1->Dead();
    b->Dead();
    // Dead sprites still exist and count until they are cleared away. At this point a1 is known to
    // its parent, its group, the selection and the dead sprites at once, and teardown has to
    // settle all of these.
    EXPECT_EQ(e->SpriteCount, 3);
    scene.Engine.reset(); // must free everything once, touching nothing freed
    EXPECT_EQ(Application().MessageHookOwner(), nullptr);
}
