#pragma once
#include "game/rooms/PlayerFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TGame;
class TGfxDevice;
class TLevelFramework;
class TCarta;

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
    // School year of the current level (5 for level 25), its place 1..6 in
    // the year, and level N of a year.
    int32_t Year() const { return (CurrentLevel - 1) / 6 + 1; }
    int32_t LevelInYear() const { return (CurrentLevel - 1) % 6 + 1; }
    static int32_t LevelOf(int32_t year, int32_t n) { return 6 * (year - 1) + n; }
    // The time limit of a level 1..30; 0 outside.
    float GetTimeLimit(int32_t level) const;
    // The progress of level 1..24.
    TLevelProgress& Level(int32_t level) { return Levels.at(static_cast<size_t>(level - 1)); }
    TLevelProgress& CurrentLevelProgress() { return Level(CurrentLevel < 1 ? 1 : CurrentLevel > 24 ? 24 : CurrentLevel); }
};
