#pragma once
#include "game/rooms/PlayerFile.h"
#include "game/rooms/WordListFile.h"
#include "platform/Random.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class TGame;
class TGfxDevice;
class TLevelFramework;
class TCarta;

// One kind of object a room can ask for, with how many instances it holds.
class TLevelObjectsList {
public:
    std::string Name; // display name
    std::string Singular;
    std::string Plural;
    int32_t Count = 0;
};

// What every room can ask for: built from the word list and the level files.
class TLevelObjectsFramework {
public:
    struct TRoomKinds {
        uint8_t RoomIndex = 0;
        std::vector<TLevelObjectsList> Kinds; // in order of first occurrence
        int32_t Matches = 0;                  // records that are matches, findable or not
    };

    // Reads the word list and every room's level and pattern files below the
    // program folder. Language picks the word-list columns (the game's code).
    // Throws qv::EDataFileError naming the file for one that cannot be read
    // whole, and naming the level file for a room with fewer than eight
    // kinds to find. It runs while the game is built, before any save is
    // read, so a damaged room is never blamed on a save.
    TLevelObjectsFramework(TGame* game, uint8_t language);

    TGame* Game;
    uint8_t Language;
    std::array<TRoomKinds, 25> Rooms{};
    std::vector<TWordEntry> WordTable;

    // The singular and plural of a display name, as the word table gives them.
    void LookUpTexts(const std::string& name, std::string& singular, std::string& plural) const;

private:
    void AddRoom(size_t index);
};

// The current profile and its whole progress.
class TPlayer {
public:
    TPlayer(TGfxDevice* device, TGame* game);
    ~TPlayer();

    TGfxDevice* Device;
    TGame* Game;
    THighScoreTable HighScores;
    std::string Name;
    int32_t Hints = 3;
    float TimeLeft = 0.0f;
    float TotalTime = 0.0f;
    uint8_t SpareFlag = 0;
    std::array<TLevelProgress, 24> Levels{};
    int32_t CurrentLevel = 1;
    std::unique_ptr<TLevelFramework> LevelFramework;
    bool SaveLoaded = false;
    bool LevelFresh = true;
    int32_t TutorialStep = 0;
    std::unique_ptr<TLevelObjectsFramework> ObjectCatalogue;
    int32_t ExamYear = 1;
    TCarta* OpenLetter = nullptr;
    std::array<float, 30> TimeLimits{};
    // The generator every draw takes: the game's, or the player's own when
    // there is no game (the tests and tools).
    qv::TRandom OwnRandom;
    qv::TRandom* Random = &OwnRandom;

    // Whole-profile operations.
    void NewGame();
    void AssignRoomObjects();
    void PickRoomObjects(int32_t level, int32_t slot, int32_t roomIndex);
    void LoadLevelRooms();
    void CreateRooms(const std::string& room1, const std::string& room2, const std::string& room3,
                     const std::string& room4);
    // True when the save file was read. A missing file changes nothing. A
    // file refused (damaged, one the game cannot play on, or one that cannot
    // be reached: a link to nothing, a FIFO, an unreadable entry) is logged,
    // told to the player, never written over in this run, and leaves the
    // profile in play as it was, its name included. The cage is refilled in
    // every case.
    bool LoadFromFile();
    // True when the save was written. Never throws: a name that may not
    // become a file name writes nothing; a save refused in this run, a place
    // that cannot hold a file, or a write that fails is logged once per cause
    // and told to the player, and play goes on as if it had been saved.
    bool SaveToFile();
    // Erases the save of a profile; false when there was none or it could
    // not be erased (logged). A name made again later is a new profile.
    bool EraseSaveFile(const std::string& name);
    // The save of that name was refused in this run.
    bool SaveRefused(const std::string& name) const;
    // The player erased the save of that name in this run (whatever wrote
    // it again since).
    bool SaveErased(const std::string& name) const;
    void Activate();
    void LoadHighScores();
    void AddHighScore();
    void CompleteLevel();

    // Queries.
    int32_t Year() const { return (CurrentLevel - 1) / 6 + 1; }
    int32_t LevelInYear() const { return (CurrentLevel - 1) % 6 + 1; }
    static int32_t LevelOf(int32_t year, int32_t n) { return 6 * (year - 1) + n; }
    // The time limit of a level 1..30; 0 outside.
    float GetTimeLimit(int32_t level) const;
    // The longest a level's limit can grow: its base limit and a match's
    // seconds for every match its rooms hold, within qv::MaxSavedTimeLimit;
    // 0 outside 1..24.
    float MaxTimeLimit(int32_t level) const;
    // Entry K (1..5) of the used matches of a room; empty when free or out of range.
    std::string GetUsedMatch(int32_t level, int32_t slot, int32_t k) const;
    // The progress of level 1..24.
    TLevelProgress& Level(int32_t level) { return Levels.at(static_cast<size_t>(level - 1)); }
    TLevelProgress& CurrentLevelProgress() { return Level(CurrentLevel < 1 ? 1 : CurrentLevel > 24 ? 24 : CurrentLevel); }
    // The record of a room of the current level, slot 1..4; none outside.
    TRoomProgress* CurrentRoomProgress(int32_t slot);

    // Setters that only store.
    void SetCurrentLevel(int32_t v) { CurrentLevel = v; }
    void SetExamYear(int32_t v) { ExamYear = v; }
    void SetOpenLetter(TCarta* v) { OpenLetter = v; }
    void SetHints(int32_t v) { Hints = v; }
    void SetLevelFramework(std::unique_ptr<TLevelFramework> v);
    void SetSaveLoaded(bool v) { SaveLoaded = v; }
    void SetName(const std::string& v) { Name = v; }
    void SetLevelFresh(bool v) { LevelFresh = v; }
    void SetTutorialStep(int32_t v) { TutorialStep = v; }
    void SetTimeLeft(float v) { TimeLeft = v; }
    void SetTotalTime(float v) { TotalTime = v; }

    // The save file's record of the progress, and the progress from one.
    TSaveRecord ToSaveRecord() const;
    void FromSaveRecord(const TSaveRecord& save);

private:
    void SetDefaultTimeLimits();
    void WriteHighScores();
    // Why a save cannot be played on with the rooms of this game: a kind a
    // room does not hold, more of one than it holds, or a level's limit
    // beyond MaxTimeLimit; empty when it can.
    std::string UnplayableRoom(const TSaveRecord& save) const;
    // A save file turned down: logged, told, kept from being written.
    void RefuseSave(const std::filesystem::path& path, const std::string& why, const std::string& line1,
                    const std::string& line2);
    void Tell(const std::string& line1, const std::string& line2);

    // The profile the progress in memory belongs to: the name it was last
    // read or written under.
    std::string ProgressOwner;
    // Save files refused in this run, by path: never written over.
    std::set<std::string> RefusedSaves;
    // Profiles the player erased in this run, by name in lower case: the
    // file that is gone may have spelt it otherwise.
    std::set<std::string> ErasedSaves;
};
