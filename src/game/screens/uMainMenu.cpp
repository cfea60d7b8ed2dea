/*
 * Runs the animated main menu, with its clouds, bats and witch, and prompts for a player when none
 * is chosen. Each tick, Update moves the sprites, frees the dead ones, steps the fade and may
 * launch a bat; Draw layers its pictures around the same sprites. A cloud or bat keeps its own
 * cursor on a path, and FollowMenuPath turns that cursor into position, scale, opacity and angle.
 * The sprites point back into the menu, so it must outlive their use.
 */
#include "game/screens/uMainMenu.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenHelpers.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/uGame.h"
#include "game/shell/uMouse.h"
#include "engine/GfxSpriteEngine.h"
#include "gui/QVControls.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Numbers.h"

#include <numbers>

namespace {

constexpr float Dt = static_cast<float>(TGame::TickSeconds);

// How far along its path cloud N starts, in seconds.
constexpr std::array<float, 4> CloudHeadStart{120.0f, 30.0f, 60.0f, 45.0f};

} // namespace

namespace qv {

void FollowMenuPath(TSpriteEx& sprite, const TQVPathState& state, int32_t width, int32_t height)
{
    // X and Y are the picture's top-left corner, so half its unscaled size comes off: a point at
    // 400 with a width of 100 gives X 350.
    sprite.X = static_cast<float>(state.X - width / 2.0);
    sprite.Y = static_cast<float>(state.Y - height / 2.0);
    sprite.ScaleX = state.Scale;
    sprite.ScaleY = state.Scale;
    sprite.SetAlpha(Round32(state.Alpha * 255.0));
    // A path's angle is in degrees, as every other path user reads it.
    sprite.Angle = static_cast<float>(state.Angle * std::numbers::pi / 180.0);
    // Comes after SetAlpha because it passes the sprite's Alpha on as the fourth value, so the
    // tint keeps the opacity taken from the path.
    sprite.SetBGRA(SkyTintBGR[0], SkyTintBGR[1], SkyTintBGR[2], sprite.Alpha);
}

} // namespace qv

// ---- cloud ----

TCloud::TCloud(TSprite* engine, TMainMenu* menu, int32_t number) : TSpriteExPattern(engine), Menu(menu), Number(number)
{
    X = -100.0f;
    Y = -100.0f;
    SetZ(100);
    SetImageName(qv::names::CloudImage);
    LoadPatterns(qv::names::CloudPatterns);
    const auto k = static_cast<size_t>(number - 1);
    Path.LoadFromFile(qv::DataPath(qv::names::CloudPaths.at(k)));
    Path.Looped = true;
    Path.Reset(PathState);
    // One long step gives the head start, so cloud 1 begins 120 seconds along; the sprite itself
    // stays at -100, -100 until its first move.
    Path.Update(PathState, CloudHeadStart.at(k));
    Pattern = FindPattern(qv::names::CloudPatternNames.at(k));
}

void TCloud::DoMove(float)
{
    Path.Update(PathState, Dt);
    if (PathState.Active) qv::FollowMenuPath(*this, PathState, Pattern.Width, Pattern.Height);
}

void TCloud::DoDraw()
{
    DrawPatternByName(qv::Round32(X), qv::Round32(Y), Pattern.Name, Menu->FadeAlpha());
}

// ---- bat ----

TBat::TBat(TSprite* engine, TMainMenu* menu) : TSpriteExPattern(engine)
{
    X = -100.0f;
    Y = -100.0f;
    SetZ(101);
    SetImageName(qv::names::BatImage);
    LoadPatterns(qv::names::BatPatterns);
    const int32_t first = FindPattern(qv::names::BatFirstFrame).Index;
    StartAnimation(qv::names::BatImage, first, qv::names::BatFrames, 0.2f, true, false, true, 0);
    SetFramePos(static_cast<float>(first));
    PatternIndex = first;
    Path = &menu->BatPaths[menu->Game->Random.Random(100) < 50 ? 0 : 1];
    Path->Reset(PathState);
}

void TBat::DoMove(float moveCount)
{
    // The base move goes first so that the frame measured below is the one current after it; that
    // frame's size is what centres the bat.
    TSpriteExPattern::DoMove(moveCount);
    Path->Update(PathState, Dt);
    if (PathState.Active) {
        const TPattern frame = GetCurrentPattern();
        qv::FollowMenuPath(*this, PathState, frame.Width, frame.Height);
    } else {
        // The end of the path only marks the bat; Update frees it once the engine's Move has
        // returned, not in the middle of it.
        Dead();
    }
}

void TBat::DoDraw() { DrawCurrentPattern(qv::Round32(X), qv::Round32(Y), 255); }

// ---- witch ----

TWelcomeBack::TWelcomeBack(TSprite* engine, TMainMenu* menu) : TSpriteExPattern(engine), Menu(menu)
{
    X = 600.0f;
    Y = -80.0f;
    SetImageName(qv::names::WitchSheet);
    LoadPatterns(qv::names::WitchSheet);
    Pattern = FindPattern(qv::names::WitchPattern);
    CenterX = static_cast<float>(Pattern.Width);
    Visible = true;
}

