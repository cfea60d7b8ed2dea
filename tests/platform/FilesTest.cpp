/*
 * Exercises the file layer on real temporary folders: finding paths without regard to case,
 * reading and replacing files, removing or setting them aside, and choosing the folder for the
 * player's data. Path lookup keeps folder listings between calls, so several tests change a folder
 * between two lookups to see whether the listing follows. Log messages are caught through a sink
 * and write errors are provoked through a fault hook; both are process-wide settings that a test
 * takes back when done. The binary reader and writer are checked on bytes in memory.
 */
#include "platform/BinaryStream.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

using namespace qv;

TEST(ResolvePath, MatchesEachComponentWithoutCaseAndBothSeparators)
{
    qvtest::TempDir dir;
    dir.Write("Gui/MainMenu.qvgui", "x");
    dir.Write("data/Patterns/Hud.TXT", "y");
    // Leading and doubled separators and "." components drop out. Each component that exists takes
    // its spelling on disk, and one that does not stays as given: GUI\missing.qvgui becomes
    // Gui/missing.qvgui, with the folder corrected and the file name untouched.
    struct Case {
        const char* relative;
        const char* expected; // relative to the folder
    } cases[] = {
        {"Gui\\MainMenu.qvgui", "Gui/MainMenu.qvgui"},
        {"gui/mainmenu.QVGUI", "Gui/MainMenu.qvgui"},
        {"\\data\\patterns\\hud.txt", "data/Patterns/Hud.TXT"},
        {"//data\\\\patterns//HUD.txt", "data/Patterns/Hud.TXT"},
        {"./Gui/./mainmenu.qvgui", "Gui/MainMenu.qvgui"},
        {"save\\New Player.sav", "save/New Player.sav"}, // nothing matches: kept as written
        {"GUI\\missing.qvgui", "Gui/missing.qvgui"},
    };
    for (const auto& c : cases) {
        auto p = ResolvePath(dir.Path(), c.relative);
        ASSERT_TRUE(p.has_value()) << c.relative;
        EXPECT_EQ(*p, dir.Path() / c.expected) << c.relative;
    }
}

TEST(ResolvePath, FindsFilesMadeAfterItsFolderWasListedAndReportsCaseTwins)
{
    qvtest::TempDir dir;
    dir.Write("save/Anna.sav", "a");
    EXPECT_EQ(ResolvePath(dir.Path(), "SAVE\\anna.SAV"), dir.Path() / "save" / "Anna.sav");

    // The listing of save/ is kept now; a file written since is still found.
    dir.Write("save/Bruno.sav", "b");
    EXPECT_EQ(ResolvePath(dir.Path(), "save\\bruno.sav"), dir.Path() / "save" / "Bruno.sav");

    std::vector<std::string> logged;
    // The sink writes into a local vector, so it has to be taken out before that vector goes out
    // of scope.
    SetLogSink([&](const std::string& m) { logged.push_back(m); });
    // The two names can stand side by side only on a file system that tells case apart.
    dir.Write("twins/Moon.png", "1");
    dir.Write("twins/MOON.png", "2");
    EXPECT_EQ(ResolvePath(dir.Path(), "twins/MOON.png"), dir.Path() / "twins" / "MOON.png")
        << "the exact spelling wins";
    SetLogSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("differ only in case"), std::string::npos) << logged[0];
}

TEST(ResolvePath, RefusesParentComponents)
{
    qvtest::TempDir dir;
    EXPECT_FALSE(ResolvePath(dir.Path(), "..\\etc\\passwd").has_value());
    // Refused wherever the parent component stands in the path, and although no save folder exists
    // here.
    EXPECT_FALSE(ResolvePath(dir.Path(), "save/../../x").has_value());
    // An absolute path stays below the root.
    auto p = ResolvePath(dir.Path(), "/etc/passwd");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, dir.Path() / "etc" / "passwd");
}

TEST(ReadLines, AcceptsCrLfLfAndAMissingLastEnd)
{
    // A blank line between two line ends is kept as an empty string, but the end after the last
    // line adds no further one.
    EXPECT_EQ(SplitLines("3\r\nab\ncd\r\n\r\nlast"), (std::vector<std::string>{"3", "ab", "cd", "", "last"}));
    EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(WriteFileAtomic, ReplacesTheFileWhole)
{
    qvtest::TempDir dir;
    const auto path = dir.Path() / "highscore.dat";
    WriteFileAtomic(path, std::vector<uint8_t>{1, 2, 3});
    // Shorter than the first content, so a write over the old bytes would leave the 3 at the end.
    WriteFileAtomic(path, std::vector<uint8_t>{4, 5});
    EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{4, 5}));
    // No temporary file is left behind.
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.Path())) ++n;
    EXPECT_EQ(n, 1u);
}

