// The player profiles and the file notice played through the real game:
// an erased profile stays erased however the program ends, a long name is
// cut before it is tested and made, a notice closed by anything but its OK
// comes back, and a notice that answers the player's own choice is told
// each time it is made.
#include "PlaySupport.h"
#include "shell/QuitSignal.h"

#include "game/hud/uCage.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameSettings.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVControls.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Form.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::Windowed;
using playtest::PressButton;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

using TNotice = std::array<std::string, 3>;

std::string Caption(TGame& g, const char* label) { return qv::Control<TQVCustomLabel>(*g.GuiEngine, label).Caption; }

// The notice on screen, or none.
std::optional<TNotice> NoticeShown(TGame& g)
{
    if (g.PopupForms->FormName != n::NoticeForm) return std::nullopt;
    return TNotice{Caption(g, n::NoticeProfile), Caption(g, n::NoticeLine1), Caption(g, n::NoticeLine2)};
}

// The notice seen through: settled, then its OK pressed.
void ConfirmNotice(TGameHarness& h)
{
    playtest::SettleForms(h);
    ASSERT_EQ(h.Game().PopupForms->FormName, n::NoticeForm);
    ASSERT_TRUE(PressButton(h, n::HideDialogHandler));
    ASSERT_FALSE(NoticeShown(h.Game()));
}

TGameSettings SettingsOnDisk(const TGameHarness& h)
{
    TGameSettings s;
    if (const auto data = qv::ReadFile(h.UserFolder() / "QuorvaleSave.cfg")) qv::SettingsFromBytes(*data, s);
    return s;
}

// The user folder's files as a new start is given them.
std::vector<std::pair<std::string, std::string>> Kept(const TGameHarness& h)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(h.UserFolder())) {
        if (!entry.is_regular_file() || entry.path().filename() == "quorvale.lock") continue;
        const auto bytes = qv::ReadFile(entry.path());
        if (bytes) files.emplace_back(entry.path().lexically_relative(h.UserFolder()).string(),
                                      std::string(bytes->begin(), bytes->end()));
    }
    return files;
}

// A save of Name as the game writes it, made by a game of its own.
std::string SaveOf(const std::string& name)
{
    TGameHarness h(Windowed());
    h.Game().Player->Name = name;
    EXPECT_TRUE(h.Game().Player->SaveToFile());
    const auto bytes = qv::ReadFile(h.UserFolder() / "save" / (name + ".sav"));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

enum class TEnding { MenuQuit, CloseButton, Term };

void End(TGameHarness& h, TEnding ending)
{
    switch (ending) {
    case TEnding::MenuQuit: h.Game().QuitGameYes(nullptr, ""); break;
    case TEnding::CloseButton: qv::DeliverWindowEvent(Application(), h.Form(), qv::TWindowEvent::Close); break;
    case TEnding::Term: playtest::SendQuitSignal(h, SIGTERM); break;
    }
}

// A profile erased from the player list through its confirmation; the list
// stays open.
void Erase(TGameHarness& h, const std::string& name)
{
    TGame& g = h.Game();
    ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
    playtest::SettleForms(h);
    auto& list = qv::Control<TQVListBox>(*g.GuiEngine, n::PlayerList);
    const auto row = std::find(list.Items.begin(), list.Items.end(), name);
    ASSERT_NE(row, list.Items.end()) << name;
    list.ItemIndex = static_cast<int32_t>(row - list.Items.begin());
    ASSERT_TRUE(PressButton(h, n::EraseConfirmHandler));
    playtest::SettleForms(h);
    ASSERT_TRUE(PressButton(h, n::EraseHandler));
    ASSERT_EQ(g.PopupForms->FormName, n::SelectUserForm);
}

} // namespace

// ---- an erased profile and the end of the program ----

