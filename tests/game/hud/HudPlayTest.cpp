// The HUD in a room of the sample data, played through the harness: a hint
// fairy sent to an object, a found object splashing into the cauldron, a
// burst of rapid clicks bringing the gargoyle, and pictures of it all.
#include "HudTestSupport.h"
#include "PlaySupport.h"

#include "game/hud/uCage.h"
#include "game/hud/uCaldeirao.h"
#include "game/hud/uGargula.h"
#include "game/hud/uPergaminho.h"
#include "game/rooms/uLevelObjects.h"
#include "game/shell/ShellNames.h"
#include "gui/QVComponents.h"
#include "gui/uDialogFrameWork.h"
#include "game/shell/GameText.h"
#include "platform/Files.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using gametest::TGameHarness;

namespace n = qv::names;

using playtest::Count;

namespace {

// Pixels of a frame, each on or off.
struct TMask {
    int32_t Width = 0;
    std::vector<bool> On;

    size_t Count() const { return static_cast<size_t>(std::count(On.begin(), On.end(), true)); }
    // The pixels on here and off in Other.
    size_t CountOutside(const TMask& other) const
    {
        size_t n = 0;
        for (size_t i = 0; i < On.size(); ++i) n += On[i] && !other.On[i] ? 1 : 0;
        return n;
    }
    // The smallest box that holds every pixel on.
    TIntRect Box() const
    {
        TIntRect box{Width, static_cast<int32_t>(On.size()) / std::max(Width, 1), 0, 0};
        for (size_t i = 0; i < On.size(); ++i) {
            if (!On[i]) continue;
            const int32_t x = static_cast<int32_t>(i) % Width, y = static_cast<int32_t>(i) / Width;
            box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
        }
        return box;
    }
};

// Where two frames differ by more than Step in some channel.
TMask Changed(const qv::TPixels& a, const qv::TPixels& b, int step = 24)
{
    TMask m{a.Width, std::vector<bool>(a.Rgba.size() / 4)};
    for (size_t i = 0; i < m.On.size(); ++i)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.Rgba[i * 4 + c]) - int(b.Rgba[i * 4 + c])) > step) m.On[i] = true;
    return m;
}

// What a drawing covers of a frame cleared to black, its faint edges too.
TMask Drawn(const qv::TPixels& f) { return Changed(f, qv::TPixels(f.Width, f.Height), 2); }

// A frame of Draw alone.
qv::TPixels Alone(const std::function<void()>& draw)
{
    GameDevice().RenderFrame(0, draw);
    return GameDevice().ReadPixels();
}

// Each edge within a pixel or two, as filtering softens them.
void ExpectBox(const TIntRect& drawn, const TIntRect& expected)
{
    EXPECT_NEAR(drawn.Left, expected.Left, 2) << "left";
    EXPECT_NEAR(drawn.Top, expected.Top, 2) << "top";
    EXPECT_NEAR(drawn.Right, expected.Right, 2) << "right";
    EXPECT_NEAR(drawn.Bottom, expected.Bottom, 2) << "bottom";
}

class HudPlay : public playtest::TRoomGame {
protected:
    void SetUp() override
    {
        Frames = true;
        StartGame();
    }

    // The first room of level 1, entered as a map button does, with its layout.
    TLevel& Enter(int32_t hints)
    {
        P().CurrentLevel = 1;
        P().TimeLeft = P().GetTimeLimit(1);
        P().LoadLevelRooms();
        P().LevelFramework->SetCurrent(1);
        P().Hints = hints;
        G().Cage->ResetFairies();
        G().SpriteEngine->FreeDeadSprites();
        G().CurrentRoom()->SpriteEngine->InstallMessageHook();
        G().SetState(gsRoom);
        G().SetTransition(gsNone);
        G().FlyingObjects.clear();
        H->NewSounds();
        return *G().CurrentRoom();
    }
    // A point of the scene where no object lies.
    std::pair<int32_t, int32_t> EmptySpot()
    {
        for (int32_t y = 560; y > 200; y -= 7)
            for (int32_t x = 20; x < 600; x += 7) {
                bool free = true;
                for (const TLevelObjects* o : Room().Objects())
                    free = free && !(x >= o->MouseRect.Left - 2 && x < o->MouseRect.Right + 2 &&
                                     y >= o->MouseRect.Top - 2 && y < o->MouseRect.Bottom + 2);
                if (free) return {x, y};
            }
        return {-1, -1};
    }
};

} // namespace