TEST(WriteFileAtomic, LeavesTheOldFileWholeWhenTheWriteFails)
{
    if (geteuid() == 0) {
        // Root ignores folder permissions; fail the write with a missing folder instead.
        qvtest::TempDir dir;
        EXPECT_THROW(WriteFileAtomic(dir.Path() / "nofolder" / "x.sav", std::vector<uint8_t>{1}), EFileError);
        const auto path = dir.Path() / "x.sav";
        WriteFileAtomic(path, std::vector<uint8_t>{7, 7});
        // A target that is a folder cannot be replaced by a rename.
        fs::create_directory(dir.Path() / "folder.sav");
        EXPECT_THROW(WriteFileAtomic(dir.Path() / "folder.sav", std::vector<uint8_t>{1}), EFileError);
        EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{7, 7}));
        size_t n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.Path())) ++n;
        EXPECT_EQ(n, 2u); // x.sav and folder.sav, no temporary left
        return;
    }
    qvtest::TempDir dir;
    const auto path = dir.Path() / "x.sav";
    WriteFileAtomic(path, std::vector<uint8_t>{7, 7});
    // Without write permission on the folder no entry can be created or renamed in it, though the
    // file itself is still readable.
    chmod(dir.Path().c_str(), 0500);
    EXPECT_THROW(WriteFileAtomic(path, std::vector<uint8_t>{1, 2, 3}), EFileError);
    // Given back before the temporary folder is cleaned up. EXPECT_THROW does not end the test, so
    // this line is reached after a failure too.
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{7, 7}));
}

TEST(BinaryStream, RoundTripsEveryFieldLittleEndian)
{
    BinaryWriter w;
    w.U8(0xAB);
    w.I16(-2);
    w.I32(0x01020304);
    w.F32(1.5f);
    w.F64(-0.25);
    w.StoredString("Gui");
    w.ShortString("Harry", 20);
    // 45 bytes in all: the stored string takes a two-byte length and 3 characters, the short
    // string a length byte and its full 20-character field, however short the text.
    ASSERT_EQ(w.Data.size(), 1u + 2 + 4 + 4 + 8 + 5 + 21);
    // The 32-bit value starts at offset 3, after one byte and one 16-bit value.
    EXPECT_EQ(w.Data[3], 0x04); // low byte first
    BinaryReader r(w.Data);
    // The fields carry no tags, so they must be read in the order they were written.
    EXPECT_EQ(r.U8(), 0xAB);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.I32(), 0x01020304);
    EXPECT_EQ(r.F32(), 1.5f);
    EXPECT_EQ(r.F64(), -0.25);
    EXPECT_EQ(r.StoredString(), "Gui");
    EXPECT_EQ(r.ShortString(20), "Harry");
    EXPECT_TRUE(r.AtEnd());
    EXPECT_THROW(r.U8(), EReadError);
}

TEST(BinaryStream, NeverReadsPastTheEnd)
{
    const std::vector<uint8_t> data{5, 0, 'a', 'b'}; // claims 5 bytes, holds 2
    BinaryReader r(data);
    EXPECT_THROW(r.StoredString(), EReadError);
    BinaryReader r2(data);
    // Leaves one byte, while U16 needs two. The failed read takes nothing: the position stays at
    // 3.
    r2.Skip(3);
    EXPECT_THROW(r2.U16(), EReadError);
    EXPECT_EQ(r2.Position(), 3u);
    // A length byte beyond the capacity is cut to it.
    const std::vector<uint8_t> shortStr{9, 'a', 'b'};
    BinaryReader r3(shortStr);
    EXPECT_EQ(r3.ShortString(2), "ab");
}

