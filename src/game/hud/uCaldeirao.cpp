/*
 * Shows the game's CauldronLevel as a burning cauldron. Each DoMove picks the liquid's frame run
 * from the level, moves the glow and the splash on and updates the particles; DoDraw then paints
 * stone, body, firewood and liquid, and DoDraw3 the front, fire, smoke, splash and the mini-games'
 * timer bar. The liquid and timer are separate sprites that the cauldron draws itself. Splash only
 * sets the first frame and plays sounds; DoMove runs the rest.
 */
#include "game/hud/uCaldeirao.h"

#include "game/hud/HudNames.h"
#include "game/shell/uGame.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

namespace n = qv::names;

constexpr double Dt = TGame::TickSeconds;

struct TLiquidPlace {
    int32_t X;
    int32_t Y;
    bool Looped;
    float FrameSpeed; // frames per tick
    bool Animated;
};
// By liquid level 0..3; the frame runs are in HudNames.
constexpr TLiquidPlace LiquidPlaces[4] = {
    {651, 427, false, 0.0f, false},
    {651, 427, true, 0.05f, true},
    {650, 427, true, 0.1f, true},
    {651, 427, true, 0.2f, true},
};

// The level of the game's cauldron as a liquid level.
int32_t LiquidLevelOf(double level)
{
    // The limits are exclusive and differ from the firewood's: level 75 gives the high liquid (3)
    // but only the third pile, and level 70 gives liquid 2.
    if (level > 70) return 3;
    if (level > 40) return 2;
    if (level > 0) return 1;
    return 0;
}

const char* FirewoodOf(double level)
{
    if (level > 80) return n::Firewood[3];
    if (level > 60) return n::Firewood[2];
    if (level > 40) return n::Firewood[1];
    return n::Firewood[0];
}

std::unique_ptr<TXParticleSystem> LoadedParticles(TGame* game, const char* file)
{
    auto system = std::make_unique<TXParticleSystem>(5000, game->Random, &game->ParticleDevice);
    system->LoadDataFile(qv::DataPath(file));
    return system;
}

} // namespace

TLiquid::TLiquid(TSprite* engine, TCaldeirao* cauldron, TGame* game)
    : TSpriteExPattern(engine), Game(game), Cauldron(cauldron)
{
    SetZ(101);
    SetImageName(n::Liquids);
    SetBGRA(0, 255, 0, 255);
    DrawFx = fxPatternDefault;
}

void TLiquid::DrawLiquid() { DrawCurrentPattern(qv::Round32(X), qv::Round32(Y), 255); }

void TLiquid::DrawSplash()
{
    const int32_t frame = Cauldron->SplashFrame;
    if (frame < 1 || frame > 4) return;
    DrawPatternByNameBGRA(685 - Cauldron->OffsetX, 416 - Cauldron->OffsetY, n::SplashFrames[size_t(frame - 1)], Blue,
                          Green, Red, 255);
}

TCaldeirao::TCaldeirao(TSprite* engine, TGame* game) : TSpriteExPattern(engine), Game(game)
{
    SetZ(100);
    Liquid = new TLiquid(engine, this, game);
    Liquid->SetZ(110);
    Liquid->LoadPatterns(n::Liquids);
    // Needs Liquid to exist with its patterns loaded, since the run's first frame is looked up by
    // name.
    SetLiquidLevel(3);
    Fire = LoadedParticles(game, n::CauldronFire);
    Fire->StartAt({742.0f, 564.0f});
    Smoke = LoadedParticles(game, n::CauldronSmoke);
    Smoke->StartAt({700.0f, 448.0f});
    SetImageName(n::GuiObjects);
    LoadPatterns(n::GuiObjects);
    TimerSprite = new TSpriteExPatternWithOutDoDraw(engine);
    TimerSprite->SetImageName(n::MinigameButtons);
    TimerSprite->LoadPatterns(n::MinigameButtons);
}

// Frees the two particle systems through their unique_ptrs; Liquid and TimerSprite are not deleted
// here.
TCaldeirao::~TCaldeirao() = default;

void TCaldeirao::RestartEmitters()
{
    Fire->StartAt({static_cast<float>(742 - OffsetX), static_cast<float>(564 - OffsetY)});
    Smoke->StartAt({static_cast<float>(700 - OffsetX), static_cast<float>(448 - OffsetY)});
}

void TCaldeirao::SetOffsetX(int32_t value)
{
    // Only the emitters are moved at once. The liquid takes the new offset at the next
    // SetLiquidLevel, which DoMove calls each tick.
    OffsetX = value;
    RestartEmitters();
}

void TCaldeirao::SetOffsetY(int32_t value)
{
    OffsetY = value;
    RestartEmitters();
}

