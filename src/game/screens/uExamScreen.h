#pragma once
#include "game/shell/uGuiEngine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TDialogsFramework;
class TGfxDevice;
class TSpriteEngine;
class TSpriteExPatternWithOutDoDraw;

// The school report between levels: the six letters of the year shown, where
// the player stands, arrows through the years and the ways on. A level about
// to be played for the first time tells its story over it first.
class TExamScreen : public TTelaAtiva {
public:
    // Top-left of letters 1 to 6.
    static constexpr std::array<std::array<float, 2>, 6> LetterPlaces{
        {{265, 10}, {345, 10}, {425, 10}, {265, 130}, {345, 130}, {425, 130}}};

    TExamScreen(TGfxDevice* device, TGame* game);
    ~TExamScreen() override;

    std::unique_ptr<TDialogsFramework> StoryDialogs;
    std::unique_ptr<TSpriteEngine> SpriteEngine;
    TSpriteExPatternWithOutDoDraw* Sheet = nullptr;
    // A letter is opening, out or closing: no other may open and the year
    // arrows do nothing.
    bool LetterBusy = false;

    // From the main menu after its 1-s fade-out; from the map or a room at once.
    void Show();
    // After a level is completed.
    void ShowAfterLevel();
    // Loads and fills the layout and builds the letters.
    void Build();
    void BuildLetters();
    void PlayLevelStory();
    void Update();
    // Before the GUI, and the letters after it.
    void Draw();
    void DrawOver();
    void SetLetterBusy(bool value) { LetterBusy = value; }
    // Shows the cell of the exam year on the "examYear" button.
    void ShowExamYear();

private:
    TGfxDevice* Device;
};

namespace qv {

// "You are at level N of year Y", or the graduation text beyond year 4.
std::string ExamCaption(int32_t year, int32_t levelInYear);
// The year of the level last completed, by the current level.
int32_t ExamYearOf(int32_t currentLevel);
// The story file of the current level (1..25); none for any other level.
const char* LevelStory(int32_t currentLevel);
// The letter (1..6) of the level just completed, which opens by itself on a
// level not started yet; 0 for none. The finished game (level 25) has no
// level to be started, so none.
int32_t AutoOpenLetter(int32_t currentLevel);

} // namespace qv
