// The school map on a real game: the room table, the name bars, and the
// press that enters a room.
#include "PlaySupport.h"

#include "game/rooms/RoomNames.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uMap.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/uMouse.h"
#include "engine/GfxSpriteEngine.h"
#include "gui/QVControls.h"
#include "platform/Application.h"
#include "platform/GfxDevice.h"
#include "platform/GfxFonts.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <set>

using gametest::TGameHarness;
using gametest::Windowed;
using playtest::OnTheMap;
namespace n = qv::names;

namespace {

// A room button whose count the test sets.
class TCountedButton : public TMapButton {
public:
    TCountedButton(const std::string& roomId, tMap* map, int32_t slot, int32_t left)
        : TMapButton(nullptr, roomId, map), Left(left)
    {
        SetSlot(slot);
    }
    int32_t Left;
    // Replaces the count the map button would otherwise give, so a test can have an empty room, or
    // one with two digits left, without playing it.
    int32_t Remaining() const override { return Left; }
};

TIntRect PictureRect(const TMapButton& b)
{
    return {qv::Round32(b.X), qv::Round32(b.Y), qv::Round32(b.X + b.Pattern.Width),
            qv::Round32(b.Y + b.Pattern.Height)};
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: from 10 to 20
// holds 10 and 19 but not 20. Pictures that merely touch share no point.
bool Inside(int32_t x, int32_t y, const TIntRect& r) { return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom; }

// A point on the button's picture clear of every other button (but Also)
// and of the map layout's controls.
TPointF ClearPoint(TGame& g, const TMapButton& button, const TMapButton* also = nullptr)
{
    // The search goes row by row in steps of 3 pixels and returns the first clear point, so a gap
    // narrower than a step can be passed over.
    const TIntRect r = PictureRect(button);
    for (int32_t y = r.Top; y < r.Bottom; y += 3)
        for (int32_t x = r.Left; x < r.Right; x += 3) {
            // The layout's controls are ruled out because a room under a hovered control is not
            // entered.
            bool clear = !g.GuiEngine->ComponentAt(x, y);
            for (const TSprite* s : g.Map->SpriteEngine->List())
                if (const auto* other = dynamic_cast<const TMapButton*>(s); other && other != &button && other != also)
                    clear = clear && !Inside(x, y, PictureRect(*other));
            if (clear) return {static_cast<float>(x), static_cast<float>(y)};
        }
    // ADD_FAILURE does not stop the test: the caller goes on with the point (0, 0), and the
    // message gives the rectangle and the control near its corner to explain what follows.
    ADD_FAILURE() << "no clear point on " << button.Title << " " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom
                  << " hit " << (g.GuiEngine->ComponentAt(r.Left + 5, r.Top + 5) ? g.GuiEngine->ComponentAt(r.Left + 5, r.Top + 5)->Name : "none");
    return {};
}

} // namespace

TEST(Map, EveryRoomOfTheGameHasItsRowAndAnyOtherIdStandsAtTheDefault)
{
    // Comparing sets ignores the order of the rows but fails both for a room without a row and for
    // a row without a room.
    std::set<std::string> table, rooms(n::RoomIds.begin(), n::RoomIds.end());
    for (const n::TMapRoom& row : n::MapRooms) table.insert(row.RoomId);
    EXPECT_EQ(table, rooms);

    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    // Title and picture are separate columns since one does not follow from the other: the
    // director's office has an apostrophe in its title but the byte B4 in its picture's name.
    const struct {
        const char* id;
        const char* title;
        const char* picture;
        float x, y;
    } cases[] = {
        {"Grand_Ballroom", "Grand Ballrooom", "Grand Ballroom", 522, 366},
        {"Director_Office", "Director's Office", "Director\xB4s Office", 18, 308},
        {"Dark_Forest", "Dark Forest", "Dark Forest", 0, 0},
        {"kitchen", "kitchen", "", 200, 200}, // ids compare exactly
        {"Nowhere", "Nowhere", "", 200, 200},
    };
    for (const auto& c : cases) {
        auto* b = new TMapButton(nullptr, c.id, g.Map.get());
        EXPECT_EQ(b->Title, c.title) << c.id;
        EXPECT_EQ(b->PatternName, c.picture) << c.id;
        EXPECT_EQ(b->X, c.x) << c.id;
        EXPECT_EQ(b->Y, c.y) << c.id;
        // Both sides are truth values: a named picture must have a width, and an id outside the
        // table, whose picture name is empty, must have none.
        EXPECT_EQ(b->Pattern.Width > 0, *c.picture != 0) << c.id << ": the sheet holds every picture of the table";
        EXPECT_EQ(b->Remaining(), 0) << "a button of no room has nothing to find";
        delete b;
    }
}

TEST(Map, TitlesShrinkToTheBarInStepsOf50)
{
    TGfxNativeFont font;
    // Every character takes 12 - 1 = 11 pixels at full size, so the 5 of "Attic" make 55 and the
    // 18 of the long title 198.
    font.Advance.assign(256, 12);
    font.Spacing = -1;
    // An odd scale left by earlier text. The fitting has to start from full size, 65536, and not
    // from what it finds.
    font.Scale = 1234;
    EXPECT_EQ(qv::FitMapTitle(font, "Attic"), 55.0f);
    EXPECT_EQ(font.Scale, 65536) << "a title that fits keeps the full size";
    const float w = qv::FitMapTitle(font, "Headmasters Office"); // 198 at full size
    EXPECT_LE(w, 170.0f);
    const int32_t fitted = font.Scale;
    // In proportion, 170 / 198 of 65536 is about 56268, so the fitting takes some 186 steps of 50
    // down from full size.
    EXPECT_EQ((65536 - fitted) % 50, 0);
    font.Scale = fitted + 50;
    EXPECT_GT(font.TextWidth("Headmasters Office"), 170.0f) << "the largest scale that fits";
}

TEST(Map, NameBarsTitlesAndCountsStandByTheirAnchors)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    OnTheMap(h);
    TGfxNativeFont* font = g.Device->Fonts().Font(n::MapFont);
    ASSERT_NE(font, nullptr);
    // One count of two digits and one of a single digit, because the two start at different
    // distances from the anchor.
    auto* ballroom = new TCountedButton("Grand_Ballroom", g.Map.get(), 1, 12);
    auto* attic = new TCountedButton("Attic", g.Map.get(), 2, 3);