void TCaldeirao::SetLiquidLevel(int32_t level)
{
    LiquidLevel = level;
    // A level out of range is still stored, but the liquid keeps its former run and place.
    if (level < 0 || level > 3) return;
    const TLiquidPlace& place = LiquidPlaces[level];
    const n::THudFrameRun& run = n::LiquidRuns[size_t(level)];
    Liquid->X = static_cast<float>(place.X - OffsetX);
    Liquid->Y = static_cast<float>(place.Y - OffsetY);
    // A missing name gives the empty pattern, whose index is 0.
    const int32_t first = Liquid->FindPattern(run.First).Index;
    Liquid->SetFirstFrame(first);
    Liquid->FrameCount = run.Count;
    Liquid->LoopAnimation = place.Looped;
    Liquid->FrameSpeed = place.FrameSpeed;
    Liquid->AnimationOn = place.Animated;
    // A stopped animation never moves its frame: show the still one itself.
    if (!place.Animated) {
        Liquid->PatternIndex = first;
        Liquid->ImageIndex = first;
    }
}

void TCaldeirao::SetFireLevel(double percent)
{
    if (!Fire) return;
    // NaN is caught first because clamp would let it through. Level 50 gives an emission rate of
    // 50 and an end scale of 1.0.
    const double level = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
    Fire->Settings.EmissionRate = qv::Round32(level);
    const float scale = static_cast<float>(level * 2.0 / 100.0);
    Fire->Settings.ScaleEnd = {scale, scale};
}

void TCaldeirao::Splash()
{
    if (Game->State == gsMinigame2) {
        Game->StopSound(n::LetterFallsSound);
        Game->PlaySound(n::LetterInCauldronSound);
    } else {
        Game->StopSound(n::WhooshSound);
    }
    Game->PlaySound(n::SplashSound);
    SplashTimer = 0.0;
    // A splash still playing starts over from its first frame.
    SplashFrame = 1;
}

void TCaldeirao::DoMove(float moveCount)
{
    TSpriteExPattern::DoMove(moveCount);
    const double level = Game->CauldronLevel;
    SetLiquidLevel(LiquidLevelOf(level));

    // Glow drifts between about -30 and 30 at 2 a second, so one sweep takes some 30 seconds. The
    // direction is set to exactly 0.0 or 1.0, which makes the equality tests hold.
    if (GlowDirection == 0.0) {
        Glow += 2.0 * Dt;
        if (Glow > 30.0) GlowDirection = 1.0;
    } else if (GlowDirection == 1.0) {
        Glow -= 2.0 * Dt;
        if (Glow < -30.0) GlowDirection = 0.0;
    }
    // At level 60 the alpha swings between about 45 and 105, at level 50 or less between 35 and
    // 95. An empty cauldron has no glow.
    GlowAlpha = static_cast<double>(qv::Round32((level > 50 ? 75.0 : 65.0) - Glow));
    if (level <= 0) GlowAlpha = 0.0;

    Fire->Update(static_cast<float>(Dt));
    Smoke->Update(static_cast<float>(Dt));

    if (SplashFrame >= 1) SplashTimer += Dt;
    // Each frame lasts just over an eighth of a second, the whole splash about half a second.
    // Frame 5 wraps to 0, which also stops the timer, as it runs only from frame 1 up.
    if (SplashTimer > 0.125) {
        ++SplashFrame;
        SplashTimer = 0.0;
        if (SplashFrame == 5) SplashFrame = 0;
    }
}

void TCaldeirao::DoDraw()
{
    if (Game->State == gsIntro) return;
    const double level = Game->CauldronLevel;
    if (ShowStone) DrawPatternByName(544 - OffsetX, 352 - OffsetY, n::CauldronStone, 255);
    DrawPatternByName(619 - OffsetX, 427 - OffsetY, n::CauldronBody, 255);
    DrawPatternByName(607 - OffsetX, 538 - OffsetY, FirewoodOf(level), 255);
    // Laid over the current pile, so the glow shows the fullest firewood faintly even when less is
    // left.
    DrawPatternByName(607 - OffsetX, 538 - OffsetY, n::Firewood[3], qv::Round32(GlowAlpha));
    Liquid->DrawLiquid();
}

void TCaldeirao::DoDraw3()
{
    TSpriteExPattern::DoDraw3();
    DrawPatternByName(619 - OffsetX, 427 - OffsetY, n::CauldronFront, 255);
    Fire->Render(0, 0);
    Smoke->Render(0, 0);
    Liquid->DrawSplash();
    if (Game->State != gsMinigame1 && Game->State != gsMinigame2) return;
    TimerSprite->DrawPatternByName(692, 575, n::TimerBase, 180);
    // Levels beyond 0..100 would cut past either edge of the bar.
    const int32_t cut = std::clamp(n::TimerBarWidth - qv::Round32(n::TimerBarWidth * Game->CauldronLevel / 100.0), 0,
                                   n::TimerBarWidth);
    // Level 50 crops 55 of the 110 pixels and level 0 all of them; level 120 would give -22 and is
    // held at 0. The bar ignores OffsetX and OffsetY.
    TimerSprite->DrawPatternCropped(697, 582, 0, cut, 0, 0, n::TimerBar, 180);
}
