// Rooms in the running game over fixture rooms: hidden objects found and
// counted, matches, rebuilds, the astronomy sky and the forest gnome.
#include "PlaySupport.h"
#include "RoomsTestSupport.h"

#include "game/hud/uCaldeirao.h"
#include "game/hud/uGargula.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uMap.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/XParticles.h"
#include "platform/GfxDevice.h"
#include "platform/RecordingCanvas.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using gametest::TGameHarness;

using playtest::Count;

// SetUp starts a game over a temporary folder of fixture rooms. A test then calls Enter to build a
// level's rooms and go into one, or EnterBuilt to go into one that is already built. Levels and
// slots count from 1, while the arrays in the records count from 0.
class RoomPlay : public playtest::TRoomGame {
protected:
    // Rooms of the fixture may be changed before the game starts.
    virtual void WriteRooms() {}

    void SetUp() override
    {
        // WriteRooms runs after the folder is linked and before the game starts, so its rooms are
        // in place when the game first reads them.
        roomtest::LinkGameFolder(Program.Path());
        WriteRooms();
        gametest::THarnessOptions o;
        o.ProgramFolder = Program.Path();
        StartGame(o);
    }

    // Builds the rooms of a level and enters the room of a slot.
    TLevel& Enter(int32_t level, int32_t slot)
    {
        // Must be set before LoadLevelRooms, which takes no level and builds the rooms of the
        // player's current one.
        P().CurrentLevel = level;
        P().LoadLevelRooms();
        EnterBuilt(slot);
        return *G().CurrentRoom();
    }
    void EnterBuilt(int32_t slot)
    {
        P().LevelFramework->SetCurrent(slot);
        // Presses reach the objects through the hook of the room's engine, so it is installed
        // before a test presses anything.
        G().CurrentRoom()->SpriteEngine->InstallMessageHook();
        G().SetState(gsRoom);
        G().Transition = gsNone; // no room layout to load: objects are pressed without it
        G().FlyingObjects.clear();
        // Takes away the sounds made while entering, so that the next NewSounds returns those of
        // the test alone.
        H->NewSounds();
    }
    // The progress of the current room. It outlives a rebuild: tests keep pointers into it across
    // LoadLevelRooms and read them afterwards.
    TRoomProgress& Record() { return *Room().Progress(); }

    // Null if the room has no object of that raw name, which the tests use to see that one is
    // gone.
    TLevelObjects* Object(const std::string& raw)
    {
        for (TLevelObjects* o : Room().Objects())
            if (o->RawName == raw) return o;
        return nullptr;
    }
    // Counts by DisplayName, which the instances of one kind share, while Object looks for a
    // single RawName.
    int Instances(const std::string& display)
    {
        const auto all = Room().Objects();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](TLevelObjects* o) {
            return o->DisplayName == display;
        }));
    }
    // An object of the room's list, by its raw name.
    TLevelObjects* Listed()
    {
        // An object is listed if its DisplayName equals the Name of a kind in the record. The
        // first hit is returned, and KindOf, which compares the same two names, then finds its
        // kind.
        for (TLevelObjects* o : Room().Objects())
            for (const TRoomObjectProgress& k : Record().Objects)
                if (k.Name == o->DisplayName) return o;
        return nullptr;
    }
    // Returns a reference into the room's record, so a test can watch Found change without asking
    // again. If no kind fits there is nothing to refer to, and the throw fails the test.
    TRoomObjectProgress& KindOf(const TLevelObjects* o)
    {
        for (TRoomObjectProgress& k : Record().Objects)
            if (k.Name == o->DisplayName) return k;
        throw std::runtime_error("not listed");
    }
    qvtest::TempDir Program;
};

} // namespace

