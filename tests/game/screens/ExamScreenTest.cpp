// The exam screen and its letters on a real game.
#include "ScreenTestSupport.h"

#include "game/screens/UDialogs.h"
#include "game/screens/uCarta.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "game/shell/ShellNames.h"
#include "gui/QVControls.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>

using gametest::TGameHarness;
using screentest::PlaceAt;
using screentest::TRecording;
using gametest::Windowed;

namespace {

// Looks through the screen's sprites for the living letter with this number. The cast passes over
// sprites of other classes, and a dead letter still in the list is not returned. Gives null when
// there is none.
TCarta* Letter(TGame& g, int32_t number)
{
    for (TSprite* s : g.ExamScreen->SpriteEngine->List())
        if (auto* c = dynamic_cast<TCarta*>(s); c && !c->IsDead && c->Number == number) return c;
    return nullptr;
}

// The letter a level shows opening by itself, 0 for none.
int32_t Opening(TGame& g)
{
    for (int32_t n = 1; n <= 6; ++n)
        if (Letter(g, n) && Letter(g, n)->Animating) return n;
    return 0;
}

// Finds a control by name and insists on its class. The throw ends the test with the control's
// name, where a null from the cast would otherwise be dereferenced.
template <class T>
T& Control(TGame& g, const char* name)
{
    auto* c = dynamic_cast<T*>(g.GuiEngine->FindComponent(name));
    if (!c) throw std::runtime_error(std::string(name) + " is not of the class the screen needs");
    return *c;
}

int Count(const std::vector<std::string>& sounds, const std::string& name)
{
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

// The centre of a control on the screen.
void ClickOn(TGameHarness& h, const char* name)
{
    const TIntRect r = h.Game().GuiEngine->FindComponent(name)->GetScreenRect();
    h.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

} // namespace

// The letter earned belongs to the level just finished, one below the current one. So at level 7,
// the first of year 2, the screen still shows year 1 and opens its letter 6, and at level 8 it
// shows year 2 and opens letter 1. Level 1 has nothing finished, and level 25 stands for having
// finished all 24: it opens no letter and hides the continue button.
TEST(ExamScreen, AfterEachLevelShowsWhereThePlayerStandsAndOpensTheLetterJustEarned)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    const struct {
        int32_t level;
        const char* caption;
        int32_t examYear;
        int32_t letter;
    } cases[] = {
        {1, "You are at level 1 of year 1", 1, 0},  {2, "You are at level 2 of year 1", 1, 1},
        {6, "You are at level 6 of year 1", 1, 5},  {7, "You are at level 1 of year 2", 1, 6},
        {8, "You are at level 2 of year 2", 2, 1},  {13, "You are at level 1 of year 3", 2, 6},
        {19, "You are at level 1 of year 4", 3, 6}, {24, "You are at level 6 of year 4", 4, 5},
        {25, "Congratulations! You Have Been Graduated!", 4, 0},
    };
    for (const auto& c : cases) {
        PlaceAt(g, c.level, false);
        g.ExamScreen->ShowAfterLevel();
        EXPECT_EQ(g.State, gsExam) << c.level;
        EXPECT_EQ(Control<TQVCustomLabel>(g, qv::names::ExamText).Caption, c.caption) << c.level;
        EXPECT_EQ(g.GuiEngine->FindComponent(qv::names::ExamContinue)->Visible, c.level <= 24) << c.level;
        EXPECT_EQ(g.Player->ExamYear, c.examYear) << c.level;
        const auto& year = Control<TQVImageButton>(g, qv::names::ExamYear);
        for (int32_t cell : {year.PatternNormal, year.PatternHover, year.PatternDown, year.PatternDisabled})
            EXPECT_EQ(cell, c.examYear + 10) << c.level;
        EXPECT_EQ(Opening(g), c.letter) << c.level;
        EXPECT_EQ(g.ExamScreen->LetterBusy, c.letter != 0) << c.level;
        EXPECT_EQ(g.Player->OpenLetter, c.letter ? Letter(g, c.letter) : nullptr) << c.level;
        // The level's own story plays over the report.
        EXPECT_TRUE(g.ExamScreen->StoryDialogs->IsRunning()) << c.level;
        EXPECT_EQ(g.ExamScreen->StoryDialogs->DialogFile,
                  qv::LoadDialogFile(qv::DataPath(std::string("Dialogs\\") + qv::LevelStory(c.level))))
            << c.level;
    }

    // A level already begun, or a profile to be read again, has neither story nor letter.
    for (bool reload : {false, true}) {
        // Each pass leaves just one reason for silence: first the level is begun and no reload is
        // due, then the level is not begun but the reload is.
        PlaceAt(g, 8, !reload);
        g.ReloadPlayer = reload;
        g.ExamScreen->ShowAfterLevel();
        EXPECT_FALSE(g.ExamScreen->StoryDialogs->IsRunning()) << reload;
        EXPECT_EQ(Opening(g), 0) << reload;
        EXPECT_FALSE(g.ExamScreen->LetterBusy) << reload;
    }
}

TEST(ExamScreen, FromTheMenuTheStoryPlaysByClicksThenTheButtonsShow)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    PlaceAt(g, 1, false);
    g.MainMenu->Show();
    g.MainMenu->Fade->SetSteady();
    g.ExamScreen->Show();
    ASSERT_TRUE(h.RunUntil([&] { return g.Transition == gsNone; }, 120));
    h.Ticks(1);
    TQVComponent* form = g.GuiEngine->FindComponent(qv::names::ExamForm);
    EXPECT_EQ(Control<TQVCustomLabel>(g, qv::names::ExamText).Caption, "You are at level 1 of year 1");
    EXPECT_EQ(Opening(g), 0) << "nothing completed yet";
    ASSERT_TRUE(g.ExamScreen->StoryDialogs->IsRunning()) << "intro.dlg";
    EXPECT_FALSE(form->Visible) << "hidden while the story runs";

