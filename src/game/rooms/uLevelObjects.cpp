/*
 * Carries a room's object from the click to its landing. An ordinary object shines, flies and
 * falls, while a match falls at once with a fire on it; DoMove drives these states and Land books
 * the result as a found object or as extra time. Idle objects are drawn in the first pass and
 * moving ones in the second, above them. The game's FlyingObjects list holds plain pointers from
 * the pick until Land or the destructor takes them out. The progress record is shared with TLevel,
 * which uses it to decide what is still to be found.
 */
#include "game/rooms/uLevelObjects.h"

#include "game/hud/uCaldeirao.h"
#include "game/hud/uGargula.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/XParticles.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

constexpr double Dt = TGame::TickSeconds;

float F(double v) { return static_cast<float>(v); }

} // namespace

TLevelObjects::TLevelObjects(TSprite* engine, TLevel* level) : TSpriteEx(engine), Level(level) {}

TLevelObjects::~TLevelObjects()
{
    // However the object goes, the game's list of flying objects must not keep it.
    if (Level && Level->Game) std::erase(Level->Game->FlyingObjects, this);
}

void TLevelObjects::SetNames(const std::string& rawName)
{
    RawName = rawName;
    DisplayName = PrettyName(rawName);
}

void TLevelObjects::SetPattern(const TPatternRect& rect)
{
    Pattern = rect;
    CenterX = F(rect.W / 2.0);
    CenterY = F(rect.H / 2.0);
    Width = rect.W;
    Height = rect.H;
    // Valid from the start, not only after the first tick.
    UpdateMouseRect();
}

// The points come relative to the object and are stored as screen positions, so moving the object
// later does not move its outline. The first point is repeated at the end to close it: a triangle
// is kept as four points.
void TLevelObjects::SetHitPolygon(const TPoint2* points, int32_t count)
{
    CollisionPolygon.clear();
    if (count >= 3) {
        for (int32_t i = 0; i < count; ++i)
            CollisionPolygon.push_back({F(double(points[i].X) + X), F(double(points[i].Y) + Y)});
    } else {
        // No outline to hit: the whole rectangle counts.
        const double x = X, y = Y, w = Pattern.W, h = Pattern.H;
        CollisionPolygon = {{F(x), F(y)}, {F(x + w), F(y)}, {F(x + w), F(y + h)}, {F(x), F(y + h)}};
    }
    CollisionPolygon.push_back(CollisionPolygon.front());
}

void TLevelObjects::UpdateMouseRect()
{
    MouseRect = {qv::Round32(X), qv::Round32(Y), qv::Round32(double(X) + Pattern.W), qv::Round32(double(Y) + Pattern.H)};
}

// Only the current room takes clicks, and only while no transition runs and no popup is busy.
bool TLevelObjects::Playable() const
{
    const TGame* game = Level ? Level->Game : nullptr;
    if (!game || game->State != gsRoom || game->Transition != gsNone) return false;
    if (game->PopupForms && game->PopupForms->IsBusy()) return false;
    return Level->Framework && Level->Framework->Room(Level->Framework->Current) == Level;
}

void TLevelObjects::OnMouseDown()
{
    if (State != losIdle || !Playable()) return;
    TGame& game = *Level->Game;
    if (DisplayName == qv::names::MatchName) {
        PickMatch();
        return;
    }
    if (TRoomProgress* room = Level->Progress()) {
        const std::string kind = PrettyName(RawName);
        // Only kinds on the room's list can be picked; a click on another object just resets the
        // click timer. Found is not raised here but in Land, so Remaining still counts an object
        // in flight.
        for (const TRoomObjectProgress& o : room->Objects) {
            if (o.Name != kind) continue;
            Level->Player()->SetLevelFresh(false);
            game.FlyingObjects.push_back(this);
            Picked = true;
            TargetX = 700.0;
            TargetY = 320.0 - Pattern.W;
            StartX = X;
            StartY = Y;
            State = losShine;
            // The leg is prepared now but LegTime first advances in losFly. The start point stays
            // right because a shining object does not move.
            LegDuration = 1.0;
            LegTime = 0.0;
            ShineScale = 0.0;
            ShinePhase = 0;
            ShineHold = 10.0;
            game.PlaySound(qv::names::FoundSound);
            game.ResetWrongClicks();
            return;
        }
    }
    game.ResetClickTimer();
}