TEST_F(HudPlay, AHintFairyFliesToAnObjectAndSpendsTheHintOnTheWay)
{
    Enter(3);
    TCage& cage = *G().Cage;
    TFadinha* fairy = cage.Fairies.front();
    const TLevelObjects* target = Room().FindHintObject();
    ASSERT_TRUE(target);

    H->MoveTo(750, 90);
    H->Press();
    H->Ticks(1);
    H->Release();
    EXPECT_EQ(fairy->Mode, 1);
    EXPECT_EQ(G().FlyingFairies, 1);
    EXPECT_EQ((std::vector<std::string>{n::FairyClickSound, n::FairyFlightSound}),
              [&] {
                  auto s = H->NewSounds();
                  std::erase_if(s, [](const std::string& x) { return x != n::FairyClickSound && x != n::FairyFlightSound; });
                  return s;
              }());

    // Twenty steps out of the cage; the hint is spent only when it heads on.
    const int out = TicksUntil([&] { return fairy->Mode == 2; }, 900);
    EXPECT_EQ(out, 20);
    EXPECT_EQ(P().Hints, 2);
    EXPECT_EQ(cage.Fairies.size(), 3u) << "still the cage's until it vanishes";
    EXPECT_NEAR(fairy->TargetX, target->X + target->Pattern.W / 2.0 - 20, 1e-3);
    EXPECT_NEAR(fairy->TargetY, target->Y + target->Pattern.H / 2.0 - 20, 1e-3);
    H->Ticks(60);
    H->SaveFrame("hud-hint-fairy");

    const int gone = TicksUntil([&] { return G().FlyingFairies == 0; }, 900);
    EXPECT_NEAR(gone, 40 + 128, 3) << "the rest of the flight, then about 2.1 s of fading";
    EXPECT_EQ(cage.Fairies.size(), 2u);
    EXPECT_EQ(P().Hints, 2);
    H->Ticks(1);
    EXPECT_EQ(std::count_if(G().SpriteEngine->List().begin(), G().SpriteEngine->List().end(),
                            [](TSprite* s) { return dynamic_cast<TFadinha*>(s) != nullptr; }),
              2);
}

TEST_F(HudPlay, NoHintWhileTheLastObjectIsOnItsWay)
{
    Enter(2);
    // Every kind but one found, and that one clicked.
    TRoomProgress& list = *Room().Progress();
    const TLevelObjects* last = Room().FindHintObject();
    ASSERT_TRUE(last);
    for (TRoomObjectProgress& kind : list.Objects) kind.Found = kind.Name == last->DisplayName ? kind.Count - 1 : kind.Count;
    ASSERT_EQ(Room().Remaining(), 1);
    PressOn(last);
    ASSERT_EQ(G().FlyingObjects.size(), 1u);
    H->NewSounds();
    H->MoveTo(750, 90);
    H->Press();
    H->Ticks(5);
    H->Release();
    EXPECT_EQ(G().FlyingFairies, 0);
    EXPECT_EQ(G().Cage->Fairies.front()->Mode, 0);
    const auto sounds = H->NewSounds();
    EXPECT_EQ(Count(sounds, n::FairyClickSound), 0);
    EXPECT_EQ(P().Hints, 2);
}

