#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TGame;
class TGfxDevice;
class TLevelFramework;
class TCarta;

struct TRoomObjectProgress {
    std::string Name;
    std::string Singular;
    std::string Plural;
    int32_t Count = 0;
    int32_t Found = 0;
};

struct TRoomProgress {
    uint8_t RoomIndex = 0;
    std::array<TRoomObjectProgress, 8> Objects{};
    std::array<std::string, 5> UsedMatches{};
};

struct TLevelProgress {
    std::array<TRoomProgress, 4> Rooms{}; // by room slot 1..4
    uint8_t Started = 0;
    int32_t TimeLeftAtEnd = 0;
};

// The current profile and its whole progress.
class TPlayer {
public:
    TPlayer(TGfxDevice* device, TGame* game);
    ~TPlayer();

    TGfxDevice* Device;
    TGame* Game;
    std::string Name;
    int32_t Hints = 3;
    float TimeLeft = 0.0f;
    float TotalTime = 0.0f;
    std::array<TLevelProgress, 24> Levels{};
    int32_t CurrentLevel = 1;
    std::unique_ptr<TLevelFramework> LevelFramework;
    bool SaveLoaded = false;
    bool LevelFresh = true;
    int32_t TutorialStep = 0;
    int32_t ExamYear = 1;
    TCarta* OpenLetter = nullptr;
    std::array<float, 30> TimeLimits{};

    void NewGame();
    void Activate();
    void LoadLevelRooms();
    void LoadFromFile();
    void SaveToFile();
    void CompleteLevel();
    // The time limit of a level 1..30; 0 outside.
    float GetTimeLimit(int32_t level) const;
    // The progress of level 1..24.
    TLevelProgress& Level(int32_t level) { return Levels.at(static_cast<size_t>(level - 1)); }
    TLevelProgress& CurrentLevelProgress() { return Level(CurrentLevel < 1 ? 1 : CurrentLevel > 24 ? 24 : CurrentLevel); }
};
