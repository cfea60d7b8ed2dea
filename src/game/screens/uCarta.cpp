/*
 * Runs one envelope as a small state machine that DoMove advances each tick. A click leads through
 * ZoomIn, the envelope opening and the paper's flight out to rest; a second click leads through
 * ZoomOut, the flight home and CloseEnvelope. Animating, Open, Returning and PathState.Active
 * together say which step is on. The letters exclude each other through the player's OpenLetter
 * and the exam screen's LetterBusy, which ZoomIn takes and the end of the closing animation gives
 * back. HomeX and HomeY keep the envelope's place while X and Y follow the paper.
 */
#include "game/screens/uCarta.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/uExamScreen.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "game/shell/uMouse.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/GfxDevice.h"
#include "platform/Numbers.h"

#include <numbers>

namespace {

constexpr float Dt = static_cast<float>(TGame::TickSeconds);
constexpr float EnvelopeSpeed = 0.5f; // frames per tick: 20 ticks for the ten frames
constexpr uint32_t Black = 0xFF000000u;
constexpr int32_t CompletedText = 65287;
constexpr int32_t MinutesText = 65266;
constexpr int32_t SecondsText = 65267;

} // namespace

namespace qv {

// 3725 seconds lose the whole hour and leave 125, which shows as 2 minutes and 5 seconds.
std::string FormatMinSec(int32_t seconds)
{
    // No word for hours exists among the texts: only the time within the hour shows.
    const int32_t s = seconds < 0 ? 0 : seconds % 3600;
    const int32_t minutes = s / 60;
    return std::to_string(minutes) + LoadResString(MinutesText) + std::to_string(s - 60 * minutes) +
           LoadResString(SecondsText);
}

// The limits are strict: exactly 500 seconds left falls to the second picture and exactly 200 to
// the last.
const char* GradeImage(int32_t secondsLeft)
{
    if (secondsLeft > 500) return names::Grades[0];
    if (secondsLeft > 400) return names::Grades[1];
    if (secondsLeft > 200) return names::Grades[2];
    return names::Grades[3];
}

// With year 2 and level 3 in that year, letters 1 and 2 of year 2 are open and 3 to 6 locked; the
// letters of year 1 are all open and those of year 3 all locked.
bool LetterLocked(int32_t examYear, int32_t year, int32_t levelInYear, int32_t number)
{
    return examYear > year || (examYear == year && number >= levelInYear);
}

} // namespace qv

TCarta::TCarta(TSpriteEngine* engine, int32_t number, TGame* game)
    : TSpriteExPattern(engine), Game(game), Path(std::make_unique<TQVPath>()), Number(number)
{
    SetImageName(qv::names::ExamSheet);
    LoadPatterns(qv::names::ExamSheet);
    const int32_t first = FindPattern(qv::names::EnvelopeFirstFrame).Index;
    SetAnimation(qv::names::ExamSheet, first, qv::names::EnvelopeFrames, EnvelopeSpeed, false, 0);
    // The animation is only set up here. Stopping it on the first frame keeps a new envelope shut
    // until ZoomIn runs.
    AnimationOn = false;
    FramePos = static_cast<float>(first);
    PatternIndex = first;
}

int32_t TCarta::Level() const { return TPlayer::LevelOf(Game->Player->ExamYear, Number); }

bool TCarta::IsLocked() const
{
    const TPlayer& p = *Game->Player;
    return qv::LetterLocked(p.ExamYear, p.Year(), p.LevelInYear(), Number);
}

int32_t TCarta::ScreenAlpha() const { return Game->ExamScreen->FadeAlpha(); }

void TCarta::StartEnvelope(uint8_t direction, float from)
{
    SetAnimation(ImageName, FirstFrame, qv::names::EnvelopeFrames, EnvelopeSpeed, false, direction);
    // The start frame is set after SetAnimation because closing has to begin at the far end of the
    // frames and not at the first.
    SetFramePos(from);
    AnimationOn = true;
}

// Does not test IsLocked itself: DoMove does so before a click gets here, and the exam screen
// opens by itself only a letter below the current level.
void TCarta::ZoomIn()
{
    if (Animating || Game->ExamScreen->LetterBusy) return;
    Game->ExamScreen->SetLetterBusy(true);
    WasOpened = true;
    Animating = true;
    Game->Player->OpenLetter = this;
    qv::LoadScreenPath(*Path, qv::names::LetterZoomIn.at(static_cast<size_t>(Number - 1)));
    Path->Reset(PathState);
    StartEnvelope(0, static_cast<float>(FirstFrame));
    // DoDraw3 draws the paper as soon as the path is active, but the path moves only once the
    // envelope is open. A scale of zero keeps the paper from showing until then.
    PaperScale = 0.0f;
    Game->PlaySound(qv::names::LetterSound, false);
}

// Leaves WasOpened set, so that DoMove can tell a paper that has come home and call CloseEnvelope.
// The caller clears OpenLetter.
void TCarta::ZoomOut()
{
    qv::LoadScreenPath(*Path, qv::names::LetterZoomOut.at(static_cast<size_t>(Number - 1)));
    Open = false;
    Returning = true;
    Game->PlaySound(qv::names::LetterSound, false);
    Path->Reset(PathState);
}

void TCarta::CloseEnvelope()
{
    if (Animating) return;
    // Returning is still true here. Together with Animating it makes DoMove reset the letter when
    // the animation ends, instead of taking it for opened.
    Animating = true;
    Game->Player->OpenLetter = nullptr;
    StartEnvelope(1, static_cast<float>(FirstFrame + qv::names::EnvelopeFrames));
    Game->PlaySound(qv::names::LetterSound, false);
}

