/*
 * Keeps a fairy in the cage for each hint and spends the hint by flying that fairy to an object
 * still to find. ResetFairies fills the cage; TCage::DoMove watches the mouse and releases the
 * front fairy, whose own DoMove then takes it out, on to the object and through its fade to
 * Vanish. Cage and fairy hold raw pointers to each other, so whichever goes first unhooks itself.
 * FlyingFairies goes up in Release and down in Vanish or Discard.
 */
#include "game/hud/uCage.h"

#include "game/hud/HudNames.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "game/shell/uMouse.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

namespace n = qv::names;

constexpr double Dt = TGame::TickSeconds;
// The cage's hit box, right and bottom exclusive.
constexpr TIntRect CageHitBox{720, 50, 780, 130};

// Objects left in the room the player is in.
int32_t RemainingInRoom(const TGame& game)
{
    const TLevel* room = game.CurrentRoom();
    return room ? room->Remaining() : 0;
}

} // namespace

// ---- TFadinha ------------------------------------------------------------

TFadinha::TFadinha(TSprite* engine, TGame* game, TCage* cage) : TSpriteExPattern(engine), Game(game), Home(cage)
{
    SetZ(101);
    SetImageName(n::Fairies);
    SetFirstFrame(n::FairyFirstCell);
    // Drawn before its first move too: show the first cell, not cell 0.
    PatternIndex = ImageIndex = n::FairyFirstCell;
    FrameCount = n::FairyCells;
    LoopAnimation = true;
    FrameSpeed = 1.0f;
    X = static_cast<float>(700 + game->Random.Random(60));
    Y = static_cast<float>(30 + game->Random.Random(80));
    Direction = static_cast<uint8_t>(game->Random.Random(4));
    AnimationOn = true;
    Sparks = std::make_unique<TXParticleSystem>(5000, game->Random, &game->ParticleDevice);
    Sparks->LoadDataFile(qv::DataPath(n::FairySparks));
}

TFadinha::~TFadinha()
{
    // Home is already null after Vanish, Discard or the cage's end. FlyingFairies is not touched
    // here, so a fairy in flight has to go through Discard to be uncounted.
    if (Home) Home->Forget(this);
}

void TFadinha::Flutter(double step)
{
    // The turns test the direction held on entry, not one just changed. Heading right-down (0)
    // past both 750 and 95, the fairy gets 1 and then 3, so it turns up first; the next tick turns
    // it left (2).
    const uint8_t d = Direction;
    const bool right = d == 0 || d == 3;
    const bool down = d == 0 || d == 1;
    X = static_cast<float>(X + (right ? step : -step));
    Y = static_cast<float>(Y + (down ? step : -step));
    // The turn on Y is tested last, so it decides when both fire.
    if (right && X > 750) Direction = d == 0 ? 1 : 2;
    if (!right && X < 715) Direction = d == 1 ? 0 : 3;
    if (down && Y > 95) Direction = d == 0 ? 3 : 2;
    if (!down && Y < 50) Direction = d == 2 ? 1 : 0;
}

void TFadinha::StartLeg(uint8_t mode, int32_t steps, double targetX, double targetY)
{
    Mode = mode;
    Step = 0.0;
    Steps = steps;
    StartX = X;
    StartY = Y;
    TargetX = targetX;
    TargetY = targetY;
}