namespace {

// Sets or unsets an environment variable for the life of the object.
class TEnvScope {
public:
    // Keeps the old value as a copy, since setenv may invalidate the pointer getenv gave. The name
    // is held as a bare pointer and must outlive the object; the callers pass literals. A null
    // value unsets the variable.
    TEnvScope(const char* name, const char* value) : Name(name)
    {
        if (const char* old = std::getenv(name)) Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TEnvScope()
    {
        if (Old)
            setenv(Name, Old->c_str(), 1);
        else
            unsetenv(Name);
    }

private:
    const char* Name;
    // Empty means the variable was not set, which is different from set to an empty string; the
    // destructor restores either state.
    std::optional<std::string> Old;
};

// Asks the passwd database and not HOME, so the expected folder does not depend on the variable
// under test. Empty if there is no entry.
std::string HomeOfUser()
{
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

} // namespace

// What stands at a path decides whether it is read: only a regular file is,
// a clean "does not exist" is no file, and everything else is refused with
// what it is, at once (a FIFO with no writer must not block).
TEST(ReadRegularFile, ReadsOnlyRegularFilesAndSaysWhatStandsThereOtherwise)
{
    qvtest::TempDir dir;
    const fs::path d = dir.Path();
    dir.Write("plain.sav", "abc");
    // Over the limit of 64 bytes that the loop passes to the reader.
    dir.Write("big.sav", std::string(100, 'x'));
    fs::create_directory(d / "folder.sav");
    ASSERT_EQ(mkfifo((d / "fifo.sav").c_str(), 0600), 0);
    fs::create_symlink(d / "plain.sav", d / "tofile.sav");
    fs::create_symlink(d / "gone.sav", d / "dangling.sav");
    // Two links that point at each other, so following either one never reaches a file.
    fs::create_symlink(d / "loop2.sav", d / "loop1.sav");
    fs::create_symlink(d / "loop1.sav", d / "loop2.sav");
    fs::create_symlink(d / "nowhere", d / "linkfolder");
    fs::create_symlink("/dev/null", d / "device.sav");
    // A regular file that one case uses as if it were a folder.
    dir.Write("notafolder", "x");
    using S = TFileRead::TStatus;
    // Reading and writing are judged apart: big.sav is refused as too large to read yet may be
    // replaced, and a missing file may be created, even where its folder is missing too.
    struct Case {
        const char* path;
        S status;
        const char* why; // part of the reason; empty for none
        bool writable;   // a place an atomic write may take
    } cases[] = {
        {"plain.sav", S::Read, "", true},
        {"tofile.sav", S::Read, "", true},
        {"missing.sav", S::Missing, "", true},
        {"nofolder/missing.sav", S::Missing, "", true},
        {"big.sav", S::Refused, "larger than 64 bytes", true},
        {"folder.sav", S::Refused, "it is a folder", false},
        {"fifo.sav", S::Refused, "it is a FIFO", false},
        {"device.sav", S::Refused, "it is a character device", false},
        {"dangling.sav", S::Refused, "a link to something that does not exist", false},
        {"loop1.sav", S::Refused, "Too many levels of symbolic links", false},
        {"linkfolder/x.sav", S::Refused, "its folder", false},
        {"notafolder/x.sav", S::Refused, "Not a directory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TFileRead r = ReadRegularFile(d / c.path, 64);
        EXPECT_EQ(r.Status, c.status) << r.Why;
        EXPECT_NE(r.Why.find(c.why), std::string::npos) << r.Why;
        if (c.status == S::Read) {
            // Both readable rows lead to the same content, one directly and one through a link.
            EXPECT_EQ(r.Data, (std::vector<uint8_t>{'a', 'b', 'c'}));
        }
        std::string why;
        EXPECT_EQ(WritablePlace(d / c.path, &why), c.writable) << why;
    }
    // The plain reader gives nothing for all of them, and names each in the log.
    std::vector<std::string> logged;
    SetLogSink([&](const std::string& m) { logged.push_back(m); });
    EXPECT_FALSE(ReadFile(d / "fifo.sav"));
    SetLogSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("fifo.sav is not read: it is a FIFO"), std::string::npos) << logged[0];
}

TEST(RemovePlainFile, RemovesARegularFileAndLeavesAnythingElseAtItsName)
{
    qvtest::TempDir dir;
    const fs::path d = dir.Path();
    dir.Write("plain.sav", "abc");
    dir.Write("target.sav", "abc");
    dir.Write("folder.sav/inside", "x");
    fs::create_directory(d / "empty.sav");
    ASSERT_EQ(mkfifo((d / "fifo.sav").c_str(), 0600), 0);
    fs::create_symlink(d / "target.sav", d / "link.sav");
    struct Case {
        const char* name;
        bool removed;
        const char* why;
    } cases[] = {
        {"plain.sav", true, ""},
        {"missing.sav", false, ""},
        {"folder.sav", false, "it is a folder"},
        {"empty.sav", false, "it is a folder"},
        {"fifo.sav", false, "it is a FIFO"},
        {"link.sav", false, "it is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a text no row expects, so missing.sav passes only if the call itself empties
        // the reason.
        std::string why = "unset";
        EXPECT_EQ(RemovePlainFile(d / c.name, &why), c.removed);
        if (c.removed) {
            // symlink_status looks at the name itself and does not follow a link, so a link left
            // dangling would still count as present.
            EXPECT_FALSE(fs::exists(fs::symlink_status(d / c.name)));
        } else {
            EXPECT_EQ(why, c.why);
        }
    }
    for (const char* kept : {"folder.sav/inside", "empty.sav", "fifo.sav", "link.sav"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(d / kept))) << kept;
    EXPECT_TRUE(fs::exists(d / "target.sav")) << "a link's target is not the link's to remove";
}

TEST(WriteFileAtomic, AFailureCarriesTheSystemsErrorNumberAndAWriteFaultActsLikeOne)
{
    qvtest::TempDir dir;
    // A try block in place of EXPECT_THROW, because the error number inside the exception is
    // looked at.
    try {
        WriteFileAtomic(dir.Path() / "nofolder" / "x.sav", std::vector<uint8_t>{1});
        FAIL() << "written";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Code, ENOENT) << e.what();
    }
    const fs::path file = dir.Path() / "x.sav";
    WriteFileAtomic(file, std::vector<uint8_t>{7});
    int seen = 0;
    // The hook returns an error number to fail a write or 0 to let it pass. It is given the final
    // path, not a temporary name. The counter rises at each call, so the first write gets ENOSPC
    // and the next one goes through.
    SetWriteFault([&](const fs::path& p) { return ++seen == 1 && p == file ? ENOSPC : 0; });
    try {
        WriteFileAtomic(file, std::vector<uint8_t>{8});
        // ADD_FAILURE and not FAIL, so the test goes on and still takes the fault hook out.
        ADD_FAILURE() << "written";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Code, ENOSPC);
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(file), (std::vector<uint8_t>{7})) << "the old file stays";
    WriteFileAtomic(file, std::vector<uint8_t>{9});
    SetWriteFault(nullptr);
    EXPECT_EQ(ReadFile(file), (std::vector<uint8_t>{9})) << "only the first write failed";
}

TEST(ResolvePath, AFileErasedAndMadeAgainInAnotherCaseTakesTheNewSpelling)
{
    qvtest::TempDir dir;
    fs::create_directory(dir.Path() / "save");
    WriteFileAtomic(dir.Path() / "save" / "Bob.sav", std::vector<uint8_t>{1});
    EXPECT_EQ(ResolvePath(dir.Path(), "save/bob.sav"), dir.Path() / "save" / "Bob.sav");
    fs::remove(dir.Path() / "save" / "Bob.sav");
    // The file was removed behind the lookup's back, so its kept listing has to be dropped by
    // hand. After that nothing matches bob.sav and the name stays as asked for.
    ForgetFolderListing(dir.Path() / "save");
    EXPECT_EQ(ResolvePath(dir.Path(), "save/bob.sav"), dir.Path() / "save" / "bob.sav");
    WriteFileAtomic(dir.Path() / "save" / "bob.sav", std::vector<uint8_t>{2});
    // Another change the listing does not know of, this time made good by the write of Ann.sav.
    fs::rename(dir.Path() / "save" / "bob.sav", dir.Path() / "save" / "BOB.sav");
    // A write refreshes the listing of its folder, so the file made since is found.
    WriteFileAtomic(dir.Path() / "save" / "Ann.sav", std::vector<uint8_t>{3});
    EXPECT_EQ(ResolvePath(dir.Path(), "save/Bob.sav"), dir.Path() / "save" / "BOB.sav");
}

TEST(KeepDamagedFile, MovesTheFileAsideOverAnOlderOneAndLogsWhere)
{
    qvtest::TempDir dir;
    const fs::path file = dir.Path() / "highscore.dat", kept = dir.Path() / "highscore.dat.damaged";
    dir.Write("highscore.dat", "first");
    EXPECT_TRUE(KeepDamagedFile(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(kept), (std::vector<uint8_t>{'f', 'i', 'r', 's', 't'}));
    // The newest only, whatever stood there before; a FIFO is moved unopened.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    std::vector<std::string> logged;
    SetLogSink([&](const std::string& m) { logged.push_back(m); });
    // The kept name is already taken by the regular file from the first round, which the FIFO now
    // replaces.
    EXPECT_TRUE(KeepDamagedFile(file));
    SetLogSink(nullptr);
    EXPECT_EQ(fs::status(kept).type(), fs::file_type::fifo);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("kept as " + kept.string()), std::string::npos) << logged[0];
    EXPECT_FALSE(KeepDamagedFile(file)) << "nothing left to move";
}

TEST(UserDataFolder, WithoutHomeTheUsersOwnHomeIsTakenNeverASharedFolder)
{
    // Worked out apart from the code under test, as the answer for the rows where HOME is of no
    // use.
    const std::string own = HomeOfUser();
    ASSERT_FALSE(own.empty());
    const fs::path share = fs::path(".local") / "share" / "quorvale";
    // A null pointer means unset. XDG_DATA_HOME counts only as an absolute path; otherwise HOME is
    // taken, under the same condition, and after it the passwd entry. So "relative" with /home/ann
    // gives /home/ann/.local/share/quorvale.
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/data/x", "/home/ann", "/data/x/quorvale"},
        {"relative", "/home/ann", fs::path("/home/ann") / share},
        {nullptr, "/home/ann", fs::path("/home/ann") / share},
        {nullptr, nullptr, fs::path(own) / share},
        {nullptr, "", fs::path(own) / share},
        {"", "relative/home", fs::path(own) / share},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
        // Both variables are put back at the end of each pass, so no row sees the values of the
        // one before.
        TEnvScope xdg("XDG_DATA_HOME", c.xdg);
        TEnvScope home("HOME", c.home);
        EXPECT_EQ(DefaultUserDataFolder(), c.expected);
    }
}