void TCarta::DoMove(float moveCount)
{
    // A letter the screen has replaced waits to be freed: it must not open
    // and leave the player pointing at it.
    if (IsDead) return;
    TSpriteExPattern::DoMove(moveCount);
    ClickTimer += TGame::TickSeconds;
    TPlayer& player = *Game->Player;

    // The paper is home: close the envelope on the next tick.
    if (WasOpened && Returning && !Open && !Animating && !PathState.Active) CloseEnvelope();

    Game->Mouse->Move(Dt);

    // While another letter is open this one ignores the pointer, so a click on a paper does not
    // reach the envelopes under it.
    if (player.OpenLetter && player.OpenLetter != this) {
        Hovered = false;
    } else {
        // X and Y are the paper's corner while it is out. Otherwise the box covers the lower part
        // of the sprite: a letter at (265, 10) reacts from (265, 83) to (325, 160).
        const TIntRect r = Open ? TIntRect{qv::Round32(X), qv::Round32(Y), qv::Round32(X + PaperRestWidth),
                                           qv::Round32(Y + PaperRestHeight)}
                                : TIntRect{qv::Round32(X), qv::Round32(Y + 73.0), qv::Round32(X + 60.0),
                                           qv::Round32(Y + 150.0)};
        Hovered = PointInRect(qv::Round32(Game->Mouse->X), qv::Round32(Game->Mouse->Y), r);
    }

    if (Hovered && Game->MouseDown && !IsLocked()) {
        // A held button acts once a second; meanwhile the paper waits.
        if (ClickTimer < 1.0) return;
        ClickTimer = 0.0;
        if (!player.OpenLetter && !Open && !Returning) {
            if (!AnimationOn) ZoomIn();
        } else if (player.OpenLetter && !Returning && !Animating) {
            // OpenLetter can only be this letter here, since the hover test has ruled out another
            // one.
            player.OpenLetter->ZoomOut();
            player.OpenLetter = nullptr;
        }
    }

    // StartEnvelope switches AnimationOn on at once, so this cannot fire in the tick of the click,
    // only after the last frame has played.
    if (Animating && !AnimationOn) {
        if (Returning) {
            Animating = Returning = Open = WasOpened = Hovered = false;
            Game->ExamScreen->SetLetterBusy(false);
        } else {
            Animating = false;
            Open = true;
        }
    }

    // Open may have been set just above, in which case the paper starts to fly in this same tick.
    // The path gives the paper's centre, so half its size is taken off to get the corner.
    if ((Open || Returning) && PathState.Active) {
        Path->Update(PathState, Dt);
        if (PathState.Active) {
            const TPattern paper = FindPattern(qv::names::Paper);
            X = PathState.X - static_cast<float>(paper.Width) / 2.0f;
            Y = PathState.Y - static_cast<float>(paper.Height) / 2.0f;
            PaperAngle = static_cast<float>(qv::Round32(PathState.Angle));
            PaperScale = PathState.Scale;
        } else {
            PaperAngle = 0.0f;
            PaperScale = 1.0f;
            // A paper that flew out rests where its last active step left it. One that came home
            // gets the exact home position back, which the hit box relies on.
            if (Returning) {
                X = HomeX;
                Y = HomeY;
            }
        }
    }
}

void TCarta::DoDraw2()
{
    if (Game->Transition != gsNone) return;
    const int32_t a = ScreenAlpha();
    if (Animating) {
        DrawCurrentPattern(qv::Round32(HomeX), qv::Round32(HomeY), a);
        return;
    }
    DrawPatternByName(qv::Round32(HomeX), qv::Round32(HomeY), qv::names::EnvelopeFirstFrame, a);
    // A locked letter refuses clicks, so its X and Y are still those of its home.
    if (IsLocked()) DrawPatternByName(qv::Round32(X + 17.0), qv::Round32(Y + 85.0), qv::names::Seal, a);
}

void TCarta::DoDraw3()
{
    if (Game->Transition != gsNone) return;
    const bool resting = Open && !PathState.Active;
    if (!PathState.Active && !resting) return;
    const int32_t a = ScreenAlpha();
    const TPattern paper = FindPattern(qv::names::Paper);
    DrawPatternStretchedRotated(qv::Round32(X), qv::Round32(Y), paper.Width, paper.Height,
                                PaperAngle * std::numbers::pi / 180.0, PaperScale, paper.Index, a);
    // The words and the grade sit at fixed offsets and do not turn or scale, so they wait until
    // the paper lies still.
    if (!resting) return;

    TPlayer& player = *Game->Player;
    const int32_t level = Level();
    if (level < 1 || level > static_cast<int32_t>(player.Levels.size())) return;
    const int32_t left = player.Level(level).TimeLeftAtEnd;
    // Without the font the words are left out, but the grade is still drawn.
    if (TGfxNativeFont* font = Game->Device->Fonts().Font(qv::names::StoryFont)) {
        auto text = [&](double dx, double dy, const std::string& s) {
            font->TextOut(s, static_cast<float>(qv::Round32(X + dx)), static_cast<float>(qv::Round32(Y + dy)), Black,
                          Black);
        };
        text(80, 77, std::to_string(player.ExamYear));
        text(97, 98, MonthPairName(Number));
        text(90, 140, LoadResString(CompletedText));
        // The time shown is the limit less the time left: with a limit of 600 and 480 left it is 2
        // minutes and 0 seconds, and 480 earns the second grade picture.
        text(115, 160, qv::FormatMinSec(qv::Round32(player.GetTimeLimit(level)) - left));
    }
    DrawPatternByName(qv::Round32(X + 55.0), qv::Round32(Y + 195.0), qv::GradeImage(left), a);
}