void TWelcomeBack::DoMove(float)
{
    TGame& game = *Menu->Game;
    // Looked up on each move, so the window follows the name without being told; the main-menu
    // layout has to be loaded while this engine moves.
    game.GuiEngine->FindComponent(qv::names::WelcomeBackWindow)->Visible = !game.Player->Name.empty();
    Show();
}

void TWelcomeBack::DoDraw2()
{
    // X plays no part: the picture ends at 800 whatever its width. With Y at -80, a picture 400
    // high is drawn from 120.
    DrawPatternByName(800 - Pattern.Width, qv::Round32(Y + Pattern.Height / 2.0), Pattern.Name, Menu->FadeAlpha());
}

// ---- menu ----

TMainMenu::TMainMenu(TGfxDevice* device, TGame* game) : TTelaAtiva(game), Device(device)
{
    BatTimer = 0.0;
    SpriteEngine = std::make_unique<TSpriteEngine>();
    qv::SetUpScreenEngine(*SpriteEngine, device);
    Mouse = new TGameMouse(SpriteEngine.get());
    Sheet = new TSpriteExPatternWithOutDoDraw(SpriteEngine.get());
    Sheet->SetImageName(qv::names::MenuSheet);
    Sheet->LoadPatterns(qv::names::MenuSheet);
    for (size_t k = 0; k < BatPaths.size(); ++k) {
        BatPaths[k].LoadFromFile(qv::DataPath(qv::names::BatPaths[k]));
        BatPaths[k].Looped = false;
    }
    for (int32_t n = 1; n <= 4; ++n) new TCloud(SpriteEngine.get(), this, n);
    WelcomeBack = new TWelcomeBack(SpriteEngine.get(), this);
    SetLogoAngle(0.0);
}

TMainMenu::~TMainMenu() = default;

void TMainMenu::Show()
{
    // The welcome window names the player however the menu was reached.
    if (auto* label = dynamic_cast<TQVCustomLabel*>(qv::FindOptional(*Game->GuiEngine, qv::names::WelcomePlayerLabel)))
        label->Caption = Game->Player->Name;
    Game->SetState(gsMainMenu);
    Fade->Reset();
    Fade->FadeInTime = 1.0;
    Fade->FadeOutTime = 0.0;
}

int32_t TMainMenu::BatCount() const
{
    int32_t n = 0;
    for (const TSprite* s : SpriteEngine->List())
        if (dynamic_cast<const TBat*>(s) && !s->IsDead) ++n;
    return n;
}

void TMainMenu::Update()
{
    BatTimer += TGame::TickSeconds;
    SpriteEngine->Move(1.0f);
    SpriteEngine->FreeDeadSprites();
    Fade->Update();
    // The timer must pass 10 seconds before a number is drawn at all; then 100 of 500 is the one
    // chance in five.
    if (BatTimer > BatPause && Game->Random.Random(500) < 100) {
        BatTimer = 0.0;
        new TBat(SpriteEngine.get(), this);
    }
    // Asked on every tick, so a form closed with the name still empty comes back once nothing is
    // changing or open.
    if (Game->Transition == gsNone && Game->Player->Name.empty() && !Game->PopupForms->IsBusy()) PromptForPlayer();
}

void TMainMenu::PromptForPlayer()
{
    // Profiles to go back to (the one in play was refused, or the settings
    // named none): the list, whose new-player button asks for a name.
    if (Game->ChoosableProfileListed()) return Game->OpenPlayerList();
    namespace n = qv::names;
    TQVComponentEngine& gui = *Game->GuiEngine;
    qv::Control<TQVCustomEdit>(gui, n::PlayerNameEdit).SetText("");
    // With no player to return to, cancelling is switched off, though the button stays visible.
    qv::SetEnabled(gui, n::YourNameCancel, false);
    qv::SetVisible(gui, n::PleaseWaitLabel, false);
    qv::SetVisible(gui, n::YourNameOk, true);
    qv::SetVisible(gui, n::YourNameCancel, true);
    Game->PopupForms->ShowForm(n::NewPlayerForm);
    qv::SetEnabled(gui, n::YourNameOk, true);
    gui.Focused = gui.FindComponent(n::PlayerNameEdit);
    Game->SetEnterAction(gui.FindEvent(n::YourNameOkHandler));
}

void TMainMenu::Draw()
{
    namespace n = qv::names;
    const int32_t a = FadeAlpha();
    qv::DrawScreenPicture(*Device, n::MenuBackground, a);
    // Clouds and bats go between the background and the logo; the witch, whose DoDraw is empty,
    // waits for the Draw2 pass and so lies over the logo.
    SpriteEngine->Draw();
    const TPattern logo = Sheet->FindPattern(n::MenuLogo);
    Sheet->DrawPatternStretchedRotated(280, 10, logo.Width, logo.Height, LogoAngle, 1.0, logo.Index, a);
    Sheet->DrawPatternByName(539, 10, n::MenuPatterns[1], a);
    Sheet->DrawPatternByName(6, 149, n::MenuPatterns[2], a);
    Sheet->DrawPatternByName(247, 580, n::MenuPatterns[3], a);
    SpriteEngine->Draw2();
}
