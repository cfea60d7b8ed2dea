// However the program is asked to end - the window's close button, the
// desktop's SIGTERM or SIGINT, the menu's Quit - the room's progress is
// saved and the next start has it.
#include "GameHarness.h"
#include "PlaySupport.h"
#include "shell/QuitSignal.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/hud/uCage.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Form.h"

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <functional>
#include <vector>

using gametest::TGameHarness;

namespace {

namespace fs = std::filesystem;

// Listed objects of a room found in full (a kind found only in part starts
// again when the rooms are rebuilt).
int32_t FoundIn(const TRoomProgress& room)
{
    int32_t found = 0;
    for (const TRoomObjectProgress& o : room.Objects) found += o.Count > 0 && o.Found == o.Count ? 1 : 0;
    return found;
}

// The first room of level 1, two of its listed objects found by presses and landed.
void FindTwo(TGameHarness& h)
{
    TGame& g = h.Game();
    TPlayer& p = *g.Player;
    p.TutorialStep = -1;
    p.LoadLevelRooms();
    p.LevelFramework->SetCurrent(1);
    g.SpriteEngine->FreeDeadSprites();
    g.CurrentRoom()->SpriteEngine->InstallMessageHook();
    g.SetState(gsRoom);
    g.SetTransition(gsNone);
    TLevel& room = *g.CurrentRoom();
    // The two kinds with the fewest instances, every instance pressed.
    std::vector<const TRoomObjectProgress*> kinds;
    for (const TRoomObjectProgress& k : room.Progress()->Objects)
        if (k.Count > 0) kinds.push_back(&k);
    std::sort(kinds.begin(), kinds.end(), [](auto* a, auto* b) { return a->Count < b->Count; });
    ASSERT_GE(kinds.size(), 2u);
    for (const TRoomObjectProgress* kind : {kinds[0], kinds[1]})
        for (TLevelObjects* o : room.Objects()) {
            if (o->State != losIdle || o->IsDead || o->DisplayName != kind->Name) continue;
            const auto at = playtest::PointOn(*o);
            ASSERT_TRUE(at);
            playtest::HeldPress(h, at->first, at->second);
            ASSERT_NE(o->State, losIdle) << o->RawName << " not found by its press";
            h.FastTicks(90); // slower than a rapid click
        }
    ASSERT_TRUE(h.RunUntil([&] { return FoundIn(*room.Progress()) == 2; }, 600, false)) << "not landed";
}

enum class TEnding { CloseButton, Term, Interrupt, MenuQuit };

class QuitSave : public ::testing::TestWithParam<TEnding> {};

} // namespace

TEST_P(QuitSave, EveryWayOfEndingSavesTheRoomsProgress)
{
    std::vector<std::pair<std::string, std::string>> kept;
    {
        TGameHarness h(gametest::Windowed("Bob"));
        FindTwo(h);
        if (HasFatalFailure()) return;
        switch (GetParam()) {
        case TEnding::CloseButton: qv::DeliverWindowEvent(Application(), h.Form(), qv::TWindowEvent::Close); break;
        case TEnding::Term: playtest::SendQuitSignal(h, SIGTERM); break;
        case TEnding::Interrupt: playtest::SendQuitSignal(h, SIGINT); break;
        case TEnding::MenuQuit: h.Game().QuitGameYes(nullptr, ""); break;
        }
        EXPECT_TRUE(GetParam() == TEnding::MenuQuit ? Application().Terminated() : h.Form().Closed());
        for (const char* file : {"QuorvaleSave.cfg", "save/Bob.sav"}) {
            const auto bytes = qv::ReadFile(h.UserFolder() / file);
            ASSERT_TRUE(bytes) << file << " not written";
            kept.emplace_back(file, std::string(bytes->begin(), bytes->end()));
        }
    }
    gametest::THarnessOptions again;
    again.UserFiles = kept;
    TGameHarness h(again);
    TPlayer& p = *h.Game().Player;
    EXPECT_EQ(p.Name, "Bob");
    EXPECT_EQ(FoundIn(p.Level(1).Rooms[0]), 2) << "the restarted game has them found";
}

std::string EndingName(const ::testing::TestParamInfo<TEnding>& info)
{
    switch (info.param) {
    case TEnding::CloseButton: return "CloseButton";
    case TEnding::Term: return "Sigterm";
    case TEnding::Interrupt: return "Sigint";
    case TEnding::MenuQuit: return "MenuQuit";
    }
    return "?";
}

INSTANTIATE_TEST_SUITE_P(Endings, QuitSave,
                         ::testing::Values(TEnding::CloseButton, TEnding::Term, TEnding::Interrupt, TEnding::MenuQuit),
                         EndingName);

TEST(QuitSaveDue, NothingIsWrittenWhenTheSaveHoldsItAllOrIsDamaged)
{
    TGameHarness h(gametest::Windowed("Bob"));
    TGame& g = h.Game();
    const fs::path save = h.UserFolder() / "save" / "Bob.sav";
    EXPECT_TRUE(g.ProfileSaveDue()) << "a profile in play that has no file yet";
    g.SaveOnExit();
    ASSERT_TRUE(fs::exists(save));
    EXPECT_FALSE(g.ProfileSaveDue()) << "the file holds all of it";

    // A save the reader refuses stays as it is.
    qvtest::TempDir spare;
    const fs::path damaged = spare.Write("x", "not a save");
    fs::copy_file(damaged, save, fs::copy_options::overwrite_existing);
    g.Player->Hints = 7;
    EXPECT_FALSE(g.ProfileSaveDue());
    g.SaveOnExit();
    const auto bytes = qv::ReadFile(save);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "not a save");

    // No profile chosen: nothing to save.
    g.Player->Name.clear();
    EXPECT_FALSE(g.ProfileSaveDue());
}
