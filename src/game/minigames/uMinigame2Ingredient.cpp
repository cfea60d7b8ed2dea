// The potion game's ingredient on its rope.
#include "game/hud/uCaldeirao.h"
#include "game/minigames/MinigameNames.h"
#include "game/minigames/uMinigame2.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "game/shell/uMouse.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"

#include <numbers>

namespace n = qv::names;

// Each ingredient chooses its kind at birth, from the recipe as it stands then; later changes to
// the recipe do not alter it.
TGraphicMovingSprite::TGraphicMovingSprite(TSprite* engine, TMinigame2FrameWork* owner)
    : TSpriteExPattern(engine), Owner(owner)
{
    X = -100.0f;
    Y = -100.0f;
    SetZ(1);
    TRopeInfo rope;
    Owner->GetRopeInfo(1, rope); // what a level without a themed rope keeps
    Owner->GetRopeInfo(2, rope);
    Path = &Owner->RopePath(rope.PathFile);
    Path->Reset(PathState);
    TSpriteExPatternWithOutDoDraw& sheet = *Owner->ObjectsSheet;
    qv::TRandom& random = Owner->Game->Random;
    // The needed ingredient gets 8 spawns in 100 outright and its even share of the rest. With 12
    // kinds that is 8 + 92 / 12, or about 16 in 100. The empty test guards front() after the last
    // ingredient is in.
    if (random.Random(100) < 8 && !Owner->Recipe.empty())
        Kind = sheet.FindPattern(Owner->Recipe.front()).Index;
    else
        Kind = random.Random(sheet.PatternCount);
    Pattern = sheet.GetPattern(Kind);
}

TGraphicMovingSprite::~TGraphicMovingSprite() { Owner->Forget(this); }

TIntRect TGraphicMovingSprite::Box() const
{
    return {qv::Round32(X), qv::Round32(Y), qv::Round32(X + Pattern.Width), qv::Round32(Y + Pattern.Height)};
}

// Tested against the ingredient's top left corner, so the left edge is moved out by the drawn
// width. Width 100 at scale 0.6 gives 434 - 60 = 374, the point where its right side reaches 434.
// The band is 27 pixels high and a fall covers 6 a tick, so it cannot be jumped over.
TIntRect TGraphicMovingSprite::Mouth(int32_t width, double scale)
{
    return {qv::Round32(434.0 - width * scale), 355, 534, 382};
}

// One tick of falling. The ingredient fades and shrinks once its lower edge passes 400, and is
// judged when its corner lies in the mouth. One that misses goes on down past 600 and dies there.
void TGraphicMovingSprite::Fall()
{
    TMinigame2FrameWork& o = *Owner;
    SetY(Y + 6.0f);
    // Opacity and size stop at 0: below it the colour byte would wrap.
    if (Pattern.Height * Scale + Y > 400.0) {
        Alpha = Alpha > 0.0f ? std::max(0.0f, Alpha - 10.0f) : 0.0f;
        Scale = Scale > 0.0 ? std::max(0.0, Scale - 0.01) : 0.0;
    }
    if (PointInRect(qv::Round32(X), qv::Round32(Y), Mouth(Pattern.Width, Scale))) {
        Scale = Scale > 0.0 ? std::max(0.0, Scale - 0.01) : 0.0;
        // After the last one is in, nothing more is taken or refused.
        if (!o.Recipe.empty()) {
            // Only the front entry counts, so an ingredient needed later in the recipe is refused
            // as well. A refusal leaves the recipe unchanged and restarts the colour run from
            // phase 1.
            if (qv::SameText(Pattern.Name, o.Recipe.front()))
                o.Recipe.erase(o.Recipe.begin());
            else
                o.WrongPhase = 1;
            o.Cauldron->Splash();
            Dead();
            return;
        }
    }
    if (Y > 600.0f) Dead();
}

void TGraphicMovingSprite::DoMove(float)
{
    // An ingredient of the last play waits only to be freed.
    if (IsDead) return;
    TMinigame2FrameWork& o = *Owner;
    TGame& g = *o.Game;
    const TPoint2 cursor = qv::MinigameCursor(g);
    Hovered = PointInRect(cursor.X, cursor.Y, Box());
    if (GrabState == OnRope) {
        if (RopeTick(*this, o, n::IngredientGrabSound)) return;
    } else if (GrabState == Held) {
        // The button is polled, not received as an event. Letting go changes the state, and the
        // first step of the fall follows in the same tick.
        if (!g.MouseDown) {
            GrabState = Falling;
            o.Grabbed = nullptr;
            g.PlaySound(n::LetterFallsSound);
        } else {
            // Centred on the cursor by the full pattern size, not the drawn one: cursor (300, 200)
            // and an 80 by 60 pattern give (260, 170).
            SetX(static_cast<float>(cursor.X - Pattern.Width / 2.0));
            SetY(static_cast<float>(cursor.Y - Pattern.Height / 2.0));
        }
    }
    if (GrabState == Falling) Fall();
}

void TGraphicMovingSprite::DoDraw2()
{
    Owner->ObjectsSheet->DrawPatternStretchedRotatedBase(qv::Round32(X), qv::Round32(Y), Pattern.Width, Pattern.Height,
                                                         Angle * std::numbers::pi / 180.0, Scale, Kind,
                                                         qv::Round32(Alpha));
}
