#pragma once
// The word game: a year's puzzle of word slots on a stone board, letters on a
// rope to drag onto them, and finished words flying into the cauldron.
#include "game/minigames/uMinigameFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class TLetterMovingSprite;
class TLetterSprite;
class TSpriteExPatternWithOutDoDraw;

class TMinigame1FrameWork : public TMinigameFrameWork {
public:
    TMinigame1FrameWork(TGfxDevice* device, TGame* game);
    ~TMinigame1FrameWork();

    int32_t BoardImage = 1;
    int32_t BoardX = 0;
    int32_t BoardY = 0;
    TLetterMovingSprite* Grabbed = nullptr;
    TLetterSprite* Target = nullptr;
    std::vector<std::string> WordList;        // words still to complete, in puzzle order
    std::vector<TLetterSprite*> PlacedSlots;  // filled slots that still exist
    std::vector<TLetterSprite*> ShineSlots;   // slots whose glow shows
    TSpriteExPatternWithOutDoDraw* LettersSheet = nullptr;
    TSpriteExPatternWithOutDoDraw* AnimatedObjectsSheet = nullptr;
    // One entry per letter of the words; 3 spawns in 10 draw from it.
    std::vector<std::string> BiasLetters;

    // Reads the year's puzzle and starts the game. A puzzle that cannot be
    // read fails it with EDataFileError naming the file, after the reset and
    // before anything is shown: the game ends, the level is not completed.
    void Start();
    void Update();
    void Draw();

    std::string GetTargetLetter() const;
    std::string GetGrabbedLetter() const;
    void SetTarget(TLetterSprite* slot) { Target = slot; }
    // Launches the first completed word of the list, if any.
    void CheckWords();
    // The rope letters of the game's language.
    std::string Alphabet() const;
    // The next rope letter, drawn with the game's generator.
    std::string ChooseLetter();

    // A slot or rope letter being freed leaves every link to it.
    void Forget(const TLetterSprite* slot);
    void Forget(const TLetterMovingSprite* letter);
};

// True when Slots hold every letter of Word: each occurrence needs a slot of
// its own of that letter and word (exact comparisons).
template <class Slot>
bool IsWordComplete(const std::string& word, const std::vector<Slot*>& slots)
{
    std::vector<Slot*> copy = slots;
    bool complete = true;
    for (char c : word) {
        const std::string letter(1, c);
        auto it = copy.rbegin();
        while (it != copy.rend() && !((*it)->Letter == letter && (*it)->Word == word)) ++it;
        if (it == copy.rend())
            complete = false;
        else
            copy.erase(std::next(it).base());
    }
    return complete;
}

namespace qv {

// Word without leading and trailing blanks and control characters.
std::string TrimWord(const std::string& word);

} // namespace qv