TEST_F(RoomPlay, AFoundObjectShinesFliesAndIsCountedWhenItLands)
{
    Enter(1, 1);
    TLevelObjects* o = Listed();
    ASSERT_TRUE(o);
    TRoomObjectProgress& kind = KindOf(o);
    const int32_t found = kind.Found;
    const int32_t remaining = Room().Remaining();
    ASSERT_TRUE(P().LevelFresh);

    PressOn(o);
    EXPECT_FALSE(P().LevelFresh) << "the click, not the landing, ends a fresh level";
    EXPECT_EQ(o->State, losShine);
    EXPECT_EQ(G().FlyingObjects, std::vector<TLevelObjects*>{o});
    EXPECT_EQ(H->NewSounds(), std::vector<std::string>{"item_found2.ogg"});

    // A save made during the flight keeps the old count.
    ASSERT_TRUE(P().SaveToFile());
    // The save is read back from disk into a record of its own, so the pointer difference is
    // needed to get the kind's place in the array. Level 1, slot 1 is Levels[0].Rooms[0].
    const TSaveRecord saved = qv::SaveFromBytes(*qv::ReadFile(*qv::SaveFilePath("Bob")));
    EXPECT_FALSE(saved.LevelFresh);
    EXPECT_EQ(saved.Levels[0].Rooms[0].Objects[static_cast<size_t>(&kind - Record().Objects.data())].Found, found);

    // At 60 ticks a second the way takes 120 ticks of shine, 60 of flight and 30 of fall, 3.5 s in
    // all. Each phase is timed from the end of the one before.
    const int flying = TicksUntil([&] { return o->State == losFly; });
    EXPECT_NEAR(flying, 120, 2) << "about 2 s of shine";
    EXPECT_EQ(Count(H->NewSounds(), "item_found_whoosh.ogg"), 1);
    const int falling = TicksUntil([&] { return o->State == losFall; });
    EXPECT_NEAR(falling, 60, 1) << "1 s of flight";
    EXPECT_NEAR(o->X, 700.0, 12.0);
    EXPECT_NEAR(o->Y, 320.0 - o->Pattern.W, 12.0);

    // The count rises on the tick it lands, and not before; the object is
    // freed in that tick.
    const int32_t w = o->Pattern.W;
    // Copied, like the width, because the object no longer exists when the checks after the
    // landing need it.
    const std::string raw = o->RawName;
    int landing = 0;
    // Goes on one tick at a time, as the landing tick itself has to be found. If nothing lands
    // within 60 ticks, landing stays 0 and the check for 30 fails.
    for (int i = 1; i <= 60 && landing == 0; ++i) {
        // Read before the tick, because the tick that lands the object frees it and o must not be
        // touched after that.
        const float x = o->X, y = o->Y, scale = o->ScaleX;
        H->FastTicks(1);
        if (kind.Found != found) {
            landing = i;
            EXPECT_NEAR(x, 700.0 - w / 2.0, 2.0);
            EXPECT_NEAR(y, 480.0, 8.0);
            EXPECT_NEAR(scale, 0.5, 0.05) << "lands at half size";
        } else {
            EXPECT_FALSE(G().FlyingObjects.empty()) << "tick " << i;
        }
    }
    EXPECT_NEAR(landing, 30, 1) << "0.5 s of fall";
    EXPECT_EQ(kind.Found, found + 1);
    EXPECT_TRUE(G().FlyingObjects.empty());
    EXPECT_EQ(Room().Remaining(), remaining - 1);
    EXPECT_EQ(G().Cauldron->SplashFrame, 1) << "it splashes into the cauldron";
    EXPECT_EQ(Count(H->NewSounds(), "splash.ogg"), 2) << "the cauldron's splash and the object's own";
    H->FastTicks(1);
    EXPECT_EQ(Object(raw), nullptr) << "the landed object is gone";
}

