/*
 * Starts child processes for the system tests, watches them and reads back what they show. Start
 * forks and execs a program with its output in a log file; TXServer uses it for the X server and
 * window manager, TGameProcess for the game. Clicks and keys go out through xdotool on the
 * server's display, and Grab turns an xwd dump into pixels that Mean can average. A child is
 * reaped once only, so both classes keep track of that in their pid or status. The server has to
 * be up before a game is started on its display.
 */
#include "BlackBoxSupport.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace blackbox {

using namespace std::chrono_literals;

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool OnPath(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The names are joined for a skip message, such as "Xvfb, xwd". The window manager is not among
// them; a test that needs it asks OnPath itself.
std::string MissingTools()
{
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
        if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

pid_t Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const fs::path& output)
{
    // The parent gets the child's pid, or -1 when the fork fails; the rest runs in the child
    // alone.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    // These are set over the inherited environment in list order, so a later entry of the same
    // name wins.
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when the exec fails. _exit leaves out the exit handlers and buffered output
    // copied from the test process.
    _exit(127);
}

std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // A status returned here means the child is reaped, so its pid must not be waited for or
        // signalled again.
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

void Stop(pid_t pid)
{
    // kill takes 0 as the caller's own process group and -1 as nearly every process, so a child
    // never started or already cleared must stop here.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (WaitExit(pid, 5s)) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(200ms);
    }
    // One last look, for a condition that came true during the final sleep; a limit of zero still
    // checks once.
    return done();
}

fs::path FramesFolder()
{
    const char* d = std::getenv("QV_TEST_OUTPUT");
    const fs::path p = d && *d ? fs::path(d) : fs::temp_directory_path() / "quorvale-test-frames";
    fs::create_directories(p);
    return p;
}

void TScreen::Mean(int left, int top, int right, int bottom, double& r, double& g, double& b) const
{
    r = g = b = 0;
    int n = 0;
    // Every second pixel both ways, right and bottom excluded: 800 x 600 takes 400 x 300 samples.
    // An empty rectangle leaves the means at 0.
    for (int y = top; y < bottom; y += 2)
        for (int x = left; x < right; x += 2) {
            const uint32_t c = Pixels.At(x, y);
            r += (c >> 16) & 255;
            g += (c >> 8) & 255;
            b += c & 255;
            ++n;
        }
    if (n == 0) return;
    r /= n;
    g /= n;
    b /= n;
}

namespace {

uint32_t Be32(const std::string& d, size_t at)
{
    // The cast to uint8_t comes first because char may be signed: a byte of 0xFF would otherwise
    // widen to 0xFFFFFFFF and spoil the higher bytes.
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
           uint32_t(uint8_t(d[at + 3]));
}

// The number of zero bits below the mask: 0x00FF0000 gives 16. A mask of 0 gives 0 instead of
// looping for ever.
int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

std::optional<TScreen> ParseXwd(const std::string& d)
{
    if (d.size() < 100) return std::nullopt;
    const uint32_t headerSize = Be32(d, 0), format = Be32(d, 8), w = Be32(d, 16), h = Be32(d, 20),
                   byteOrder = Be32(d, 28), bpp = Be32(d, 44), line = Be32(d, 48), rm = Be32(d, 56), gm = Be32(d, 60),
                   bm = Be32(d, 64), colours = Be32(d, 76);
    // The pixels follow the header, whose size varies with the window name it holds, and a colour
    // table of 12 bytes an entry.
    const size_t data = headerSize + static_cast<size_t>(colours) * 12;
    if (format != 2 || (bpp != 32 && bpp != 24) || d.size() < data + static_cast<size_t>(line) * h) return std::nullopt;
    TScreen s;
    s.Pixels = qv::TPixels(static_cast<int32_t>(w), static_cast<int32_t>(h));
    const size_t step = bpp / 8;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Rows are found by the dump's own line length, which may include padding after the
            // last pixel.
            const size_t at = data + static_cast<size_t>(y) * line + x * step;
            uint32_t p = 0;
            for (size_t k = 0; k < step; ++k) {
                const uint32_t byte = uint8_t(d[at + k]);
                // Byte order 0 puts the lowest byte first. With three bytes a pixel the shifts are
                // then 0, 8, 16, and otherwise 16, 8, 0.
                p |= byteOrder == 0 ? byte << (8 * k) : byte << (8 * (step - 1 - k));
            }
            const uint32_t r = (p & rm) >> Shift(rm), g = (p & gm) >> Shift(gm), b = (p & bm) >> Shift(bm);
            s.Pixels.Set(static_cast<int32_t>(x), static_cast<int32_t>(y), 0xFF000000u | r << 16 | g << 8 | b);
        }
    return s;
}

} // namespace

TXServer::TXServer(int width, int height, const fs::path& logs, bool windowManager) : Logs(logs), W(width), H(height)
{
    // A display number of this process's own, apart from another server of the same test.
    static int made = 0;
    // Displays run from 90 to 889. Process 1234 gets 90 + 8638 % 800 = 728 for its first server
    // and 729 for its second.
    Name = std::string(":") + std::to_string(90 + (getpid() * 7 + made++) % 800);
    const std::string tag = Name.substr(1);
    Server = Start({"Xvfb", Name, "-screen", "0", std::to_string(W) + "x" + std::to_string(H) + "x24", "-nolisten", "tcp"},
                   {}, Logs / ("xvfb" + tag + ".txt"));
    const fs::path socket = "/tmp/.X11-unix/X" + tag;
    IsReady = Server > 0 && WaitFor([&] { return fs::exists(socket); }, 10s);
    // Ready stays true when openbox is not installed; the server then runs without a manager.
    if (IsReady && windowManager && OnPath("openbox")) {
        Manager = Start({"openbox"}, {{"DISPLAY", Name}}, Logs / ("openbox" + tag + ".txt"));
        // It is up once it has taken the root window's selection.
        std::this_thread::sleep_for(1s);
    }
}

