// The objects scroll on a real game: the lines of the kinds left, the glow
// behind kinds in flight, the shrinking of long lines and the odd entries.
#include "HudTestSupport.h"

#include "game/hud/uPergaminho.h"
#include "game/rooms/uLevelObjects.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <memory>

using gametest::TGameHarness;
using hudtest::CurrentRoomList;
using hudtest::TRecording;
using gametest::Windowed;

namespace n = qv::names;

namespace {

// A line of text as drawn. Y is compared exactly, which works because the expected lines sit on
// whole pixels, 27 apart: 167, 194, 221 and so on.
struct TLine {
    std::string Text;
    float Y;
    friend bool operator==(const TLine&, const TLine&) = default;
};

// Found by googletest through the type's namespace, so a failed comparison prints the text and its
// height instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TLine& l) { return out << '"' << l.Text << "\" at " << l.Y; }

// Keeps the order of drawing, so a comparison also checks the order of the list. The text is
// copied, so the result does not depend on the recording afterwards.
std::vector<TLine> Lines(const TRecording& rec)
{
    std::vector<TLine> lines;
    for (const auto* c : rec.Texts()) lines.push_back({c->Text, c->Points[0].Y});
    return lines;
}

// A plural of "-" means none was given and adds an "s" to the name, so "candle" gets "candles". An
// empty string is kept as it is, which is how a missing plural is set up.
void SetEntry(TRoomObjectProgress& e, const std::string& name, int32_t count, int32_t found,
              const std::string& plural = "-")
{
    e.Name = name;
    e.Singular = name;
    e.Plural = plural == "-" ? name + "s" : plural;
    e.Count = count;
    e.Found = found;
}

// A flying object of a kind, in the game's list while it lives.
struct TFlying {
    // Creates the object and puts it in the flying list, which holds a plain pointer. Declare it
    // after the harness: locals are destroyed in reverse order, so the object goes while the game
    // still exists.
    TFlying(TGame& g, const std::string& name) : Game(g), Object(new TLevelObjects(g.SpriteEngine.get(), nullptr))
    {
        Object->DisplayName = name;
        g.FlyingObjects.push_back(Object);
    }
    ~TFlying()
    {
        // The pointer leaves the list before the object is deleted, so the list never points to a
        // dead object.
        std::erase(Game.FlyingObjects, Object);
        delete Object;
    }
    TGame& Game;
    TLevelObjects* Object;
};

} // namespace

// What is shown is Count less Found. Candle has 3 - 1 = 2 left and reads "Two candles", one left
// gives the bare singular, and seven skulls give the plural without a number word. Wand and book
// have none left and take no line, so the next kind moves up.
TEST(Scroll, ListsTheKindsLeftWithoutGaps)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsRoom);
    TRoomProgress& room = CurrentRoomList(g);
    room.RoomIndex = 9;
    SetEntry(room.Objects[0], "candle", 3, 1);
    SetEntry(room.Objects[1], "wand", 2, 2);
    SetEntry(room.Objects[2], "feather", 1, 0);
    SetEntry(room.Objects[3], "quill", 4, 0);
    SetEntry(room.Objects[4], "book", 1, 1);
    SetEntry(room.Objects[5], "skull", 7, 0);
    SetEntry(room.Objects[6], "potion", 0, 0);
    SetEntry(room.Objects[7], "gem", 2, 1);
    {
        // The block ends this recording before the next one starts. The first draw skips the
        // potion but raises its count to 1, so the second draw lists it at 275 and pushes the gem
        // to 302.
        TRecording rec(g);
        g.Scroll->DoDraw();
        EXPECT_EQ(Lines(rec), (std::vector<TLine>{{"Two candles", 167}, {"feather", 194}, {"Four quills", 221},
                                                  {"skulls", 248}, {"gem", 275}}));
        EXPECT_EQ(room.Objects[6].Count, 1) << "an entry counting none counts one from now on";
        const auto sheet = rec.Of("guiobjects");
        ASSERT_EQ(sheet.size(), 2u);
        EXPECT_EQ(sheet[0]->Src.Width(), g.Scroll->FindPattern(n::ScrollTop).Width);
        EXPECT_FLOAT_EQ(sheet[0]->Points[0].X, 639.0f);
        EXPECT_FLOAT_EQ(sheet[0]->Points[0].Y, 140.0f);
        EXPECT_FLOAT_EQ(sheet[1]->Points[0].Y, 383.0f);
    }
    TRecording rec(g);
    g.Scroll->DoDraw();
    EXPECT_EQ(Lines(rec), (std::vector<TLine>{{"Two candles", 167}, {"feather", 194}, {"Four quills", 221},
                                              {"skulls", 248}, {"potion", 275}, {"gem", 302}}));
    for (const auto* c : rec.Texts()) {
        EXPECT_EQ(c->Colors, (TColorQuad{0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}));
        const float w = rec.Font->TextWidth(c->Text);
        // Each line is centred on x = 735 by its own width: one 60 px wide starts at 735 - 30 =
        // 705.
        EXPECT_FLOAT_EQ(c->Points[0].X, float(qv::Round32(735.0 - w / 2.0))) << c->Text;
    }

    // Every kind found: only the scroll's ends.
    for (TRoomObjectProgress& e : room.Objects) e.Found = e.Count;
    // This recording starts while the previous one still lives. Locals end in reverse order, so it
    // is undone first.
    TRecording done(g);
    g.Scroll->DoDraw();
    EXPECT_TRUE(Lines(done).empty());
    EXPECT_EQ(done.Of("guiobjects").size(), 2u);
}