    TRecordingCanvas canvas;
    TGfxCanvas* savedFont = font->Canvas;
    TGfxCanvas* savedSheet = g.SpriteEngine->Canvas;
    // The texts go out through the font and the bars through the sprite engine. Both canvases are
    // replaced so that one recording holds everything.
    font->Canvas = &canvas;
    g.SpriteEngine->Canvas = &canvas;
    // Called directly, so the recording holds these two buttons and not the rest of the map.
    ballroom->DoDraw2();
    attic->DoDraw2();
    // The font and the engine outlive the local canvas, so both get their own back before any
    // check can leave the test.
    font->Canvas = savedFont;
    g.SpriteEngine->Canvas = savedSheet;

    // Gives a copy of the first call that drew this text. A missing text is reported as a failure
    // and an empty call returned, so the remaining checks still run.
    auto textAt = [&](const std::string& text) {
        for (const auto& c : canvas.Calls)
            if (c.What == TRecordingCanvas::Kind::Text && c.Text == text) return c;
        ADD_FAILURE() << "\"" << text << "\" not drawn";
        return TRecordingCanvas::Call{};
    };
    // Anchors: the ballroom's picture at (522, 366) moved by (-60, +40), the attic's at (293, 312) by (-10, 0).
    EXPECT_EQ(textAt("12").Points[0].X, 462.0f + 62.0f) << "two digits stand 3 pixels further left";
    EXPECT_EQ(textAt("12").Points[0].Y, 406.0f + 17.0f);
    // The anchor is 293 - 10 = 283, and a single digit starts 65 to its right, against 62 for the
    // two digits above.
    EXPECT_EQ(textAt("3").Points[0].X, 283.0f + 65.0f);
    EXPECT_EQ(textAt("Grand Ballrooom").Points[0].Y, 406.0f + 63.0f);
    EXPECT_EQ(textAt("3").Colors[0], 0x80FFFFFFu) << "half the steady map's alpha, 127.5 to 128";
    const TPattern bar = g.Map->Sheet->FindPattern(n::NameBar);
    int bars = 0;
    for (const auto& c : canvas.Calls)
        if (c.What == TRecordingCanvas::Kind::TexQuad && c.HasSrc &&
            c.Src == TIntRect{bar.Left, bar.Top, bar.Left + bar.Width, bar.Top + bar.Height}) {
            ++bars;
            // Points 0 and 2 are opposite corners, so their differences are the bar's drawn size.
            // Its width of 170 is also the limit the titles are shrunk to.
            EXPECT_EQ(c.Points[2].X - c.Points[0].X, 170.0f);
            EXPECT_EQ(c.Points[2].Y - c.Points[0].Y, 27.0f);
        }
    EXPECT_EQ(bars, 2);
    // The scale belongs to the font and not to one text, so a size left over from a fitted title
    // would shrink whatever is written next.
    EXPECT_EQ(font->Scale, 65536) << "the font is left at full size";
    delete ballroom;
    delete attic;
}

