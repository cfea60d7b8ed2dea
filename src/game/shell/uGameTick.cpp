// The game's tick and frame by state.
#include "game/hud/uCage.h"
#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/ShellNames.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "gui/QVControls.h"
#include "gui/uDialogFrameWork.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

// The name must exist in the loaded layout, because FindComponent throws for an unknown one. A
// component of another class is left as it is.
void EnableButton(TQVComponentEngine& gui, const char* name)
{
    if (auto* b = dynamic_cast<TQVCustomButton*>(gui.FindComponent(name))) b->Enabled = true;
}

// A whole-screen picture at its natural size, white at the given opacity.
void DrawScreenImage(TGfxDevice& device, const char* name, double alpha)
{
    DrawPattern(&device.Canvas(), device.Images().Image(name), 0, 0, 0, ColorQuadWhite(qv::Round32(alpha)),
                fxPatternDefault);
}

} // namespace

// One tick: the incoming screen's fade, then notices, then the handler of the current state, then
// the checks that do not depend on one screen. The tick number is raised first, so log lines
// written during the tick carry the new number.
void TGame::Update()
{
    ++Ticks;
    qv::SetLogTick(Ticks);

    // Transition names the screen being changed to, gsNone outside a change. Its fade has to be
    // advanced here because the switch on State below runs only the current screen.
    switch (Transition) {
    case gsMainMenu:
        MainMenu->Fade->Update();
        GuiEngine->SetGlobalAlpha(MainMenu->FadeAlpha());
        break;
    case gsExam: ExamScreen->Fade->Update(); break;
    case gsCalendar: Calendar->Fade->Update(); break;
    case gsMap: Map->Fade->Update(); break;
    default: break;
    }

    // Before the screens, so the player reads it before the next form opens
    // (the menu's request for a name after a refused profile).
    UpdateNotices();

    switch (State) {
    case gsIntro: UpdateIntro(); break;
    case gsSplash: UpdateSplash(); break;
    case gsMainMenu:
        // The credits wait until the menu lets them open.
        if (ShowCreditsOnMenu) {
            // Called without a sender, as if the button had been clicked, and repeated each tick
            // until the form name below shows that the credits did open.
            if (TQVEvent credits = GuiEngine->FindEvent("btnMainMenuCreditsClick")) credits(nullptr, "ShowCredits");
            if (PopupForms->FormName == "formCredits") ShowCreditsOnMenu = false;
        }
        MainMenu->Update();
        if (Transition == gsNone) PopupForms->Update();
        GuiEngine->SetGlobalAlpha(MainMenu->FadeAlpha());
        break;
    case gsExam:
        ExamScreen->Update();
        if (Transition == gsNone) PopupForms->Update();
        break;
    case gsCalendar:
        Calendar->Update();
        GuiEngine->SetGlobalAlpha(Calendar->FadeAlpha());
        break;
    case gsMap: UpdateMap(); break;
    case gsEnding: UpdateEnding(); break;
    case gsDiploma: UpdateDiploma(); break;
    case gsRoom: UpdateRoom(); break;
    case gsMinigame1:
        Minigame1->Update();
        UpdateMusic();
        break;
    case gsMinigame2:
        Minigame2->Update();
        UpdateMusic();
        break;
    default: break;
    }

    UpdateTips();
    UpdateRollover();
}

// A pause holds back only Map->Update; forms, GUI opacity and UpdateTime carry on.
void TGame::UpdateMap()
{
    if (!Paused) Map->Update();
    if (Transition == gsNone) PopupForms->Update();
    // While the exam fades in over the map, the GUI fades out by the same amount: exam opacity 100
    // gives the GUI 155.
    GuiEngine->SetGlobalAlpha(Transition == gsExam ? 255 - ExamScreen->FadeAlpha() : Map->FadeAlpha());
    UpdateTime();
    // The period ends only when nothing remains, the last found object has finished flying and no
    // other form is in the way, so the closing form cannot cut either short.
    if (Player->LevelFramework->TotalRemaining() == 0 && FlyingObjects.empty() && !PopupForms->IsBusy() &&
        Transition == gsNone) {
        EnableButton(*GuiEngine, "PeriodCompletedOk");
        PopupForms->ShowForm("formPeriodCompleted");
    }
}