void TLevelObjects::PickMatch()
{
    TGame& game = *Level->Game;
    const int32_t remaining = Level->Remaining();
    // The last object counts as remaining until it lands, so one remaining with something in
    // flight may mean the room is about to be finished, and no match is taken then.
    if (Picked || remaining <= 0 || (remaining == 1 && !game.FlyingObjects.empty())) return;
    if (game.Gargoyle && game.Gargoyle->State != 0) return;

    Picked = true;
    game.FlyingObjects.push_back(this);
    MatchFire = std::make_unique<TXParticleSystem>(5000, game.Random, &game.ParticleDevice);
    MatchFire->LoadDataFile(qv::DataPath(qv::names::MatchFire));
    MatchFire->StartAt({F(qv::Round32(X)), F(qv::Round32(Y))});
    if (TRoomProgress* room = Level->Progress()) {
        // A sixth match is not remembered.
        auto free = std::find_if(room->UsedMatches.begin(), room->UsedMatches.end(),
                                 [](const std::string& m) { return m.empty(); });
        // Only the first 20 characters are kept, and LoadLevel compares the stored text in full,
        // so names of matches must fit in that.
        if (free != room->UsedMatches.end()) *free = MatchName.substr(0, 20);
    }
    TargetX = 700.0;
    TargetY = 580.0;
    StartX = X;
    StartY = Y;
    State = losFall;
    LegDuration = 2.0;
    LegTime = 0.0;
    game.PlaySound(qv::names::FoundSound);
    game.ResetWrongClicks();
}

// Starts a new leg from wherever the flight ended. Half the width is taken off so that the object
// is centred on x = 700: a width of 60 gives 670.
void TLevelObjects::StartFall()
{
    LegDuration = 0.5;
    LegTime = 0.0;
    TargetX = 700.0 - Pattern.W / 2.0;
    TargetY = 480.0;
    StartX = X;
    StartY = Y;
    State = losFall;
}

void TLevelObjects::DoMove(float)
{
    UpdateMouseRect();

    // An idle sky object drifts with SkyOffset. From OrigX 700 an offset of 150 gives 850, past
    // 800, so it is set back by one SkyWidth and comes in again from the left. The outline holds
    // screen positions and must be made anew each time, here as the plain rectangle.
    if (Z() == 1 && State == losIdle) {
        const double v = OrigX + Level->SkyOffset;
        SetX(F(v < 800.0 ? v : OrigX - qv::names::SkyWidth + Level->SkyOffset));
        const float x = F(qv::Round32(X)), y = F(qv::Round32(Y));
        const float r = F(qv::Round32(double(X) + Pattern.W)), b = F(qv::Round32(double(Y) + Pattern.H));
        CollisionPolygon = {{x, y}, {r, y}, {r, b}, {x, b}, {x, y}};
    }

    // Each step is the same share of the whole way: 600 pixels in a leg of 1 second are 600 * Dt
    // per tick. LegDuration must not be 0.
    auto step = [this] {
        SetX(F(X + Dt * (TargetX - StartX) / LegDuration));
        SetY(F(Y + Dt * (TargetY - StartY) / LegDuration));
    };

    // The order of the blocks counts: a flight that ends here takes its first falling step in the
    // same tick, while the shine, tested last, starts its flight on the next one.
    if (State == losFly) {
        LegTime += Dt;
        if (LegTime >= LegDuration)
            StartFall();
        else
            step();
    }

    if (State == losFall) {
        LegTime += Dt;
        // The size shrinks by 1 per second. From full size, an object falling for half a second
        // lands at half size, and a match is gone halfway through its 2 seconds. DrawSelf cuts a
        // value just below 0.
        if (ScaleX > 0.0f) {
            ScaleX = F(ScaleX - Dt);
            ScaleY = F(ScaleY - Dt);
        }
        if (LegTime >= LegDuration) {
            // Dead does not free the object at once, so Done keeps it from landing twice.
            if (!Done) Land();
        } else {
            step();
        }
    }

    if (State == losShine) {
        ShineAngle += Dt;
        // About two seconds in all: half a second to grow past 1.5, one second for ShineHold to
        // run from 10 to 0, half a second to shrink. DoDraw2 caps the drawn size at 1, so the
        // shine stands at full size for longer than the hold.
        if (ShinePhase == 0) {
            ShineScale += 3.0 * Dt;
            if (ShineScale > 1.5) ShinePhase = 1;
        }
        if (ShinePhase == 1) {
            ShineHold -= 10.0 * Dt;
            if (ShineHold <= 0.0) ShinePhase = 2;
        }
        if (ShinePhase == 2) {
            ShineScale -= 3.0 * Dt;
            if (ShineScale <= 0.0) {
                State = losFly;
                Level->Game->PlaySound(qv::names::WhooshSound);
            }
        }
    }

    // Done after the movement, so the fire starts from this tick's place.
    if (MatchFire) {
        MatchFire->Update(F(Dt));
        MatchFire->StartAt({F(qv::Round32(X)), F(qv::Round32(Y))});
    }
}

