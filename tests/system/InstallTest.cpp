// The installed game: "cmake --install" into a fresh prefix lays out the
// program, its data, the desktop entry, the icons and the metainfo as Linux
// games do, the desktop's own validators accept the entry and the metainfo,
// and the program started from there runs on a read-only data folder and
// writes nowhere but the user data folder.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <map>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG's header; zeros when it is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file)
{
    const std::string data = ReadText(file);
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || data.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be = [&](size_t at) {
        return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
               uint32_t(uint8_t(data[at + 2])) << 8 | uint32_t(uint8_t(data[at + 3]));
    };
    return {be(16), be(20)};
}

// Every entry below Root except the Skip subtree: its kind, and for a file
// its size and time of change. A folder's own time is left out: making the
// user folder inside its parent changes the parent's.
std::map<fs::path, std::string> Snapshot(const fs::path& root, const fs::path& skip)
{
    std::map<fs::path, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st {};
        lstat(it->path().c_str(), &st);
        std::string what = S_ISDIR(st.st_mode) ? "folder" : "file " + std::to_string(st.st_size) + " bytes";
        if (!S_ISDIR(st.st_mode))
            what += " changed " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        entries[it->path()] = what;
    }
    return entries;
}

std::vector<std::string> Differences(const std::map<fs::path, std::string>& before,
                                     const std::map<fs::path, std::string>& after)
{
    std::vector<std::string> out;
    for (const auto& [path, what] : after) {
        const auto it = before.find(path);
        if (it == before.end())
            out.push_back("made " + path.string());
        else if (it->second != what)
            out.push_back("changed " + path.string());
    }
    for (const auto& [path, what] : before)
        if (!after.count(path)) out.push_back("removed " + path.string());
    return out;
}

void SetTreeMode(const fs::path& root, bool writable)
{
    const auto mode = [writable](const fs::path& p) {
        struct stat st {};
        lstat(p.c_str(), &st);
        if (S_ISLNK(st.st_mode)) return;
        const mode_t exec = S_ISDIR(st.st_mode) || (st.st_mode & S_IXUSR) ? 0555 : 0444;
        chmod(p.c_str(), writable ? exec | S_IWUSR : exec);
    };
    if (writable) mode(root);
    for (const auto& e : fs::recursive_directory_iterator(root)) mode(e.path());
    if (!writable) mode(root);
}

// Root ignores permissions, so the game then runs as the "nobody" account to
// make the read-only data folder mean something; Owned are its own folders.
struct TRunAs {
    uid_t Uid = geteuid();
    gid_t Gid = getegid();
    bool Switch = false;
    TRunAs()
    {
        if (geteuid() != 0) return;
        if (const passwd* p = getpwnam("nobody")) {
            Uid = p->pw_uid;
            Gid = p->pw_gid;
            Switch = true;
        }
    }
    void Own(const fs::path& folder) const
    {
        if (Switch && chown(folder.c_str(), Uid, Gid) != 0) ADD_FAILURE() << "cannot hand over " << folder;
    }
};

} // namespace

