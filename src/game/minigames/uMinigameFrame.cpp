/*
 * Holds the rules and drawing that the minigames share, as steps a game calls from its own Start,
 * Update and Draw. A tick begins with the cauldron and forms, then runs the clock, which moves the
 * sprites and feeds the spawn timer, and ends with the end, reward and time-over rules.
 * SecondsLeft, EmptyTime and Completed link these steps. Story dialogs and pop-up forms both hold
 * the clock, so the rules test for them before acting.
 */
#include "game/minigames/uMinigameFrame.h"

#include "game/hud/uCage.h"
#include "game/hud/uCaldeirao.h"
#include "game/hud/uPergaminho.h"
#include "game/minigames/MinigameNames.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/uMouse.h"
#include "engine/GameSound.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "engine/QVPaths.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/GfxFonts.h"
#include "platform/Numbers.h"

namespace n = qv::names;

namespace qv {

TPoint2 MinigameCursor(TGame& g)
{
    // The sprite has to move first, or X and Y would still give the place of its previous move.
    g.Mouse->DoMove(1.0f);
    return {Round32(g.Mouse->X), Round32(g.Mouse->Y)};
}

// The bounds are strict: exactly 400 seconds gives 5 and exactly 200 gives 4. On the 600-second
// clock, 6 hints means finishing in under 200 seconds.
int32_t MinigameReward(double secondsLeft)
{
    if (secondsLeft > 400.0) return 6;
    if (secondsLeft > 200.0) return 5;
    return 4;
}

std::string ExtraHintsCaption(int32_t hints)
{
    // 4 hints read as "1 extra hint!" and 6 as "3 extra hints!".
    return "You get " + std::to_string(hints - 3) + (hints == 4 ? " extra hint!" : " extra hints!");
}

} // namespace qv

TMinigameFrameWork::TMinigameFrameWork(TGfxDevice* device, TGame* game, const std::vector<const char*>& ownSheets)
    : Game(game), Device(device)
{
    // The scene gets its canvas, images and device before the first sprite is created in it.
    SpriteEngine = std::make_unique<TSpriteEngine>();
    SpriteEngine->CollisionShape = 3;
    SpriteEngine->CanCollide = true;
    SpriteEngine->Canvas = &device->Canvas();
    SpriteEngine->Images = &device->Images();
    SpriteEngine->Device = device;
    SpriteEngine->MouseEvents = true;
    Mouse = new TGameMouse(SpriteEngine.get());
    PathsSheet = LoadSheet(n::RopeSheet);
    for (const char* name : ownSheets) OwnSheets.push_back(LoadSheet(name));
    Cauldron = new TCaldeirao(SpriteEngine.get(), game);
    Cauldron->SetShowStone(false);
    Cauldron->SetOffsetX(205);
    Cauldron->SetOffsetY(52);
    Cauldron->SetLiquidLevel(3);
    Scroll = new TPergaminho(SpriteEngine.get(), game);
    StoryDialogs = std::make_unique<TDialogsFramework>(device, game);
}

// Each game frees the scene in its own destructor already, while the lists
// its sprites leave still exist.
TMinigameFrameWork::~TMinigameFrameWork()
{
    StoryDialogs.reset();
    SpriteEngine.reset();
}

TSpriteExPatternWithOutDoDraw* TMinigameFrameWork::LoadSheet(const char* name)
{
    // The sheet goes into the game's engine, not this scene's, so freeing the scene leaves it
    // alone.
    auto* sheet = new TSpriteExPatternWithOutDoDraw(Game->SpriteEngine.get());
    sheet->SetImageName(name);
    // A missing list stops the game's construction, as every other list does.
    sheet->LoadPatterns(name);
    return sheet;
}

void TMinigameFrameWork::GetRopeInfo(int32_t kind, TRopeInfo& info) const
{
    if (kind != 2) {
        info = {n::RegularRope.ImageName, n::RegularRope.Y, n::RegularRope.PathFile};
        return;
    }
    const int32_t level = Game->Player->CurrentLevel;
    if (level < 1 || level > 24) return;
    // Six levels share one rope: levels 1 to 6 give index 0, level 7 gives 1 and level 24 gives 3.
    const n::TRopeName& rope = n::ThemedRopes[size_t((level - 1) / 6)];
    info = {rope.ImageName, rope.Y, rope.PathFile};
}

const TQVPath& TMinigameFrameWork::RopePath(const std::string& pathFile)
{
    // Items keep a plain pointer to the path. It stays valid because entries are never removed and
    // the path itself does not move when the map grows.
    std::unique_ptr<TQVPath>& path = RopePaths[pathFile];
    if (!path) {
        // The path is loaded into a local first, so a failed load leaves the entry empty and the
        // next call tries again.
        auto loaded = std::make_unique<TQVPath>();
        loaded->LoadFromFile(qv::DataPath(std::string(n::RopePathFolder) + pathFile));
        // An unlooped path comes to an end, which is where RopeTick lets the item die.
        loaded->Looped = false;
        path = std::move(loaded);
    }
    return *path;
}

bool TMinigameFrameWork::ClockRuns() const { return !StoryDialogs->IsRunning() && !Game->PopupForms->IsBusy(); }

