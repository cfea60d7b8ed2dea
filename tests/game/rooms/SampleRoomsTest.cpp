// Every room of every level of the sample data played to its end in the
// running game, pressing inside the objects as a player would.
#include "GameHarness.h"

#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/ShellNames.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpriteGeometry.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gametest::TGameHarness;

// Puts the game straight into a room. The slot is made current first because CurrentRoom is used
// on the next line. Without the layout file, the transition is assigned directly and the GUI
// cleared by hand. Emptying the flying objects and the timer keeps one room's leftovers out of the
// next.
void Enter(TGame& g, int32_t slot)
{
    g.Player->LevelFramework->SetCurrent(slot);
    g.CurrentRoom()->SpriteEngine->InstallMessageHook();
    g.SetState(gsRoom);
    if (qv::fs::exists(qv::DataPath(qv::names::RoomLayout)))
        g.SetTransition(gsNone);
    else {
        g.Transition = gsNone;
        g.GuiEngine->Clear();
    }
    g.FlyingObjects.clear();
    g.AllFoundTimer = 0.0;
}

// True while the room's list still wants an object of this display name: Found 1 of Count 2
// passes, 2 of 2 does not.
bool Listed(TLevel& room, const TLevelObjects& o)
{
    const TRoomProgress& r = *room.Progress();
    return std::any_of(r.Objects.begin(), r.Objects.end(), [&](const TRoomObjectProgress& k) {
        return k.Name == o.DisplayName && k.Found < k.Count;
    });
}

// The pixel nearest the middle of the object whose square the press test
// finds on its hit polygon, as a player presses well inside an object.
bool PointInside(const TLevelObjects& o, int32_t& x, int32_t& y)
{
    const TIntRect r = o.MouseRect;
    const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
    // A negative value means no pixel has been found yet; x and y are left untouched if it stays
    // so.
    double best = -1.0;
    // The search is cut to the 800 by 600 screen, so a pixel off the screen is never offered for a
    // click. Right and bottom edges are exclusive.
    for (int32_t py = std::max(r.Top, 0); py < std::min(r.Bottom, 600); ++py)
        for (int32_t px = std::max(r.Left, 0); px < std::min(r.Right, 800); ++px) {
            const float fx = static_cast<float>(px), fy = static_cast<float>(py);
            // The pixel's unit square, closed by repeating its first corner.
            const TGfxPolygon pixel{{fx, fy}, {fx + 1, fy}, {fx + 1, fy + 1}, {fx, fy + 1}, {fx, fy}};
            const double d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
            // The distance is compared first, so the polygon test runs only for pixels that would
            // improve the result. On equal distances the earlier one, row by row, stays.
            if ((best < 0 || d < best) && OverlapPolygon(pixel, o.CollisionPolygon)) {
                best = d;
                x = px;
                y = py;
            }
        }
    return best >= 0;
}

} // namespace

TEST(SampleRooms, EveryRoomOfEveryLevelCanBeFinishedByPressingItsObjects)
{
    gametest::THarnessOptions options;
    options.Settings = gametest::WindowedSettings("Tester");
    TGameHarness h(options);
    ASSERT_TRUE(h.Started()) << h.Form().StartupError;
    TGame& g = h.Game();
    g.Player->TutorialStep = -1;

    for (int32_t level = 1; level <= 24; ++level) {
        // The level has to be set before its rooms are loaded.
        g.Player->CurrentLevel = level;
        g.Player->LoadLevelRooms();
        for (int32_t slot = 1; slot <= 4; ++slot) {
            if (!g.Player->LevelFramework->Room(slot)) continue;
            Enter(g, slot);
            h.FastTicks(1); // sky objects take their place in the sky
            TLevel& room = *g.CurrentRoom();
            SCOPED_TRACE("level " + std::to_string(level) + ", " + room.RoomId);
            const bool shoot = level == 1 || room.RoomId == "Astronomy_Class" || room.RoomId == "Dark_Forest";
            if (shoot) {
                h.DrawFrame();
                h.SaveFrame("room-" + room.RoomId + "-start");
            }
            const int32_t total = room.Remaining();
            // Rooms shot half-way are pressed half first: everything pressed
            // at once would land at once.
            int32_t budget = shoot ? total / 2 : total;
            // A room with 7 left that is shot gets 3 presses in round 0 and a budget of 7 from
            // then on; other rooms get the full budget at once. A total of 1 halves to 0, so its
            // press waits for round 1. Ten rounds bound the loop if a room cannot be finished.
            for (int round = 0; round < 10 && room.Remaining() > 0; ++round) {
                for (TLevelObjects* o : room.Objects()) {
                    if (budget <= 0) break;
                    // Objects already pressed are no longer idle, so a later round does not press
                    // them again.
                    if (o->State != losIdle || !Listed(room, *o)) continue;
                    int32_t x = 0, y = 0;
                    // A failed ASSERT leaves the whole test, not just this room, while the EXPECT
                    // after the click lets the remaining objects go on.
                    ASSERT_TRUE(PointInside(*o, x, y)) << o->RawName << " has no pixel to press";
                    h.Click(x, y);
                    EXPECT_NE(o->State, losIdle) << o->RawName << " at " << x << ", " << y;
                    --budget;
                }
                // Waits for the pressed objects to finish flying, for at most 300 ticks, so one
                // that never lands cannot hang the test.
                for (int t = 0; t < 300 && !g.FlyingObjects.empty(); ++t) h.FastTicks(1);
                if (shoot && round == 0) {
                    h.DrawFrame();
                    h.SaveFrame("room-" + room.RoomId + "-half");
                }
                budget = total;
            }
            // Collects what is still missing for the failure message: Count 3 with Found 1 adds
            // the name and 2.
            std::string left;
            for (const TRoomObjectProgress& k : room.Progress()->Objects)
                if (k.Found < k.Count) left += " " + k.Name + " " + std::to_string(k.Count - k.Found);
            EXPECT_EQ(room.Remaining(), 0) << "left:" << left;
        }
        // Checked after all slots, so it also covers what the framework counts across the level's
        // rooms.
        EXPECT_EQ(g.Player->LevelFramework->TotalRemaining(), 0);
    }
}
