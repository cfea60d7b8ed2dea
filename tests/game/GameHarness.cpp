/*
 * Runs a real main form against temporary folders, a recording sound library and a clock that the
 * tests move. The constructor redirects process-wide state (folders, dialogs, timer clock, image
 * and font descriptions) before it builds the form, and the destructor undoes this, so two
 * harnesses must not overlap. Time advances either through the frame timer, a frame with its tick,
 * or by calling the form's tick directly. Input in logical coordinates is turned into window
 * events and delivered to the application and form. Frames are read back from the device to be
 * saved or compared with reference pictures.
 */
#include "GameHarness.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameSettings.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace gametest {

namespace {

std::filesystem::path BuiltGameFolder()
{
    const char* d = std::getenv("QV_GAME_DIR");
    // An unset variable gives an empty path; building a path from a null pointer would be
    // undefined.
    return d ? std::filesystem::path(d) : std::filesystem::path();
}

std::filesystem::path OutputFolder()
{
    const char* d = std::getenv("QV_TEST_OUTPUT");
    // A variable set to nothing counts as unset. The folder is created on each call, so callers
    // can write into it straight away.
    std::filesystem::path p = d && *d ? std::filesystem::path(d) : std::filesystem::temp_directory_path() / "quorvale-test-frames";
    std::filesystem::create_directories(p);
    return p;
}

// The back buffer's alpha is whatever the blending left there; the screen
// shows every pixel whole, and so do the pictures written from it.
qv::TPixels Opaque(const qv::TPixels& frame)
{
    qv::TPixels out = frame;
    for (size_t i = 3; i < out.Rgba.size(); i += 4) out.Rgba[i] = 255;
    return out;
}

} // namespace

::testing::AssertionResult MatchesReference(const qv::TPixels& frame, const std::string& name, double maxOff)
{
    const std::filesystem::path reference = qvtest::TestDataDir() / "game" / (name + ".png");
    // Any value counts, even an empty one. The new reference is then loaded and put through the
    // same checks as an old one.
    if (std::getenv("QV_WRITE_REFERENCE")) {
        std::filesystem::create_directories(reference.parent_path());
        qv::SavePng(reference, Opaque(frame));
    }
    const auto expected = qv::LoadPng(reference);
    if (!expected) return ::testing::AssertionFailure() << "no reference " << reference;
    // Must come before the pixel loops, which index both pictures with the same offsets.
    if (expected->Width != frame.Width || expected->Height != frame.Height)
        return ::testing::AssertionFailure() << "the frame is not the reference's size";
    for (size_t i = 3; i < expected->Rgba.size(); i += 4)
        if (expected->Rgba[i] != 255)
            return ::testing::AssertionFailure() << reference << " is not opaque, as the game shows it: write it anew";
    size_t off = 0;
    // Alpha is left out, and a pixel counts once however many channels are off. A channel
    // differing by 24 still passes; 25 does not.
    for (size_t i = 0; i + 3 < frame.Rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(frame.Rgba[i + c]) - int(expected->Rgba[i + c])) > 24) {
                ++off;
                break;
            }
    // At 800 x 600 there are 480000 pixels, so a limit of 0.01 lets 4800 of them differ.
    const double fraction = static_cast<double>(off) / (frame.Rgba.size() / 4);
    if (fraction <= maxOff) return ::testing::AssertionSuccess();
    const std::filesystem::path actual = OutputFolder() / (name + "-actual.png");
    qv::SavePng(actual, Opaque(frame));
    return ::testing::AssertionFailure() << fraction * 100 << "% of the pixels differ from " << reference
                                         << "; the frame is in " << actual;
}

std::vector<uint8_t> WindowedSettings(const std::string& player)
{
    TGameSettings s;
    s.FullScreen = 0;
    s.SFXVolume = 100;
    s.MusicVolume = 100;
    s.SetPlayerName(player);
    return qv::SettingsToBytes(s);
}

THarnessOptions Windowed(const std::string& player)
{
    THarnessOptions o;
    o.Settings = WindowedSettings(player);
    return o;
}

std::vector<uint8_t> NewSave(const std::string& player)
{
    // The program folder is process-wide: it points at the built game only while the player is
    // made and saved, then goes back. Listings are forgotten afterwards so that none taken
    // meanwhile outlives the switch.
    const std::filesystem::path saved = qv::ProgramFolder();
    qv::SetProgramFolder(BuiltGameFolder());
    TPlayer p(nullptr, nullptr);
    p.Name = player;
    p.TutorialStep = -1;
    std::vector<uint8_t> save = qv::SaveToBytes(p.ToSaveRecord());
    qv::SetProgramFolder(saved);
    qv::ForgetFolderListings();
    return save;
}

