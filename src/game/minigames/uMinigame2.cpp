/*
 * Plays the potion game on the shared minigame base: a random recipe, ingredients sent along the
 * rope, then an end story and a reward once the recipe is empty. Start comes before the first
 * Update, since it fills the recipe and clears the end state. Update then advances the clock,
 * sprites, dialogs and colours in a fixed order, and a pop-up form halts all but the first of
 * these steps.
 */
#include "game/minigames/uMinigame2.h"

#include "game/hud/uCaldeirao.h"
#include "game/minigames/MinigameNames.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/shell/GameText.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePatternFile.h"
#include "gui/QVComponents.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"

#include <algorithm>

namespace n = qv::names;

namespace qv {

// From rest (blue 0, green 255, red 0) phase 1 takes 51 steps, phases 2 and 3 take 102 each and
// phase 4 takes 51, so call 307 returns true. Channels must be multiples of 5 to land exactly on 0
// and 255. Phase 0 changes nothing.
bool StepColourCycle(int32_t& phase, float& blue, float& green, float& red)
{
    // Each phase moves one channel at a time, 5 a tick, then hands over at once.
    if (phase == 1) {
        if (blue < 255) blue += 5;
        else if (green < 255) green += 5;
        else if (red > 0) red -= 5;
        else phase = 2;
    }
    if (phase == 2) {
        if (blue < 255) blue += 5;
        else if (green > 0) green -= 5;
        else if (red < 255) red += 5;
        else phase = 3;
    }
    if (phase == 3) {
        if (blue < 255) blue += 5;
        else if (green < 255) green += 5;
        else if (red > 0) red -= 5;
        else phase = 4;
    }
    if (phase == 4) {
        if (blue > 0) blue -= 5;
        else if (green < 255) green += 5;
        else if (red > 0) red -= 5;
        else {
            phase = 0;
            blue = 0;
            green = 255;
            red = 0;
            return true;
        }
    }
    return false;
}

} // namespace qv

TMinigame2FrameWork::TMinigame2FrameWork(TGfxDevice* device, TGame* game)
    : TMinigameFrameWork(device, game, {n::IngredientsSheet})
{
    ObjectsSheet = OwnSheets[0];
}

// Grabbed is a member of this class and is gone once the base destructor runs, so the scene has to
// be freed here; the base's own reset then finds an empty pointer.
TMinigame2FrameWork::~TMinigame2FrameWork()
{
    // The ingredients leave the links below as they go.
    SpriteEngine.reset();
}

void TMinigame2FrameWork::Forget(const TGraphicMovingSprite* ingredient)
{
    // Freeing some other ingredient must not drop the one in the hand.
    if (Grabbed == ingredient) Grabbed = nullptr;
}

void TMinigame2FrameWork::ChooseRecipe()
{
    // Six different kinds cannot be drawn from fewer: refused rather than drawn for ever.
    const int32_t kinds = ObjectsSheet->PatternCount;
    if (kinds < n::RecipeLength)
        throw qv::DataFileError(qv::DataPath(qv::PatternListName(n::IngredientsSheet)),
                                "The sheet holds " + std::to_string(kinds) + " ingredients; a recipe needs " +
                                    std::to_string(n::RecipeLength) + " different ones.");
    Recipe.clear();
    std::vector<int32_t> chosen;
    while (static_cast<int32_t>(chosen.size()) < n::RecipeLength) {
        int32_t kind;
        // A kind already chosen is drawn again, so with exactly six kinds the last pick needs six
        // draws on average.
        do
            kind = Game->Random.Random(kinds);
        while (std::find(chosen.begin(), chosen.end(), kind) != chosen.end());
        chosen.push_back(kind);
        Recipe.push_back(ObjectsSheet->GetPattern(kind).Name);
    }
}

void TMinigame2FrameWork::Start()
{
    EmptyTime = 0.0f;
    Completed = false;
    Grabbed = nullptr;
    // The cursor, cauldron and scroll live in the same engine and must survive a restart, hence
    // the type test.
    for (TSprite* s : SpriteEngine->List())
        if (dynamic_cast<TGraphicMovingSprite*>(s)) s->Dead();
    ChooseRecipe();
    SecondsLeft = ClockSeconds;
    // A colour run of the last play goes on to its end.
    StartTail(gsMinigame2, n::PotionWelcomeDialog);
}

void TMinigame2FrameWork::Update()
{
    TGame& g = *Game;
    UpdateClockAndCauldron();
    if (g.PopupForms->IsBusy()) return;
    if (WrongPhase > 0) Cauldron->Smoke->Stop(false);
    if (!StoryDialogs->IsRunning()) RunClock();
    if (!Completed && TakeSpawn()) new TGraphicMovingSprite(SpriteEngine.get(), this);
    StoryDialogs->Update(1.0f);
    // The range test comes first, so at phase 0 nothing is stepped and the smoke is restarted just
    // once, on the tick the run ends.
    if (WrongPhase >= 1 && WrongPhase <= 4 && qv::StepColourCycle(WrongPhase, LiquidBlue, LiquidGreen, LiquidRed))
        Cauldron->Smoke->Start();
    if (!StoryDialogs->IsRunning()) {
        // Returning here leaves the reward to a later tick, after the end story has finished.
        if (EndStarts(Recipe.empty())) {
            StoryDialogs->LoadDialog(n::PotionEndDialog(g.Random.Random(4) + 1));
            return;
        }
        RewardRule();
    }
    TimeOverRule();
}

void TMinigame2FrameWork::Draw()
{
    TGame& g = *Game;
    DrawBackdrop(2);
    DrawScene();
    const bool busy = g.PopupForms->IsBusy();
    if (!Completed && !busy) {
        std::vector<std::string> lines;
        // Each entry is copied, so the capital letter is for display and Recipe keeps the sheet's
        // names.
        for (std::string entry : Recipe) {
            if (!entry.empty() && entry[0] >= 'a' && entry[0] <= 'z') entry[0] = static_cast<char>(entry[0] - 'a' + 'A');
            lines.push_back(PrettyName(entry));
        }
        DrawList(lines);
    }
    g.GuiEngine->Render();
    if (!busy) StoryDialogs->Draw();
    g.PopupForms->Draw();
}
