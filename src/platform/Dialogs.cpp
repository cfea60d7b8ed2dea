#include "platform/Dialogs.h"

#include "platform/AppKeys.h"
#include "platform/Application.h"
#include "platform/Log.h"

#include <SDL.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/prctl.h>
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

// The box's own process is the program started again with these arguments:
// the kind, the default button, the title, the text and the buttons, all
// UTF-8. It writes the index pressed (or -1) as one line on AnswerFd.
constexpr const char* BoxArgument = "--message-box";
constexpr int AnswerFd = 3;

std::vector<std::string> BoxArguments(const TDialogRequest& r)
{
    std::vector<std::string> args{"quorvale", BoxArgument, r.Kind == TMessageBoxKind::Error ? "error" : "plain",
                                  std::to_string(r.DefaultButton), Cp1252ToUtf8(r.Title), Cp1252ToUtf8(r.Text)};
    for (const std::string& b : r.Buttons) args.push_back(Cp1252ToUtf8(b));
    return args;
}

// Shows the box in a process of its own and waits for it. That process dies
// with the game (and, leading a group of its own, takes SDL's box process
// with it), and a quit signal ends it at once. Shown is false when no answer
// came; Quit when a quit signal ended the box.
struct TBoxOutcome {
    bool Shown = false;
    bool Quit = false;
    int Pressed = -1;
};

TBoxOutcome ShowInOwnProcess(const TDialogRequest& r)
{
    TBoxOutcome outcome;
    if (TApplication::QuitSignalPending()) {
        outcome.Quit = true;
        return outcome;
    }
    // Everything the child needs is made before the fork: from then on it
    // makes system calls only.
    std::vector<std::string> args = BoxArguments(r);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
        LogWarning(std::string("Cannot show a box: ") + std::strerror(errno));
        return outcome;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (answer[1] == AnswerFd)
            fcntl(AnswerFd, F_SETFD, 0);
        else
            dup2(answer[1], AnswerFd);
        close_range(AnswerFd + 1, ~0U, 0);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(answer[1]);
    if (pid < 0) {
        close(answer[0]);
        LogWarning(std::string("Cannot show a box: ") + std::strerror(errno));
        return outcome;
    }
    setpgid(pid, pid); // whichever side comes first
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (TApplication::QuitSignalPending()) {
            // The box and whatever it started go; the game ends as after OK.
            kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            close(answer[0]);
            LogInfo("A quit signal closed the box: " + r.Title + ": " + r.Text);
            outcome.Quit = true;
            return outcome;
        }
        // A person answers; a quit signal cuts the wait short.
        const timespec step{0, 20 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
    char text[32] = {};
    ssize_t got = 0;
    while ((got = read(answer[0], text, sizeof text - 1)) < 0 && errno == EINTR) {
    }
    close(answer[0]);
    if (got > 0) {
        outcome.Shown = true;
        outcome.Pressed = std::atoi(text);
    }
    return outcome;
}

extern "C" void EndBoxGroup(int)
{
    // The box's process group: this process and the one SDL shows the box in.
    kill(0, SIGKILL);
}

} // namespace

void SetDialogHandler(TDialogHandler handler) { Handler() = std::move(handler); }

void ShowMessageBox(const std::string& title, const std::string& text, TMessageBoxKind kind)
{
    if (const TDialogHandler handler = Handler()) {
        handler({title, text, kind, {"OK"}, 0});
        return;
    }
    if (!BoxesPossible()) {
        LogInfo("Message box not shown: " + title + ": " + text);
        return;
    }
    const TBoxOutcome box = ShowInOwnProcess({title, text, kind, {"OK"}, 0});
    if (!box.Shown && !box.Quit) LogWarning("Cannot show a message box: " + title + ": " + text);
}

int ShowButtonDialog(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                     int defaultButton)
{
    if (buttons.empty()) return -1;
    const int count = static_cast<int>(buttons.size());
    auto answer = [count](int pressed) { return pressed >= 0 && pressed < count ? pressed : -1; };
    if (const TDialogHandler handler = Handler())
        return answer(handler({title, text, TMessageBoxKind::Plain, buttons, defaultButton}));
    if (!BoxesPossible()) {
        LogInfo("Dialog not shown: " + title + ": " + text);
        return -1;
    }
    // A quit signal closes the dialog, as its close button would.
    const TBoxOutcome box = ShowInOwnProcess({title, text, TMessageBoxKind::Plain, buttons, defaultButton});
    if (!box.Shown && !box.Quit) LogWarning("Cannot show a dialog: " + title + ": " + text);
    return box.Shown ? answer(box.Pressed) : -1;
}

std::optional<int> RunAsMessageBox(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], BoxArgument) != 0) return std::nullopt;
    if (argc < 7) return 2;
    // Whatever ends this process (the game's death among them) ends the box
    // shown from a process SDL forks, when this one leads their group.
    if (getpgrp() == getpid()) {
        struct sigaction action {};
        action.sa_handler = EndBoxGroup;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    }
    const bool error = std::strcmp(argv[2], "error") == 0;
    const int defaultButton = std::atoi(argv[3]);
    const int count = argc - 6;
    std::vector<SDL_MessageBoxButtonData> data;
    for (int i = 0; i < count; ++i) {
        SDL_MessageBoxButtonData button{};
        if (i == defaultButton) button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // A box of one button is answered by Esc as well.
        if (count == 1) button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        button.buttonid = i;
        button.text = argv[6 + i];
        data.push_back(button);
    }
    SDL_MessageBoxData box{};
    box.flags = (error ? SDL_MESSAGEBOX_ERROR : 0) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = argv[4];
    box.message = argv[5];
    box.numbuttons = count;
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::fprintf(stderr, "quorvale: cannot show a message box: %s\n", SDL_GetError());
        return 1;
    }
    dprintf(AnswerFd, "%d\n", pressed);
    return 0;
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