TGameHarness::TGameHarness(const THarnessOptions& options)
    : SavedProgram(qv::ProgramFolder()), SavedUser(qv::UserDataFolder())
{
    qv::SetProgramFolder(options.ProgramFolder.empty() ? BuiltGameFolder() : options.ProgramFolder);
    qv::SetUserDataFolder(User.Path());
    qv::ForgetFolderListings();
    if (options.Settings) {
        // The stream closes at the end of this block, so the bytes are in the file before the form
        // starts. Binary mode keeps them unchanged.
        std::ofstream out(User.Path() / "QuorvaleSave.cfg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(options.Settings->data()),
                  static_cast<std::streamsize>(options.Settings->size()));
    }
    for (const auto& [relative, bytes] : options.UserFiles) User.Write(relative, bytes);
    // Runs last of the folder's preparations, so it can alter the settings and files written
    // above.
    if (options.Prepare) options.Prepare(User.Path());
    // Dialogs would block a real run; here they only leave a line in the log.
    qv::SetDialogHandler([](const qv::TDialogRequest& r) {
        qv::LogInfo("Dialog: " + r.Title + ": " + r.Text);
        return 0;
    });
    ImageDescriptions.Clear();
    FontDescriptions.Clear();
    // Set before the form is built, so that startup already runs on the fake clock.
    GameTimer().SetClock(&Clock);
    SoundLib.InitResult = options.SoundInit;
    TGameEnvironment env;
    env.SoundLib = &SoundLib;
    env.RandomSeed = options.Seed;
    MainForm = std::make_unique<TMainForm>(env);
    Application().CreateForm(*MainForm);
}

TGameHarness::~TGameHarness()
{
    // The form goes first, while the folders, clock and dialog handler it was built with are still
    // in place. The timer must let go of Clock before that member is destroyed.
    MainForm.reset();
    GameDevices().Finalize();
    GameTimer().SetClock(nullptr);
    qv::SetDialogHandler(nullptr);
    qv::SetProgramFolder(SavedProgram);
    qv::SetUserDataFolder(SavedUser);
    qv::ForgetFolderListings();
    ImageDescriptions.Clear();
    FontDescriptions.Clear();
}

TGame& TGameHarness::Game()
{
    if (!Started()) {
        ADD_FAILURE() << "The game was not built: " << (MainForm ? MainForm->StartupError : std::string("no form"));
        // ADD_FAILURE only records the failure; the throw is what keeps the caller from using a
        // null game.
        throw std::runtime_error("no game");
    }
    return *MainForm->Game;
}

void TGameHarness::Pass(double seconds)
{
    Clock.Time += seconds;
    GameTimer().Idle();
}

void TGameHarness::Ticks(int n)
{
    TGfxTimer& timer = GameTimer();
    for (int i = 0; i < n; ++i) {
        // Exactly one tick per pass: the fraction left over is made up.
        const uint64_t before = Game().Ticks;
        // Advances just enough to complete one tick. With 0.25 of a tick pending and a speed of
        // 60, that is 0.750001 / 60, about 0.0125 seconds; the extra millionth keeps rounding from
        // stopping short of the tick.
        Pass((1.0 - timer.PendingTicks() + 1e-6) / timer.Speed);
        if (Game().Ticks != before + 1) {
            ADD_FAILURE() << "a pass ran " << (Game().Ticks - before) << " ticks";
            return;
        }
    }
}

void TGameHarness::FastTicks(int n)
{
    // Goes around the timer: the harness does not move the clock here, so the ticks take no clock
    // time.
    for (int i = 0; i < n; ++i) MainForm->ProcessEvent();
}

bool TGameHarness::RunUntil(const std::function<bool()>& done, int maxTicks, bool frames)
{
    // The condition is tested before each tick and once after the last, so one that already holds
    // costs no ticks.
    for (int i = 0; i < maxTicks; ++i) {
        if (done()) return true;
        if (frames)
            Ticks(1);
        else
            FastTicks(1);
    }
    return done();
}

qv::TPixels TGameHarness::LastFrame() { return GameDevice().ReadPixels(); }