void TLevelObjects::Land()
{
    TGame& game = *Level->Game;
    TPlayer& player = *Level->Player();
    if (DisplayName == qv::names::MatchName) {
        Done = true;
        std::erase(game.FlyingObjects, this);
        Dead();
        // A time over frees the level's matches again and a sixth match in a
        // room is not remembered, so matches could raise the limit without
        // end: it grows only up to what the level's own matches give, and a
        // match never lowers either time.
        const float most = player.MaxTimeLimit(player.CurrentLevel);
        // The outer max is what keeps a higher time: with a most of 300, a time of 310 gives 300
        // from the min and stays 310.
        auto raise = [most](float& seconds) {
            seconds = std::max(seconds, std::min(seconds + qv::MatchSeconds, most));
        };
        raise(player.TimeLeft);
        if (player.CurrentLevel >= 1 && player.CurrentLevel <= 30)
            raise(player.TimeLimits[static_cast<size_t>(player.CurrentLevel - 1)]);
        return;
    }
    if (game.Cauldron) game.Cauldron->Splash();
    if (TRoomProgress* room = Level->Progress()) {
        const std::string kind = PrettyName(RawName);
        for (TRoomObjectProgress& o : room->Objects)
            if (PrettyName(o.Name) == kind) ++o.Found;
    }
    Done = true;
    // Taken out now and not left to the destructor, because PickMatch looks at whether the list is
    // empty.
    std::erase(game.FlyingObjects, this);
    game.PlaySound(qv::names::SplashSound);
    Dead();
}

void TLevelObjects::DrawSelf(double scaleX, double scaleY)
{
    if (!Engine || !Engine->Images) return;
    DrawPatternPartScaled(Engine->Canvas, Engine->Images->Image(ImageName), 0, qv::Round32(X), qv::Round32(Y),
                          Pattern.X, Pattern.Y, Pattern.W, Pattern.H, std::max(scaleX, 0.0), std::max(scaleY, 0.0), 0,
                          false, false, ColorQuadWhite(255), fxSpriteDefault);
}

void TLevelObjects::DoDraw()
{
    if (State == losIdle) DrawSelf(1.0, 1.0);
}

void TLevelObjects::DoDraw2()
{
    if (State == losShine && Engine && Engine->Images) {
        const double s = std::min(ShineScale, 1.0);
        // The offsets of 90 and 100 are also the turning point, so the shine spins about the
        // centre of the object.
        DrawPatternRotated(Engine->Canvas, Engine->Images->Image(qv::names::FoundShine), 0,
                           qv::Round32(X + Pattern.W / 2.0 - 90.0), qv::Round32(Y + Pattern.H / 2.0 - 100.0), 90.0,
                           100.0, ShineAngle, s, s, false, false, ColorQuadWhite(160), 768);
    }
    if (State != losIdle) DrawSelf(ScaleX, ScaleY);
}

void TLevelObjects::DoDraw3()
{
    // The fire is drawn in any case; the outline and the name below appear only in debug mode.
    if (MatchFire) MatchFire->Render(0, 0);
    const TGame* game = Level ? Level->Game : nullptr;
    if (!game || !game->DebugMode || !Engine || !Engine->Canvas || CollisionPolygon.empty()) return;
    const size_t n = CollisionPolygon.size();
    for (size_t i = 0; i < n; ++i)
        Engine->Canvas->Line(CollisionPolygon[i], CollisionPolygon[(i + 1) % n], 0xFFFFFFFFu);
    if (game->Device)
        if (TGfxNativeFont* font = game->Device->Fonts().Font(qv::names::DebugFont))
            font->TextOut(DisplayName, CollisionPolygon[0].X, CollisionPolygon[0].Y, 0xFFFFFFFFu, 0xFFFFFFFFu);
}
