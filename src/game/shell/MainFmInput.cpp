// The main form's mouse and keys, routed to the game and its GUI.
#include "game/hud/uCage.h"
#include "game/hud/uGargula.h"
#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uMap.h"
#include "game/shell/GameErrors.h"
#include "game/shell/MainFm.h"
#include "game/shell/ShellNames.h"
#include "gui/QVControls.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Log.h"
#include "platform/Strings.h"

#include <string_view>

namespace {

// FormKeyPress matches typed characters against these codes. A key found in either one is kept,
// which lets the two share TypedKeys.
constexpr std::string_view AccessCode = "*wizop*";
constexpr std::string_view EndCode = "end";

// Input handlers swallow their errors so play goes on; each still reaches
// the error log.
template <typename F>
void Swallowing(const char* what, F&& handler)
{
    // An exception abandons the rest of the handler, but whatever it changed before the throw
    // stays changed.
    try {
        handler();
    } catch (const std::exception& e) {
        qv::ReportSwallowed(what, e);
    }
}

// The menu's layout is loaded during the intro and the splash but not shown:
// it takes no presses until the menu has been.
bool GuiTakesPresses(const TGame& g)
{
    return g.Transition == gsNone && g.State != gsCreated && g.State != gsIntro && g.State != gsSplash;
}

} // namespace

void TMainForm::FormMouseDown(TMouseButton, TShiftState shift, int32_t x, int32_t y)
{
    if (!Game) return;
    Swallowing("Mouse press", [&] {
        Game->CheckWrongClick();
        Game->MouseDown = true;
        PressTick = Game->Ticks;
        ReleaseAfterTick = false;
        if (!GuiTakesPresses(*Game)) return;
        if (shift.Contains(ssLeft))
            Game->GuiEngine->MouseDown(x, y, 1);
        else if (shift.Contains(ssRight))
            Game->GuiEngine->MouseDown(x, y, 2);
    });
}

void TMainForm::FormMouseMove(TShiftState, int32_t x, int32_t y)
{
    if (!Game) return;
    Swallowing("Mouse move", [&] {
        if (Game->State != gsIntro && Game->State != gsSplash) Game->GuiEngine->MouseMove(x, y);
    });
}

void TMainForm::FormMouseUp(TMouseButton, TShiftState, int32_t x, int32_t y)
{
    if (!Game) return;
    Swallowing("Mouse release", [&] {
        // A press and its release in one pass (a quick click, a slow frame)
        // would leave no tick to see the button held: it is let go after
        // the next tick instead.
        if (Game->MouseDown && Game->Ticks == PressTick)
            ReleaseAfterTick = true;
        else
            Game->MouseDown = false;
        Game->GuiEngine->MouseUp(x, y, 0);
    });
}

void TMainForm::FormKeyDown(int32_t& key, TShiftState)
{
    if (!Game || Game->Paused) return;
    Swallowing("Key down", [&] {
        TGame& g = *Game;
        // The action runs even while a pop-up form is busy, and the GUI still receives the same
        // key afterwards.
        if (key == 13 && g.EnterAction) {
            const TQVEvent action = g.EnterAction; // it may clear itself
            action(nullptr, "");
        }
        g.GuiEngine->KeyDown(key);
        // Past this point a key may open a form or leave the room, so a busy form blocks both,
        // including a second quit form over the first.
        if (g.PopupForms->IsBusy()) return;
        // Not while the map still fades out over the room.
        if (key == 27 && g.State == gsRoom && g.Transition == gsNone && g.FlyingObjects.empty() &&
            g.Gargoyle->Idle() && !g.StoryDialogs->IsRunning() && g.FlyingFairies == 0) {
            g.PlayMusic(qv::names::LoadingMusic);
            g.Map->Show();
            g.Player->SaveToFile();
        } else if (key == 27 && (g.State == gsMinigame1 || g.State == gsMinigame2)) {
            g.PopupForms->ShowForm("MinigameQuit");
        }
    });
}

void TMainForm::FormKeyPress(char& key)
{
    if (!Game || Game->Paused) return;
    Swallowing("Key press", [&] {
        TGame& g = *Game;
        g.PlaySound(qv::names::TypingSound);
        // A character outside both codes empties the buffer, so a code must be typed without a
        // break: "*wizxop*" is cut at the x and leaves only "op*".
        if (AccessCode.find(key) != std::string_view::npos || EndCode.find(key) != std::string_view::npos)
            TypedKeys += key;
        else
            TypedKeys.clear();
        if (qv::LowerCase(TypedKeys).find(AccessCode) != std::string::npos) {
            g.SetDebugMode(!g.DebugMode);
            // Without this the next kept character would find the code again and switch the mode
            // straight back.
            TypedKeys.clear();
            qv::LogInfo(g.DebugMode ? "Debug mode on" : "Debug mode off");
        }
        g.GuiEngine->KeyPress(static_cast<unsigned char>(key));
        if (g.DebugMode) DebugKeys(key);
    });
}

void TMainForm::DebugKeys(char key)
{
    TGame& g = *Game;
    // The buffer is emptied before the ending starts, so the next key does not start it again.
    if (qv::LowerCase(TypedKeys).find(EndCode) != std::string::npos) {
        TypedKeys.clear();
        g.StartEnding();
    }
    switch (key) {
    case 'f':
        g.Player->Hints = 10;
        g.Cage->ResetFairies();
        break;
    case 'n':
        if (g.State == gsMap) {
            // The cast gives null for a control of another type; the form is then shown with the
            // button left as it is.
            if (auto* b = dynamic_cast<TQVCustomButton*>(g.GuiEngine->FindComponent("PeriodCompletedOk")))
                b->Enabled = true;
            g.PopupForms->ShowForm("formPeriodCompleted");
        }
        break;
    case 'm':
        if (g.State == gsMinigame1 || g.State == gsMinigame2) g.PopupForms->ShowForm("MinigameCompleted");
        break;
    case '-':
        g.Player->TimeLeft -= 100.0f;
        // Erasing the first element of an empty list is undefined, hence the test.
        if (!g.Minigame1->WordList.empty()) g.Minigame1->WordList.erase(g.Minigame1->WordList.begin());
        break;
    case '+': g.Player->TimeLeft += 100.0f; break;
    case '1': g.Minigame1->Start(); break;
    case '2': g.Minigame2->Start(); break;
    default: break;
    }
}

void TMainForm::FormKeyUp(int32_t& key, TShiftState)
{
    if (!Game || Game->Paused) return;
    Swallowing("Key up", [&] { Game->GuiEngine->KeyUp(key); });
}
