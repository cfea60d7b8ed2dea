// The built game as a real process on an X server of its own, over a program
// folder with one file damaged: it ends with a box and an error status, the
// file named once on standard error and in error.txt, and the player's save
// is left byte for byte as it was.
#include "BlackBoxSupport.h"
#include "GameHarness.h"
#include "TestSupport.h"

#include "game/shell/GameSettings.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

using namespace blackbox;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<uint8_t>;

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A player's machine: Bob's profile in the user folder, full screen (one to
// one on the server's screen), and a program folder whose File is damaged
// as the test asks.
class BlackBoxProgramFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = MissingTools(); !missing.empty())
            GTEST_SKIP() << missing << " not installed (scripts/setup.sh installs them)";
        for (const fs::path& f : {Home, Logs}) fs::create_directories(f);
        Save = gametest::NewSave("Bob");
        Dir.Write("data/quorvale/save/Bob.sav", std::string(Save.begin(), Save.end()));
        TGameSettings s;
        s.FullScreen = 1;
        s.SFXVolume = 100;
        s.MusicVolume = 100;
        s.SetPlayerName("Bob");
        const Bytes settings = qv::SettingsToBytes(s);
        Dir.Write("data/quorvale/QuorvaleSave.cfg", std::string(settings.begin(), settings.end()));
    }

    // The built folder with File cut to a little more than half, and the
    // size it has then.
    size_t CutShort(const char* file)
    {
        const Bytes whole = *qv::ReadFile(fs::path(QV_TEST_GAME_DIR) / file);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2 + 7));
        ProgramFolderWith(Program, file, cut);
        return cut.size();
    }

    void ExpectTheEnd(TGameProcess& game, const TXServer& x, const std::string& message)
    {
        const std::optional<int> status = AnswerBoxesUntilTheEnd(x, game, 120s);
        ASSERT_TRUE(status) << "the game did not end:\n" << game.Output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_EQ(Count(game.Output(), "quorvale: " + message + "\n"), 1) << game.Output();
        EXPECT_EQ(Count(ReadText(User / "error.txt"), "] " + message + "\n"), 1) << ReadText(User / "error.txt");
        EXPECT_EQ(qv::ReadFile(User / "save" / "Bob.sav"), Save) << "the save is the player's, untouched";
        EXPECT_FALSE(fs::exists(User / "save" / "Bob.sav.damaged"));
        EXPECT_EQ(game.Output().find("Bob.sav"), std::string::npos) << "the save is not judged:\n" << game.Output();
    }

    qvtest::TempDir Dir;
    fs::path Home = Dir.Path() / "home", Data = Dir.Path() / "data", Logs = Dir.Path() / "logs";
    fs::path User = Data / "quorvale", Program = Dir.Path() / "program";
    Bytes Save;
};

} // namespace

TEST_F(BlackBoxProgramFiles, ATruncatedMenuLayoutEndsTheStartWithItsName)
{
    CutShort("Gui/MainMenu.qvgui");
    const TXServer x(800, 600, Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, Data, Home, Logs / "game.txt", {}, Program);
    ExpectTheEnd(game, x, "Gui/MainMenu.qvgui: Stream read error");
}

TEST_F(BlackBoxProgramFiles, ATruncatedRoomFileEndsTheStartBeforeTheSaveIsRead)
{
    const size_t size = CutShort("data/levels/Library_1.lvl");
    const TXServer x(800, 600, Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, Data, Home, Logs / "game.txt", {}, Program);
    ExpectTheEnd(game, x,
                 "data/levels/Library_1.lvl: file of " + std::to_string(size) + " bytes ends inside record " +
                     std::to_string(size / 376 + 1) + "; a record has 376");
}

TEST_F(BlackBoxProgramFiles, ADamagedStoryEndsTheGameWhenItIsToBeTold)
{
    CutShort("Dialogs/intro.dlg");
    const TXServer x(800, 600, Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, Data, Home, Logs / "game.txt", {}, Program);
    // Past the intro and the splash, Play opens the report of level 1 with
    // the school's story.
    const std::string told = "quorvale: Dialogs/intro.dlg: ";
    bool ended = false;
    for (int attempt = 0; attempt < 60 && !ended && game.Alive(); ++attempt) {
        std::this_thread::sleep_for(2s);
        x.Xdo("mousemove 442 260 sleep 0.2 mousedown 1 sleep 0.2 mouseup 1");
        ended = WaitFor([&] { return game.Output().find(told) != std::string::npos; }, 1s);
    }
    ASSERT_TRUE(ended) << "the story was not asked for:\n" << game.Output();
    std::this_thread::sleep_for(1s);
    x.Grab("blackbox-damaged-story");
    const std::string output = game.Output();
    const size_t at = output.find(told) + std::string("quorvale: ").size();
    ExpectTheEnd(game, x, output.substr(at, output.find('\n', at) - at));
    EXPECT_NE(output.find(told + "Story dialog cut short in "), std::string::npos) << output;
}