TEST_F(RoomPlay, ObjectsPressedOnOtherScreensOrThroughAFormDoNothing)
{
    Enter(1, 1);
    TLevelObjects* o = Listed();
    ASSERT_TRUE(o);
    G().SetState(gsMap);
    PressOn(o);
    G().SetState(gsRoom);
    // The state is gsRoom again, but a transition is pending, and that alone has to block the
    // press.
    G().Transition = gsMap;
    PressOn(o);
    G().Transition = gsNone;
    EXPECT_EQ(o->State, losIdle);
    EXPECT_TRUE(G().FlyingObjects.empty());
    EXPECT_TRUE(P().LevelFresh);

    // Another room of the level keeps the hook but is not the one played.
    P().LevelFramework->Room(2)->SpriteEngine->InstallMessageHook();
    TLevelObjects* other = nullptr;
    // Skips the matches, which follow rules of their own, and ends with the last other object of
    // the room.
    for (TLevelObjects* x : P().LevelFramework->Room(2)->Objects())
        if (x->DisplayName != "Match") other = x;
    ASSERT_TRUE(other);
    PressOn(other);
    EXPECT_EQ(other->State, losIdle);

    // Puts the hook back to the room being played. The object that ignored two presses now reacts,
    // so those were refused because of the game's state and not because the object could not be
    // hit.
    Room().SpriteEngine->InstallMessageHook();
    PressOn(o);
    EXPECT_EQ(o->State, losShine) << "in the room being played it works";
}

TEST_F(RoomPlay, TwoObjectsInQuickSuccessionBothLand)
{
    Enter(2, 1);
    std::vector<TLevelObjects*> picked;
    // Picks two objects of different kinds, so that each landing raises a count of its own and
    // both can be checked for exactly one more.
    for (TLevelObjects* o : Room().Objects())
        if (picked.size() < 2 && std::any_of(Record().Objects.begin(), Record().Objects.end(), [&](auto& k) {
                return k.Name == o->DisplayName &&
                       std::none_of(picked.begin(), picked.end(), [&](auto* p) { return p->DisplayName == k.Name; });
            }))
            picked.push_back(o);
    ASSERT_EQ(picked.size(), 2u);
    TRoomObjectProgress& first = KindOf(picked[0]);
    TRoomObjectProgress& second = KindOf(picked[1]);
    const int32_t a = first.Found, b = second.Found;
    PressOn(picked[0]);
    // Ten ticks are well inside the first object's 120 ticks of shine, so both are on their way
    // together. The second one needs about 210 ticks from its press, which the bound of 400
    // covers.
    H->FastTicks(10);
    PressOn(picked[1]);
    EXPECT_EQ(G().FlyingObjects.size(), 2u);
    EXPECT_GT(TicksUntil([&] { return G().FlyingObjects.empty(); }, 400), 0);
    EXPECT_EQ(first.Found, a + 1);
    EXPECT_EQ(second.Found, b + 1);
}

TEST_F(RoomPlay, AMatchAddsFourMinutesToTheClockAndTheLimitWhenItLands)
{
    Enter(1, 1);
    TLevelObjects* match = Object("match1");
    ASSERT_TRUE(match);
    const float limit = P().TimeLimits[0];
    PressOn(match);
    EXPECT_EQ(match->State, losFall) << "straight into the cauldron";
    EXPECT_TRUE(P().LevelFresh) << "a match finds nothing";
    EXPECT_EQ(Record().UsedMatches[0], "match1");
    EXPECT_TRUE(match->MatchFire);
    // Taken after the press, so that only the fall lies between this value and the landing.
    const float before = P().TimeLeft;
    const int landed = TicksUntil([&] { return P().TimeLimits[0] != limit; });
    EXPECT_NEAR(landed, 120, 1) << "2 s";
    EXPECT_EQ(P().TimeLimits[0], limit + 240.0f);
    // The clock runs on during the fall: a landing after 120 ticks leaves 240 - 120 / 60 = 238 s
    // more than before.
    EXPECT_NEAR(P().TimeLeft, before + 240.0f - landed / 60.0f, 0.01);
    EXPECT_TRUE(G().FlyingObjects.empty());
    EXPECT_EQ(Count(H->NewSounds(), "splash.ogg"), 0);
}

