// Every save the game writes is one its start-up reads back: random play of
// the game's own operations, saved and read after each; the level that ended
// past its time, loaded at the next start; the bounds the game keeps where
// times grow.
#include "LogLines.h"
#include "PlaySupport.h"

#include "game/hud/uCage.h"
#include "game/hud/uGargula.h"
#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/LevelFile.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/uCarta.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMap.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/GameText.h"
#include "game/shell/HandlerNames.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::TLogLines;
using playtest::PressButton;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

// The save of the profile in play, written now and read back as the game
// reads it at start-up (TPlayer::LoadFromFile with its rooms' check):
// accepted, nothing to mend, and equal to the progress in play.
::testing::AssertionResult ReadsBack(TGame& g, TPlayer& reader, const TLogLines& log)
{
    TPlayer& p = *g.Player;
    if (p.Name.empty()) return ::testing::AssertionSuccess();
    if (!p.SaveToFile()) return ::testing::AssertionFailure() << "not saved: " << log.Last("not saved");
    const auto bytes = qv::ReadFile(*qv::SaveFilePath(p.Name));
    if (!bytes) return ::testing::AssertionFailure() << "no file";
    std::vector<std::string> mended;
    TSaveRecord read;
    try {
        read = qv::SaveFromBytes(*bytes, &mended);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "refused: " << e.what();
    }
    if (!mended.empty()) return ::testing::AssertionFailure() << "needs mending: " << mended.front();
    if (!(read == p.ToSaveRecord())) return ::testing::AssertionFailure() << "reads back as another progress";
    reader.Name = p.Name;
    if (!reader.LoadFromFile())
        return ::testing::AssertionFailure() << "the start-up reader refuses it: " << log.Last("refused");
    TSaveRecord again = reader.ToSaveRecord();
    again.RoomCount = read.RoomCount; // the reader builds no rooms
    if (!(again == read)) return ::testing::AssertionFailure() << "the start-up reader reads another progress";
    try {
        qv::HighScoresFromBytes(*qv::ReadFile(qv::HighScoreFilePath()));
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "best times refused: " << e.what();
    }
    return ::testing::AssertionSuccess();
}

// The user folder's files, to start the game again on them.
std::vector<std::pair<std::string, std::string>> UserFiles(const fs::path& user)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(user))
        if (e.is_regular_file()) {
            const auto data = qv::ReadFile(e.path());
            files.emplace_back(fs::relative(e.path(), user).string(), std::string(data->begin(), data->end()));
        }
    return files;
}

bool Open(TGame& g, const char* form) { return g.PopupForms->FormName == form && !g.PopupForms->Opening; }

// The idle objects of the room the player is in: the listed ones still to
// find, or the matches.
std::vector<TLevelObjects*> Idle(TGame& g, bool matches)
{
    std::vector<TLevelObjects*> found;
    TLevel* room = g.CurrentRoom();
    if (!room || !room->Progress()) return found;
    for (TLevelObjects* o : room->Objects()) {
        if (o->State != losIdle || o->IsDead || o->Picked) continue;
        if (matches) {
            if (o->DisplayName == n::MatchName) found.push_back(o);
            continue;
        }
        for (const TRoomObjectProgress& k : room->Progress()->Objects)
            if (k.Name == o->DisplayName && k.Found < k.Count) {
                found.push_back(o);
                break;
            }
    }
    return found;
}