// The candle entry has three left to find, so the absence of lines must come from the state and
// not from an empty list. In gsIntro even the two ends are not drawn.
TEST(Scroll, OutsideTheRoomsOnlyTheEmptyScroll)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    SetEntry(CurrentRoomList(g).Objects[0], "candle", 3, 0);
    for (TGameState s : {gsIntro, gsMap, gsMinigame1, gsMinigame2}) {
        g.SetState(s);
        TRecording rec(g);
        g.Scroll->DoDraw();
        EXPECT_TRUE(Lines(rec).empty()) << int(s);
        EXPECT_EQ(rec.Of("guiobjects").size(), s == gsIntro ? 0u : 2u) << int(s);
    }
}

TEST(Scroll, LongLinesShrinkOneStepBelowTheFirstScaleThatFits)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsRoom);
    TRoomProgress& room = CurrentRoomList(g);
    TGfxNativeFont& font = *g.Device->Fonts().Font(n::ScrollFont);
    // The word below is built for this scale, and widthAt returns the font to it, so the test
    // stops if the font starts at another.
    ASSERT_EQ(font.Scale, 65536);
    // A word of exactly W pixels at the normal scale, from two letters.
    auto wordOf = [&](int32_t w) {
        // Looks for i copies of one letter and j of another with i * a + j * b = w. With advances
        // 7 and 9 and w = 125, i = 5 leaves 90, which is ten of the second letter. An empty string
        // means no pair works.
        for (char x = 'a'; x <= 'z'; ++x)
            for (char y = 'a'; y <= 'z'; ++y) {
                const int32_t a = font.AdvanceOf(x), b = font.AdvanceOf(y);
                // A zero advance would divide by zero in the remainder, or keep i * a at 0 so that
                // the loop never ends.
                if (a <= 0 || b <= 0) continue;
                for (int32_t i = 0; i * a <= w; ++i)
                    if ((w - i * a) % b == 0) return std::string(size_t(i), x) + std::string(size_t((w - i * a) / b), y);
            }
        return std::string();
    };
    const std::string fits = wordOf(125);
    // The word was built from single advances; this confirms that the font measures the whole
    // string the same way. The width is exactly the limit, the widest line that must stay
    // unshrunk.
    ASSERT_FLOAT_EQ(font.TextWidth(fits), 125.0f);
    ASSERT_FALSE(fits.empty());
    const std::string wide = std::string(40, 'm');
    ASSERT_GT(font.TextWidth(wide), 200.0f);
    SetEntry(room.Objects[0], fits, 1, 0);
    SetEntry(room.Objects[1], wide, 1, 0);
    // With the other kinds all found, only two lines are drawn, so index 0 is the fitting word and
    // index 1 the wide one.
    for (size_t i = 2; i < room.Objects.size(); ++i) SetEntry(room.Objects[i], "found", 1, 1);
    TRecording rec(g);
    g.Scroll->DoDraw();
    ASSERT_EQ(rec.Canvas.TextScales.size(), 2u);
    EXPECT_EQ(rec.Canvas.TextScales[0], 65536) << "125 px is not shrunk";
    EXPECT_FLOAT_EQ(rec.Texts()[0]->Points[0].X, float(qv::Round32(735.0 - 125.0 / 2)));

    // Measured at Scale + 100 it fits; at Scale + 200 it did not.
    const int32_t drawn = rec.Canvas.TextScales[1];
    // Measures by changing the scale of the shared font, and sets it back to normal before
    // returning so that the next call starts clean.
    auto widthAt = [&](int32_t scale) {
        font.Scale = scale;
        const float w = font.TextWidth(wide);
        font.Scale = 65536;
        return w;
    };
    // The scale drops in steps of 100 until the text fits, then once more for drawing. If it first
    // fits at 50036, it is drawn at 49936.
    EXPECT_LE(widthAt(drawn + 100), 125.0f);
    EXPECT_GT(widthAt(drawn + 200), 125.0f);
    // The centring uses the width from the step that fitted, not the slightly smaller one drawn,
    // so the line starts a little left of its true centre.
    EXPECT_FLOAT_EQ(rec.Texts()[1]->Points[0].X, float(qv::Round32(735.0 - widthAt(drawn + 100) / 2.0)));
    EXPECT_EQ(font.Scale, 65536) << "the font's scale is put back";
}