void TMinigameFrameWork::StartTail(TGameState state, const char* welcomeDialog)
{
    TGame& g = *Game;
    if (g.Ambient && g.Ambient->Loaded && g.Ambient->Status() != 0) g.Ambient->Stop();
    g.LoadGuiLayout(n::MinigameLayout);
    g.PlaySound(n::CauldronLoop, true);
    g.PlaySound(n::FireLoop, true);
    g.StopSound(n::FairyLoop);
    g.SetState(state);
    g.StartRoomMusic();
    // Above level 6 no welcome is loaded, so the clock need not wait for one.
    if (g.Player->CurrentLevel <= 6) StoryDialogs->LoadDialog(welcomeDialog);
}

void TMinigameFrameWork::UpdateClockAndCauldron()
{
    TGame& g = *Game;
    qv::SetVisible(*g.GuiEngine, n::MinigameHelpButton, !StoryDialogs->IsRunning());
    // The level is a percentage of the full clock: 600 seconds give 100 and 150 give 25.
    g.SetCauldronLevel(SecondsLeft * 100.0 / ClockSeconds);
    Cauldron->SetFireLevel(g.CauldronLevel);
    g.PopupForms->Update();
}

// The caller checks first that no dialog or form is up; nothing here does. Dead sprites are freed
// after the move pass, not in the middle of it.
void TMinigameFrameWork::RunClock()
{
    SecondsLeft -= Dt;
    SpriteEngine->Move(1.0f);
    SpriteEngine->FreeDeadSprites();
    SpawnTimer += Dt;
}

bool TMinigameFrameWork::TakeSpawn()
{
    // A faster rope shortens the gap: 3.0 / (0.5 + 5) is about 0.55 seconds, and a speed of 1
    // gives 0.5. A true result uses up the spawn, so ask only when an item will be made.
    if (SpawnTimer <= SpawnInterval / (RopeSpeed + 5)) return false;
    SpawnTimer = 0.0;
    return true;
}

bool TMinigameFrameWork::EndStarts(bool listEmpty)
{
    if (!listEmpty || !ClockRuns()) return false;
    // Only ticks with the clock running count, so the four-second pause after the last item
    // stretches over any dialog or form.
    EmptyTime = static_cast<float>(EmptyTime + Dt);
    if (EmptyTime <= 4.0f) return false;
    if (EmptyTime < 9999.0f) EmptyTime = 9999.0f;
    // Completed makes the result true once per play, until Start clears it.
    if (Completed) return false;
    Completed = true;
    return true;
}

void TMinigameFrameWork::RewardRule()
{
    if (!Completed || !ClockRuns()) return;
    TGame& g = *Game;
    const int32_t hints = qv::MinigameReward(SecondsLeft);
    // This may run on several ticks; the hints are set, not added, so repeating it does no harm.
    g.Player->SetHints(hints);
    qv::SetCaption(*g.GuiEngine, n::ExtraHintsLabel, qv::ExtraHintsCaption(hints));
    if (!g.GuiEngine->FindComponent(n::MinigameCompletedForm)->Visible) g.PopupForms->ShowForm(n::MinigameCompletedForm);
}

void TMinigameFrameWork::TimeOverRule()
{
    TGame& g = *Game;
    // The form test keeps the time-over form from being shown again on each tick after zero, or
    // over another form.
    if (SecondsLeft > 0.0 || g.PopupForms->IsBusy()) return;
    qv::SetEnabled(*g.GuiEngine, n::MinigameTimeOverOk, true);
    g.PopupForms->ShowForm(n::MinigameTimeOverForm);
}

void TMinigameFrameWork::DrawBackdrop(int32_t ropeKind)
{
    // The colour has to be set before DrawScene draws the cauldron.
    TLiquid& liquid = *Cauldron->Liquid;
    liquid.SetBlue(qv::Round32(LiquidBlue));
    liquid.SetGreen(qv::Round32(LiquidGreen));
    liquid.SetRed(qv::Round32(LiquidRed));
    DrawPattern(SpriteEngine->Canvas, Device->Images().Image(n::MinigameBackground), 0, 0, 0, ColorQuadWhite(255),
                fxPatternDefault);
    TRopeInfo rope;
    GetRopeInfo(1, rope); // what an unknown level keeps
    GetRopeInfo(ropeKind, rope);
    PathsSheet->DrawPatternByName(0, rope.Y, rope.ImageName, 255);
}

void TMinigameFrameWork::DrawScene()
{
    // The cauldron is drawn first so the scene's passes paint over it, and the scroll last, ready
    // for DrawList to write on it.
    Cauldron->DoDraw();
    Cauldron->DoDraw2();
    Cauldron->DoDraw3();
    SpriteEngine->Draw();
    SpriteEngine->Draw2();
    SpriteEngine->Draw3();
    Scroll->DoDraw();
}

void TMinigameFrameWork::DrawList(const std::vector<std::string>& lines)
{
    TGfxNativeFont* font = Device->Fonts().Font(n::MinigameListFont);
    if (!font) return;
    const uint32_t black = 0xFF000000u;
    int32_t y = 140;
    for (const std::string& line : lines) {
        y += 29;
        // Lines fall at y 169, 198 and so on to 372; a ninth would be at 401 and is dropped.
        if (y >= 383) break;
        // Centres the line on x 735: a width of 100 starts at 685.
        const float x = static_cast<float>(qv::Round32(735.0 - font->TextWidth(line) / 2.0));
        font->TextOut(line, x, static_cast<float>(y), black, black);
    }
}