TEST_F(HudPlay, TheHintGoesToTheFirstListedObjectNotPickedDoneOrAMatchFoundOrNot)
{
    TLevel& room = Enter(1);
    const std::vector<TSprite*> order(room.SpriteEngine->List().begin(), room.SpriteEngine->List().end());
    auto place = [&](const TLevelObjects* o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
    auto listed = [&](const TLevelObjects& o) {
        for (const TRoomObjectProgress& k : room.Progress()->Objects)
            if (k.Name == PrettyName(o.RawName)) return true;
        return false;
    };
    TLevelObjects* first = room.FindHintObject();
    ASSERT_TRUE(first);
    EXPECT_TRUE(listed(*first));
    for (const TSprite* s : order) {
        if (s == first) break;
        if (const auto* o = dynamic_cast<const TLevelObjects*>(s)) {
            EXPECT_TRUE(!listed(*o) || qv::LowerCase(o->DisplayName).find("match") != std::string::npos)
                << o->RawName << " comes first in the room's order";
        }
    }
    first->Picked = true;
    TLevelObjects* next = room.FindHintObject();
    first->Picked = false;
    ASSERT_TRUE(next);
    EXPECT_GT(place(next), place(first)) << "the next in the room's order";

    TRoomObjectProgress* kind = nullptr;
    for (TRoomObjectProgress& k : room.Progress()->Objects)
        if (k.Name == PrettyName(first->RawName)) kind = &k;
    ASSERT_TRUE(kind);
    const std::string shown = first->DisplayName;
    const struct {
        const char* what;
        std::function<void(bool)> set;
        const TLevelObjects* want;
    } cases[] = {
        {"picked", [&](bool on) { first->Picked = on; }, next},
        {"done", [&](bool on) { first->Done = on; }, next},
        {"named as a match", [&](bool on) { first->DisplayName = on ? "Golden Match" : shown; }, next},
        {"its kind all found", [&](bool on) { kind->Found = on ? kind->Count : 0; }, first},
        {"every object picked",
         [&](bool on) {
             for (TSprite* s : order)
                 if (auto* o = dynamic_cast<TLevelObjects*>(s)) o->Picked = on;
         },
         nullptr},
    };
    for (const auto& c : cases) {
        c.set(true);
        EXPECT_EQ(room.FindHintObject(), c.want) << c.what;
        c.set(false);
    }
}

TEST_F(HudPlay, AFairyWaitsAtTheEndOfItsFirstLegWhileEveryObjectLeftIsFlying)
{
    TLevel& room = Enter(2);
    // Two objects left to find; every other listed object is gone as found.
    TLevelObjects* a = room.FindHintObject();
    ASSERT_TRUE(a);
    a->Picked = true;
    TLevelObjects* b = room.FindHintObject();
    a->Picked = false;
    ASSERT_TRUE(b);
    for (TRoomObjectProgress& k : room.Progress()->Objects)
        k.Found = k.Count - (k.Name == a->DisplayName ? 1 : 0) - (k.Name == b->DisplayName ? 1 : 0);
    ASSERT_EQ(room.Remaining(), 2);
    std::vector<TLevelObjects*> others;
    for (TLevelObjects* o : room.Objects())
        if (o != a && o != b && !o->Done) {
            o->Done = true;
            others.push_back(o);
        }
    for (TLevelObjects* o : {a, b}) {
        const auto at = playtest::PointOn(*o);
        ASSERT_TRUE(at);
        H->Click(at->first, at->second);
    }
    ASSERT_EQ(G().FlyingObjects.size(), 2u);

    TFadinha* fairy = G().Cage->Fairies.front();
    H->MoveTo(750, 90);
    H->Press();
    H->Ticks(1);
    H->Release();
    ASSERT_EQ(fairy->Mode, 1);
    H->Ticks(40);
    EXPECT_EQ(fairy->Mode, 1) << "no object to head for";
    EXPECT_NEAR(fairy->X, 730.0, 2.0);
    EXPECT_NEAR(fairy->Y, 145.0, 8.0);
    EXPECT_EQ(P().Hints, 2) << "no hint spent yet";
    EXPECT_EQ(G().FlyingFairies, 1);

    // A listed one qualifies again: the fairy heads for it on the next tick.
    TLevelObjects* c = nullptr;
    for (TLevelObjects* o : others)
        for (const TRoomObjectProgress& k : room.Progress()->Objects)
            if (!c && k.Name == PrettyName(o->RawName) && qv::LowerCase(o->DisplayName).find("match") == std::string::npos)
                c = o;
    ASSERT_TRUE(c);
    c->Done = false;
    H->Ticks(1);
    EXPECT_EQ(fairy->Mode, 2);
    EXPECT_EQ(P().Hints, 1);
    EXPECT_NEAR(fairy->TargetX, c->X + c->Pattern.W / 2.0 - 20, 1e-3);
}

TEST_F(HudPlay, AFoundObjectLightsItsLineAndSplashesIntoTheCauldron)
{
    Enter(1);
    const TLevelObjects* o = Room().FindHintObject();
    ASSERT_TRUE(o);
    const std::string name = o->DisplayName;
    PressOn(o);
    ASSERT_EQ(G().FlyingObjects.size(), 1u);
    H->Ticks(100);
    {
        hudtest::TRecording rec(G());
        G().Scroll->DoDraw();
        EXPECT_EQ(rec.Of(n::ScrollGlow).size(), 1u) << "its kind's line glows while it flies";
    }
    H->Ticks(40);
    H->SaveFrame("hud-object-in-flight");
    const int landed = TicksUntil([&] { return G().Cauldron->SplashFrame != 0; }, 900);
    EXPECT_GT(landed, 0);
    EXPECT_TRUE(G().FlyingObjects.empty());
    EXPECT_EQ(G().Cauldron->SplashFrame, 1);
    EXPECT_GE(Count(H->NewSounds(), n::SplashSound), 1);
    H->Ticks(8);
    EXPECT_EQ(G().Cauldron->SplashFrame, 2);
    H->SaveFrame("hud-splash");
    H->Ticks(24);
    EXPECT_EQ(G().Cauldron->SplashFrame, 0);
}

TEST_F(HudPlay, RapidClicksBringTheGargoyleWhichCostsNinetySeconds)
{
    Enter(3);
    const auto [x, y] = EmptySpot();
    ASSERT_GE(x, 0);
    // Four presses 0.5 s apart on the empty scene.
    std::vector<std::string> sounds;
    for (int i = 0; i < 4; ++i) {
        H->Ticks(30);
        H->Click(x, y);
    }
    sounds = H->NewSounds();
    EXPECT_EQ(Count(sounds, "wrong_click_1.ogg"), 1);
    EXPECT_EQ(Count(sounds, "wrong_click_3.ogg"), 1);
    EXPECT_EQ(G().PopupForms->FormName, "gameGargoyleDialog");
    EXPECT_EQ(G().WrongClicks, 0);

    // The form opens along its path; then its OK sends the gargoyle.
    ASSERT_GT(TicksUntil([&] { return !G().PopupForms->Opening; }, 300), 0);
    TQVComponent* ok = G().GuiEngine->FindComponent("GargoyleOk");
    const TIntRect r = ok->GetScreenRect();
    const float left = P().TimeLeft;
    const float total = P().TotalTime;
    H->Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(G().Gargoyle->State, 1);
    EXPECT_FALSE(G().PopupForms->IsBusy());

    H->Ticks(150);
    EXPECT_EQ(G().Gargoyle->State, 2);
    H->SaveFrame("hud-gargoyle-spraying");
    // Presses during the visit count, but open no form.
    for (int i = 0; i < 4; ++i) {
        H->Ticks(10);
        H->Click(x, y);
    }
    EXPECT_FALSE(G().PopupForms->IsBusy());
    const int away = TicksUntil([&] { return G().Gargoyle->State == 3; }, 200);
    ASSERT_GT(away, 0);
    // The clock ran the 108 ticks of the way in and the 100 of the spray besides the penalty.
    EXPECT_NEAR(P().TimeLeft, left - 90.0f - 208 / 60.0f, 0.1);
    EXPECT_NEAR(P().TotalTime, total + 90.0f + 208 / 60.0f, 0.1);
    EXPECT_GT(TicksUntil([&] { return G().Gargoyle->Idle(); }, 200), 0);
}

TEST_F(HudPlay, PictureOfARoomWithTheWholeHud)
{
    Enter(3);
    G().Gargoyle->Attack();
    H->MoveTo(750, 90);
    H->Press();
    H->Ticks(1);
    H->Release();
    H->MoveTo(300, 580);
    H->Ticks(130);
    H->SaveFrame("hud-whole");
    EXPECT_TRUE(gametest::MatchesReference(H->LastFrame(), "room-hud", 0.02));

    // The stone at (544, 352) and the scroll's top at (639, 140) and bottom
    // at (639, 383): what each changes when it goes has the box of its
    // pictures drawn alone at those places, and lies inside them.
    TCaldeirao& cauldron = *G().Cauldron;
    TPergaminho& scroll = *G().Scroll;
    const TMask stoneAlone = Drawn(Alone([&] { cauldron.DrawPatternByName(544, 352, n::CauldronStone, 255); }));
    const TMask scrollAlone = Drawn(Alone([&] {
        scroll.DrawPatternByName(639, 140, n::ScrollTop, 255);
        scroll.DrawPatternByName(639, 383, n::ScrollBottom, 255);
    }));
    ASSERT_GT(stoneAlone.Count(), 0u);
    ASSERT_GT(scrollAlone.Count(), 0u);

    const qv::TPixels whole = H->DrawFrame();
    // The scroll stands over the stone's top: out of the way for the stone.
    scroll.Visible = false;
    const qv::TPixels noScroll = H->DrawFrame();
    cauldron.SetShowStone(false);
    const qv::TPixels noStone = H->DrawFrame();
    cauldron.Visible = false;
    const qv::TPixels bare = H->DrawFrame();
    cauldron.SetShowStone(true);
    cauldron.Visible = true;
    scroll.Visible = true;
    {
        SCOPED_TRACE("the stone behind the cauldron, at (544, 352)");
        const TMask stone = Changed(noScroll, noStone);
        ExpectBox(stone.Box(), stoneAlone.Box());
        EXPECT_LT(stone.CountOutside(stoneAlone), stone.Count() / 100);
    }
    {
        SCOPED_TRACE("the scroll with its lines, from (639, 140) to the bottom at (639, 383)");
        const TMask list = Changed(whole, noScroll);
        ExpectBox(list.Box(), scrollAlone.Box());
        EXPECT_LT(list.CountOutside(scrollAlone), list.Count() / 100);
    }
    // The rest of the cauldron, its fire and smoke lie in the stone's corner.
    const TIntRect corner{544, 352, 800, 600};
    const TIntRect scrollBox{639, 140, 800, 383 + scroll.FindPattern(n::ScrollBottom).Height};
    EXPECT_LT(gametest::ChangedOutside(whole, bare, {corner, scrollBox}), 800u * 600u / 1000) << "the room elsewhere";
}
