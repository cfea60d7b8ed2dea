// The game's three writable files survive a kill at any moment of a write: a
// child process writes them over and over through the game's own save calls,
// alternating two contents, and is killed with SIGKILL after a random delay.
// After every kill each file must be whole (the one being written or the one
// before it) and the game's readers must take it; at the end the game starts
// on what the last kill left.
#include "GameHarness.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/RecordIO.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameSettings.h"
#include "game/shell/uGame.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int fSettings = 0, fSave = 1, fHighScores = 2, FileCount = 3;

// What the writer was doing, kept in memory it shares with the test, so the
// test knows which contents each file may hold when the kill lands.
struct TWriteLog {
    std::atomic<int> Writing{-1};  // the file whose save call runs, or -1
    std::atomic<int> Content{0};   // the content that call writes (0 or 1)
    std::atomic<int> Last[FileCount]{}; // the content each file's last finished call wrote
    std::atomic<uint64_t> Calls{0};
};

// The two profiles the writer alternates between.
struct TProfile {
    int32_t Level, Hints, Music;
    float Total;
};
constexpr TProfile Profiles[2] = {{3, 2, 50, 9000.0f}, {7, 5, 90, 12000.0f}};

TGameSettings SettingsOf(int k)
{
    TGameSettings s;
    s.SetPlayerName("Ann");
    s.SFXVolume = 100;
    s.MusicVolume = Profiles[k].Music;
    s.FullScreen = 0;
    return s;
}

void SetProfile(TPlayer& player, int k)
{
    player.CurrentLevel = Profiles[k].Level;
    // Within the limits of both levels, so each content is always the same bytes.
    player.TimeLeft = 1000.0f;
    player.Hints = Profiles[k].Hints;
    player.TotalTime = Profiles[k].Total;
    player.Level(1).Rooms[0].Objects[0].Found = k;
}

void SaveProfile(TPlayer& player, int k)
{
    SetProfile(player, k);
    ASSERT_TRUE(player.SaveToFile());
}

// A best time entered into the default table, written by the game.
void SaveHighScores(TPlayer& player, int k)
{
    SetProfile(player, k);
    player.HighScores = qv::DefaultHighScores();
    player.AddHighScore();
}

void Save(TPlayer& player, int file, int k)
{
    if (file == fSettings) qv::WriteSettingsFile(SettingsOf(k));
    if (file == fSave) SaveProfile(player, k);
    if (file == fHighScores) SaveHighScores(player, k);
}

// Writes the files in turn from First on, each time the other content.
[[noreturn]] void WriteForever(TPlayer& player, TWriteLog& log, int first)
{
    for (uint64_t i = 0;; ++i) {
        const int file = static_cast<int>((first + i) % FileCount);
        const int k = 1 - log.Last[file];
        log.Content = k;
        log.Writing = file;
        Save(player, file, k);
        log.Last[file] = k;
        log.Writing = -1;
        ++log.Calls;
    }
}

struct TFiles {
    fs::path Path[FileCount];
    Bytes Expected[FileCount][2];
};

// Entries of the user and save folders other than the three files: a
// temporary file of one of them, or anything else (reported by name).
std::vector<std::string> StrayEntries(const TFiles& files)
{
    std::vector<std::string> stray;
    std::set<fs::path> known{files.Path[fSettings], files.Path[fSave], files.Path[fHighScores],
                             qv::SaveFolderPath()};
    for (const fs::path& folder : {qv::UserDataFolder(), qv::SaveFolderPath()})
        for (const auto& e : fs::directory_iterator(folder))
            if (!known.count(e.path())) stray.push_back(e.path().filename().string());
    return stray;
}