TEST(ErasedProfiles, TheEndOfTheProgramNeverMakesAgainAProfileErasedInThisRun)
{
    const std::string anna = SaveOf("Anna");
    const std::string bob = SaveOf("Bob");
    const struct {
        const char* what;
        const char* erased;
        // Played on after the erase: the game's own saves.
        bool playedOn;
        TEnding ending;
        // Left on disk, and what the next start shows.
        bool annaKept;
        bool bobKept;
        const char* nextPlayer;
        int32_t nextHints;
    } cases[] = {
        {"the profile in play, then Quit", "Anna", false, TEnding::MenuQuit, false, true, "", 0},
        {"the profile in play, then the window's close", "Anna", false, TEnding::CloseButton, false, true, "", 0},
        {"the profile in play, then SIGTERM", "Anna", false, TEnding::Term, false, true, "", 0},
        {"the profile in play, saved again by play, then Quit", "Anna", true, TEnding::MenuQuit, true, true, "Anna", 11},
        {"another profile, then Quit", "Bob", false, TEnding::MenuQuit, true, false, "Anna", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> kept;
        {
            THarnessOptions o = Windowed("Anna");
            o.UserFiles = {{"save/Anna.sav", anna}, {"save/Bob.sav", bob}};
            TGameHarness h(o);
            TGame& g = h.Game();
            g.Player->TutorialStep = -1;
            playtest::ReadyMenu(h);
            ASSERT_EQ(g.Player->Name, "Anna");
            g.Player->Hints = 9; // progress the file does not hold
            Erase(h, c.erased);
            if (HasFatalFailure()) return;
            EXPECT_EQ(g.Player->Name, "Anna") << "the profile in play is not changed";
            EXPECT_EQ(Caption(g, n::WelcomePlayerLabel), "Anna");
            EXPECT_FALSE(fs::exists(h.UserFolder() / "save" / (std::string(c.erased) + ".sav")));
            if (c.playedOn) {
                EXPECT_TRUE(g.Player->SaveToFile());
                g.Player->Hints = 11; // and more the end must keep
            }
            End(h, c.ending);
            EXPECT_EQ(fs::exists(h.UserFolder() / "save" / "Anna.sav"), c.annaKept);
            EXPECT_EQ(fs::exists(h.UserFolder() / "save" / "Bob.sav"), c.bobKept);
            EXPECT_EQ(SettingsOnDisk(h).GetPlayerName(), c.nextPlayer);
            kept = Kept(h);
        }
        THarnessOptions again;
        again.UserFiles = kept;
        TGameHarness next(again);
        TGame& g = next.Game();
        g.Player->TutorialStep = -1;
        playtest::ReadyMenu(next);
        EXPECT_EQ(g.Player->Name, c.nextPlayer);
        if (std::string(c.nextPlayer) == "Anna") {
            EXPECT_EQ(g.Player->Hints, c.nextHints) << "the progress of play reached the file";
        } else {
            EXPECT_EQ(g.PopupForms->FormName, n::SelectUserForm) << "the next start asks who plays";
        }
    }
}

// ---- a name longer than the file name takes ----

TEST(LongNames, ANameIsCutToTwentyCharactersBeforeItIsTestedMadeAndNamed)
{
    // Typing stops after eight characters at the end; Home lets more in before them.
    const std::string twentyFour = "QRSTUVWXIJKLMNOPABCDEFGH";
    const std::string cut = twentyFour.substr(0, 20);
    const struct {
        const char* what;
        std::vector<std::string> typed; // runs typed, each after Home
        bool fileThere;                 // a save of the cut name exists
        std::string form;               // shown after OK
        std::string inPlay;
    } cases[] = {
        {"24 characters, a new name", {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX"}, false, "", cut},
        {"24 characters, the cut name a profile", {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX"}, true, n::NameExistsForm, "Zed"},
        {"21 characters", {"ABCDEFGH", "IJKLMNOP", "QRSTU"}, false, "", "QRSTUIJKLMNOPABCDEFG"},
        {"20 characters, kept whole", {"ABCDEFGH", "IJKLMNOP", "QRST"}, false, "", "QRSTIJKLMNOPABCDEFGH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        THarnessOptions o = Windowed("Zed");
        const std::string there = "a profile of its own";
        if (c.fileThere) o.UserFiles = {{"save/" + cut + ".sav", there}};
        TGameHarness h(o);
        TGame& g = h.Game();
        g.Player->TutorialStep = -1;
        ASSERT_TRUE(g.Player->SaveToFile());
        playtest::ReadyMenu(h);
        ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
        playtest::SettleForms(h);
        ASSERT_TRUE(PressButton(h, n::NewPlayerHandler));
        playtest::SettleForms(h);
        for (const std::string& run : c.typed) {
            h.KeyDown(36);
            h.KeyUp(36);
            h.Type(run);
        }
        ASSERT_GT(qv::Control<TQVCustomEdit>(*g.GuiEngine, n::PlayerNameEdit).Text.size(), 8u);
        ASSERT_TRUE(PressButton(h, n::YourNameOkHandler));
        EXPECT_EQ(g.PopupForms->FormName, c.form);
        EXPECT_EQ(g.Player->Name, c.inPlay);
        EXPECT_EQ(Caption(g, n::WelcomePlayerLabel), c.inPlay);
        EXPECT_EQ(SettingsOnDisk(h).GetPlayerName(), c.inPlay);
        if (c.fileThere) {
            EXPECT_EQ(Caption(g, n::NameExistsLabel), cut);
            const auto bytes = qv::ReadFile(h.UserFolder() / "save" / (cut + ".sav"));
            ASSERT_TRUE(bytes);
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), there) << "the profile there is not written over";
        } else {
            EXPECT_TRUE(fs::is_regular_file(h.UserFolder() / "save" / (c.inPlay + ".sav")));
        }
        size_t saves = 0;
        for (const auto& e : fs::directory_iterator(h.UserFolder() / "save")) saves += e.path().extension() == ".sav";
        EXPECT_EQ(saves, 2u) << "Zed's and one of the cut name";
    }
}

// ---- a notice closed by anything but its OK ----

namespace {

class RoomNotice : public playtest::TRoomGame {
protected:
    // The first room of level 1 with its layout and two hints, a save of Bob
    // that fails waiting to be told.
    void EnterWithAFailedSave()
    {
        H.reset();
        StartGame();
        P().LoadLevelRooms();
        P().LevelFramework->SetCurrent(1);
        P().Hints = 2;
        G().Cage->ResetFairies();
        G().SpriteEngine->FreeDeadSprites();
        G().CurrentRoom()->SpriteEngine->InstallMessageHook();
        playtest::InARoom(*H);
        qv::SetWriteFault([](const fs::path& p) { return p.filename() == "Bob.sav" ? ENOSPC : 0; });
        EXPECT_FALSE(P().SaveToFile());
        qv::SetWriteFault(nullptr);
    }
    void ReleaseAFairy()
    {
        H->MoveTo(750, 90);
        H->Press();
        H->Ticks(1);
        H->Release();
        ASSERT_EQ(G().Cage->Fairies.front()->Mode, 1);
    }
    // Every object in the room out of the fairy's reach, as when all are in flight.
    void ObjectsOutOfReach(bool out)
    {
        for (TLevelObjects* o : Room().Objects()) o->Picked = out;
    }
    const TNotice Told{"Bob", "could not be saved:", "the disk is full."};
};

} // namespace

TEST_F(RoomNotice, ANoticeAFairyClosesComesBackAndStaysUntilItsOk)
{
    const struct {
        const char* what;
        bool fairyWaits; // at the end of its first leg, closing forms each tick
    } cases[] = {
        {"a fairy heading for its object", false},
        {"a fairy waiting for an object", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterWithAFailedSave();
        ASSERT_EQ(TicksUntil([&] { return NoticeShown(G()).has_value(); }, 5), 1);
        if (c.fairyWaits) ObjectsOutOfReach(true);
        ReleaseAFairy();
        if (HasFatalFailure()) return;
        TFadinha* fairy = G().Cage->Fairies.front();
        ASSERT_GT(TicksUntil([&] { return !NoticeShown(G()); }, 60), 0) << "the fairy closes it";
        H->NewSounds();
        if (c.fairyWaits) {
            H->FastTicks(120);
            EXPECT_EQ(fairy->Mode, 1);
            EXPECT_FALSE(NoticeShown(G())) << "it waits while the fairy would close it";
            EXPECT_EQ(playtest::Count(H->NewSounds(), "pop_up_message.ogg"), 0) << "and does not open and close each tick";
            ObjectsOutOfReach(false);
        }
        ASSERT_GT(TicksUntil([&] { return NoticeShown(G()).has_value(); }, 30), 0) << "it comes back";
        EXPECT_EQ(*NoticeShown(G()), Told);
        EXPECT_EQ(fairy->Mode, 2);
        H->Ticks(40); // opened, the fairy on its way
        H->SaveFrame(std::string("room-notice-back-") + (c.fairyWaits ? "after-the-wait" : "at-once"));
        H->FastTicks(400); // the fairy gone
        EXPECT_EQ(G().FlyingFairies, 0);
        EXPECT_EQ(*NoticeShown(G()), Told) << "it stays until its OK";
        ConfirmNotice(*H);
        if (HasFatalFailure()) return;
        H->FastTicks(120);
        EXPECT_FALSE(NoticeShown(G())) << "seen through, it is told";
        EXPECT_FALSE(G().Notices.Pending());
    }
}

// ---- notices that answer the player's own choice ----

TEST(ChoiceNotices, EachChoiceThatIsRefusedOrFailsIsToldEachTime)
{
    const struct {
        const char* what;
        THarnessOptions options;
        std::function<void(TGameHarness&)> prepare;
        std::function<void(TGameHarness&)> choose; // from the form the menu opens
        std::string then;                          // the form the menu opens again
        TNotice told;
    } cases[] = {
        {"the refused profile chosen from the list again",
         [] {
             THarnessOptions o = Windowed("Bob");
             o.UserFiles = {{"save/Bob.sav", "damaged"}, {"save/Ann.sav", "x"}};
             return o;
         }(),
         [](TGameHarness& h) { ConfirmNotice(h); }, // the refusal at the start
         [](TGameHarness& h) {
             auto& list = qv::Control<TQVListBox>(*h.Game().GuiEngine, n::PlayerList);
             ASSERT_EQ(list.Items, (std::vector<std::string>{"Ann", "Bob", ""}));
             list.ItemIndex = 1;
             ASSERT_TRUE(PressButton(h, n::SelectPlayerOkHandler));
         },
         n::SelectUserForm, TNotice{"Bob", "is damaged and was not loaded;", "the file is kept."}},
        {"a first name whose file cannot be written made again", Windowed(),
         [](TGameHarness& h) {
             std::ofstream(h.UserFolder() / "save.tmp") << "x";
             fs::remove_all(h.UserFolder() / "save");
             fs::rename(h.UserFolder() / "save.tmp", h.UserFolder() / "save");
             qv::ForgetFolderListings();
         },
         [](TGameHarness& h) {
             h.Type("Kim");
             ASSERT_TRUE(PressButton(h, n::YourNameOkHandler));
         },
         n::NewPlayerForm, TNotice{"Kim", "could not be saved:", "its file cannot be reached."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TGameHarness h(c.options);
        TGame& g = h.Game();
        g.Player->TutorialStep = -1;
        playtest::ReadyMenu(h);
        c.prepare(h);
        if (HasFatalFailure()) return;
        for (int time = 1; time <= 3; ++time) {
            SCOPED_TRACE(time);
            ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == c.then && !g.PopupForms->Opening; }, 120))
                << g.PopupForms->FormName;
            c.choose(h);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(h.RunUntil([&] { return NoticeShown(g) || g.PopupForms->FormName == c.then; }, 120));
            ASSERT_TRUE(NoticeShown(g)) << "the answer is told, not the form opened again";
            EXPECT_EQ(*NoticeShown(g), c.told);
            ConfirmNotice(h);
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(g.Player->Name, "");
    }
}