TEST_F(RoomPlay, AMatchWaitsForAnIdleGargoyleAndSomethingLeftToFind)
{
    Enter(1, 1);
    TLevelObjects* match = Object("match1");
    ASSERT_TRUE(match);
    G().Gargoyle->State = 1;
    PressOn(match);
    EXPECT_EQ(match->State, losIdle);
    // Set back to idle, so that the next refusal can only come from having nothing left to find.
    G().Gargoyle->State = 0;

    std::vector<TRoomObjectProgress> kinds(Record().Objects.begin(), Record().Objects.end());
    for (TRoomObjectProgress& k : Record().Objects) k.Found = k.Count;
    PressOn(match);
    EXPECT_EQ(match->State, losIdle) << "nothing left to find";

    // One object left and it is in flight.
    for (size_t i = 0; i < 8; ++i) Record().Objects[i].Found = kinds[i].Count;
    TRoomObjectProgress& last = Record().Objects[0];
    // One instance of the first kind is missing and the other kinds are complete, so exactly one
    // object is left to find. Found does not rise before the landing, so it still counts as left
    // while it flies.
    last.Found = last.Count - 1;
    TLevelObjects* flying = nullptr;
    for (TLevelObjects* o : Room().Objects())
        if (o->DisplayName == last.Name) flying = o;
    ASSERT_TRUE(flying);
    PressOn(flying);
    ASSERT_EQ(G().FlyingObjects.size(), 1u);
    PressOn(match);
    EXPECT_EQ(match->State, losIdle) << "the last object is in flight";
    // Emptied by hand without a landing, so the object is still missing from the count but no
    // longer in flight. With 1 left and 1 flying the match was refused; with 1 left and 0 flying
    // it works.
    G().FlyingObjects.clear();
    PressOn(match);
    EXPECT_EQ(match->State, losFall) << "one left and nothing flying: it works";
}

TEST_F(RoomPlay, ASixthMatchIsNotRememberedAndPickedMatchesStayAwayFromTheirRoomOnly)
{
    Enter(1, 1);
    // Four of the five places are taken, so match1 gets the last one and match2 finds none. The
    // earlier entries must not be pushed out for it.
    Record().UsedMatches = {"a", "b", "c", "d", ""};
    PressOn(Object("match1"));
    EXPECT_EQ(Record().UsedMatches[4], "match1");
    PressOn(Object("match2"));
    EXPECT_EQ(Record().UsedMatches, (std::array<std::string, 5>{"a", "b", "c", "d", "match1"}));

    // The rebuild leaves out the matches named in UsedMatches. Each room has its own list, so slot
    // 2 keeps its match1.
    P().LoadLevelRooms();
    EnterBuilt(1);
    EXPECT_FALSE(Object("match1")) << "remembered: it stays away";
    EXPECT_TRUE(Object("match2")) << "the sixth comes back";
    EnterBuilt(2);
    EXPECT_TRUE(Object("match1")) << "another room's match of the same name";
}

TEST_F(RoomPlay, RebuildingTheRoomsDropsObjectsInFlightFromTheGamesList)
{
    Enter(1, 1);
    TLevelObjects* o = Listed();
    PressOn(o);
    ASSERT_EQ(G().FlyingObjects.size(), 1u);
    // The rebuild frees the old objects, while FlyingObjects holds plain pointers to them. An
    // entry left in the list would be used on the next tick.
    P().LoadLevelRooms();
    EXPECT_TRUE(G().FlyingObjects.empty());
    EnterBuilt(1);
    H->FastTicks(300); // the address sanitizer sees any use of the freed object
    for (TLevelObjects* f : G().FlyingObjects) EXPECT_EQ(f->Level, &Room());
}