    int clicks = 0;
    while (g.ExamScreen->StoryDialogs->IsRunning() && clicks < 100) {
        if (g.ExamScreen->StoryDialogs->WaitingForClick) {
            h.MoveTo(700, 550);
            h.Press();
            h.Ticks(1);
            h.Release();
            ++clicks;
            // The last press may end the story, so the form is checked only while it still runs.
            if (g.ExamScreen->StoryDialogs->IsRunning()) {
                EXPECT_FALSE(form->Visible);
            }
        }
        h.Ticks(1);
    }
    EXPECT_FALSE(g.ExamScreen->StoryDialogs->IsRunning());
    EXPECT_EQ(clicks, static_cast<int>(g.ExamScreen->StoryDialogs->DialogFile.Balloons.size()))
        << "one click per balloon";
    h.Ticks(1);
    EXPECT_TRUE(form->Visible);
}

TEST(ExamLetter, OneFullCycleByPressesThenASecondOpening)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    // Level 3 is begun, so levels 1 and 2 are finished and no letter opens by itself: letter 1
    // lies closed and unlocked for the press below.
    PlaceAt(g, 3, true, 450);
    g.ExamScreen->ShowAfterLevel();
    TCarta* letter = Letter(g, 1);
    ASSERT_NE(letter, nullptr);
    EXPECT_FALSE(letter->IsLocked());
    h.MoveTo(290, 120); // on the envelope
    h.Ticks(60);        // the press throttle counts from the letter's creation
    h.NewSounds();

    auto pressFor = [&](int ticks) {
        h.Press();
        h.Ticks(ticks);
        h.Release();
    };
    // Returns the number of ticks it took, which the timing checks compare. The condition is
    // tested before the first tick, so one that already holds gives 0; after 2000 ticks it gives
    // up and returns 2000.
    auto ticksUntil = [&](const std::function<bool()>& done) {
        int n = 0;
        while (!done() && n < 2000) {
            h.Ticks(1);
            ++n;
        }
        return n;
    };

    pressFor(1);
    EXPECT_TRUE(letter->Animating);
    EXPECT_TRUE(g.ExamScreen->LetterBusy);
    EXPECT_EQ(g.Player->OpenLetter, letter);
    EXPECT_EQ(ticksUntil([&] { return letter->Open; }), 20) << "the envelope opens in 20 ticks";
    EXPECT_FALSE(letter->Animating);
    EXPECT_TRUE(letter->PathState.Active) << "the paper flies out";
    // Open becomes true before the paper has landed. The paper is at rest only when its path is no
    // longer active.
    ticksUntil([&] { return !letter->PathState.Active; });
    EXPECT_EQ(letter->PaperScale, 1.0f);
    EXPECT_NE(letter->X, letter->HomeX) << "the paper rests out of its envelope";

    h.MoveTo(qv::Round32(letter->X + 116), qv::Round32(letter->Y + 140)); // on the paper
    // A press sooner than a second after the last one is ignored, so the test waits for the
    // letter's timer before each new press.
    ticksUntil([&] { return letter->ClickTimer >= 1.0; });
    pressFor(1);
    EXPECT_TRUE(letter->Returning);
    EXPECT_FALSE(letter->Open);
    ticksUntil([&] { return !letter->PathState.Active; });
    // Compared exactly: the return flight must end on the home position itself, so that repeated
    // openings do not shift the letter.
    EXPECT_EQ(letter->X, letter->HomeX) << "home";
    EXPECT_EQ(letter->Y, letter->HomeY);
    EXPECT_FALSE(letter->Animating);
    h.Ticks(1);
    EXPECT_TRUE(letter->Animating) << "the envelope closes on the next tick";
    // The two marks end at different times: OpenLetter is cleared when the paper is back, while
    // LetterBusy stays set until the envelope has closed.
    EXPECT_EQ(g.Player->OpenLetter, nullptr);
    EXPECT_TRUE(g.ExamScreen->LetterBusy);
    // Ten frames back at half a frame a tick, the last step going below the first frame.
    EXPECT_EQ(ticksUntil([&] { return !letter->Animating; }), 21);
    EXPECT_FALSE(letter->Returning || letter->Open || letter->WasOpened);
    EXPECT_FALSE(g.ExamScreen->LetterBusy) << "the screen is free again";
    EXPECT_EQ(Count(h.NewSounds(), qv::names::LetterSound), 3) << "out, back, closing";

    h.MoveTo(290, 120);
    ticksUntil([&] { return letter->ClickTimer >= 1.0; });
    pressFor(1);
    EXPECT_TRUE(letter->Animating) << "opens again";
    EXPECT_EQ(g.Player->OpenLetter, letter);
}

