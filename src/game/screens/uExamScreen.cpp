/*
 * Runs the report between levels: six letters for one year, the level's story on top and the
 * layout's buttons. Show and ShowAfterLevel both clear the old story and start the current
 * level's; Build then loads the layout, picks the year and makes the letters. Update holds the
 * story while a transition runs and shows the button form once the story has ended. The player's
 * CurrentLevel drives the story, the year and the letter that opens by itself.
 */
#include "game/screens/uExamScreen.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uCarta.h"
#include "game/shell/GameText.h"
#include "game/shell/ShellNames.h"
#include "game/shell/uGame.h"
#include "game/shell/uMouse.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "gui/QVControls.h"
#include "gui/uDialogFrameWork.h"
#include "platform/GfxDevice.h"

#include <exception>

namespace qv {

std::string ExamCaption(int32_t year, int32_t levelInYear)
{
    if (year > 4) return LoadResString(65286);
    return LoadResString(65283) + std::to_string(levelInYear) + LoadResString(65284) + std::to_string(year) +
           LoadResString(65285);
}

// A year has six levels, but its limit lies one further: at level 7, the first of year 2, the
// report still shows year 1, which holds the level just completed.
int32_t ExamYearOf(int32_t currentLevel)
{
    if (currentLevel <= 7) return 1;
    if (currentLevel <= 13) return 2;
    if (currentLevel <= 19) return 3;
    return 4;
}

// Null for a level outside 1 to 25, which PlayLevelStory takes as no story.
const char* LevelStory(int32_t currentLevel)
{
    if (currentLevel < 1 || currentLevel > static_cast<int32_t>(names::LevelStories.size())) return nullptr;
    return names::LevelStories[static_cast<size_t>(currentLevel - 1)];
}

// Picks the letter of the level before the current one, or 0 for none. Level 9 is the third of
// year 2 and gives letter 2; level 7 opens a year and gives letter 6 of the year before, matching
// ExamYearOf.
int32_t AutoOpenLetter(int32_t currentLevel)
{
    if (currentLevel < 1 || currentLevel > 24) return 0;
    const int32_t year = (currentLevel - 1) / 6 + 1;
    const int32_t levelInYear = (currentLevel - 1) % 6 + 1;
    if (levelInYear > 1) return levelInYear - 1;
    return year > 1 ? 6 : 0;
}

} // namespace qv

TExamScreen::TExamScreen(TGfxDevice* device, TGame* game) : TTelaAtiva(game), Device(device)
{
    StoryDialogs = std::make_unique<TDialogsFramework>(device, game);
    SpriteEngine = std::make_unique<TSpriteEngine>();
    SpriteEngine->Device = device;
    SpriteEngine->Canvas = &device->Canvas();
    SpriteEngine->Images = &device->Images();
    SpriteEngine->CollisionShape = 3;
    SpriteEngine->CanCollide = true;
    SpriteEngine->MouseEvents = true;
    new TGameMouse(SpriteEngine.get());
    Sheet = new TSpriteExPatternWithOutDoDraw(SpriteEngine.get());
    Sheet->SetImageName(qv::names::ExamSheet);
    Sheet->LoadPatterns(qv::names::ExamSheet);
}

TExamScreen::~TExamScreen() = default;

void TExamScreen::Show()
{
    if (Game->State == gsMap || Game->State == gsRoom) {
        // No fade: ending the empty change builds the screen at once.
        Game->SetState(gsExam);
        Game->SetTransition(gsNone);
    } else {
        // Must come before SetState, which replaces the state being left.
        Game->SetTransition(Game->State);
        if (Game->ActiveScreen) {
            Game->ActiveScreen->Fade->StartFadeOut();
            Game->ActiveScreen->Fade->FadeOutTime = 1.0;
        }
        Game->SetState(gsExam);
    }
    // PlayLevelStory may load nothing, and then an earlier scene would play on.
    StoryDialogs->Clear();
    PlayLevelStory();
}

// Builds the screen directly, where Show starts a transition first.
void TExamScreen::ShowAfterLevel()
{
    StoryDialogs->Clear();
    PlayLevelStory();
    Build();
    Game->SetState(gsExam);
}