// A data folder the player cannot keep saves in is named with its reason;
// one that another user owns is refused.
TEST(UserDataFolder, AFolderThatCannotHoldTheSavesIsRefusedWithItsReason)
{
    qvtest::TempDir dir;
    // Neither level exists yet, so the call has to make the parent as well. An empty answer means
    // the folder can be used.
    const fs::path fresh = dir.Path() / "new" / "quorvale";
    EXPECT_EQ(UserDataFolderProblem(fresh), "");
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_all) << "made for its owner only";
    EXPECT_EQ(std::distance(fs::directory_iterator(fresh), fs::directory_iterator()), 0) << "nothing left behind";

    dir.Write("afile", "x");
    EXPECT_NE(UserDataFolderProblem(dir.Path() / "afile" / "quorvale").find("cannot be made: Not a directory"),
              std::string::npos);

    const fs::path shared = dir.Path() / "shared";
    fs::create_directory(shared);
    // Open to everyone at first; the call must narrow it to its owner, as the check of the
    // permissions shows.
    fs::permissions(shared, fs::perms::all);
    EXPECT_EQ(UserDataFolderProblem(shared), "") << "the player's own: made theirs alone, and taken";
    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(UserDataFolderProblem(""), "no home folder is known: HOME is not set and the user has no passwd entry");

    // The two refusals need different rights: changing an owner takes root, while root is not
    // stopped by missing write permission. Each run covers the one it can provoke.
    if (geteuid() == 0) {
        // Root can hand a folder to someone else; an ordinary user cannot.
        const fs::path theirs = dir.Path() / "theirs";
        fs::create_directory(theirs);
        // The permissions are already as wanted, so the owner is the one thing left to object to.
        fs::permissions(theirs, fs::perms::owner_all);
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_NE(UserDataFolderProblem(theirs).find("belongs to another user (user id 65534)"), std::string::npos);
    } else {
        const fs::path locked = dir.Path() / "locked";
        fs::create_directory(locked);
        // The folder can be listed and entered but not written to.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_NE(UserDataFolderProblem(locked).find("cannot be written: Permission denied"), std::string::npos);
        // Put back so that the temporary folder can be removed.
        fs::permissions(locked, fs::perms::owner_all);
    }
}
