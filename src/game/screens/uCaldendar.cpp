/*
 * Shows the calendar between levels: a trail of gold dots, and a hat that walks from the last
 * level's point to the next. Show puts the hat on its starting point and keeps the previous state
 * as the transition. While that transition lasts, Update holds the hat still and Draw withholds
 * the prompt. Draw also runs the waiting clock and checks for the click that enters the level, so
 * the screen depends on being drawn as well as updated.
 */
#include "game/screens/uCaldendar.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenNames.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Numbers.h"

#include <array>
#include <utility>

namespace {

constexpr float Dt = static_cast<float>(TGame::TickSeconds);
constexpr int32_t ContinueText = 65281;

// From and To by level 1..24; the stretches 7-10 and 23-26 lead from one
// year's page to the next.
constexpr std::array<std::pair<int32_t, int32_t>, 24> Walks{{
    {1, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 11},  {11, 12},
    {12, 13}, {13, 14}, {14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 20},
    {20, 21}, {21, 22}, {22, 27}, {27, 28}, {28, 29}, {29, 30}, {30, 31}, {31, 32},
}};

} // namespace

namespace qv {

// Outside levels 1 to 24 it returns false and leaves From and To as they were. Level 7 gives 6 and
// 11, the walk across to the second year's page.
bool HatWalk(int32_t level, int32_t& from, int32_t& to)
{
    if (level < 1 || level > static_cast<int32_t>(Walks.size())) return false;
    from = Walks[static_cast<size_t>(level - 1)].first;
    to = Walks[static_cast<size_t>(level - 1)].second;
    return true;
}

// Big and small dots alternate within each stretch, and each of the first three starts and ends
// big. The parity therefore flips at 11, 22 and 33, which puts two big dots side by side at 10 and
// 11 and at 21 and 22.
bool BigGoldDot(int32_t i)
{
    if (i < 0) return false;
    if (i <= 10) return i % 2 == 0;
    if (i <= 21) return i % 2 == 1;
    if (i <= 32) return i % 2 == 0;
    return i % 2 == 1;
}

} // namespace qv

// ---- hat ----

That::That(TCalendar* calendar) : TSpriteExPattern(nullptr), Path(std::make_unique<TQVPath>()), Calendar(calendar)
{
    Path->LoadFromFile(qv::DataPath(qv::names::HatPath));
    Path->Looped = false;
}

void That::SetLevelPath()
{
    qv::HatWalk(Calendar->Game->Player->CurrentLevel, From, To);
    // Point k of the hat path (from 1) lies at k - 1 seconds.
    Path->Reset(PathState);
    // Index and time must name the same point: for level 7, From is 6, so the walk starts at index
    // 5 and 5.0 seconds.
    PathState.KeyIndex = From - 1;
    PathState.Time = static_cast<float>(From - 1);
    // One step fills X and Y, so the hat can be drawn on its point before Update begins to move
    // it.
    DoMove(1.0f);
}

void That::DoMove(float)
{
    Path->Update(PathState, Dt);
    X = PathState.X;
    Y = PathState.Y;
    // Heading past point To: stop there.
    if (PathState.KeyIndex >= To || To < 0) PathState.Active = false;
}

void That::DoDraw()
{
    // The path point is the middle of the hat's lower edge: a pattern 40 wide and 30 high at (100,
    // 200) is drawn from (80, 170).
    const TPattern hat = Calendar->Sheet->FindPattern(qv::names::Hat);
    Calendar->Sheet->DrawPatternByName(qv::Round32(X - hat.Width / 2.0), qv::Round32(double(Y) - hat.Height),
                                       qv::names::Hat, Calendar->FadeAlpha());
}

// ---- calendar ----

TCalendar::TCalendar(TGfxDevice* device, TGame* game)
    : TTelaAtiva(game), GoldPath(std::make_unique<TQVPath>()), Device(device)
{
    GoldPath->LoadFromFile(qv::DataPath(qv::names::GoldPath));
    GoldPath->Looped = false;
    ReadyClock = 0.0f;
    // The sheet only supplies patterns; the calendar and the hat draw from it by name.
    Sheet = new TSpriteExPatternWithOutDoDraw(game->SpriteEngine.get());
    Sheet->SetImageName(qv::names::CalendarImage);
    Sheet->LoadPatterns(qv::names::CalendarPatterns);
    Hat = std::make_unique<That>(this);
}

TCalendar::~TCalendar() = default;

void TCalendar::Show()
{
    if (Game->ActiveScreen) {
        Game->ActiveScreen->Fade->StartFadeOut();
        Game->ActiveScreen->Fade->FadeOutTime = 2.0;
    }
    // The old state must be passed on before SetState replaces it.
    Game->SetTransition(Game->State);
    Game->SetState(gsCalendar);
    Game->StopSound(qv::names::LevelLoops[0]);
    Game->StopSound(qv::names::LevelLoops[1]);
    ReadyClock = 0.0f;
    Hat->SetLevelPath();
    Game->StopSound(qv::names::LevelLoops[2]);
}

void TCalendar::Update()
{
    // The hat waits on its first point while the exam screen fades out.
    if (Game->Transition == gsNone) Hat->DoMove(1.0f);
}

void TCalendar::Draw()
{
    const int32_t a = FadeAlpha();
    qv::DrawScreenPicture(*Device, qv::names::CalendarBackground, a);
    for (int32_t i = 0; i < GoldPath->KeyCount; ++i) {
        const TQVPathKey k = GoldPath->GetKey(i);
        const bool big = qv::BigGoldDot(i);
        // Half a dot's size, to centre it on its key: a big dot at (100, 50) is drawn from (93,
        // 43).
        const double half = big ? 7.0 : 4.0;
        Sheet->DrawPatternByName(qv::Round32(k.X - half), qv::Round32(k.Y - half),
                                 big ? qv::names::GoldBig : qv::names::GoldSmall, a);
    }
    Hat->DoDraw();
    // The clock takes each drawn frame as one tick. It also runs during the transition, so the
    // prompt can appear as soon as a longer transition ends.
    ReadyClock += Dt;
    if (ReadyClock > 1.0f && Game->Transition == gsNone) Ready = true;
    if (Ready) {
        if (TGfxNativeFont* font = Device->Fonts().Font(qv::names::StoryFont)) {
            font->Spacing = -1;
            const std::string text = LoadResString(ContinueText);
            // Flush with the bottom right corner, by the text's own size.
            const float x = static_cast<float>(qv::Round32(800.0 - font->TextWidth(text)));
            const float y = static_cast<float>(qv::Round32(600.0 - font->TextHeight(text)));
            font->TextOut(text, x, y, 0xFFFFFFFFu, 0xFFFFFFFFu);
        }
    }
    CheckContinue();
}

void TCalendar::CheckContinue()
{
    // Reads whether the button is down, not a fresh press: one still held when Ready is set enters
    // the level in that same Draw.
    if (!Game->MouseDown || !Ready) return;
    Ready = false;
    Game->EnterLevel();
}