TXServer::~TXServer()
{
    // The manager goes first, as it is a client of the server.
    Stop(Manager);
    Stop(Server);
}

int TXServer::Xdo(const std::string& arguments) const
{
    // The value is what system returns: 0 for success, but 256 for an exit code of 1.
    return std::system(("DISPLAY=" + Name + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

int TXServer::Run(const std::string& command, std::string* output) const
{
    const fs::path said = Logs / "command.txt";
    const int status =
        std::system(("DISPLAY=" + Name + " " + command + " >" + said.string() + " 2>/dev/null").c_str());
    if (output) *output = ReadText(said);
    return status;
}

void TXServer::Kill()
{
    for (pid_t* p : {&Server, &Manager}) {
        if (*p <= 0) continue;
        kill(*p, SIGKILL);
        int status = 0;
        waitpid(*p, &status, 0);
        *p = 0;
    }
}

std::optional<TScreen> TXServer::Grab(const std::string& file) const
{
    const fs::path dump = Logs / (file + ".xwd");
    const std::string cmd = "xwd -root -silent -display " + Name + " > " + dump.string() + " 2>/dev/null";
    // None comes back when xwd fails, and also when ParseXwd turns the dump down; no PNG is
    // written then. A repeated name overwrites the earlier picture.
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    std::optional<TScreen> s = ParseXwd(ReadText(dump));
    if (s) qv::SavePng(FramesFolder() / (file + ".png"), s->Pixels);
    return s;
}

TGameProcess::TGameProcess(const TXServer& x, const fs::path& dataHome, const fs::path& home, const fs::path& output,
                           const std::vector<std::pair<std::string, std::string>>& extraEnv, const fs::path& program)
    : Log(output)
{
    std::vector<std::pair<std::string, std::string>> env = {{"DISPLAY", x.Display()},
                                                            {"HOME", home.string()},
                                                            {"XDG_DATA_HOME", dataHome.string()},
                                                            {"SDL_VIDEODRIVER", "x11"}};
    // Placed after the defaults, so a test can replace them; what Launch adds comes later still
    // and wins over both.
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    Launch(std::move(env), program);
}

TGameProcess::TGameProcess(const fs::path& dataHome, const fs::path& home, const fs::path& output) : Log(output)
{
    Launch({{"HOME", home.string()}, {"XDG_DATA_HOME", dataHome.string()}, {"SDL_VIDEODRIVER", "offscreen"}});
}

void TGameProcess::Launch(std::vector<std::pair<std::string, std::string>> env, const fs::path& program)
{
    env.emplace_back("SDL_AUDIODRIVER", "dummy");
    // The sanitizers' leak report at exit belongs to the game's own tests.
    env.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
    Id = Start({((program.empty() ? fs::path(QV_TEST_GAME_DIR) : program) / "quorvale").string()}, env, Log);
}

double TGameProcess::CpuSeconds() const
{
    // Fields 14 and 15 of /proc/PID/stat, after the command in parentheses.
    const std::string stat = ReadText("/proc/" + std::to_string(Id) + "/stat");
    // The last parenthesis is looked for because the command name may itself hold spaces and
    // parentheses. Two characters on, field 3 begins, hence the count from 3. With 100 ticks a
    // second, 250 ticks make 2.5 seconds.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && in >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TGameProcess::~TGameProcess() { Stop(); }

bool TGameProcess::Alive()
{
    if (Status || Id <= 0) return false;
    int status = 0;
    if (waitpid(Id, &status, WNOHANG) == Id) {
        // This call has reaped the child, so the status is kept for WaitExit and Stop, which could
        // not get it again.
        Status = status;
        return false;
    }
    return true;
}

std::optional<int> TGameProcess::WaitExit(std::chrono::milliseconds limit)
{
    // Running out of time leaves Status empty, so the wait can be repeated.
    if (!Status && Id > 0) Status = blackbox::WaitExit(Id, limit);
    return Status;
}

void TGameProcess::Stop()
{
    if (Status || Id <= 0) return;
    kill(Id, SIGTERM);
    if (WaitExit(5s)) return;
    kill(Id, SIGKILL);
    int status = 0;
    waitpid(Id, &status, 0);
    Status = status;
}

void AnswerABox(const TXServer& x)
{
    std::string clicks;
    // On a screen 600 high this clicks at 150, 158 and so on to 446, 38 clicks in one xdotool
    // call.
    for (int y = x.Height() / 4; y < x.Height() * 3 / 4; y += 8)
        clicks += "mousemove " + std::to_string(x.Width() / 2) + " " + std::to_string(y) + " click 1 ";
    x.Xdo(clicks);
}

std::optional<int> AnswerBoxesUntilTheEnd(const TXServer& x, TGameProcess& game, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // The wait comes before the clicks, so a game already gone gets none, and it also spaces
        // the rounds half a second apart.
        if (auto status = game.WaitExit(500ms)) return status;
        AnswerABox(x);
    }
    return game.WaitExit(1s);
}

fs::path ProgramFolderWith(const fs::path& where, const fs::path& changed,
                           const std::optional<std::vector<uint8_t>>& bytes)
{
    const fs::path built = QV_TEST_GAME_DIR;
    qvtest::LinkFolderWith(built, where, changed, bytes);
    // copy_file refuses a target that exists, so the entry made with the folder has to go first.
    fs::remove(where / "quorvale");
    fs::copy_file(built / "quorvale", where / "quorvale");
    return where;
}

} // namespace blackbox