TEST_F(RoomPlay, AReloadBringsPartlyFoundKindsBackWholeAndKeepsFinishedOnesAway)
{
    Enter(1, 1);
    TRoomObjectProgress* partly = nullptr;
    TRoomObjectProgress* single = nullptr;
    for (TRoomObjectProgress& k : Record().Objects) {
        // Both kinds get a Found of 1 below. For a kind of two or more that means partly found,
        // for a kind of one it means finished, and a reload treats the two differently.
        if (k.Count >= 2 && !partly) partly = &k;
        if (k.Count == 1 && !single) single = &k;
    }
    ASSERT_TRUE(partly && single);
    partly->Found = 1;
    single->Found = 1;
    const std::string partlyName = partly->Name, singleName = single->Name;
    // The reset hangs on SaveLoaded: the end of the test clears it, rebuilds again and sees the
    // same Found of 1 kept.
    P().LevelFresh = false;
    P().SaveLoaded = true;
    P().LoadLevelRooms();
    EnterBuilt(1);
    EXPECT_EQ(Instances(partlyName), partly->Count) << "every instance comes back";
    EXPECT_EQ(partly->Found, 0) << "and must be found in full again";
    EXPECT_EQ(Instances(singleName), 0);
    EXPECT_EQ(single->Found, 1);

    // Without a reload nothing is reset.
    partly->Found = 1;
    P().SaveLoaded = false;
    P().LoadLevelRooms();
    EXPECT_EQ(partly->Found, 1);
}

TEST_F(RoomPlay, RemainingKeepsTheCountsInRange)
{
    Enter(1, 1);
    // Complete kinds add 0, so the sum comes from the three changed below: the first gives 1 - 0,
    // the second has its 99 cut to the count and gives 0, the third gives its whole count.
    for (TRoomObjectProgress& k : Record().Objects) k.Found = k.Count;
    Record().Objects[0].Count = 0;
    Record().Objects[0].Found = 0;
    Record().Objects[1].Found = 99;
    Record().Objects[2].Found = -5;
    const int32_t third = Record().Objects[2].Count;
    // Has to come before the checks below, because Remaining also writes the mended values back
    // into the record.
    EXPECT_EQ(Room().Remaining(), 1 + third) << "a count of 0 counts as 1, a negative found as 0";
    EXPECT_EQ(Record().Objects[0].Count, 1);
    EXPECT_EQ(Record().Objects[1].Found, Record().Objects[1].Count);
    EXPECT_EQ(Record().Objects[2].Found, 0);
    // Level 1 has no room in slot 4, so its total is the sum of three rooms.
    EXPECT_EQ(P().LevelFramework->TotalRemaining(),
              Room().Remaining() + P().LevelFramework->Room(2)->Remaining() +
                  P().LevelFramework->Room(3)->Remaining());
}

namespace {

// Images made by hand in the device's list, so drawing needs no files.
void AddImage(const std::string& name, int32_t w, int32_t h)
{
    // A name and a pattern size are enough here, as the recording canvas notes the calls and
    // paints nothing. The move hands the image over to the device's list.
    auto image = std::make_unique<TGfxImage>();
    image->Name = name;
    image->PatternSize = {w, h};
    GameDevice().Images().Add(std::move(image));
}

// Returns copies, so the result stays usable after the canvas is cleared. Names are compared
// exactly, and the calls carry them in lower case: the image added as Zodiac_TempleObjects is
// looked up as zodiac_templeobjects.
std::vector<TRecordingCanvas::Call> OfImage(const TRecordingCanvas& c, const std::string& image)
{
    std::vector<TRecordingCanvas::Call> calls;
    for (const auto& call : c.Calls)
        if (call.Image == image) calls.push_back(call);
    return calls;
}

} // namespace