void TFadinha::DoMove(float moveCount)
{
    TSpriteExPattern::DoMove(moveCount);
    MirrorX = Direction == 0 || Direction == 3;
    Alpha = qv::Round32(Fade);
    if (Mode == 0) {
        Flutter(60.0 * Dt);
    } else if (Mode == 1 || Mode == 2) {
        Step += 60.0 * Dt;
        if (Step <= Steps) {
            // The fraction reaches 1 at Step = Steps - 1, so a 20-step leg meets its target at
            // Step 19. Steps must stay above 1 or this divides by zero.
            X = static_cast<float>(StartX + (TargetX - StartX) * Step / (Steps - 1));
            Y = static_cast<float>(StartY + (TargetY - StartY) * Step / (Steps - 1));
        } else if (Mode == 1) {
            // If no target is found, Mode stays 1 with Step past Steps, so the fairy waits in
            // place and this call is repeated each tick.
            FlyToObject();
        } else {
            if (Fade < 100.0 && !SparksStopped) {
                Sparks->Stop(false);
                SparksStopped = true;
            }
            if (Fade > 0.0)
                Fade -= 2.0 * 60.0 * Dt;
            else
                Vanish();
        }
    }
    // Vanish may have marked this sprite dead just above, yet Sparks is still used from here on,
    // so Dead must not free the fairy at once.
    Sparks->Update(static_cast<float>(Dt));
    const TPointF at{X + 25.0f, Y + 20.0f};
    if (SparksStopped)
        Sparks->MoveTo(at, false);
    else
        Sparks->StartAt(at);
}

void TFadinha::Release()
{
    const int32_t remaining = RemainingInRoom(*Game);
    if (remaining <= 0 || (remaining == 1 && !Game->FlyingObjects.empty())) return;
    Game->SetFlyingFairies(Game->FlyingFairies + 1);
    Direction = 1;
    StartLeg(1, 20, 730.0, 145.0);
    if (Home) Home->PlayOpen();
    Game->PlaySound(n::FairyClickSound);
    Game->PlaySound(n::FairyFlightSound);
}

void TFadinha::FlyToObject()
{
    if (RemainingInRoom(*Game) <= 0) return;
    Game->PopupForms->CloseForm();
    const TLevel* room = Game->CurrentRoom();
    const TLevelObjects* target = room ? room->FindHintObject() : nullptr;
    if (!target) return;
    // Past the early returns, so a fairy without a target costs no hint. An object at X 100, 60
    // wide, gives a target X of 100 + 30 - 20 = 110.
    StartLeg(2, 100, target->X + target->Pattern.W / 2.0 - 20.0, target->Y + target->Pattern.H / 2.0 - 20.0);
    if (Home) Home->PlayClose();
    TPlayer& player = *Game->Player;
    player.Hints = player.Hints - 1;
    if (player.Hints <= 0) Game->StopSound(n::FairyCageLoop);
}

void TFadinha::Vanish()
{
    Game->SetFlyingFairies(Game->FlyingFairies - 1);
    Dead();
    if (Home) Home->Forget(this);
    Home = nullptr;
    Sparks->Stop(false);
    SparksStopped = true;
}

void TFadinha::Discard()
{
    // A fairy in Mode 0 was never counted, and Vanish has already uncounted a dead one; both are
    // skipped to keep the count right.
    if (Mode != 0 && !IsDead) Game->SetFlyingFairies(Game->FlyingFairies - 1);
    Dead();
    if (Home) Home->Forget(this);
    Home = nullptr;
}

void TFadinha::DrawGlow()
{
    TSpriteExPattern::DoDraw();
    if (Engine && Engine->Images) {
        const uint32_t white = 0xFFFFFFFFu;
        DrawPattern(Engine->Canvas, Engine->Images->Image(n::FairyHalo), 0, X - 30.0, Y - 30.0,
                    TColorQuad{white, white, white, 0x0AFFFFFFu}, 1792);
    }
    Sparks->Render(0, 0);
}

// ---- TCage ---------------------------------------------------------------

TCage::TCage(TSprite* engine, TGame* game) : TSpriteExPattern(engine), Game(game)
{
    SetZ(101);
    SetImageName(n::Cage);
    LoadPatterns(n::Cage);
    CenterX = 64.0f;
    CenterY = 0.0f;
    DrawFx = fxPatternDefault;
    X = 690.0f;
    Y = 17.0f;
    PatternIndex = n::CageDoorFirst;
}