TEST(Install, TheInstalledGameRunsOnReadOnlyDataAndWritesOnlyItsUserFolder)
{
    qvtest::TempDir logs;
    qvtest::TempDir machine;
    chmod(machine.Path().c_str(), 0755);
    const fs::path prefix = machine.Path() / "prefix";
    const std::string install = std::string(QV_CMAKE) + " --install " + QV_BUILD_DIR + " --prefix " + prefix.string() +
                                " >" + (logs.Path() / "install.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadText(logs.Path() / "install.txt");

    // The layout a desktop looks for.
    const fs::path program = prefix / "bin" / "quorvale";
    const fs::path data = prefix / "share" / "quorvale";
    EXPECT_EQ(access(program.c_str(), X_OK), 0) << program;
    EXPECT_TRUE(fs::is_regular_file(data / "quorvale.xml")) << "no data folder at " << data;
    EXPECT_FALSE(fs::exists(data / "quorvale")) << "the program is copied into its data folder";
    const std::string desktop = ReadText(prefix / "share" / "applications" / "quorvale.desktop");
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Quorvale\n", "\nExec=quorvale\n",
                             "\nIcon=quorvale\n", "\nCategories=Game;"})
        EXPECT_NE(desktop.find(line), std::string::npos) << "the desktop entry lacks " << line;
    for (const uint32_t size : {48u, 64u, 128u, 256u}) {
        const std::string edge = std::to_string(size);
        const fs::path icon = prefix / "share" / "icons" / "hicolor" / (edge + "x" + edge) / "apps" / "quorvale.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }

    // A software centre's entry: it launches the desktop entry installed
    // beside it, with the crest, and shows two of the reference pictures.
    const fs::path metainfo = prefix / "share" / "metainfo" / "org.quorvale.Quorvale.metainfo.xml";
    const std::string meta = ReadText(metainfo);
    for (const char* element : {"<id>org.quorvale.Quorvale</id>", "<name>Quorvale</name>", "<summary>", "<description>",
                                "<launchable type=\"desktop-id\">quorvale.desktop</launchable>",
                                "<icon type=\"stock\">quorvale</icon>", "<content_rating type=\"oars-1.1\""})
        EXPECT_NE(meta.find(element), std::string::npos) << metainfo << " lacks " << element;
    int shots = 0;
    for (size_t at = meta.find("<image>"); at != std::string::npos; at = meta.find("<image>", at + 1)) {
        const std::string url = meta.substr(at + 7, meta.find("</image>", at) - at - 7);
        EXPECT_TRUE(fs::is_regular_file(qvtest::TestDataDir() / "game" / fs::path(url).filename()))
            << url << " is not one of the reference pictures";
        ++shots;
    }
    EXPECT_EQ(shots, 2) << "screenshots in " << metainfo;
    // Both read as the desktop's own tools read them, offline.
    for (const std::string& check :
         {"desktop-file-validate " + (prefix / "share" / "applications" / "quorvale.desktop").string(),
          "appstreamcli validate --no-net " + metainfo.string()}) {
        const fs::path said = logs.Path() / "validate.txt";
        const int status = std::system((check + " >" + said.string() + " 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << check << " (scripts/setup.sh installs it) says:\n" << ReadText(said);
    }

    // A player's home with nothing in it yet, the data only to be read.
    const TRunAs runAs;
    const fs::path home = machine.Path() / "home";
    const fs::path dataHome = home / ".local" / "share";
    const fs::path userFolder = dataHome / "quorvale";
    const fs::path work = machine.Path() / "work";
    const fs::path tmp = machine.Path() / "tmp";
    for (const fs::path& f : {home, home / ".local", dataHome, work, tmp}) {
        fs::create_directories(f);
        runAs.Own(f);
    }
    SetTreeMode(prefix, false);
    // Writable again at the end, or the temporary folder cannot be removed.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> restore(
        &prefix, [](const fs::path* p) { SetTreeMode(*p, true); });
    const auto before = Snapshot(machine.Path(), userFolder);

    const fs::path output = logs.Path() / "game.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        if (chdir(work.c_str()) != 0) _exit(120);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CACHE_HOME");
        setenv("TMPDIR", tmp.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The sanitizers' leak report at exit belongs to the game's own tests;
        // here only its files count.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (runAs.Switch && (setgroups(0, nullptr) != 0 || setgid(runAs.Gid) != 0 || setuid(runAs.Uid) != 0))
            _exit(121);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(122);
    }
    // The intro, the splash and on to the main menu, which reads the most of
    // the data folder; then a second on the menu.
    int status = 0;
    pid_t ended = 0;
    bool menu = false;
    for (int i = 0; i < 600 && ended == 0 && !menu; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = waitpid(pid, &status, WNOHANG);
        menu = ReadText(output).find("to main menu") != std::string::npos;
    }
    for (int i = 0; i < 10 && ended == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = waitpid(pid, &status, WNOHANG);
    }
    EXPECT_EQ(ended, 0) << "the installed game ended on its own, status " << status << ":\n" << ReadText(output);
    EXPECT_TRUE(menu) << "the installed game did not reach the main menu:\n" << ReadText(output);
    if (ended == 0) {
        // Asked to close as a desktop session asks.
        kill(pid, SIGTERM);
        for (int i = 0; i < 200 && ended == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ended = waitpid(pid, &status, WNOHANG);
        }
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the installed game did not close when asked";
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the installed game closed with status " << status << ":\n" << ReadText(output);
        }
    }

    // It wrote its settings into the user folder, reported no error there,
    // and nothing else on the machine changed.
    EXPECT_TRUE(fs::is_regular_file(userFolder / "QuorvaleSave.cfg")) << ReadText(output);
    EXPECT_FALSE(fs::exists(userFolder / "error.txt")) << ReadText(userFolder / "error.txt");
    for (const std::string& d : Differences(before, Snapshot(machine.Path(), userFolder))) ADD_FAILURE() << d;
}