class SavePlay : public ::testing::Test {
protected:
    void Start(THarnessOptions o)
    {
        H = std::make_unique<TGameHarness>(o);
        ASSERT_TRUE(H->Started()) << H->Form().StartupError;
        if (!Reader) Reader = std::make_unique<TPlayer>(nullptr, nullptr);
        // The debug keys that change hints and time.
        H->Type("*wizop*");
        ASSERT_TRUE(G().DebugMode);
    }
    TGame& G() { return H->Game(); }
    int Pick(int n) { return static_cast<int>(Rng() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // Ticks until no screen change runs.
    void Settle() { ASSERT_TRUE(H->RunUntil([&] { return G().Transition == gsNone; }, 600, false)); }

    // A form is open and its button pressed, as the player would.
    void Press(const char* handler)
    {
        playtest::SettleForms(*H);
        ASSERT_TRUE(PressButton(*H, handler)) << handler;
    }

    // On from the exam screen through its buttons' handlers (its story and
    // the calendar are only shown): to the map of the level, or the menu.
    void ExamToMap();
    void ExamToMenu();
    void InRoom();
    void OnMap();
    void InMinigame(TMinigameFrameWork& mg, bool listEmpty);
    void ChangePlayer();
    void StartAgain();

    std::mt19937 Rng{20240611};
    TLogLines Log;
    std::unique_ptr<TGameHarness> H;
    std::unique_ptr<TPlayer> Reader;
    std::vector<std::string> Profiles{"Bob"};
    std::string Step;
    // A match was picked whose 240 s would take its level's limit past the
    // bound: after a time over, the level's matches were free again.
    bool Capped = false;
};

void SavePlay::ExamToMap()
{
    TGame& g = G();
    Settle();
    ASSERT_EQ(g.State, gsExam);
    g.examContinueClick(nullptr, "");
    if (g.State == gsCalendar) {
        // What the calendar's press does once it is ready.
        Settle();
        g.EnterLevel();
    }
    Settle();
    ASSERT_EQ(g.State, gsMap);
}

void SavePlay::ExamToMenu()
{
    TGame& g = G();
    Settle();
    ASSERT_EQ(g.State, gsExam);
    g.examMainMenuClick(nullptr, "");
    ASSERT_TRUE(H->RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 300, false));
}

void SavePlay::InRoom()
{
    TGame& g = G();
    TPlayer& p = *g.Player;
    if (Open(g, n::TimeOverForm)) {
        Step = "the time over's restart";
        Press(n::TimeOverOkHandler);
        ExamToMap();
        return;
    }
    if (Open(g, n::AllObjectsFoundForm)) {
        // A penalty may land under the form.
        if (g.Gargoyle->State == 0 && Chance(40)) {
            Step = "a penalty under the all-found form";
            // Now and then with less than the penalty left.
            for (int i = 0; i < 40 && Chance(50) && p.TimeLeft > 80.0f; ++i) H->Type("-");
            g.Gargoyle->Attack();
            H->FastTicks(320);
            return;
        }
        Step = "the all-found form";
        Press(n::AllObjectsFoundHandler);
        return;
    }
    if (Open(g, n::GargoyleForm)) {
        Step = "the gargoyle sent";
        Press(n::GargoyleOkHandler);
        return;
    }
    if (g.StoryDialogs->IsRunning()) {
        Step = "a tip read";
        ASSERT_TRUE(playtest::ReadStory(*H, [&] { return g.StoryDialogs->IsRunning(); }, 400, 300));
        return;
    }
    if (g.PopupForms->IsBusy()) {
        Step = "a form opening";
        H->FastTicks(10);
        return;
    }
    const int op = Pick(100);
    if (op < 25) {
        Step = "everything left found";
        for (TLevelObjects* o : Idle(g, false)) o->OnMouseDown();
        H->FastTicks(Pick(300));
    } else if (op < 38) {
        Step = "one object found";
        const auto left = Idle(g, false);
        if (!left.empty()) left[static_cast<size_t>(Pick(static_cast<int>(left.size())))]->OnMouseDown();
        H->FastTicks(Pick(240));
    } else if (op < 53) {
        Step = "the room's matches picked";
        const int32_t level = p.CurrentLevel;
        for (TLevelObjects* match : Idle(g, true)) {
            // Its landing is held to the bound (see Capped).
            Capped = Capped || (match->Level->Remaining() > 0 &&
                                p.GetTimeLimit(level) + qv::MatchSeconds > p.MaxTimeLimit(level));
            match->OnMouseDown();
        }
        H->FastTicks(Pick(150));
    } else if (op < 62) {
        Step = "a penalty at any moment";
        if (g.Gargoyle->State == 0) g.Gargoyle->Attack();
        H->FastTicks(Pick(400));
    } else if (op < 66) {
        Step = "the gargoyle's form, objects moving under it";
        if (g.Gargoyle->State == 0) {
            qv::SetEnabled(*g.GuiEngine, n::GargoyleOk, true);
            g.PopupForms->ShowForm(n::GargoyleForm);
            H->FastTicks(Pick(200));
        }
    } else if (op < 71) {
        Step = "a hint";
        // As the cage's click: the first fairy, while it is in the cage.
        if (!g.Cage->Fairies.empty() && g.Cage->Fairies.front()->Mode == 0) g.Cage->Fairies.front()->Release();
        H->FastTicks(Pick(300));
    } else if (op < 74) {
        Step = "time running";
        H->FastTicks(1 + Pick(900));
    } else if (op < 80) {
        Step = "time taken away";
        // Down to the last seconds, or past them.
        const float down = Chance(50) ? 80.0f : 0.0f;
        for (int i = 0; i < 40 && p.TimeLeft > down; ++i) H->Type("-");
        H->FastTicks(Pick(120));
    } else if (op < 83) {
        Step = "time given";
        H->Type("+");
    } else if (op < 86) {
        Step = "ten hints";
        H->Type("f");
    } else if (op < 90) {
        Step = "a tip due";
        g.TipTimer = 15.0;
        H->FastTicks(1);
    } else {
        Step = "Esc to the map";
        H->KeyDown(27);
        H->KeyUp(27);
        H->FastTicks(1);
    }
}

void SavePlay::OnMap()
{
    TGame& g = G();
    if (Open(g, n::PeriodCompletedForm)) {
        Step = "the level completed";
        Press(n::PeriodCompletedOkHandler);
        return;
    }
    if (g.PopupForms->IsBusy()) {
        Step = "a form on the map";
        H->FastTicks(10);
        return;
    }
    const int op = Pick(100);
    if (op < 8) {
        Step = "back to the menu";
        if (PressButton(*H, n::BackToMenuHandler) && g.State == gsExam) ExamToMenu();
        return;
    }
    if (op < 12) {
        Step = "time taken away on the map";
        H->Type("-");
        return;
    }
    std::vector<int32_t> open;
    for (int32_t slot = 1; slot <= 4; ++slot)
        if (TLevel* room = g.Player->LevelFramework->Room(slot); room && room->Remaining() > 0) open.push_back(slot);
    if (open.empty()) {
        H->FastTicks(2);
        return;
    }
    Step = "a room entered";
    playtest::EnterRoom(*H, open[static_cast<size_t>(Pick(static_cast<int>(open.size())))]);
}

void SavePlay::InMinigame(TMinigameFrameWork& mg, bool listEmpty)
{
    TGame& g = G();
    if (Open(g, n::MinigameCompletedForm) || Open(g, n::MinigameTimeOverForm)) {
        Step = "the mini-game's form";
        Press(n::MinigameOkHandler);
        return;
    }
    if (mg.StoryDialogs->IsRunning()) {
        Step = "the mini-game's story";
        ASSERT_TRUE(playtest::ReadStory(*H, [&] { return mg.StoryDialogs->IsRunning(); }, 400, 200));
        return;
    }
    if (g.PopupForms->IsBusy() || mg.Completed || listEmpty) {
        Step = "the mini-game ending";
        H->FastTicks(30);
        return;
    }
    // Played to its end with any time left, or out of time: the reward rule
    // sets the hints by what is left.
    Step = "the mini-game played";
    mg.SecondsLeft = Chance(20) ? 0.0 : Pick(600);
    if (mg.SecondsLeft > 0.0) {
        if (g.State == gsMinigame1)
            g.Minigame1->WordList.clear();
        else
            g.Minigame2->Recipe.clear();
    }
    H->FastTicks(1);
}

void SavePlay::ChangePlayer()
{
    TGame& g = G();
    Step = "the player changed";
    ASSERT_TRUE(H->RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 300, false));
    Press(n::ChangePlayerHandler);
    if (Profiles.size() < 3 && Chance(40)) {
        const std::string name = Profiles.size() == 1 ? "Ann" : "Cy";
        Press(n::NewPlayerHandler);
        H->Type(name);
        Press(n::YourNameOkHandler);
        ASSERT_EQ(g.Player->Name, name);
        Profiles.push_back(name);
    } else {
        std::string other = Profiles[static_cast<size_t>(Pick(static_cast<int>(Profiles.size())))];
        auto& list = dynamic_cast<TQVListBox&>(*g.GuiEngine->FindComponent(n::PlayerList));
        const auto at = std::find(list.Items.begin(), list.Items.end(), other);
        ASSERT_NE(at, list.Items.end()) << other;
        playtest::PressRow(*H, n::PlayerList, static_cast<int32_t>(at - list.Items.begin()));
        Press(n::SelectPlayerOkHandler);
        ASSERT_EQ(g.Player->Name, other) << "the profile is read back and chosen";
    }
    ASSERT_TRUE(H->RunUntil([&] { return !g.PopupForms->IsBusy(); }, 120, false));
}