// The press throttle is one second, 60 ticks. After 1 + 40 ticks of holding, the envelope's 20
// ticks of frames are long over but the throttle is not; 25 more make 66, and the letter opens.
TEST(ExamLetter, AHeldButtonActsOnceASecondAndThePaperWaits)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    PlaceAt(g, 3, true);
    g.ExamScreen->ShowAfterLevel();
    TCarta* letter = Letter(g, 2);
    h.MoveTo(370, 120);
    h.Ticks(60);
    h.Press();
    h.Ticks(1);
    ASSERT_TRUE(letter->Animating);
    h.Ticks(40);
    EXPECT_FALSE(letter->Open) << "held over the letter, the end of its opening waits";
    EXPECT_FALSE(letter->AnimationOn) << "though the envelope's frames ran";
    h.Ticks(25);
    EXPECT_TRUE(letter->Open) << "a second after the press";
    h.Release();
}

TEST(ExamLetter, LockedLettersWearTheSealAndOnlyTheOpenOneTakesPresses)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    PlaceAt(g, 3, true);
    g.ExamScreen->ShowAfterLevel();
    h.Ticks(61);

    const TPattern seal = Letter(g, 1)->FindPattern(qv::names::Seal);
    {
        TRecording rec(g, *g.ExamScreen->SpriteEngine);
        g.ExamScreen->DrawOver();
        const auto seals = rec.Quads(seal);
        // Letters 3 to 6; the engine runs its second pass twice.
        EXPECT_EQ(seals.size(), 8u);
        // Letter 3 has its corner at (425, 10) and the seal lies (17, 85) further in, at (442,
        // 95). The exact comparison works because these are small whole numbers.
        const auto onLetter3 = std::count_if(seals.begin(), seals.end(), [](const TRecordingCanvas::Call* c) {
            return c->Points[0].X == 425 + 17 && c->Points[0].Y == 10 + 85;
        });
        EXPECT_EQ(onLetter3, 2) << "letter 3's seal at its place";
    }

    h.MoveTo(450, 120); // letter 3, locked
    h.Press();
    h.Ticks(2);
    h.Release();
    EXPECT_FALSE(g.ExamScreen->LetterBusy) << "a sealed letter ignores presses";

    h.MoveTo(290, 120);
    h.Press();
    h.Ticks(1);
    h.Release();
    ASSERT_EQ(g.Player->OpenLetter, Letter(g, 1));
    // Waits well over a second, so the refusal of letter 2 comes from the letter that is out and
    // not from the press throttle.
    h.Ticks(90);
    h.MoveTo(370, 120); // letter 2, free, but one letter is out
    h.Press();
    h.Ticks(2);
    h.Release();
    EXPECT_FALSE(Letter(g, 2)->Hovered);
    EXPECT_FALSE(Letter(g, 2)->Animating);

    h.NewSounds();
    const int32_t year = g.Player->ExamYear;
    g.btExamRightClick(nullptr, "");
    g.btExamLeftClick(nullptr, "");
    EXPECT_EQ(g.Player->ExamYear, year) << "the year arrows wait for the letter";
    EXPECT_TRUE(h.NewSounds().empty()) << "and make no sound";
}