void TExamScreen::PlayLevelStory()
{
    for (const char* loop : qv::names::LevelLoops) Game->StopSound(loop);
    TPlayer& player = *Game->Player;
    const int32_t level = player.CurrentLevel;
    const char* story = qv::LevelStory(level);
    // The finished game (level 25) has no level to be started: its story plays each time.
    const bool started = level >= 1 && level <= 24 && player.Level(level).Started != 0;
    // A story that cannot be played is a damaged program folder: the game ends with its name.
    if (story && !started && !Game->ReloadPlayer) StoryDialogs->LoadDialog(story);
    Game->PlayMusic(qv::names::ExamMusic);
}

void TExamScreen::Build()
{
    Game->LoadGuiLayout(qv::names::ExamLayout);
    TQVComponentEngine& gui = *Game->GuiEngine;
    TPlayer& player = *Game->Player;
    if (auto* caption = dynamic_cast<TQVCustomLabel*>(gui.FindComponent(qv::names::ExamText)))
        caption->Caption = qv::ExamCaption(player.Year(), player.LevelInYear());
    gui.FindComponent(qv::names::ExamContinue)->Visible = player.Year() <= 4;
    // Set before ShowExamYear, which derives the button's cell from it.
    player.ExamYear = qv::ExamYearOf(player.CurrentLevel);
    BuildLetters();
    ShowExamYear();
}

void TExamScreen::ShowExamYear()
{
    auto* year = dynamic_cast<TQVImageButton*>(Game->GuiEngine->FindComponent(qv::names::ExamYear));
    if (!year) return;
    const int32_t cell = Game->Player->ExamYear + qv::names::ExamYearCellBase;
    // One cell for all four states, so the picture stays the same under the mouse: year 2 shows
    // cell 12.
    year->PatternNormal = year->PatternHover = year->PatternDown = year->PatternDisabled = cell;
}

void TExamScreen::BuildLetters()
{
    // Only letters go; the mouse and Sheet live in the same engine and must stay.
    for (TSprite* s : SpriteEngine->List())
        if (dynamic_cast<TCarta*>(s)) s->Dead();
    TPlayer& player = *Game->Player;
    // Every letter is replaced: none of them may stay the open one.
    player.OpenLetter = nullptr;
    LetterBusy = false;
    std::array<TCarta*, 6> letters{};
    for (size_t i = 0; i < letters.size(); ++i) {
        auto* letter = new TCarta(SpriteEngine.get(), static_cast<int32_t>(i + 1), Game);
        letter->X = letter->HomeX = LetterPlaces[i][0];
        letter->Y = letter->HomeY = LetterPlaces[i][1];
        letters[i] = letter;
    }
    const int32_t level = player.CurrentLevel;
    const int32_t open = qv::AutoOpenLetter(level);
    // An open letter above 0 also proves that the level is 1 to 24, so it is tested before the
    // level is looked up and before open - 1 becomes an index.
    if (open > 0 && !player.Level(level).Started && !Game->ReloadPlayer)
        letters[static_cast<size_t>(open - 1)]->ZoomIn();
}

void TExamScreen::Update()
{
    SpriteEngine->Move(1.0f);
    SpriteEngine->FreeDeadSprites();
    Fade->Update();
    // With no story loaded, clock and duration are both 0, IsRunning is false, and the form
    // appears as soon as no popup or transition is in the way.
    if (Game->Transition == gsNone) StoryDialogs->Update(1.0f);
    // The ways on show once the level's story is over.
    if (!StoryDialogs->IsRunning() && !Game->PopupForms->IsBusy() && Game->Transition == gsNone)
        Game->GuiEngine->FindComponent(qv::names::ExamForm)->Visible = true;
}

void TExamScreen::Draw()
{
    // Drawn back to front: the picture covers the whole screen, so it must come first, and the
    // story lies over the sprites.
    qv::DrawScreenPicture(*Device, qv::names::ExamBackground, FadeAlpha());
    SpriteEngine->Draw();
    StoryDialogs->Draw();
}

// The letters appear in these passes: their DoDraw is empty, and DoDraw2 and DoDraw3 do the
// drawing.
void TExamScreen::DrawOver()
{
    SpriteEngine->Draw2();
    SpriteEngine->Draw3();
}