TEST_F(RoomPlay, IdleObjectsDrawInPassOneAndObjectsInFlightOverTheHudWithTheirShine)
{
    TLevel& room = Enter(9, 1);
    ASSERT_EQ(room.RoomId, "Zodiac_Temple");
    room.Fire1.reset();
    room.Fire2.reset();
    AddImage("Zodiac_TempleObjects", 1024, 1024);
    AddImage("item_found_shine", 180, 200);
    AddImage("animatedobjects", 256, 256);
    TRecordingCanvas rec;
    // The recorder is a local and the engines live on after this test body, so their own canvases
    // are kept here and put back at the end.
    TGfxCanvas* const roomCanvas = room.SpriteEngine->Canvas;
    TGfxCanvas* const gameCanvas = G().SpriteEngine->Canvas;
    room.SpriteEngine->Canvas = &rec;
    G().SpriteEngine->Canvas = &rec;

    TLevelObjects* o = Listed();
    ASSERT_TRUE(o);
    PressOn(o);
    // After 10 of the 120 ticks of shine the object is still in that phase, in which DrawOver is
    // expected to draw shine and object.
    H->FastTicks(10);
    const size_t objects = Room().Objects().size();

    room.SpriteEngine->Draw();
    const auto idle = OfImage(rec, "zodiac_templeobjects");
    EXPECT_EQ(idle.size(), objects - 1) << "all but the one in flight";
    const TLevelObjects* first = Room().Objects().front() == o ? Room().Objects()[1] : Room().Objects().front();
    // A recorded call does not say which object it drew, so the wanted one is found by its source
    // rectangle, whose right and bottom edges are X + W and Y + H.
    const auto drawn = std::find_if(idle.begin(), idle.end(), [&](const auto& c) {
        return c.Src == TIntRect{first->Pattern.X, first->Pattern.Y, first->Pattern.X + first->Pattern.W,
                                 first->Pattern.Y + first->Pattern.H};
    });
    ASSERT_NE(drawn, idle.end());
    EXPECT_EQ(drawn->Points[0], (TPointF{first->X, first->Y}));
    EXPECT_EQ(drawn->DrawFx, 258u);

    // Cleared before each stage, as the counts and indices that follow refer to the calls of one
    // stage alone.
    rec.Clear();
    room.DrawOver();
    ASSERT_EQ(rec.Calls.size(), 4u) << "shine and object, and pass 2 runs twice";
    EXPECT_EQ(rec.Calls[0].Image, "item_found_shine");
    EXPECT_EQ(rec.Calls[0].DrawFx, 768u);
    EXPECT_EQ(rec.Calls[0].Colors[0], 0xA0FFFFFFu);
    EXPECT_EQ(rec.Calls[1].Image, "zodiac_templeobjects") << "the object lies on its shine";

    rec.Clear();
    room.DrawTop();
    const auto torches = OfImage(rec, "animatedobjects");
    ASSERT_EQ(torches.size(), 2u);
    EXPECT_EQ(torches[0].Points[0], (TPointF{72.0f, 178.0f}));
    EXPECT_EQ(torches[1].Points[0], (TPointF{598.0f, 200.0f}));

    room.SpriteEngine->Canvas = roomCanvas;
    G().SpriteEngine->Canvas = gameCanvas;
}

namespace {

// Adds one object in the sky layer to the standard objects of the astronomy room. It goes through
// WriteRooms because the files must be there before the game starts.
class SkyRoom : public RoomPlay {
protected:
    void WriteRooms() override
    {
        std::vector<roomtest::TFixtureObject> room = roomtest::StandardRoom();
        // Placed at 700, 40 with a size of 30 by 20. Drifted to x = 181, its rectangle has the
        // corners 181, 40 and 211, 60.
        roomtest::TFixtureObject star = roomtest::MakeObject("star1", 700, 40, false, 30, 20);
        star.Record.Layer = qv::SkyLayer;
        room.push_back(star);
        roomtest::WriteRoom(Program.Path(), "Astronomy_Class", room);
    }
};

} // namespace

TEST_F(SkyRoom, TheSkyWrapsAndItsObjectsDriftWithIt)
{
    TLevel& room = Enter(8, 1);
    ASSERT_EQ(room.RoomId, "Astronomy_Class");
    TLevelObjects* star = Object("star1");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->Z(), 1);
    EXPECT_EQ(Object("feather1")->Z(), 2);

    // Update places the objects first and moves the sky on afterwards, so X shows exactly the
    // offset set here and not one a third of a pixel further.
    room.SkyOffset = 150.0;
    room.Update();
    EXPECT_FLOAT_EQ(star->X, 181.0f) << "700 + 150 is not below 800: 700 - 669 + 150";
    EXPECT_EQ(star->CollisionPolygon.front(), (TPointF{181.0f, 40.0f})) << "hit anywhere in its rectangle";
    EXPECT_EQ(star->CollisionPolygon[2], (TPointF{211.0f, 60.0f}));

    // 700 + 50 = 750 is below 800, so nothing is taken off this time.
    room.SkyOffset = 50.0;
    room.Update();
    EXPECT_FLOAT_EQ(star->X, 750.0f);

    // One update adds 20 / 60, about 0.33, which takes 668.9 past 669. The offset then starts
    // again at exactly 0; the 0.23 beyond the border is dropped.
    room.SkyOffset = 668.9;
    room.Update();
    EXPECT_EQ(room.SkyOffset, 0.0) << "wraps at 669";
    double last = room.SkyOffset;
    for (int i = 0; i < 60; ++i) room.Update();
    EXPECT_NEAR(room.SkyOffset - last, 20.0, 1e-9) << "20 pixels a second";
}

