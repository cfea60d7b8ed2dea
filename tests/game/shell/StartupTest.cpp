// Start-up: the settings file, the device's window mode and a game that
// cannot be built.
#include "GameHarness.h"

#include "game/shell/GameSettings.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/GfxTimer.h"

#include <gtest/gtest.h>

#include <fstream>

using gametest::TGameHarness;
using gametest::THarnessOptions;

namespace {

// A file that cannot be read comes back as an empty vector, so the caller's own check of size or
// content reports it.
std::vector<uint8_t> ReadAll(const std::filesystem::path& file)
{
    return qv::ReadFile(file).value_or(std::vector<uint8_t>{});
}

} // namespace

TEST(Startup, AFreshInstallStartsFullScreenAndWritesTheDefaultSettings)
{
    TGameHarness h;
    ASSERT_TRUE(h.Started()) << h.Form().StartupError;
    EXPECT_FALSE(GameDevice().Config().Windowed);
    EXPECT_EQ(h.Form().BorderStyle(), bsNone);
    EXPECT_EQ(h.Game().State, gsIntro);

    const std::vector<uint8_t> file = ReadAll(h.UserFolder() / "QuorvaleSave.cfg");
    ASSERT_EQ(file.size(), 288u);
    // All 288 bytes are compared, so a stray value in a field not named here fails too. Byte 21 is
    // the full-screen flag; the volumes start at 24 and 28, low byte first, so 100 is stored as
    // 100, 0, 0, 0.
    std::vector<uint8_t> expected(288, 0);
    expected[21] = 1;
    expected[24] = 100;
    expected[28] = 100;
    EXPECT_EQ(file, expected);
}

TEST(Startup, SettingsFilesDecideTheWindowModeAndKeepWhatTheyHold)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool windowed;
        int32_t sfx, music;
        const char* player;
    };
    // Bytes 0 to 20 are the name: a length byte and 20 characters. The flag at index 21 is absent
    // and counts as 0, windowed, and both volumes come out as 0, not as the default 100.
    std::vector<uint8_t> shortFile(21, 0); // ends before the full-screen byte
    std::vector<uint8_t> noMusic = gametest::WindowedSettings("Ann");
    // Bytes 24 to 27 survive, so the sound volume is still whole.
    noMusic.resize(28); // the music volume is cut off
    std::vector<uint8_t> odd = gametest::WindowedSettings();
    // The length 7 fits the seven characters copied next, so the name is dropped for what it
    // spells and not for its length.
    odd[0] = 7;
    std::copy_n("../evil", 7, odd.begin() + 1);
    odd[21] = 2; // neither 0 nor 1: the default, full screen
    std::vector<uint8_t> longName = gametest::WindowedSettings();
    // The field holds 20 characters, bytes 1 to 20. A reader that believed 255 would run on into
    // the flag and the volumes.
    longName[0] = 255;
    std::fill(longName.begin() + 1, longName.begin() + 21, 'a');
    longName[21] = 1;
    const Case cases[] = {
        {"shorter than the full-screen byte", shortFile, true, 0, 0, ""},
        {"without its music volume", noMusic, true, 100, 0, "Ann"},
        {"a name that is no file name, full screen 2", odd, false, 100, 100, ""},
        {"a length byte beyond its field", longName, false, 100, 100, "aaaaaaaaaaaaaaaaaaaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        THarnessOptions o;
        o.Settings = c.file;
        TGameHarness h(o);
        ASSERT_TRUE(h.Started()) << h.Form().StartupError;
        EXPECT_EQ(GameDevice().Config().Windowed, c.windowed);
        EXPECT_EQ(h.Game().Settings.SFXVolume, c.sfx);
        EXPECT_EQ(h.Game().Settings.MusicVolume, c.music);
        EXPECT_EQ(h.Game().Settings.GetPlayerName(), c.player);
        EXPECT_EQ(ReadAll(h.UserFolder() / "QuorvaleSave.cfg").size(), 288u) << "written back whole";
    }
}

TEST(Startup, AGameThatCannotBeBuiltEndsWithItsMessage)
{
    // The built program folder without its layouts.
    qvtest::TempDir program;
    const char* built = std::getenv("QV_GAME_DIR");
    ASSERT_NE(built, nullptr);
    // Everything but Gui is linked in, so the empty Gui folder made below is the one difference
    // from the built folder.
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename() != "Gui") std::filesystem::create_symlink(entry.path(), program.Path() / entry.path().filename());
    std::filesystem::create_directory(program.Path() / "Gui");

    THarnessOptions o;
    o.ProgramFolder = program.Path();
    o.Settings = gametest::WindowedSettings();
    TGameHarness h(o);
    EXPECT_FALSE(h.Started());
    EXPECT_EQ(h.Form().ExitStatus(), 1);
    EXPECT_NE(h.Form().StartupError.find("MainMenu.qvgui"), std::string::npos) << h.Form().StartupError;
    EXPECT_TRUE(h.Form().Closed());
    EXPECT_FALSE(GameTimer().Enabled()) << "no frame loop for a game that is not there";
    // The log must hold exactly one line, with the same text the form keeps.
    const std::vector<uint8_t> log = ReadAll(h.UserFolder() / "error.txt");
    EXPECT_EQ(std::string(log.begin(), log.end()), "[tick 0] " + h.Form().StartupError + "\n");
}

TEST(Startup, WithoutSoundTheGameIsSilentAndKeepsTheChosenVolumes)
{
    THarnessOptions o;
    std::vector<uint8_t> settings = gametest::WindowedSettings();
    // 60 and 30 differ from each other and from the default 100, so neither a reset nor a swap
    // could pass.
    settings[24] = 60;
    settings[28] = 30;
    o.Settings = settings;
    o.SoundInit = 0;
    TGameHarness h(o);
    TGame& g = h.Game();
    EXPECT_FALSE(g.SoundAvailable);
    g.PlaySound("button_click.ogg");
    g.PlayMusic("Qz_Gameplay_1.ogg");
    h.Ticks(10);
    EXPECT_TRUE(h.SoundsPlayed().empty());
    EXPECT_EQ(h.SoundLib.Count("Sample_LoadFile"), 0);
    // Saved again after the silent play, so the file shows what the running game holds.
    g.SaveSettings();
    const std::vector<uint8_t> file = ReadAll(h.UserFolder() / "QuorvaleSave.cfg");
    ASSERT_EQ(file.size(), 288u);
    EXPECT_EQ(file[24], 60) << "the player's volumes are not overwritten by a missing sound card";
    EXPECT_EQ(file[28], 30);
}