TEST(Map, APressOnARoomEntersItWithItsSideEffectsInOrder)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    OnTheMap(h);
    // The cage's loop expected below depends on the player having hints.
    g.Player->Hints = 2;
    auto* kitchen = new TCountedButton("Kitchen", g.Map.get(), 2, 5);
    const TPointF p = ClearPoint(g, *kitchen);
    h.MoveTo(static_cast<int32_t>(p.X), static_cast<int32_t>(p.Y));
    // The pointer needs a tick to reach the button before the press, and the check on Hovered
    // confirms that it has.
    h.Ticks(1);
    EXPECT_TRUE(kitchen->Hovered);
    // Empties the list of sounds, so the one read after the press starts with the click.
    h.NewSounds();

    h.Press(3); // any button
    EXPECT_EQ(g.State, gsMap) << "the button acts in the next tick";
    h.Ticks(1);
    EXPECT_EQ(g.State, gsRoom);
    EXPECT_EQ(g.Transition, gsMap) << "the map fades out over the room";
    EXPECT_EQ(g.Map->Fade->State, fsFadeOut);
    EXPECT_EQ(g.Map->Fade->FadeOutTime, 2.0);
    EXPECT_FALSE(g.MouseDown) << "no other sprite reads the same press";
    EXPECT_EQ(g.Player->LevelFramework->Current, 2);
    if (TLevel* room = g.Player->LevelFramework->Room(2)) {
        EXPECT_EQ(Application().MessageHookOwner(), room->SpriteEngine.get()) << "the room's objects get the mouse";
    }
    const std::vector<std::string> sounds = h.NewSounds();
    // An assertion and not an expectation, since the next lines index the first two sounds.
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], "button_click.ogg");
    EXPECT_EQ(sounds[1], "fairy_in_cage_loop.ogg") << "with hints the cage's loop, before the room's music";
    h.Release(3);
}