void SavePlay::StartAgain()
{
    Step = "a new start";
    const std::string name = G().Player->Name;
    THarnessOptions o;
    o.UserFiles = UserFiles(H->UserFolder());
    H.reset();
    Start(o);
    ASSERT_FALSE(HasFatalFailure());
    playtest::ReadyMenu(*H);
    EXPECT_EQ(G().Player->Name, name) << "the profile is loaded at start-up";
    EXPECT_TRUE(G().Player->SaveLoaded);
}

} // namespace

TEST_F(SavePlay, EverySaveOfRandomPlayIsReadBackAsWrittenByTheStartUpReader)
{
    Start(gametest::Windowed("Bob"));
    ASSERT_FALSE(HasFatalFailure());
    TGame& start = G();
    ASSERT_TRUE(start.Player->SaveToFile());
    playtest::ReadyMenu(*H);
    ASSERT_TRUE(PressButton(*H, n::PlayHandler));
    ExamToMap();
    ASSERT_FALSE(HasFatalFailure());

    std::map<std::string, int> seen;
    std::deque<std::string> trail; // the last steps, for a failure's message
    int restarts = 0;
    int step = 0;
    int32_t reached = 1;
    bool pastItsTime = false, limitAtItsBound = false;
    for (; step < 4000 && reached < 13; ++step) {
        TGame& g = G();
        if (g.Transition != gsNone) {
            Step = "a screen change";
            Settle();
        } else if (g.State == gsRoom) {
            InRoom();
        } else if (g.State == gsMap) {
            OnMap();
        } else if (g.State == gsMinigame1) {
            InMinigame(*g.Minigame1, g.Minigame1->WordList.empty());
        } else if (g.State == gsMinigame2) {
            InMinigame(*g.Minigame2, g.Minigame2->Recipe.empty());
        } else if (g.State == gsExam) {
            Step = "on from the exam screen";
            if (Chance(15))
                ExamToMenu();
            else
                ExamToMap();
        } else if (g.State == gsMainMenu) {
            if (Chance(30) && restarts < 3) {
                ++restarts;
                StartAgain();
            } else if (Chance(50)) {
                ChangePlayer();
            } else {
                Step = "play";
                ASSERT_TRUE(H->RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 300, false));
                Press(n::PlayHandler);
            }
        } else {
            Step = "waiting";
            H->FastTicks(10);
        }
        ASSERT_FALSE(HasFatalFailure()) << Step << " at step " << step;
        ++seen[Step];
        trail.push_back(Step + " (hints " + std::to_string(G().Player->Hints) + ", fairies " +
                        std::to_string(G().Cage->Fairies.size()) + ", flying " + std::to_string(G().FlyingFairies) +
                        ", state " + std::to_string(G().State) + ")");
        if (trail.size() > 12) trail.pop_front();
        const ::testing::AssertionResult back = ReadsBack(G(), *Reader, Log);
        ASSERT_TRUE(back) << Step << " at step " << step << ", level " << G().Player->CurrentLevel << ", after:\n"
                          << [&] {
                                 std::string t;
                                 for (const std::string& l : trail) t += "  " + l + "\n";
                                 return t;
                             }();
        ASSERT_FALSE(G().Notices.Pending()) << "told about a file after " << Step;
        const TPlayer& p = *G().Player;
        reached = std::max(reached, p.CurrentLevel);
        for (int32_t level = 1; level < std::min(p.CurrentLevel, n::LevelCount + 1); ++level)
            pastItsTime = pastItsTime || p.Levels[static_cast<size_t>(level - 1)].TimeLeftAtEnd < 0;
        for (int32_t level = 1; level <= n::LevelCount; ++level)
            limitAtItsBound = limitAtItsBound || p.GetTimeLimit(level) == p.MaxTimeLimit(level);
    }
    EXPECT_GE(reached, 13) << "after " << step << " steps";
    // What the run is for: the seed plays these.
    EXPECT_TRUE(pastItsTime) << "no level ended past its time";
    EXPECT_TRUE(limitAtItsBound) << "no limit raised as far as its matches go";
    EXPECT_TRUE(Capped) << "no match beyond what its level's matches give";
    EXPECT_GE(seen["the time over's restart"], 2);
    EXPECT_GE(seen["the player changed"], 2);
    EXPECT_GE(seen["the mini-game's form"], 3);
    EXPECT_EQ(Log.Last("refused"), "");
}