void TGame::UpdateRoom()
{
    UpdateMusic();
    // Sprites, room, click timer and story dialogue stand still during a screen change; time and
    // forms below do not.
    if (Transition == gsNone) {
        SpriteEngine->Move(1.0f);
        SpriteEngine->FreeDeadSprites();
        if (TLevel* room = CurrentRoom()) room->Update();
        ClickTimer += static_cast<float>(TickSeconds);
        StoryDialogs->Update(1.0f);
        GuiEngine->SetGlobalAlpha(FadeAlpha());
    }
    UpdateTime();
    PopupForms->Update();
    // A time step may carry TimeLeft past zero, hence the test for zero or less.
    if (FlyingObjects.empty() && !PopupForms->IsBusy() && Transition == gsNone && Player->TimeLeft <= 0.0f)
        PopupForms->ShowForm("formTimeOver");
    // The timer neither counts nor resets while an object flies or a form is busy. A missing room
    // counts as one with nothing remaining.
    if (FlyingObjects.empty() && !PopupForms->IsBusy()) {
        const TLevel* room = CurrentRoom();
        if (room && room->Remaining() != 0) {
            AllFoundTimer = 0.0;
        } else {
            AllFoundTimer += TickSeconds;
            if (AllFoundTimer > 1.5 && Transition == gsNone) {
                // Saved before the form opens, so the finished room is kept even if the game is
                // closed while the form is up.
                Player->SaveToFile();
                EnableButton(*GuiEngine, "AllObjectsOk");
                PopupForms->ShowForm("gameAllObjectsFound");
            }
        }
    }
}

// The picture gains one step of opacity per tick while the dialogue runs, then loses one per tick,
// and the diploma follows at 0. If the dialogue ends at opacity 100, the fade takes 100 ticks and
// the next one shows the diploma. The dialogue must already run on the first tick, since opacity 0
// without it goes straight to the diploma.
void TGame::UpdateEnding()
{
    if (StoryDialogs->IsRunning()) {
        EndingAlpha = std::min(EndingAlpha + 1.0, 255.0);
    } else if (EndingAlpha <= 0.0) {
        ShowDiploma();
    } else {
        EndingAlpha -= 1.0;
    }
    PopupForms->Update();
    StoryDialogs->Update(1.0f);
}

// DiplomaClosing means the fade-in is finished, not that the picture is fading out. From 0, 255
// ticks reach full opacity and the next sets the flag; the picture then holds at 255 until a
// press. Whole steps of 1.0 are exact in a double, so comparing with 255.0 is reliable.
void TGame::UpdateDiploma()
{
    if (!DiplomaClosing) {
        if (DiplomaAlpha >= 255.0) {
            DiplomaClosing = true;
            DiplomaAlpha = 255.0;
        } else {
            DiplomaAlpha += 1.0;
        }
    }
    // The step to 254 is what starts the fade-out, as 255 matches neither branch below. A button
    // held since the fade-in does not start it: with the flag unset, the value goes from 254 to
    // 255 and back each tick until release.
    if (DiplomaAlpha == 255.0 && MouseDown) DiplomaAlpha = 254.0;
    if (!DiplomaClosing) return;
    if (DiplomaAlpha > 0.0 && DiplomaAlpha <= 254.0) {
        DiplomaAlpha -= 1.0;
    } else if (DiplomaAlpha <= 0.0) {
        ShowCreditsOnMenu = true;
        Player->OpenLetter = nullptr;
        // The layout comes first, because the window and label looked up next belong to it and a
        // failed lookup throws.
        LoadGuiLayout(qv::names::MainMenuLayout);
        GuiEngine->FindComponent("WelcomeBackWindow")->Visible = !Player->Name.empty();
        if (auto* label = dynamic_cast<TQVCustomLabel*>(GuiEngine->FindComponent("lblActivePlayer")))
            label->Caption = Player->Name;
        MainMenu->Show();
    }
}

void TGame::UpdateTips()
{
    // Tips count only for a chosen profile: their saves need its name.
    if (StoryDialogs->IsRunning() || Player->TutorialStep == -1 || Player->Name.empty()) return;
    // The timer stands still while a dialogue runs, so the 15 seconds to the next tip start when
    // the last one ends.
    TipTimer += TickSeconds;
    if (TipTimer <= 15.0) return;
    TipTimer = 0.0;
    // The step is whole before it is saved, the end included, so a save that
    // fails or a crash between two saves never leaves one out of range.
    if (Player->TutorialStep >= 0) Player->TutorialStep = Player->TutorialStep >= 3 ? -1 : Player->TutorialStep + 1;
    switch (Player->TutorialStep) {
    case 1: StoryDialogs->LoadDialog(qv::names::TipDialogs[0]); break;
    case 2: StoryDialogs->LoadDialog(qv::names::TipDialogs[1]); break;
    case 3: StoryDialogs->LoadDialog(qv::names::TipDialogs[2]); break;
    default: break;
    }
    // Reached for the final -1 as well, so a finished tutorial stays finished after a reload.
    Player->SaveToFile();
}

namespace {

// A fairy on its way out of the cage, which closes any form open when it
// heads for its object, and each tick while it waits for one.
bool FairyLeavingCage(const TCage* cage)
{
    return cage && std::any_of(cage->Fairies.begin(), cage->Fairies.end(),
                               [](const TFadinha* f) { return f->Mode == 1; });
}

} // namespace