bool IsTemporaryOf(const std::string& entry, const fs::path& file)
{
    const std::string prefix = std::string(".") + file.filename().string() + ".";
    return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

TEST(CrashSafeSaves, EveryKillLeavesEachFileWholeAndReadable)
{
    qvtest::TempDir user;
    const fs::path savedUser = qv::UserDataFolder(), savedProgram = qv::ProgramFolder();
    qv::SetUserDataFolder(user.Path());
    qv::SetProgramFolder(std::getenv("QV_GAME_DIR"));
    const qv::LogLevel savedLevel = qv::CurrentLogLevel();
    qv::SetLogLevel(qv::LogLevel::Warning);

    // The player reads the catalogue from the program folder; the children
    // inherit it as built here.
    auto player = std::make_unique<TPlayer>(nullptr, nullptr);
    player->Name = "Ann";
    TFiles files;
    files.Path[fSettings] = qv::SettingsFilePath();
    files.Path[fSave] = *qv::SaveFilePath("Ann");
    files.Path[fHighScores] = qv::HighScoreFilePath();
    for (int file = 0; file < FileCount; ++file)
        for (int k : {1, 0}) {
            Save(*player, file, k);
            files.Expected[file][k] = *qv::ReadFile(files.Path[file]);
        }
    for (int file = 0; file < FileCount; ++file)
        ASSERT_NE(files.Expected[file][0], files.Expected[file][1]) << files.Path[file];

    auto* log = static_cast<TWriteLog*>(
        mmap(nullptr, sizeof(TWriteLog), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(log, MAP_FAILED);
    new (log) TWriteLog();

    // Each writer starts on another file: the first call after the fork is
    // the slowest, and the kills must spread over all three.
    auto startWriter = [&](int first) {
        const pid_t pid = fork();
        if (pid == 0) WriteForever(*player, *log, first);
        return pid;
    };
    auto stop = [](pid_t pid) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    };

    // How long one save call takes here, so the delays spread over several.
    const auto began = std::chrono::steady_clock::now();
    pid_t pid = startWriter(0);
    ASSERT_GT(pid, 0);
    while (log->Calls < 60) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const double callMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count() / log->Calls;
    ASSERT_TRUE(stop(pid));

    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> delay(0.0, callMicros * FileCount);
    const int rounds = 200;
    int midCall[FileCount] = {};
    int leftTemporary = 0;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        log->Writing = -1;
        const uint64_t before = log->Calls;
        pid = startWriter(round % FileCount);
        ASSERT_GT(pid, 0);
        // At least one call of this writer has begun before the delay runs.
        while (log->Calls == before && log->Writing == -1) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delay(random)));
        ASSERT_TRUE(stop(pid)) << "the writer ended on its own in round " << round;

        const int writing = log->Writing;
        if (writing >= 0) ++midCall[writing];
        for (int file = 0; file < FileCount; ++file) {
            const auto disk = qv::ReadFile(files.Path[file]);
            ASSERT_TRUE(disk) << files.Path[file] << " is gone after round " << round;
            const int last = log->Last[file];
            const bool whole = *disk == files.Expected[file][last] ||
                               (writing == file && *disk == files.Expected[file][log->Content]);
            EXPECT_TRUE(whole) << files.Path[file] << " is torn after round " << round << ": " << disk->size()
                               << " bytes";
            // The next writer goes on from what is on disk.
            log->Last[file] = *disk == files.Expected[file][1] ? 1 : 0;
        }
        // The game's readers take every file as it is.
        TGameSettings settings;
        qv::SettingsFromBytes(*qv::ReadFile(files.Path[fSettings]), settings);
        EXPECT_EQ(settings.GetPlayerName(), "Ann");
        EXPECT_EQ(settings.MusicVolume, Profiles[log->Last[fSettings]].Music);
        player->SaveLoaded = false;
        EXPECT_TRUE(player->LoadFromFile()) << "round " << round;
        EXPECT_EQ(player->CurrentLevel, Profiles[log->Last[fSave]].Level);
        player->LoadHighScores();
        EXPECT_EQ(player->HighScores.Times[0], Profiles[log->Last[fHighScores]].Total);
        // A kill between a temporary file's making and its rename leaves it;
        // each later write of that file clears it, so there is never more than one.
        const std::vector<std::string> stray = StrayEntries(files);
        for (int file = 0; file < FileCount; ++file) {
            int temporaries = 0;
            for (const std::string& s : stray) temporaries += IsTemporaryOf(s, files.Path[file]);
            EXPECT_LE(temporaries, 1) << files.Path[file];
        }
        for (const std::string& s : stray)
            EXPECT_TRUE(IsTemporaryOf(s, files.Path[fSettings]) || IsTemporaryOf(s, files.Path[fSave]) ||
                        IsTemporaryOf(s, files.Path[fHighScores]))
                << "unexpected file " << s;
        leftTemporary += !stray.empty();
    }
    ASSERT_FALSE(HasFailure());
    // The delays must have landed inside the save calls of every file, and
    // some inside the write itself, or the test proved nothing.
    for (int file = 0; file < FileCount; ++file)
        EXPECT_GE(midCall[file], rounds / 20) << files.Path[file] << " was hardly ever killed mid-call";
    EXPECT_GT(leftTemporary, 0) << "no kill landed between a temporary file's making and its rename";
    RecordProperty("save_call_us", std::to_string(callMicros));
    RecordProperty("kills_leaving_a_temporary_file", leftTemporary);
    std::printf("one save call %.0f us; %d rounds; kills mid-call: settings %d, save %d, best times %d; "
                "%d left a temporary file\n",
                callMicros, rounds, midCall[fSettings], midCall[fSave], midCall[fHighScores], leftTemporary);

    // One more write of each clears what the kills left.
    for (int file = 0; file < FileCount; ++file) Save(*player, file, log->Last[file]);
    EXPECT_TRUE(StrayEntries(files).empty());

    // The game starts on the files the last kill left: the settings' player,
    // the profile's progress and the best times.
    gametest::THarnessOptions options;
    options.Settings = *qv::ReadFile(files.Path[fSettings]);
    for (const int file : {fSave, fHighScores})
        options.UserFiles.emplace_back(fs::relative(files.Path[file], user.Path()).string(),
                                       std::string(files.Expected[file][log->Last[file]].begin(),
                                                   files.Expected[file][log->Last[file]].end()));
    const int settingsLast = log->Last[fSettings], saveLast = log->Last[fSave], scoresLast = log->Last[fHighScores];
    munmap(log, sizeof(TWriteLog));
    player.reset();
    qv::SetLogLevel(savedLevel);
    {
        gametest::TGameHarness game(options);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Game().Settings.MusicVolume, Profiles[settingsLast].Music);
        ASSERT_NE(game.Game().Player, nullptr);
        EXPECT_EQ(game.Game().Player->Name, "Ann");
        EXPECT_TRUE(game.Game().Player->SaveLoaded);
        EXPECT_EQ(game.Game().Player->CurrentLevel, Profiles[saveLast].Level);
        EXPECT_EQ(game.Game().Player->HighScores.Times[0], Profiles[scoresLast].Total);
    }
    qv::SetUserDataFolder(savedUser);
    qv::SetProgramFolder(savedProgram);
}