namespace {

// A game of "Bob" on the map of its level, past the exam screen.
class LevelPlay : public SavePlay {
protected:
    void SetUp() override
    {
        Start(gametest::Windowed("Bob"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(G().Player->SaveToFile());
        playtest::ReadyMenu(*H);
        ASSERT_TRUE(PressButton(*H, n::PlayHandler));
        ExamToMap();
    }
    TPlayer& P() { return *G().Player; }

    // The room of the slot entered from the map and every object of its list
    // pressed; true once they have all landed.
    bool FindAllIn(int32_t slot)
    {
        playtest::EnterRoom(*H, slot);
        if (HasFatalFailure()) return false;
        for (TLevelObjects* o : Idle(G(), false)) o->OnMouseDown();
        return H->RunUntil([&] { return G().CurrentRoom()->Remaining() == 0 && G().FlyingObjects.empty(); }, 600,
                           false);
    }
    void BackToTheMap()
    {
        ASSERT_TRUE(H->RunUntil([&] { return Open(G(), n::AllObjectsFoundForm); }, 300, false));
        Press(n::AllObjectsFoundHandler);
        ASSERT_EQ(G().State, gsMap);
    }
};

TCarta* Letter(TGame& g, int32_t number)
{
    for (TSprite* s : g.ExamScreen->SpriteEngine->List())
        if (auto* c = dynamic_cast<TCarta*>(s); c && !c->IsDead && c->Number == number) return c;
    return nullptr;
}

} // namespace

// A level cleared with less left than the penalty, the gargoyle's water
// landing under the all-found form: the level ends past its time, and the
// next start loads the profile as it was saved.
TEST_F(LevelPlay, ALevelClearedUnderAPenaltyEndsPastItsTimeAndLoadsAtTheNextStart)
{
    const int32_t rooms = P().LevelFramework->RoomCount();
    for (int32_t slot = 2; slot <= rooms; ++slot) {
        ASSERT_TRUE(FindAllIn(slot)) << slot;
        BackToTheMap();
    }
    // Sixty seconds left when the last room's objects are pressed.
    P().TimeLeft = 60.0f;
    ASSERT_TRUE(FindAllIn(1));
    TGame& g = G();
    g.Gargoyle->Attack();
    ASSERT_TRUE(H->RunUntil([&] { return Open(g, n::AllObjectsFoundForm); }, 300, false));
    EXPECT_GT(P().TimeLeft, 0.0f) << "the form came first";
    ASSERT_TRUE(H->RunUntil([&] { return g.Gargoyle->State == 0; }, 400, false));
    EXPECT_LT(P().TimeLeft, -25.0f) << "the penalty landed under the form";
    Press(n::AllObjectsFoundHandler);
    ASSERT_TRUE(H->RunUntil([&] { return Open(g, n::PeriodCompletedForm); }, 300, false));
    const float past = P().TimeLeft;
    Press(n::PeriodCompletedOkHandler);
    ASSERT_EQ(P().CurrentLevel, 2);
    const int32_t left = P().Levels[0].TimeLeftAtEnd;
    EXPECT_EQ(left, qv::Round32(past));

    // The next start.
    THarnessOptions o;
    o.UserFiles = UserFiles(H->UserFolder());
    H.reset();
    Start(o);
    ASSERT_FALSE(HasFatalFailure());
    TGame& again = G();
    EXPECT_EQ(again.Player->Name, "Bob");
    EXPECT_TRUE(again.Player->SaveLoaded);
    EXPECT_EQ(again.Settings.GetPlayerName(), "Bob") << "the settings keep the profile";
    EXPECT_EQ(again.Player->CurrentLevel, 2);
    EXPECT_EQ(again.Player->Levels[0].TimeLeftAtEnd, left);
    EXPECT_FALSE(again.Notices.Pending());
    EXPECT_EQ(Log.Last("refused"), "");

    // Its letter: the time used is the limit and what went past it, graded "c".
    playtest::ReadyMenu(*H);
    ASSERT_TRUE(PressButton(*H, n::PlayHandler));
    ASSERT_TRUE(H->RunUntil([&] { return again.State == gsExam && again.Transition == gsNone; }, 300, false));
    TCarta* letter = Letter(again, 1);
    ASSERT_NE(letter, nullptr);
    if (!letter->Animating && !letter->Open) letter->ZoomIn();
    ASSERT_TRUE(H->RunUntil([&] { return letter->Open && !letter->PathState.Active; }, 1200));
    H->Ticks(1);
    H->SaveFrame("exam-letter-past-its-time");
    const int32_t used = qv::Round32(again.Player->GetTimeLimit(1)) - left;
    EXPECT_GT(used, 1500);
    EXPECT_EQ(qv::FormatMinSec(used), std::to_string(used / 60) + "min " + std::to_string(used % 60) + " sec.");
    EXPECT_STREQ(qv::GradeImage(left), "c");
}

// However often the level is played again and its matches picked, its limit
// grows only by the matches its rooms hold, and a match never takes time away.
TEST_F(LevelPlay, MatchesRaiseALevelsTimeOnlyAsFarAsItsRoomsMatchesGo)
{
    int32_t matches = 0;
    for (const int8_t room : n::LevelRooms[0])
        if (room != n::NoRoom)
            for (const TLevelFileRecord& r : qv::LoadLevelFile(qv::DataPath(qv::LevelFileName(n::RoomIds[room]))))
                matches += PrettyName(r.Name) == n::MatchName;
    ASSERT_GE(matches, 2);
    const float most = 1500.0f + 240.0f * static_cast<float>(matches);
    EXPECT_EQ(P().MaxTimeLimit(1), most);
    EXPECT_EQ(P().MaxTimeLimit(25), 0.0f);

    // What the landing does to the time left as it was the tick before.
    enum TLeft { Raised, ToTheBound, Kept };
    const struct {
        const char* what;
        float limit, left;
        float limitAfter;
        TLeft leftAfter;
    } cases[] = {
        {"far from the bound", 1500.0f, 1000.0f, 1740.0f, Raised},
        {"up to the bound", most - 100.0f, most - 200.0f, most, ToTheBound},
        {"at the bound", most, 10.0f, most, Raised},
        {"time given past the bound", most, most + 500.0f, most, Kept},
    };
    playtest::EnterRoom(*H, 1);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Picked again, as after a time over or a sixth match.
        G().CurrentRoom()->Progress()->UsedMatches.fill("");
        P().LoadLevelRooms();
        G().CurrentRoom()->SpriteEngine->InstallMessageHook();
        const auto idle = Idle(G(), true);
        ASSERT_FALSE(idle.empty());
        P().TimeLimits[0] = c.limit;
        P().TimeLeft = c.left;
        idle.front()->OnMouseDown();
        float before = P().TimeLeft;
        ASSERT_TRUE(H->RunUntil([&] {
            if (!G().FlyingObjects.empty()) before = P().TimeLeft;
            return G().FlyingObjects.empty();
        }, 200, false));
        EXPECT_EQ(P().TimeLimits[0], c.limitAfter);
        const float landed = c.leftAfter == Raised ? before + 240.0f : c.leftAfter == ToTheBound ? most : before;
        // The landing's tick runs its clock after it.
        EXPECT_NEAR(P().TimeLeft, landed - 1.0f / 60.0f, 0.01);
        EXPECT_TRUE(ReadsBack(G(), *Reader, Log));
    }
}

// The clock, the gargoyle and a level's end keep the times within what the
// start-up reader takes.
TEST_F(LevelPlay, TheClockThePenaltyAndALevelsResultStayWithinWhatTheReaderTakes)
{
    playtest::EnterRoom(*H, 1);
    ASSERT_FALSE(HasFatalFailure());
    TGame& g = G();
    // The penalty lands under a form, which stops the clock.
    P().TotalTime = qv::MaxPlayTime - 10.0f;
    g.Gargoyle->Attack();
    g.PopupForms->ShowForm(n::AllObjectsFoundForm);
    ASSERT_TRUE(H->RunUntil([&] { return g.Gargoyle->State == 0; }, 400, false));
    EXPECT_EQ(P().TotalTime, qv::MaxPlayTime) << "the penalty's 90 s stop at the longest game";
    EXPECT_TRUE(ReadsBack(g, *Reader, Log));
    Press(n::AllObjectsFoundHandler);
    H->FastTicks(60);
    EXPECT_EQ(P().TotalTime, qv::MaxPlayTime) << "and so does the clock";

    const struct {
        float limit, left;
        int32_t stored;
    } cases[] = {
        {1500.0f, 530.5f, 530},     {1500.0f, -31.6f, -32},     {1500.0f, -5000.0f, -1500},
        {1500.0f, 99999.0f, 1500},  {2700.0f, -5000.0f, -2700}, {900.0f, -2000.0f, -1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        P().CurrentLevel = 1;
        P().TimeLimits[0] = c.limit;
        P().TimeLeft = c.left;
        P().CompleteLevel();
        EXPECT_EQ(P().Levels[0].TimeLeftAtEnd, c.stored);
        EXPECT_TRUE(ReadsBack(g, *Reader, Log));
    }
}