TEST(ExamLetter, TheRestingPaperShowsYearMonthsTimeAndGrade)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    // Level 1 took 1500 - 450 s: 17 min 30 s, grade "A".
    PlaceAt(g, 2, false, 450);
    g.ExamScreen->ShowAfterLevel();
    TCarta* letter = Letter(g, 1);
    ASSERT_EQ(Opening(g), 1);
    // Open alone is not enough, since the paper may still be flying and its texts move with it.
    ASSERT_TRUE(h.RunUntil([&] { return letter->Open && !letter->PathState.Active; }, 1200));

    TRecording rec(g, *g.ExamScreen->SpriteEngine);
    g.ExamScreen->DrawOver();
    const struct {
        const char* text;
        float dx, dy;
    } texts[] = {{"1", 80, 77}, {"Jan-Feb", 97, 98}, {"Completed in ", 90, 140}, {"17min 30 sec.", 115, 160}};
    for (const auto& t : texts) {
        // Asks for at least one, not exactly one, because the sprites' second pass runs twice and
        // may draw a text twice.
        const auto found = rec.Texts(t.text);
        ASSERT_FALSE(found.empty()) << t.text;
        // The offset is added first and the sum rounded, so the text lands on whole pixels even
        // when the paper rests between them.
        EXPECT_FLOAT_EQ(found[0]->Points[0].X, static_cast<float>(qv::Round32(letter->X + t.dx))) << t.text;
        EXPECT_FLOAT_EQ(found[0]->Points[0].Y, static_cast<float>(qv::Round32(letter->Y + t.dy))) << t.text;
        EXPECT_EQ(found[0]->Colors[0], 0xFF000000u) << t.text;
    }
    EXPECT_FALSE(rec.Quads(letter->FindPattern("A")).empty()) << "grade A for 450 s left";
    EXPECT_TRUE(rec.Quads(letter->FindPattern("A+")).empty());
}

// A letter stands for level (year - 1) * 6 + its number. Letter 1 is level 7 in year 2, finished
// when the player is at level 9, and level 13 in year 3, which is still ahead. Turning the year
// changes only what the letter stands for, so its lock must be worked out from the shown year and
// not kept from its creation.
TEST(ExamLetter, BrowsingTheYearsKeepsTheLettersAndMovesTheirLocks)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    PlaceAt(g, 9, true);
    g.ExamScreen->ShowAfterLevel();
    EXPECT_EQ(g.Player->ExamYear, 2);
    TCarta* first = Letter(g, 1);
    EXPECT_FALSE(first->IsLocked());
    g.btExamRightClick(nullptr, "");
    EXPECT_EQ(g.Player->ExamYear, 3);
    EXPECT_EQ(Letter(g, 1), first) << "the same six letters";
    EXPECT_TRUE(first->IsLocked()) << "now standing for level 13";
    // Cell 13 is year 3 plus 10; that letter 1 now stands for level 13 is a coincidence.
    EXPECT_EQ(Control<TQVImageButton>(g, qv::names::ExamYear).PatternNormal, 13);
    // From year 3 the first click reaches year 4 and the second must change nothing.
    g.btExamRightClick(nullptr, "");
    g.btExamRightClick(nullptr, "");
    EXPECT_EQ(g.Player->ExamYear, 4) << "stops at year 4";
    // Three clicks lead from year 4 to year 1, and the other two must change nothing.
    for (int i = 0; i < 5; ++i) g.btExamLeftClick(nullptr, "");
    EXPECT_EQ(g.Player->ExamYear, 1) << "stops at year 1";
    EXPECT_FALSE(first->IsLocked());
}