TEST(Map, NoRoomIsEnteredPausedDuringAChangeUnderAControlEmptyOrUnpressed)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    // The first row enters the room, and each other row changes one of its conditions, so a
    // refusal can only come from that condition.
    const struct {
        const char* what;
        bool paused;
        TGameState transition;
        bool overControl;
        int32_t left;
        bool pressed;
        bool enters;
    } cases[] = {
        {"pressed", false, gsNone, false, 5, true, true},
        {"paused", true, gsNone, false, 5, true, false},
        {"while the exam screen fades out", false, gsExam, false, 5, true, false},
        {"under a control of the layout", false, gsNone, true, 5, true, false},
        {"with nothing left to find", false, gsNone, false, 0, true, false},
        {"not pressed", false, gsNone, false, 5, false, false},
    };
    for (const auto& c : cases) {
        // Needed in every row, since the first one leaves the game in the room.
        OnTheMap(h);
        auto* b = new TCountedButton("Basement", g.Map.get(), 1, c.left);
        const TPointF p = ClearPoint(g, *b);
        h.MoveTo(static_cast<int32_t>(p.X), static_cast<int32_t>(p.Y));
        // The pointer is moved by hand and only the map is updated below. A full tick could
        // replace the hovered control and the press that the row sets.
        g.Map->Mouse->DoMove(1.0f);
        g.Paused = c.paused;
        g.Transition = c.transition;
        g.MouseDown = c.pressed;
        // The point itself is clear of controls. Any control will do here, as the map is meant to
        // go by what the GUI says is hovered.
        g.GuiEngine->Hovered = c.overControl ? g.GuiEngine->Root->Components.front().get() : nullptr;
        g.Map->Update();
        EXPECT_EQ(g.State == gsRoom, c.enters) << c.what;
        g.Paused = false;
        g.Transition = gsNone;
        g.MouseDown = false;
        // The next row puts its button in the same place, and ClearPoint would find no point free
        // of this one.
        delete b;
    }
}

TEST(Map, AHeldButtonSlidingOntoARoomEntersItAndOfTwoOverlappingTheFirstWins)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    OnTheMap(h);
    auto* first = new TCountedButton("Attic", g.Map.get(), 3, 4);
    // Both stand on the same spot and differ only in their slots. The first has the higher one, so
    // it cannot win by slot number.
    auto* second = new TCountedButton("Attic", g.Map.get(), 1, 4);
    // The second button covers the first completely, so it has to be passed as the exception or no
    // point would be clear.
    const TPointF p = ClearPoint(g, *first, second);
    // The press begins in a corner away from the rooms and is held. The two ticks that follow show
    // that it enters nothing there.
    h.MoveTo(5, 595);
    h.Press(1);
    h.Ticks(2);
    EXPECT_EQ(g.State, gsMap);
    h.MoveTo(static_cast<int32_t>(p.X), static_cast<int32_t>(p.Y));
    h.NewSounds();
    h.Ticks(1);
    EXPECT_EQ(g.State, gsRoom);
    EXPECT_EQ(g.Player->LevelFramework->Current, 3);
    // A single click sound shows that the second button did not act on the same press.
    EXPECT_EQ(playtest::Count(h.NewSounds(), "button_click.ogg"), 1);
    h.Release(1);
}

TEST(Map, TheRoomsLastFormReturnsToTheMapFromItsOwnButton)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    OnTheMap(h);
    auto* b = new TCountedButton("Kitchen", g.Map.get(), 1, 5);
    const TPointF p = ClearPoint(g, *b);
    h.MoveTo(static_cast<int32_t>(p.X), static_cast<int32_t>(p.Y));
    h.Press(1);
    h.Ticks(1);
    h.Release(1);
    // Waits for the map's fade over the room to end, so the form is shown in a room that is fully
    // open.
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsRoom && g.Transition == gsNone; }, 300));
    // The room's layout is in; its last form's button replaces it with the map's.
    g.PopupForms->ShowForm(n::AllObjectsFoundForm);
    qv::SetEnabled(*g.GuiEngine, n::AllObjectsOk, true);
    // The click is aimed at the button, so the form has to be at rest first.
    playtest::SettleForms(h);
    playtest::ClickOn(h, n::AllObjectsOk);
    EXPECT_EQ(g.State, gsMap);
    EXPECT_FALSE(g.PopupForms->IsBusy());
    EXPECT_NO_THROW(g.GuiEngine->FindComponent(n::PauseForm));
    h.Ticks(3);
    // This early frame is only saved. The comparison uses a later one.
    h.SaveFrame("map");
    // The kitchen's sparkles die out first: they are drawn from a shared generator.
    h.Ticks(300);
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "map", 0.02));
}