TCage::~TCage()
{
    // ForgetCage only clears the fairy's pointer; calling Forget instead would erase from the list
    // being walked.
    for (TFadinha* fairy : Fairies) fairy->ForgetCage();
}

void TCage::Forget(TFadinha* fairy)
{
    Fairies.erase(std::remove(Fairies.begin(), Fairies.end(), fairy), Fairies.end());
}

void TCage::ResetFairies()
{
    if (!Engine) return;
    // Gathered before discarding because Discard erases from Fairies. The engine's list also holds
    // fairies that have already left the cage's list.
    std::vector<TFadinha*> old;
    for (TSprite* s : Engine->List())
        if (auto* fairy = dynamic_cast<TFadinha*>(s)) old.push_back(fairy);
    for (TFadinha* fairy : old) fairy->Discard();
    const int32_t hints = Game->Player ? Game->Player->Hints : 0;
    for (int32_t i = 0; i < hints; ++i) Fairies.push_back(new TFadinha(Engine, Game, this));
}

void TCage::PlayOpen()
{
    PlayDirection = 0;
    SetFirstFrame(n::CageDoorFirst);
    FrameCount = 4;
    LoopAnimation = false;
    FrameSpeed = 0.1f;
    AnimationOn = true;
}

// Leaves LoopAnimation and FrameSpeed as PlayOpen set them; Release plays the opening before
// FlyToObject can call this.
void TCage::PlayClose()
{
    FrameCount = 4;
    SetFirstFrame(n::CageDoorFirst);
    PlayDirection = 1;
    AnimationOn = true;
    SetFramePos(static_cast<float>(n::CageDoorLast));
}

void TCage::DoMove(float moveCount)
{
    TSpriteExPattern::DoMove(moveCount);
    const TGameMouse* mouse = Game->Mouse;
    Hover = mouse && PointInRect(qv::Round32(mouse->X), qv::Round32(mouse->Y), CageHitBox);
    // A released fairy stays at the front until it vanishes, so its Mode holds back the next one
    // even while the button is kept down.
    if (Hover && Game->MouseDown && Game->State == gsRoom && !Fairies.empty() && Fairies.front()->Mode == 0)
        Fairies.front()->Release();
    if (Fairies.empty()) {
        Angle = 0.0f;
        Shake = 0.0;
        return;
    }
    // A draw of 60 starts a rattle at level 50 but not at 70. Testing for exactly 0.0 works
    // because the clamps below end on it.
    if (Shake == 0.0) {
        const int32_t r = Game->Random.Random(105);
        if (r > Game->CauldronLevel) Shake = Game->Random.Random(10) > 5 ? 20.0 : -20.0;
    }
    const float turn = static_cast<float>(Dt);
    // Shake runs from 20 to 0 in 0.4 seconds. Angle turns one way for 0.1, back for 0.2 and the
    // first way again for 0.1, so the turns about cancel out. Negative values mirror this.
    if (Shake > 0.0) {
        Shake = std::max(Shake - 50.0 * Dt, 0.0);
        Angle += Shake > 15.0 || Shake < 5.0 ? -turn : turn;
    } else if (Shake < 0.0) {
        Shake = std::min(Shake + 50.0 * Dt, 0.0);
        Angle += Shake < -15.0 || Shake > -5.0 ? turn : -turn;
    } else {
        Angle = 0.0f;
    }
}

void TCage::DoDraw()
{
    if (Game->State == gsIntro) return;
    DrawPatternByName(690, 20, n::CageBack, 255);
}

void TCage::DoDraw3()
{
    for (TFadinha* fairy : Fairies) fairy->DrawGlow();
    DrawPatternByName(690, 20, n::CageFront, 255);
    const TPattern frame = GetCurrentPattern();
    DrawCurrentPatternPivot(qv::Round32(X), qv::Round32(Y), qv::Round32(frame.Width / 2.0), 0.0, 255);
}
