#include "game/rooms/uPlayer.h"

#include "game/rooms/uLevel.h"
#include "game/shell/uGame.h"

TPlayer::TPlayer(TGfxDevice* device, TGame* game)
    : Device(device), Game(game), LevelFramework(std::make_unique<TLevelFramework>(this))
{
    if (game) game->SeedRandom();
    for (int32_t level = 1; level <= 24; ++level)
        TimeLimits[static_cast<size_t>(level - 1)] = level <= 6 ? 1500.0f : level <= 12 ? 1260.0f : level <= 18 ? 1080.0f : 900.0f;
    NewGame();
}

TPlayer::~TPlayer() = default;

void TPlayer::NewGame()
{
    CurrentLevel = 1;
    TimeLeft = GetTimeLimit(1);
    TotalTime = 0.0f;
    Hints = 3;
    TutorialStep = 0;
    LevelFresh = true;
    SaveLoaded = false;
}

void TPlayer::Activate()
{
    if (Game) Name = Game->Settings.GetPlayerName();
}

void TPlayer::LoadLevelRooms() {}
void TPlayer::LoadFromFile() {}
void TPlayer::SaveToFile() {}
void TPlayer::CompleteLevel() {}

float TPlayer::GetTimeLimit(int32_t level) const
{
    if (level < 1 || level > 30) return 0.0f;
    return TimeLimits[static_cast<size_t>(level - 1)];
}