TEST(Scroll, GlowBehindEachFlyingInstanceOfTheGlowName)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsRoom);
    TRoomProgress& room = CurrentRoomList(g);
    SetEntry(room.Objects[0], "Candle", 2, 0);
    SetEntry(room.Objects[1], "Quill", 3, 0);
    SetEntry(room.Objects[2], "Feather", 1, 0);
    const float h12 = g.Device->Fonts().Font(n::ScrollFont)->TextHeight("x");
    auto glows = [&] {
        TRecording rec(g);
        g.Scroll->DoDraw();
        std::vector<float> ys;
        for (const auto* c : rec.Of(n::ScrollGlow)) {
            EXPECT_FLOAT_EQ(c->Points[0].X, 659.0f);
            EXPECT_EQ(c->Colors, (TColorQuad{0x78FFFFFFu, 0x78FFFFFFu, 0x78FFFFFFu, 0x78FFFFFFu}));
            EXPECT_EQ(c->DrawFx, 768u);
            // The glow is drawn one text height above its line's Y; adding that height back gives
            // numbers comparable with the line positions, 167 for the first and 194 for the
            // second.
            ys.push_back(c->Points[0].Y + h12);
        }
        return ys;
    };
    // The third name differs from its entry "Candle" only in case, so it must light nothing until
    // an override supplies the lower-case spelling.
    TFlying quill1(g, "Quill"), quill2(g, "Quill"), candle(g, "candle");
    EXPECT_EQ(glows(), (std::vector<float>{194, 194})) << "two quills light their line twice; names match exactly";

    // Override lines rename the glow of their entries only.
    g.Scroll->OverrideNames = {"candle", "Wax"};
    EXPECT_EQ(glows(), (std::vector<float>{167}));
}

TEST(Scroll, OddEntries)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsRoom);
    TRoomProgress& room = CurrentRoomList(g);
    std::vector<std::string> errors;
    // The sink holds a reference to errors, so it has to be removed before that vector goes out of
    // scope.
    qv::SetLogSink([&](qv::LogLevel level, const std::string& m) {
        if (level == qv::LogLevel::Error) errors.push_back(m);
    });
    struct Case {
        uint8_t RoomIndex;
        int32_t Count;
        std::string Plural;
        std::string Shown;
    } cases[] = {
        {14, 1, "Bastons", "Daga"},       // the lab calls it a dagger
        {14, 3, "Bastons", "Three Bastons"}, // but not in the plural
        {9, 1, "Bastons", "Baston"},      // nor in another room
        {9, 2, "", "Two Baston"},         // a missing plural shows the singular
    };
    for (const Case& k : cases) {
        room.RoomIndex = k.RoomIndex;
        SetEntry(room.Objects[0], "Baston", k.Count, 0, k.Plural);
        // Three frames for each case, so a message logged at every draw would give three errors
        // instead of one.
        for (int frame = 0; frame < 3; ++frame) {
            TRecording rec(g);
            g.Scroll->DoDraw();
            ASSERT_FALSE(Lines(rec).empty());
            // Only the first line is compared, as only the first entry is set here.
            EXPECT_EQ(Lines(rec)[0].Text, k.Shown);
        }
        // The other word is chosen for drawing only. Writing it into the record would change the
        // name in the later cases and in the room's own list.
        EXPECT_EQ(room.Objects[0].Singular, "Baston") << "the record keeps its own word";
    }
    qv::SetLogSink(nullptr);
    EXPECT_EQ(errors.size(), 1u) << "the missing plural is reported once";
}