TEST_F(RoomPlay, TheForestGnomeComesOutByChanceAfterSevenSeconds)
{
    TLevel& room = Enter(5, 3);
    ASSERT_EQ(room.RoomId, "Dark_Forest");
    auto gnomes = [&] {
        int n = 0;
        // The cast gives null for sprites that are no TGnomo, so the comparison adds 1 for a gnome
        // and 0 for the rest.
        for (TSprite* s : room.SpriteEngine->List()) n += dynamic_cast<TGnomo*>(s) != nullptr;
        return n;
    };
    // Under 7 s the generator is not even asked.
    const uint32_t seed = G().Random.Seed;
    // 420 updates of 1/60 s make 7 s, which is not yet past the wait. The unchanged seed shows
    // that no number was drawn, since a draw moves it on.
    for (int i = 0; i < 420; ++i) room.Update();
    EXPECT_EQ(G().Random.Seed, seed);
    EXPECT_EQ(gnomes(), 0);

    // A seed whose next draw of 0..99 is not 0, then one whose is.
    auto seedGiving = [](bool zero) {
        // Tries seeds from 1 upwards in a generator of its own, so the game's is not touched. The
        // loop has no upper bound; a first draw of 0 out of 100 turns up about once in 100 seeds.
        for (uint32_t s = 1;; ++s) {
            qv::TRandom probe(s);
            if ((probe.Random(100) == 0) == zero) return s;
        }
    };
    // Set right before the update, so that the gnome's draw is the first one made from this seed.
    G().Random.Seed = seedGiving(false);
    room.Update();
    EXPECT_EQ(gnomes(), 0);
    // A draw that misses leaves the timer running, so the next update draws again. A hit sets it
    // to 0, and the wait starts over.
    EXPECT_GT(room.GnomeTimer, 7.0);
    H->NewSounds();
    G().Random.Seed = seedGiving(true);
    room.Update();
    EXPECT_EQ(gnomes(), 1);
    EXPECT_EQ(room.GnomeTimer, 0.0);
    EXPECT_EQ(H->NewSounds(), std::vector<std::string>{"gnome.ogg"});
}

