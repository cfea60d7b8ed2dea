/*
 * Plays the intro in three stages, handed on through two flags in the game: the arriving fairy's
 * path ends and sets FairyArrived, which starts the dust; the first dust path to end sets
 * DustDone, which starts the departing fairy.
 */
#include "game/screens/uSplash.h"

#include "game/shell/ShellNames.h"
#include "game/shell/uGame.h"
#include "platform/Files.h"

TSplashAnim::TSplashAnim(TSprite* parent, TGame* game, int32_t kind) : TSprite(parent), Game(game), Kind(kind)
{
    Path.LoadFromFile(qv::DataPath(qv::names::IntroPaths.at(static_cast<size_t>(kind - 1))));
    Path.Looped = false;
    Path.Reset(PathState);
    Particles = std::make_unique<TXParticleSystem>(5000, game->Random, &game->ParticleDevice);
    Particles->LoadDataFile(qv::DataPath(qv::names::IntroSparks));
}

TSplashAnim::~TSplashAnim() = default;

void TSplashAnim::DoDraw() { Particles->Render(0, 0); }

void TSplashAnim::DoMove(float)
{
    const float dt = static_cast<float>(TGame::TickSeconds);
    Particles->Update(dt);
    const bool dust = Kind >= 3;
    const bool moves = Kind == 1 || (dust && Game->FairyArrived) || (Kind == 2 && Game->DustDone);
    if (moves) {
        Particles->StartAt({PathState.X, PathState.Y});
        Path.Update(PathState, dt);
    }
    if (Kind == 2 && !Game->DustDone) Particles->Stop(false);
    if (dust) {
        if (!Game->FairyArrived) Particles->Stop(false);
        if (!PathState.Active) {
            Game->SetDustDone(true);
            Particles->Stop(false);
        }
    }
    if (Kind == 1 && !PathState.Active) {
        // Its path over, kind 1 still restarts its sparks at the end point each tick, and stops
        // them only once DustDone lets kind 2 move.
        if (!Game->FairyArrived) Game->SetFairyArrived(true);
        if (Game->DustDone) Particles->Stop(false);
    }
}
