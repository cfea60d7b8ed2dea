#pragma once
// The whole game on the offscreen driver, driven tick by tick: the real main
// form and game controller over the built program folder and a temporary user
// folder, with a recording sound library, a fixed random seed and a clock of
// its own. Presses, moves and keys take the path real events take: the
// application's message hook first, then the form's handlers.
#include "game/shell/MainFm.h"
#include "platform/GfxPixels.h"
#include "platform/GfxTimer.h"
#include "platform/SoundLibFake.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gametest {

// A clock that moves only when told; sleeping moves it too.
class TFakeClock : public qv::TFrameClock {
public:
    double Time = 1000.0;
    int32_t Slept = 0; // milliseconds asked for in all
    double Now() override { return Time; }
    void Sleep(int32_t milliseconds) override
    {
        Slept += milliseconds;
        Time += milliseconds / 1000.0;
    }
};

struct THarnessOptions {
    // The settings file of the user folder before start; none: a fresh install.
    std::optional<std::vector<uint8_t>> Settings;
    // Files written into the user folder before start (relative path, bytes).
    std::vector<std::pair<std::string, std::string>> UserFiles;
    // Run on the user folder after those files, before start (links, FIFOs).
    std::function<void(const std::filesystem::path& userFolder)> Prepare;
    uint32_t Seed = 12345;
    // What the sound library's start reports; 0 or less: no sound.
    int32_t SoundInit = 1;
    // The program folder; the built one unless given.
    std::filesystem::path ProgramFolder;
};

// A frame against the reference picture tests/data/game/<name>.png: it
// matches when at most MaxOff of its pixels differ by more than a small
// step in some channel (particles and filtering vary a little). With
// QV_WRITE_REFERENCE set the frame becomes the reference.
::testing::AssertionResult MatchesReference(const qv::TPixels& frame, const std::string& name, double maxOff = 0.01);

// A windowed settings record with full volumes and no player, for tests
// that do not care about the first start.
std::vector<uint8_t> WindowedSettings(const std::string& player = "");
// Options with those settings.
THarnessOptions Windowed(const std::string& player = "");
// A save of Player at level 1 with the tips done, as the game writes it over
// the built program folder.
std::vector<uint8_t> NewSave(const std::string& player);

class TGameHarness {
public:
    explicit TGameHarness(const THarnessOptions& options = {});
    ~TGameHarness();
    TGameHarness(const TGameHarness&) = delete;
    TGameHarness& operator=(const TGameHarness&) = delete;

    TMainForm& Form() { return *MainForm; }
    // The game; the test fails at once when it could not be built.
    TGame& Game();
    bool Started() const { return MainForm && MainForm->Game != nullptr; }
    const std::filesystem::path& UserFolder() const { return User.Path(); }

    // Passes of the frame loop, each one frame and then one tick.
    void Ticks(int n);
    // Logic ticks only, with no frame drawn between them (long runs).
    void FastTicks(int n);
    // Passes until Done holds (checked after each); false when MaxTicks
    // passed first.
    bool RunUntil(const std::function<bool()>& done, int maxTicks, bool frames = true);
    // One frame pass with the clock advanced by Seconds, as the timer sees it.
    void Pass(double seconds);

    // The picture of the last frame, and one drawn now.
    qv::TPixels LastFrame();
    qv::TPixels DrawFrame();
    // Writes the last frame below the test output folder (QV_TEST_OUTPUT or
    // the temporary folder) and returns where.
    std::filesystem::path SaveFrame(const std::string& name);

    // Input in logical 800 x 600 coordinates.
    void MoveTo(int32_t x, int32_t y);
    void Press(int32_t button = 1);
    void Release(int32_t button = 1);
    void Click(int32_t x, int32_t y, int32_t button = 1);
    void KeyDown(int32_t virtualKey);
    void KeyUp(int32_t virtualKey);
    void Type(const std::string& text);

    // The file names of the sounds started, in order ("typing.ogg").
    std::vector<std::string> SoundsPlayed() const;
    // The file names of the sounds started since the last call.
    std::vector<std::string> NewSounds();

    TFakeSoundLib SoundLib;
    TFakeClock Clock;

private:
    void WindowPoint(int32_t x, int32_t y, int32_t& wx, int32_t& wy) const;

    qvtest::TempDir User;
    std::filesystem::path SavedProgram;
    std::filesystem::path SavedUser;
    std::unique_ptr<TMainForm> MainForm;
    size_t SoundsSeen = 0;
    int32_t CursorX = 400;
    int32_t CursorY = 300;
};

} // namespace gametest
