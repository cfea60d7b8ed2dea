/*
 * Moves and draws the two sprites of the word game: the slots on the board and the letters that
 * travel on the rope. A rope letter goes from OnRope to Held, and Release then either places it or
 * lets it fall. While a letter is held, a matching slot under the cursor makes itself the owner's
 * Target in its own DoMove, and Release reads that target. Once its word is complete a slot goes
 * from OnBoard to ToWordRow, InWordRow and ToCauldron, then dies with a splash. Both kinds unlink
 * themselves from the owner in their destructors.
 */
#include "game/minigames/uMinigame1Letters.h"

#include "game/hud/uCaldeirao.h"
#include "game/minigames/MinigameNames.h"
#include "game/minigames/uMinigame1.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "game/shell/uMouse.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <numbers>

namespace n = qv::names;

namespace {

constexpr double Dt = TMinigameFrameWork::Dt;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

namespace qv {

// The box uses the pattern's plain size; tilt and scale do not enter into it.
TIntRect LetterBox(double x, double y, const TPattern& pattern)
{
    return {Round32(x), Round32(y), Round32(x + pattern.Width), Round32(y + pattern.Height)};
}

} // namespace qv

// ---- slot ----

TLetterSprite::TLetterSprite(TSprite* engine, const std::string& word, const std::string& letter,
                             TMinigame1FrameWork* owner)
    : TSpriteExPattern(engine), Owner(owner), Word(word), Letter(letter)
{
    SetZ(3);
    Pattern = Owner->LettersSheet->FindPattern(Letter);
}

TLetterSprite::~TLetterSprite() { Owner->Forget(this); }

// Starts a glow of about 3 s in DoMove: the scale grows from 1.0 to 1.5 in 0.5 s, holds for 1 s
// (10 units at 10 per second) and shrinks to 0 in 1.5 s.
void TLetterSprite::RestartShine()
{
    ShineAngle = 0.0;
    ShineScale = 1.0;
    ShinePhase = GlowGrowing;
    ShineHold = 10.0;
}

void TLetterSprite::LaunchToWordRow(int32_t p)
{
    State = ToWordRow;
    StartX = X;
    StartY = Y;
    // Centres the letter on x = 50 p: a pattern 40 wide at place 3 gets its left edge at 150 - 20
    // = 130.
    TargetX = 50.0 * p - Pattern.Width / 2.0;
    TargetY = 140.0;
    SetZ(1000);
    Elapsed = 0.0;
    Duration = 0.5;
    // Counted down by 100 per second once the letter is in the row, so it rests there for 1.2 s.
    WaitTimer = 120.0;
    TGame& g = *Owner->Game;
    Sparks = std::make_unique<TXParticleSystem>(5000, g.Random, &g.ParticleDevice);
    Sparks->LoadDataFile(qv::DataPath(n::LetterSparks));
}

// Moves at the constant speed that covers the way from start to target in Duration seconds: 200
// pixels in 0.5 s make 400 per second. Start, target and a Duration above 0 must be set before
// each leg.
void TLetterSprite::Fly(double dt)
{
    SetX(static_cast<float>(X + (TargetX - StartX) / Duration * dt));
    SetY(static_cast<float>(Y + (TargetY - StartY) / Duration * dt));
}

void TLetterSprite::DoMove(float moveCount)
{
    TSpriteExPattern::DoMove(moveCount);
    // A slot of the last play waits only to be freed.
    if (IsDead) return;
    TMinigame1FrameWork& o = *Owner;
    const TPoint2 cursor = qv::MinigameCursor(*o.Game);
    if (Sparks) Sparks->Update(static_cast<float>(Dt));
    ShineAngle += 20.0 * Dt;
    if (ShinePhase == GlowGrowing) {
        ShineScale += Dt;
        if (ShineScale > 1.5) ShinePhase = GlowHolding;
    }
    if (ShinePhase == GlowHolding) {
        ShineHold -= 10.0 * Dt;
        if (ShineHold <= 0.0) ShinePhase = GlowShrinking;
    }
    if (ShinePhase == GlowShrinking) {
        ShineScale -= Dt;
        if (ShineScale <= 0.0) {
            ShinePhase = GlowDone;
            std::erase(o.ShineSlots, this);
        }
    }
    // Placed at the middle, then started from the top-left corner, where
    // they are emitted.
    if (Sparks) {
        Sparks->Position = {static_cast<float>(X + Pattern.Width / 2.0), static_cast<float>(Y + Pattern.Height / 2.0)};
        Sparks->StartAt({X, Y});
    }

    Hovered = PointInRect(cursor.X, cursor.Y, Box());
    // The last matching slot crossed stays the target until the letter is let go.
    if (!Placed && Hovered && Letter == o.GetGrabbedLetter() && o.Target != this) o.SetTarget(this);

    if (State == ToWordRow) {
        if (Elapsed > Duration)
            State = InWordRow;
        else
            Fly(Dt);
        Elapsed += Dt;
        if (State == ToWordRow) {
            // The clamps stop tilt and scale exactly at 0 and 1 instead of swinging around them.
            // In the 0.5 s of this flight, about 30 degrees and 0.5 of scale can be made up; what
            // is left over stays.
            if (Angle > 0.0) Angle = std::max(0.0, Angle - 60.0 * Dt);
            if (Angle < 0.0) Angle = std::min(0.0, Angle + 60.0 * Dt);
            if (Scale < 1.0) Scale = std::min(1.0, Scale + Dt);
            if (Scale > 1.0) Scale = std::max(1.0, Scale - Dt);
        }
    } else if (State == InWordRow) {
        WaitTimer -= 100.0 * Dt;
        if (WaitTimer < 0.0) {
            State = ToCauldron;
            StartX = X;
            StartY = Y;
            TargetX = Pattern.Width / 2.0 + 486.0;
            TargetY = 385.0;
            Elapsed = 0.0;
            Duration = 1.0;
            o.Game->PlaySound(n::LetterFallsSound);
        }
    } else if (State == ToCauldron) {
        // Behind the cauldron's front from here on.
        SetZ(2);
        // After 1 s of flight the slot is marked for freeing and the cauldron splashes; by then
        // the scale has dropped by about 0.5.
        if (Elapsed > Duration) {
            Dead();
            o.Cauldron->Splash();
        } else {
            Fly(Dt);
            if (Scale > 0.0) Scale -= 0.5 * Dt;
        }
        Elapsed += Dt;
    }

    // InShineList stays true after the glow has ended, which keeps the slot from being listed
    // again. A slot whose placement completes the word has already left OnBoard here, so it flies
    // off without a glow.
    if (ShinePhase != NoGlow && State == OnBoard && !InShineList) {
        InShineList = true;
        o.ShineSlots.push_back(this);
    }
}

void TLetterSprite::DoDraw()
{
    const auto& shining = Owner->ShineSlots;
    if (shining.empty()) return;
    TSpriteExPatternWithOutDoDraw& sheet = *Owner->AnimatedObjectsSheet;
    sheet.DrawFx = 768; // additive, tinted
    if (std::find(shining.begin(), shining.end(), this) == shining.end()) return;
    const TPattern shine = sheet.FindPattern(n::LetterShine);
    sheet.DrawPatternStretchedRotated(qv::Round32(X + Pattern.Width / 2.0 - 32.0),
                                      qv::Round32(Y + Pattern.Height / 2.0 - 33.0), shine.Width, shine.Height,
                                      Radians(ShineAngle), ShineScale, shine.Index, 255);
}

// A slot is lit once filled, and also as a preview while the matching letter is held over it.
void TLetterSprite::DrawSlot()
{
    TSpriteExPatternWithOutDoDraw& sheet = *Owner->LettersSheet;
    const bool lit = Placed || (Hovered && Letter == Owner->GetGrabbedLetter());
    const int32_t index = lit ? Pattern.Index : sheet.FindPattern(n::UnlitLetterPrefix + Letter).Index;
    sheet.DrawPatternStretchedRotated(qv::Round32(X), qv::Round32(Y), Pattern.Width, Pattern.Height, Radians(Angle),
                                      Scale, index, TSpriteEx::Alpha);
}

// Slots at rest are drawn in this pass and flying ones in DoDraw3, so a slot appears once per
// frame. A new state has to be added to one of the two.
void TLetterSprite::DoDraw2()
{
    if (State == OnBoard || State == InWordRow) DrawSlot();
}

void TLetterSprite::DoDraw3()
{
    if (State == ToWordRow || State == ToCauldron) DrawSlot();
    if (Sparks) Sparks->Render(0, 0);
}

// ---- rope letter ----

TLetterMovingSprite::TLetterMovingSprite(TSprite* engine, const std::string& word, const std::string& letter,
                                         TMinigame1FrameWork* owner)
    : TSpriteExPattern(engine), Owner(owner), Word(word), Letter(letter)
{
    X = -100.0f;
    Y = -100.0f;
    TRopeInfo rope;
    Owner->GetRopeInfo(1, rope);
    // The path belongs to the owner and must outlive the letter; the letter's own place on it is
    // kept in PathState.
    Path = &Owner->RopePath(rope.PathFile);
    Path->Reset(PathState);
    SetZ(1);
    Pattern = Owner->LettersSheet->FindPattern(Letter);
}

TLetterMovingSprite::~TLetterMovingSprite() { Owner->Forget(this); }

void TLetterMovingSprite::Release()
{
    TMinigame1FrameWork& o = *Owner;
    TGame& g = *o.Game;
    TLetterSprite* target = o.Target;
    // A target can outlast the letter that set it, since a wrong drop clears it only when the fall
    // ends. Comparing the letters again keeps a different letter from filling that slot.
    if (target && o.GetTargetLetter() == o.GetGrabbedLetter()) {
        g.PlaySound(n::PlaceCorrectSound);
        target->RestartShine();
        if (!Word.empty()) {
            // Removes a single entry: with "o" listed twice, one stays for the slot still open.
            const auto bias = std::find(o.BiasLetters.begin(), o.BiasLetters.end(), target->Letter);
            if (bias != o.BiasLetters.end()) o.BiasLetters.erase(bias);
        }
        // The slot must be listed before CheckWords runs, or the word this letter finishes would
        // not count as complete. The target and the grabbed letter are let go first as well, so
        // that an error thrown from there leaves no link behind.
        o.PlacedSlots.push_back(target);
        target->Placed = true;
        o.SetTarget(nullptr);
        o.Grabbed = nullptr;
        try {
            o.CheckWords();
        } catch (const qv::EDataFileError&) {
            // The launched word's sparks: a file the game cannot go on without.
            throw;
        } catch (const std::exception& e) {
            qv::LogWarning(std::string("Word check after a placement: ") + e.what());
        }
        Dead();
        return;
    }
    GrabState = Falling;
    g.PlaySound(n::LetterFallsSound);
    o.Grabbed = nullptr;
}

// The base class's move is not called: the rope, the cursor or the fall sets the position. An open
// popup freezes the letter where it is, and a completed game removes it.
void TLetterMovingSprite::DoMove(float)
{
    // A letter of the last play waits only to be freed.
    if (IsDead) return;
    TMinigame1FrameWork& o = *Owner;
    TGame& g = *o.Game;
    const TPoint2 cursor = qv::MinigameCursor(g);
    if (g.PopupForms->IsBusy()) return;
    if (o.Completed) {
        Dead();
        return;
    }
    Hovered = PointInRect(cursor.X, cursor.Y, Box());
    if (GrabState == OnRope) {
        if (RopeTick(*this, o, n::LetterGrabSound)) return;
    } else if (GrabState == Held) {
        if (g.MouseDown) {
            // Hangs the letter by the middle of its lower edge: a 40 by 50 pattern with the cursor
            // at (300, 200) is put at (280, 150).
            SetX(static_cast<float>(cursor.X - Pattern.Width / 2.0));
            SetY(static_cast<float>(cursor.Y - Pattern.Height));
        } else {
            Release();
            // Release has either placed the letter, which is then dead, or set it falling, and
            // that fall begins in this same tick.
            if (IsDead) return;
        }
    }
    if (GrabState == Falling) {
        SetY(static_cast<float>(Y + 240.0 * Dt));
        // The fade goes by ticks, not by Dt: from 255 it drops below 0 on the 86th, unless the
        // letter passes y = 600 first.
        Alpha -= 3.0;
        if (Y > 600.0f || Alpha < 0.0) {
            o.SetTarget(nullptr);
            Visible = false;
            Dead();
        }
    }
}

void TLetterMovingSprite::DoDraw3()
{
    Owner->LettersSheet->DrawPatternStretchedRotated(qv::Round32(X), qv::Round32(Y), Pattern.Width, Pattern.Height,
                                                     Radians(Angle), Scale, Pattern.Index, qv::Round32(Alpha));
}
