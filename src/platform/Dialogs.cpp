/*
 * Shows modal boxes through SDL and opens addresses by starting xdg-open. Both box functions ask
 * the installed handler first, then check whether the video driver can show a box, and only then
 * convert the texts to UTF-8 and call SDL; a box that cannot be shown leaves a log line instead.
 * OpenAddress starts a child process and leaves it to a detached thread that reaps it. A counter
 * under a mutex tracks these children, and WaitForOpenedAddresses blocks until it is back at zero.
 */
#include "platform/Dialogs.h"

#include "platform/AppKeys.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"

#include <SDL.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

TDialogHandler& Handler()
{
    static TDialogHandler handler;
    return handler;
}

// The offscreen and dummy drivers have no screen, but SDL would still try
// an X11 box when a display happens to be set, and wait on it.
bool BoxesPossible()
{
    // Before SDL's video is initialised there is no current driver, so the environment variable
    // decides, and of a list such as "offscreen,x11" the first name counts. With neither, the name
    // stays empty and boxes count as possible.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    std::string name = driver ? driver : "";
    if (name.empty())
        if (const char* env = SDL_getenv("SDL_VIDEODRIVER")) name = std::string(env).substr(0, std::string(env).find(','));
    return SDL_strcasecmp(name.c_str(), "offscreen") != 0 && SDL_strcasecmp(name.c_str(), "dummy") != 0;
}

// Boxes belong to the game's window, so they stay above it.
SDL_Window* ParentWindow()
{
    const uint32_t id = GameDevice().WindowId();
    return id ? SDL_GetWindowFromID(id) : nullptr;
}

} // namespace

void SetDialogHandler(TDialogHandler handler) { Handler() = std::move(handler); }

void ShowMessageBox(const std::string& title, const std::string& text, TMessageBoxKind kind)
{
    // Called through a copy, so a handler that replaces itself does not destroy the function it is
    // running in.
    if (const TDialogHandler handler = Handler()) {
        handler({title, text, kind, {"OK"}, 0});
        return;
    }
    if (!BoxesPossible()) {
        LogInfo("Message box not shown: " + title + ": " + text);
        return;
    }
    const Uint32 flags = kind == TMessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : 0;
    if (SDL_ShowSimpleMessageBox(flags, Cp1252ToUtf8(title).c_str(), Cp1252ToUtf8(text).c_str(), ParentWindow()) != 0)
        LogWarning(std::string("Cannot show a message box (") + SDL_GetError() + "): " + title + ": " + text);
}

int ShowButtonDialog(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                     int defaultButton)
{
    if (buttons.empty()) return -1;
    const int count = static_cast<int>(buttons.size());
    // Turns an index outside the buttons into -1, whether it came from the handler or from SDL:
    // with two buttons, 0 and 1 pass and 2 becomes -1.
    auto answer = [count](int pressed) { return pressed >= 0 && pressed < count ? pressed : -1; };
    if (const TDialogHandler handler = Handler())
        return answer(handler({title, text, TMessageBoxKind::Plain, buttons, defaultButton}));
    if (!BoxesPossible()) {
        LogInfo("Dialog not shown: " + title + ": " + text);
        return -1;
    }
    // The button records hold bare pointers into these strings, so the labels are complete before
    // the first c_str is taken; a vector that grew later could move them and leave the pointers
    // dangling.
    std::vector<std::string> labels;
    for (const std::string& b : buttons) labels.push_back(Cp1252ToUtf8(b));
    std::vector<SDL_MessageBoxButtonData> data;
    for (int i = 0; i < count; ++i) {
        SDL_MessageBoxButtonData button{};
        button.flags = i == defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        button.buttonid = i;
        button.text = labels[static_cast<size_t>(i)].c_str();
        data.push_back(button);
    }
    // Kept in named strings because box stores their pointers until SDL_ShowMessageBox returns.
    const std::string utf8Title = Cp1252ToUtf8(title);
    const std::string utf8Text = Cp1252ToUtf8(text);
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = ParentWindow();
    box.title = utf8Title.c_str();
    box.message = utf8Text.c_str();
    box.numbuttons = count;
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        LogWarning(std::string("Cannot show a dialog (") + SDL_GetError() + "): " + title + ": " + text);
        return -1;
    }
    return answer(pressed);
}

namespace {

// The openers still running. Never freed: a reaper may finish after exit
// has begun.
struct TOpeners {
    std::mutex Lock;
    std::condition_variable Done;
    int Running = 0;
};

TOpeners& Openers()
{
    static auto* openers = new TOpeners;
    return *openers;
}

} // namespace

bool OpenAddress(const std::string& url)
{
    // xdg-open would take a leading dash as an option of its own.
    if (url.empty() || url.front() == '-') {
        LogWarning("Not an address to open: " + url);
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    // The argument array takes writable pointers, so it points into the two local strings above,
    // which outlive the spawn.
    char* argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A child inherits the signal mask of the calling thread; the empty set keeps signals blocked
    // here from staying blocked in it.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message is built from rc and not from
    // errno.
    if (rc != 0) {
        LogWarning("Cannot start xdg-open for " + url + ": " + std::strerror(rc));
        return false;
    }

    // A thread of its own waits for exactly this child, so no zombie stays
    // and nobody else's SIGCHLD or waitpid is disturbed.
    TOpeners& openers = Openers();
    {
        // Counted before the thread starts, so a wait begun right after this function returns
        // cannot see zero while the child still runs.
        std::lock_guard<std::mutex> hold(openers.Lock);
        ++openers.Running;
    }
    std::thread([pid, &openers] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated; any other result ends it, so
        // the count goes down even when waitpid fails.
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> hold(openers.Lock);
        --openers.Running;
        openers.Done.notify_all();
    }).detach();
    return true;
}

void WaitForOpenedAddresses()
{
    TOpeners& openers = Openers();
    std::unique_lock<std::mutex> hold(openers.Lock);
    // The condition is tested before sleeping, so this returns at once when nothing is running.
    openers.Done.wait(hold, [&] { return openers.Running == 0; });
}

} // namespace qv
