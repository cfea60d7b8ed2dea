/*
 * Runs the word game from loading the year's puzzle to its closing dialog. Start turns each filled
 * slot into a sprite and collects the distinct words; Update runs the clock, sends new letters
 * along the rope and watches for the end. A letter dropped on its slot adds that slot to
 * PlacedSlots and calls CheckWords, which launches the slots of a finished word and takes the word
 * off WordList. An empty WordList is what lets the end begin. Sprites are linked here by plain
 * pointers, which Forget removes when a sprite is freed.
 */
#include "game/minigames/uMinigame1.h"

#include "game/minigames/MinigameNames.h"
#include "game/minigames/PuzzleFile.h"
#include "game/minigames/uMinigame1Letters.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "gui/QVComponents.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Strings.h"

#include <algorithm>

namespace n = qv::names;

namespace qv {

// Bytes are compared unsigned: accented letters of code page 1252 lie above 127 and would be
// negative as signed char, hence taken for blanks. For a word of blanks only, first ends up at the
// end and last at the beginning, which gives the empty string.
std::string TrimWord(const std::string& word)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(word.begin(), word.end(), blank);
    const auto last = std::find_if_not(word.rbegin(), word.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace qv

TMinigame1FrameWork::TMinigame1FrameWork(TGfxDevice* device, TGame* game)
    : TMinigameFrameWork(device, game, {n::LettersSheet, n::LetterShineSheet})
{
    // The order follows the sheet names handed to the base constructor above.
    LettersSheet = OwnSheets[0];
    AnimatedObjectsSheet = OwnSheets[1];
}

TMinigame1FrameWork::~TMinigame1FrameWork()
{
    // The slots and letters leave the lists below as they go.
    SpriteEngine.reset();
}

// Called from the slot's destructor; a slot that is in none of the links is simply not found.
void TMinigame1FrameWork::Forget(const TLetterSprite* slot)
{
    std::erase(PlacedSlots, slot);
    std::erase(ShineSlots, slot);
    if (Target == slot) Target = nullptr;
}

void TMinigame1FrameWork::Forget(const TLetterMovingSprite* letter)
{
    if (Grabbed == letter) Grabbed = nullptr;
}

std::string TMinigame1FrameWork::GetTargetLetter() const { return Target ? qv::LowerCase(Target->Letter) : ""; }

std::string TMinigame1FrameWork::GetGrabbedLetter() const { return Grabbed ? qv::LowerCase(Grabbed->Letter) : ""; }

std::string TMinigame1FrameWork::Alphabet() const
{
    std::string letters = n::WordAlphabet;
    if (Game->Language != 0) letters += n::WordAlphabetExtra;
    return letters;
}

// Three draws in ten come from BiasLetters, where a letter counts as often as it is listed. With
// 12 entries, two of them "o", and the 26 letters of language 0, "o" comes up with 0.3 * 2/12 +
// 0.7 * 1/26, about 8 percent. The loop ends because a draw from the alphabet itself passes the
// check.
std::string TMinigame1FrameWork::ChooseLetter()
{
    const std::string alphabet = Alphabet();
    qv::TRandom& random = Game->Random;
    // Bias entries outside the alphabet are drawn again, never spawned.
    for (;;) {
        std::string chosen;
        if (random.Random(10) < 3 && !BiasLetters.empty())
            chosen = BiasLetters[size_t(random.Random(static_cast<int32_t>(BiasLetters.size())))];
        else
            chosen = std::string(1, alphabet[size_t(random.Random(static_cast<int32_t>(alphabet.size())))]);
        if (chosen.size() == 1 && alphabet.find(chosen[0]) != std::string::npos) return chosen;
    }
}

void TMinigame1FrameWork::Start()
{
    EmptyTime = 0.0f;
    Completed = false;
    // Dead only marks the old sprites, which are freed later, so the links to them are cleared by
    // hand below. When their destructors call Forget afterwards, it finds nothing to remove.
    for (TSprite* s : SpriteEngine->List())
        if (dynamic_cast<TLetterSprite*>(s) || dynamic_cast<TLetterMovingSprite*>(s)) s->Dead();
    WordList.clear();
    ShineSlots.clear();
    PlacedSlots.clear();
    BiasLetters.clear();
    Grabbed = nullptr;
    Target = nullptr;
    SecondsLeft = ClockSeconds;

    const TMinigame1Puzzle puzzle = qv::LoadPuzzleFile(qv::DataPath(n::PuzzleFileName(Game->Player->Year())));
    BoardImage = puzzle.BoardImage;
    BoardX = puzzle.BoardX;
    BoardY = puzzle.BoardY;
    for (const TMinigame1PuzzleSlot& slot : qv::PuzzleSlots(puzzle)) {
        auto* s = new TLetterSprite(SpriteEngine.get(), slot.Word, slot.Letter, this);
        s->SetX(static_cast<float>(slot.X));
        s->SetY(static_cast<float>(slot.Y));
        s->Angle = slot.Angle;
        s->Scale = slot.Scale;
        const std::string w = qv::TrimWord(slot.Word);
        // Each slot of a word carries the whole word, so only the first one lists it. A
        // four-letter word on four slots thus adds four bias letters, not sixteen.
        if (w.empty() || std::find(WordList.begin(), WordList.end(), w) != WordList.end()) continue;
        for (char c : w) BiasLetters.emplace_back(1, c);
        WordList.push_back(w);
    }
    StartTail(gsMinigame1, n::WordWelcomeDialog);
}

// Handles one word per call and returns right after the erase, which has made the iterator w
// invalid.
void TMinigame1FrameWork::CheckWords()
{
    for (auto w = WordList.begin(); w != WordList.end(); ++w) {
        if (!IsWordComplete(*w, PlacedSlots)) continue;
        const std::string word = *w;
        for (size_t p = 0; p < word.size(); ++p) {
            const std::string letter(1, word[p]);
            const auto slot = std::find_if(PlacedSlots.begin(), PlacedSlots.end(), [&](const TLetterSprite* s) {
                // Slots launched earlier in this loop are passed over, so a repeated letter gets a
                // slot of its own: in "book" the first "o" is already on its way when the second
                // is looked up.
                return s->Letter == letter && s->Word == word && s->State != TLetterSprite::ToWordRow;
            });
            // Places in the word row count from 1.
            if (slot != PlacedSlots.end()) (*slot)->LaunchToWordRow(static_cast<int32_t>(p + 1));
        }
        WordList.erase(w);
        return;
    }
}

void TMinigame1FrameWork::Update()
{
    TGame& g = *Game;
    UpdateClockAndCauldron();
    if (ClockRuns()) RunClock();
    // TakeSpawn stands last so that it is not called at all while a popup is open or the game is
    // completed.
    if (!Completed && !g.PopupForms->IsBusy() && TakeSpawn()) {
        const std::string letter = ChooseLetter();
        new TLetterMovingSprite(SpriteEngine.get(), letter, letter, this);
    }
    StoryDialogs->Update(1.0f);
    if (!StoryDialogs->IsRunning()) {
        if (EndStarts(WordList.empty())) {
            StoryDialogs->LoadDialog(n::WordEndDialog(g.Player->Year()));
            // The tick that starts the end dialog skips the reward and time-over rules.
            return;
        }
        RewardRule();
    }
    TimeOverRule();
}

void TMinigame1FrameWork::Draw()
{
    DrawBackdrop(1);
    DrawPattern(SpriteEngine->Canvas, Device->Images().Image(n::StoneBoardImage(BoardImage)), 0, BoardX, BoardY,
                ColorQuadWhite(255), fxPatternDefault);
    DrawScene();
    if (!Completed) {
        // Capitals go into a copy, because CheckWords compares the listed words exactly with those
        // of the slots. Only a first letter from a to z is raised; an accented one is drawn as
        // stored.
        std::vector<std::string> lines = WordList;
        for (std::string& line : lines)
            if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
        DrawList(lines);
    }
    // Drawn last so that the controls, then the story and then the popups lie over the scene.
    Game->GuiEngine->Render();
    StoryDialogs->Draw();
    Game->PopupForms->Draw();
}
