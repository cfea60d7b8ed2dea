#pragma once
// The built game as a real process on an X server of its own (Xvfb), driven
// only by X events (xdotool) as a person would, its screen read back (xwd).
#include "platform/GfxPixels.h"
#include "TestSupport.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace blackbox {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file);
bool OnPath(const std::string& tool);
// Empty when Xvfb, xdotool and xwd are all there; else what is missing.
std::string MissingTools();

// A child process with its environment, output into a file.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const fs::path& output);
// Ends a child this test started, asking first (SIGTERM), then SIGKILL.
void Stop(pid_t pid);
// The exit status of a child that ends within Limit; none when it did not.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit);

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Where the test pictures go, to be looked at.
fs::path FramesFolder();

// The X server's screen, from an xwd dump (ZPixmap, 24 or 32 bits a pixel).
struct TScreen {
    qv::TPixels Pixels;
    // Mean red, green and blue over a rectangle of screen pixels.
    void Mean(int left, int top, int right, int bottom, double& r, double& g, double& b) const;
};

// An Xvfb of its own, with a window manager (openbox) when asked and one is
// installed; stopped with the object.
class TXServer {
public:
    TXServer(int width, int height, const fs::path& logs, bool windowManager = false);
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    bool Ready() const { return IsReady; }
    const std::string& Display() const { return Name; }
    int Width() const { return W; }
    int Height() const { return H; }

    // xdotool with these arguments on this display; its exit status.
    int Xdo(const std::string& arguments) const;
    // A command line of X clients run on this display; its exit status and
    // what it wrote.
    int Run(const std::string& command, std::string* output = nullptr) const;
    // The server (and its window manager) killed outright, as a desktop
    // that goes away without a word.
    void Kill();
    // The whole screen now, also saved as a PNG named File in FramesFolder.
    std::optional<TScreen> Grab(const std::string& file) const;

private:
    std::string Name;
    fs::path Logs;
    int W, H;
    pid_t Server = 0;
    pid_t Manager = 0;
    bool IsReady = false;
};

// The built game started as a new user would: its own home and data folder,
// the x11 video driver on the server's display, no sound card. Program: a
// folder that holds a copy of the program and its data, the built one unless
// given.
class TGameProcess {
public:
    TGameProcess(const TXServer& x, const fs::path& dataHome, const fs::path& home, const fs::path& output,
                 const std::vector<std::pair<std::string, std::string>>& extraEnv = {}, const fs::path& program = {});
    // With no X server: SDL's offscreen video driver.
    TGameProcess(const fs::path& dataHome, const fs::path& home, const fs::path& output);
    ~TGameProcess();
    TGameProcess(const TGameProcess&) = delete;
    TGameProcess& operator=(const TGameProcess&) = delete;

    pid_t Pid() const { return Id; }
    bool Alive();
    std::string Output() const { return ReadText(Log); }
    // The exit status once it ends within Limit.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    void Stop();

    // Processor time used so far (user and system), in seconds.
    double CpuSeconds() const;

private:
    void Launch(std::vector<std::pair<std::string, std::string>> env, const fs::path& program = {});

    pid_t Id = 0;
    fs::path Log;
    std::optional<int> Status;
};

// Where a test runs the game: a home, a data home below it, logs beside.
struct TPlace {
    qvtest::TempDir Dir;
    fs::path Home = Dir.Path() / "home";
    fs::path Data = Dir.Path() / "data";
    fs::path Logs = Dir.Path() / "logs";
    fs::path User = Data / "quorvale";
    TPlace()
    {
        fs::create_directories(Home);
        fs::create_directories(User);
        fs::create_directories(Logs);
    }
};

// A program folder at Where for the built game: links to its data but for
// Changed (a path below it), written with Bytes or left out without them,
// and a copy of the program itself, which finds its data beside its own file.
fs::path ProgramFolderWith(const fs::path& where, const fs::path& changed,
                           const std::optional<std::vector<uint8_t>>& bytes);

// A box stands in the middle of the screen with its one button at the
// middle of its foot: clicks down the middle of the screen find it, and a
// click beside it does nothing.
void AnswerABox(const TXServer& x);
// The exit status of a game that shows a box and then ends, the box
// answered until the process is gone; none when it is not gone by Limit.
std::optional<int> AnswerBoxesUntilTheEnd(const TXServer& x, TGameProcess& game, std::chrono::seconds limit);

} // namespace blackbox