// Opens at most one pending notice per tick, and only when no form is busy and no screen change is
// running; otherwise it stays pending for a later tick.
void TGame::UpdateNotices()
{
    namespace n = qv::names;
    // Only its OK tells it; closed any other way, it is shown again.
    if (Notices.IsShowing() && PopupForms->FormName != n::NoticeForm) Notices.Interrupted();
    if (!Notices.Pending() || Transition != gsNone || PopupForms->IsBusy()) return;
    switch (State) {
    case gsMainMenu:
    case gsExam:
    case gsMap:
    case gsMinigame1:
    case gsMinigame2: break;
    case gsRoom:
        if (FairyLeavingCage(Cage)) return;
        break;
    default: return; // no GUI is shown
    }
    // A layout without the notice form leaves the notice pending until another layout is loaded.
    if (!qv::FindOptional(*GuiEngine, n::NoticeForm)) return;
    const qv::TFileNotice& notice = Notices.Next();
    qv::SetCaption(*GuiEngine, n::NoticeProfile, notice.File);
    qv::SetCaption(*GuiEngine, n::NoticeLine1, notice.Line1);
    qv::SetCaption(*GuiEngine, n::NoticeLine2, notice.Line2);
    qv::SetEnabled(*GuiEngine, n::NoticeOk, true);
    PopupForms->ShowForm(n::NoticeForm);
    // Set only after ShowForm, because the first test of the next tick takes a showing notice with
    // another form name as interrupted.
    Notices.Showing();
}

// Plays the sound once per button entered. The remembered name is cleared only when nothing is
// hovered, so moving from a button over a label and back to the same button stays silent.
void TGame::UpdateRollover()
{
    const TQVComponent* hovered = GuiEngine->Hovered;
    if (!hovered) {
        HoveredButton.clear();
        return;
    }
    if (hovered->Name == HoveredButton || !dynamic_cast<const TQVImageButton*>(hovered)) return;
    HoveredButton = hovered->Name;
    if (State != gsIntro && State != gsSplash) PlaySound(qv::names::RolloverSound);
}

// The order of the blocks is the stacking order: later ones cover earlier ones. During a change
// both the old and the new screen can match, which lets one fade over the other.
void TGame::Render()
{
    switch (State) {
    case gsIntro: RenderIntro(); break;
    case gsSplash: RenderSplash(); break;
    default: break;
    }
    if (State == gsRoom && Transition == gsMap) {
        DrawRoom();
        StoryDialogs->Draw();
    }
    if (State == gsMap || Transition == gsMap) {
        Map->Draw();
        // Filled before the GUI is drawn, so a pause darkens the map but not the controls.
        if (Paused) Device->Canvas().FillRect(0, 0, 800, 600, qv::ColorQuad(0x96000000u), fxBlend);
        if (Transition == gsNone) GuiEngine->Render();
    }
    if (State == gsCalendar || Transition == gsCalendar) Calendar->Draw();
    if (State == gsExam || Transition == gsExam) {
        ExamScreen->Draw();
        if (Transition == gsNone) GuiEngine->Render();
        ExamScreen->DrawOver();
    }
    if (State == gsMainMenu || Transition == gsMainMenu) {
        MainMenu->Draw();
        // Drawn during the change too, unlike the GUI of the other screens, since Update gives it
        // the menu's own fade opacity.
        GuiEngine->Render();
    }
    if (State == gsRoom && Transition == gsNone) {
        DrawRoom();
        GuiEngine->Render();
        StoryDialogs->Draw();
    }
    PopupForms->Draw();
    if (State == gsMinigame1) Minigame1->Draw();
    if (State == gsMinigame2) Minigame2->Draw();
    if (State == gsEnding) RenderEnding();
    if (State == gsDiploma) RenderDiploma();
}

void TGame::RenderEnding()
{
    DrawScreenImage(*Device, qv::names::Ending, EndingAlpha);
    StoryDialogs->Draw();
}

void TGame::RenderDiploma()
{
    DrawScreenImage(*Device, qv::names::Diploma, DiplomaAlpha);
    TGfxNativeFont* font = Device->Fonts().Font(qv::names::DiplomaFont);
    if (!font) return;
    const uint32_t blue = 0xFF0000FFu;
    // Centres the name on x 390: a width of 200 starts it at 290. Rounding keeps the start on a
    // whole pixel.
    const float x = static_cast<float>(qv::Round32(390.0 - font->TextWidth(Player->Name) / 2.0));
    font->TextOut(Player->Name, x, 272.0f, blue, blue);
}

void TGame::RenderSplash() { DrawScreenImage(*Device, qv::names::Splash, Fade->GetAlpha()); }
