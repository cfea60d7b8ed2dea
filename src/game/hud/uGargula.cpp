/*
 * Flies a gargoyle in from the left, lets it spray and sends it back, driven by State and the
 * progress counter Step. Attack starts the trip; DoMove then advances it on each call, going over
 * to the spray once Step passes Steps, to FlyAway when SprayTime runs out and to idle when the
 * return flight ends. FlyAway also charges the player's clock. Attack does not look at State, so
 * calling it during a visit restarts the flight.
 */
#include "game/hud/uGargula.h"

#include "game/hud/HudNames.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/uGame.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

namespace n = qv::names;

constexpr double Dt = TGame::TickSeconds;
// The penalty in seconds: off the time left, onto the total time.
constexpr float Penalty = 90.0f;

} // namespace

TGargula::TGargula(TSprite* engine, TGame* game) : TSpriteExPattern(engine), Game(game)
{
    SetZ(101);
    X = -200.0f;
    Y = -200.0f;
    SetImageName(n::Gargoyle);
    DrawFx = fxPatternDefault;
    LoadPatterns(n::Gargoyle);
    Water = std::make_unique<TXParticleSystem>(5000, game->Random, &game->ParticleDevice);
    Water->LoadDataFile(qv::DataPath(n::GargoyleWater));
}

TGargula::~TGargula() = default;

void TGargula::StartFlight(uint8_t state, double fromX, double fromY, double toX, double toY)
{
    Step = 0.0;
    Steps = 125;
    StartX = fromX;
    StartY = fromY;
    TargetX = toX;
    TargetY = toY;
    State = state;
}

void TGargula::Attack()
{
    StartFlight(1, -200.0, 100.0, 450.0, 400.0);
    Game->PlaySound(n::GargoyleSound);
    PlayFly();
    // Must follow PlayFly, which sets MirrorX to true for the way back.
    MirrorX = false;
}

void TGargula::PlayFly()
{
    MirrorX = true;
    const int32_t first = FindPattern(n::GargoyleFly.First).Index;
    SetFirstFrame(first);
    FrameCount = n::GargoyleFly.Count;
    LoopAnimation = true;
    FrameSpeed = 0.125f;
    AnimationOn = true;
    SetFramePos(static_cast<float>(first));
}

// Called once per visit: StartFlight puts State at 3 in the same call, so the spray branch cannot
// charge the penalty again.
void TGargula::FlyAway()
{
    StartFlight(3, 450.0, 400.0, -200.0, 100.0);
    FrameCount = n::GargoyleTurn.Count;
    SetFirstFrame(FindPattern(n::GargoyleTurn.First).Index);
    PlayDirection = 1;
    LoopAnimation = false;
    FrameSpeed = 0.125f;
    SetFramePos(static_cast<float>(FindPattern(n::GargoyleTurnLast).Index));
    TPlayer& player = *Game->Player;
    player.TimeLeft = player.TimeLeft - Penalty;
    // No game takes longer than its clock can count.
    player.TotalTime = std::min(player.TotalTime + Penalty, qv::MaxPlayTime);
}

void TGargula::DoMove(float moveCount)
{
    TSpriteExPattern::DoMove(moveCount);
    if (State != 0) {
        // Step gains 70 per second of ticks, so the 125 steps of a flight take about 1.8 s. It
        // keeps growing during the spray, which holds DoMove in the branches below until
        // StartFlight sets it back to 0.
        Step += 70.0 * Dt;
        if (Step <= Steps) {
            X = static_cast<float>(StartX + (TargetX - StartX) * Step / (Steps - 1));
            Y = static_cast<float>(StartY + (TargetY - StartY) * Step / (Steps - 1));
        } else if (State == 1) {
            const int32_t sprayY = qv::Round32(Y + 77.0 + Game->Random.Random(5));
            Water->StartAt({static_cast<float>(qv::Round32(X + 151.0)), static_cast<float>(sprayY)});
            SetFirstFrame(FindPattern(n::GargoyleShoot.First).Index);
            FrameCount = n::GargoyleShoot.Count;
            LoopAnimation = true;
            State = 2;
            SprayTime = 100.0;
        } else if (State == 2) {
            // 100 units at 60 per second make about 1.7 s of spray.
            SprayTime -= 60.0 * Dt;
            if (SprayTime <= 0.0) FlyAway();
        } else if (State == 3) {
            State = 0;
        }
    }
    // The turn plays once without looping; when it is done, the looping flight takes over for the
    // rest of the way out.
    if (State == 3 && AnimationDone) PlayFly();
    // Runs in every state, so water already in the air goes on moving after the spray has ended.
    Water->Update(static_cast<float>(Dt));
}

void TGargula::DoDraw3()
{
    DrawCurrentPattern(qv::Round32(X), qv::Round32(Y), 255);
    Water->Render(0, 0);
}