TEST_F(RoomPlay, EachGnomeVariantLeansOutHoldsAndLeansBack)
{
    TLevel& room = Enter(5, 3);
    struct Case {
        int32_t variant;
        float x, y;
        double scale, start, out;
        int ticksOut;
        double last;
    };
    // On the way out the angle moves one degree a tick: from 5 to -51 takes 56 ticks, from 5 to
    // -61 takes 66, and from -18 to 51 takes 69. The third variant leans the other way.
    const Case cases[] = {
        {1, 592, 216, 0.8, 5, -51, 56, 16},
        {2, 40, 350, 1.0, 5, -61, 66, 1},
        {3, 200, 60, 0.5, -18, 51, 69, -19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // A seed whose draw of 0..2 gives the variant.
        uint32_t s = 1;
        while (qv::TRandom(s).Random(3) != c.variant - 1) ++s;
        // The constructor draws the variant, so the seed must be in place before new. The draw
        // gives 0 to 2 while the variants count from 1.
        G().Random.Seed = s;
        auto* g = new TGnomo(room.SpriteEngine.get(), &G());
        ASSERT_EQ(g->Variant, c.variant);
        EXPECT_EQ(g->X, c.x);
        EXPECT_EQ(g->Y, c.y);
        EXPECT_EQ(g->Scale, c.scale);
        EXPECT_EQ(g->Angle, c.start);
        int ticks = 0;
        // The bound ends the loop if the phase never changes, so a gnome that is stuck fails the
        // check of the ticks instead of hanging the test.
        while (g->Phase == 0 && ticks < 200) {
            g->DoMove(1.0f);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksOut);
        EXPECT_EQ(g->Angle, c.out);
        int held = 1; // the tick that turned already held once
        while (g->Phase == 1 && held < 100) {
            g->DoMove(1.0f);
            ++held;
        }
        EXPECT_EQ(held, 30);
        // ticks goes on from the way out, so 400 bounds both ways together. The final angle is
        // read before FreeDeadSprites frees the gnome; g must not be used after that.
        while (!g->IsDead && ticks < 400) {
            g->DoMove(1.0f);
            ++ticks;
        }
        EXPECT_EQ(g->Angle, c.last);
        EXPECT_EQ(g->Z(), 4);
        room.SpriteEngine->FreeDeadSprites();
    }
}

TEST_F(RoomPlay, CompletingALevelLeadsToTheExamScreenAndTheLastOneToTheEnding)
{
    Enter(6, 1);
    // TimeLeftAtEnd holds whole seconds, so 530.5 is kept as 530. It belongs to the level just
    // finished, Levels[5], although CurrentLevel has moved on to 7.
    P().TimeLeft = 530.5f;
    P().CompleteLevel();
    EXPECT_EQ(G().State, gsExam);
    EXPECT_EQ(P().CurrentLevel, 7);
    EXPECT_EQ(P().Levels[5].TimeLeftAtEnd, 530);

    Enter(24, 1);
    // The same as the best time of the default table. An equal time ranks behind the one already
    // there, so the player lands at index 1 and not 0.
    P().TotalTime = 16560.0f;
    P().CompleteLevel();
    EXPECT_EQ(G().State, gsEnding);
    EXPECT_EQ(P().CurrentLevel, 25);
    EXPECT_EQ(P().HighScores.Names[1], "Bob") << "after the first default of the same time";
    // The table must also have reached the disk by now, not just the player's memory.
    EXPECT_EQ(qv::HighScoresFromBytes(*qv::ReadFile(H->UserFolder() / "highscore.dat")), P().HighScores);
}

TEST_F(RoomPlay, EachRoomHasItsButtonOnTheMapUntilTheRoomsAreRebuilt)
{
    auto buttons = [&] {
        std::vector<TMapButton*> all;
        for (TSprite* s : G().Map->SpriteEngine->List())
            if (auto* b = dynamic_cast<TMapButton*>(s)) all.push_back(b);
        return all;
    };
    Enter(2, 1);
    ASSERT_EQ(buttons().size(), 4u) << "the buttons of the rooms before are gone";
    for (int32_t slot = 1; slot <= 4; ++slot) {
        TLevel& room = *P().LevelFramework->Room(slot);
        ASSERT_TRUE(room.MapButton);
        // Room and button point at each other, so a rebuild has to remove both together.
        EXPECT_EQ(room.MapButton->Level, &room);
        EXPECT_EQ(room.MapButton->Slot, slot);
    }

    // A room whose files cannot be read raises, and leaves no button of its
    // own behind to point at it.
    qv::fs::remove(Program.Path() / "data" / "levels" / "Cafeteria.lvl");
    // Drops the folder contents remembered from earlier loads, so that the next load notices the
    // removed file.
    qv::ForgetFolderListings();
    EXPECT_ANY_THROW(P().LoadLevelRooms());
    EXPECT_FALSE(P().LevelFramework->Room(2));
    const auto left = buttons();
    // RoomCount covers the rooms that were built. One button more would belong to the room that
    // failed, and the loop below checks that each one left leads to an existing room.
    EXPECT_EQ(left.size(), static_cast<size_t>(P().LevelFramework->RoomCount()));
    for (TMapButton* b : left) EXPECT_EQ(P().LevelFramework->Room(b->Slot), b->Level);
}