qv::TPixels TGameHarness::DrawFrame()
{
    // Draws the present state without running a tick or moving the clock.
    GameDevice().RenderFrame(0, [this] { MainForm->RenderEvent(); });
    return LastFrame();
}

std::filesystem::path TGameHarness::SaveFrame(const std::string& name)
{
    const std::filesystem::path file = OutputFolder() / (name + ".png");
    qv::SavePng(file, Opaque(LastFrame())); // as the screen shows it
    return file;
}

void TGameHarness::WindowPoint(int32_t x, int32_t y, int32_t& wx, int32_t& wy) const
{
    const TLetterbox& box = Application().Letterbox();
    // A scale of zero or less is taken as 1.
    const float s = box.Scale > 0 ? box.Scale : 1.0f;
    // Aims at the middle of the logical pixel so that truncation stays inside it. With offset 100
    // and scale 1.5, x = 1 gives 102.25, cut to 102, which maps back to 1.33; the corner, 101.5,
    // would be cut to 101 and fall in pixel 0.
    wx = static_cast<int32_t>(box.OffsetX + (static_cast<float>(x) + 0.5f) * s);
    wy = static_cast<int32_t>(box.OffsetY + (static_cast<float>(y) + 0.5f) * s);
}

void TGameHarness::MoveTo(int32_t x, int32_t y)
{
    // Remembered because Press and Release take no position and act where the last move ended.
    CursorX = x;
    CursorY = y;
    qv::TMouseEvent e;
    e.What = qv::TMouseEvent::Kind::Motion;
    WindowPoint(x, y, e.WindowX, e.WindowY);
    qv::DeliverMouseEvent(Application(), *MainForm, e);
}

void TGameHarness::Press(int32_t button)
{
    qv::TMouseEvent e;
    e.What = qv::TMouseEvent::Kind::ButtonDown;
    e.Button = button;
    WindowPoint(CursorX, CursorY, e.WindowX, e.WindowY);
    qv::DeliverMouseEvent(Application(), *MainForm, e);
}

void TGameHarness::Release(int32_t button)
{
    qv::TMouseEvent e;
    e.What = qv::TMouseEvent::Kind::ButtonUp;
    e.Button = button;
    WindowPoint(CursorX, CursorY, e.WindowX, e.WindowY);
    qv::DeliverMouseEvent(Application(), *MainForm, e);
}

// No tick runs between press and release, so code that polls the button in its tick misses it;
// such code needs the button held across a tick.
void TGameHarness::Click(int32_t x, int32_t y, int32_t button)
{
    MoveTo(x, y);
    Press(button);
    Release(button);
}

void TGameHarness::KeyDown(int32_t virtualKey)
{
    qv::TKeyEvent e;
    e.What = qv::TKeyEvent::Kind::Down;
    e.Key = qv::KeyCodeOf(virtualKey);
    qv::DeliverKeyEvent(Application(), *MainForm, e);
}

void TGameHarness::KeyUp(int32_t virtualKey)
{
    qv::TKeyEvent e;
    e.What = qv::TKeyEvent::Kind::Up;
    e.Key = qv::KeyCodeOf(virtualKey);
    qv::DeliverKeyEvent(Application(), *MainForm, e);
}

// Sends the whole string as one text event, with no key going down or up.
void TGameHarness::Type(const std::string& text)
{
    qv::TKeyEvent e;
    e.What = qv::TKeyEvent::Kind::Text;
    e.Text = text;
    qv::DeliverKeyEvent(Application(), *MainForm, e);
}

std::vector<std::string> TGameHarness::SoundsPlayed() const
{
    std::vector<std::string> played;
    for (const TFakeSoundLib::Call& c : SoundLib.Calls) {
        if (c.Op != "Sample_PlayEx" && c.Op != "Sample_Play3DEx") continue;
        const auto it = SoundLib.Paths.find(static_cast<int32_t>(c.Args.at(0)));
        // A handle with no known path still adds "?", so the list keeps one entry per sound
        // started.
        played.push_back(it == SoundLib.Paths.end() ? "?" : std::filesystem::path(it->second).filename().string());
    }
    return played;
}

std::vector<std::string> TGameHarness::NewSounds()
{
    std::vector<std::string> all = SoundsPlayed();
    // The minimum covers a call list that a test has shortened: with 5 seen and 3 left, the result
    // is empty and counting goes on from 3.
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(SoundsSeen, all.size())), all.end());
    SoundsSeen = all.size();
    return fresh;
}

} // namespace gametest