TEST(ExamScreen, ItsButtonsReplaceTheLayoutTheyLiveIn)
{
    // Each handler frees the button that raised it; AddressSanitizer watches.
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    PlaceAt(g, 4, true);
    g.ExamScreen->ShowAfterLevel();
    h.Ticks(2);
    ASSERT_TRUE(g.GuiEngine->FindComponent(qv::names::ExamForm)->Visible);
    h.NewSounds();
    ClickOn(h, qv::names::ExamMainMenu);
    EXPECT_EQ(g.State, gsMainMenu);
    EXPECT_NO_THROW(g.GuiEngine->FindComponent(qv::names::WelcomeBack));
    EXPECT_TRUE(g.GuiEngine->FindComponent(qv::names::WelcomeBack)->Visible) << "the player has a name";
    EXPECT_EQ(Control<TQVCustomLabel>(g, qv::names::ActivePlayer).Caption, "Anna");
    EXPECT_EQ(Count(h.NewSounds(), qv::names::ClickSound), 1);
    h.Ticks(2);

    // A level not begun goes on through the calendar and is marked begun.
    PlaceAt(g, 4, false);
    g.ExamScreen->ShowAfterLevel();
    // The form is hidden while the story runs, so the story is cleared and a tick must pass before
    // the button can be clicked.
    g.ExamScreen->StoryDialogs->Clear();
    h.Ticks(2);
    ClickOn(h, qv::names::ExamContinue);
    EXPECT_EQ(g.State, gsCalendar);
    EXPECT_EQ(g.Transition, gsExam);
    EXPECT_EQ(g.Player->Level(4).Started, 1);
    EXPECT_FALSE(g.GuiEngine->FindComponent(qv::names::ExamContinue)->Visible);
    // The exam screen's fade must be over before the next part starts; it takes about 120 ticks,
    // within the 200 allowed.
    ASSERT_TRUE(h.RunUntil([&] { return g.Transition == gsNone; }, 200));

    // A level begun goes straight to the map.
    PlaceAt(g, 4, true);
    g.ExamScreen->ShowAfterLevel();
    h.Ticks(2);
    ClickOn(h, qv::names::ExamContinue);
    EXPECT_EQ(g.State, gsMap);
    EXPECT_EQ(g.Transition, gsExam);
    h.Ticks(2);
}

TEST(ExamScreen, AStoryThatCannotBePlayedStopsTheReportWithItsFile)
{
    // A program folder like the built one, with the story of level 5 missing.
    qvtest::TempDir dir;
    const std::filesystem::path built = QV_TEST_GAME_DIR;
    // Everything is linked, which leaves the built folder untouched. Dialogs cannot be linked
    // whole, as the missing file would come along, so it is made anew and its files are linked one
    // by one.
    for (const auto& e : std::filesystem::directory_iterator(built))
        if (e.path().filename() != "Dialogs") std::filesystem::create_symlink(e.path(), dir.Path() / e.path().filename());
    std::filesystem::create_directory(dir.Path() / "Dialogs");
    // At level 5 the report plays level4.dlg, so this is the one left out.
    for (const auto& e : std::filesystem::directory_iterator(built / "Dialogs"))
        if (e.path().filename() != "level4.dlg")
            std::filesystem::create_symlink(e.path(), dir.Path() / "Dialogs" / e.path().filename());

    auto options = Windowed();
    options.ProgramFolder = dir.Path();
    TGameHarness h(options);
    TGame& g = h.Game();
    PlaceAt(g, 5, false);
    // Moves the game to the map first, so that the last check can tell a refused exam screen from
    // one that was shown.
    g.Map->Show();
    try {
        g.ExamScreen->ShowAfterLevel();
        ADD_FAILURE() << "shown";
    } catch (const qv::EDataFileError& e) {
        // The game ends with it (the whole path: ProgramFilesTest).
        EXPECT_STREQ(e.what(), "Dialogs/level4.dlg: Cannot open file: it does not exist.");
    }
    EXPECT_NE(g.State, gsExam) << "no report that skips its story";
}
