// The mini-games' puzzles and layout, and the rules that tie them to the
// boards, the screen and the handlers, checked where the game looks.
#include "DataMinigame.h"

#include "engine/GfxSpritePatternFile.h"
#include "game/minigames/MinigameNames.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qvdata {

namespace {

namespace n = qv::names;

// What a slot may not lie under: the rope's band with its letters, the
// cauldron with its fire and timer, the scroll with the list, and the help
// button's corner.
struct TBlocked {
    // Left, top, right and bottom in screen pixels; the right and bottom edges themselves count as
    // outside.
    TIntRect Rect;
    // Completes the phrase "lies under ..." in the message of CheckPuzzle.
    const char* What;
};
const TBlocked Blocked[] = {
    {{0, 262, 800, 352}, "the rope and the letters on it"},
    {{404, 336, 640, 600}, "the cauldron"},
    {{630, 120, 800, 440}, "the scroll"},
    {{690, 0, 800, 60}, "the help button"},
};
constexpr TIntRect Screen{0, 0, 800, 600};

// Strict comparisons let two rectangles share an edge: a slot whose bottom is 262 is clear of the
// rope's band, which starts at 262, while a bottom of 263 overlaps it.
bool Overlap(const TIntRect& a, const TIntRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}
// Shared edges count as inside, so a board at x 400 that is 400 wide still fits the 800-pixel
// screen.
bool Inside(const TIntRect& a, const TIntRect& outer)
{
    return a.Left >= outer.Left && a.Top >= outer.Top && a.Right <= outer.Right && a.Bottom <= outer.Bottom;
}

std::string Where(const TMinigame1PuzzleSlot& s)
{
    return "the slot \"" + s.Letter + "\" of \"" + s.Word + "\" at (" + std::to_string(s.X) + ", " + std::to_string(s.Y) + ")";
}

// Compares the characters directly, so capitals, digits, spaces and the bytes of accented letters
// are refused whatever the locale. An empty text is refused too.
bool PlainWord(const std::string& w)
{
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// ---- the layout ----

struct TLoadedLayout {
    // Owns the component tree; the pointers in ByName stay valid only as long as it lives.
    std::unique_ptr<TQVComponentEngine> Gui;
    std::map<std::string, TQVComponent*> ByName;
};

// Walks depth first, a parent before its children. If two components share a name, the one visited
// last keeps the entry.
void Collect(TQVComponent* c, TLoadedLayout& l)
{
    l.ByName[c->Name] = c;
    if (auto* box = dynamic_cast<TQVContainer*>(c))
        for (auto& child : box->Components) Collect(child.get(), l);
}

// Climbs the Parent links to the root, so the depth of nesting does not matter. A component counts
// as within itself.
bool Within(const TQVComponent* c, const TQVComponent* form)
{
    for (; c; c = c->Parent)
        if (c == form) return true;
    return false;
}

// Loads the layout back from the output folder, so it judges the written file and not the JSON it
// came from; BuildMinigames must write that file first. Lookups go by name through a flat map of
// the whole tree, and the first broken rule ends the check.
void CheckLayout(const TSource& src, const fs::path& out)
{
    TLoadedLayout l;
    l.Gui = std::make_unique<TQVComponentEngine>(nullptr);
    l.Gui->LoadFromFile(out / "Gui" / "MiniGame.qvgui");
    Collect(l.Gui->Root.get(), l);
    // The code after each call uses the result without a null test. That holds because a missing
    // name goes to Fail, which must not return: otherwise the end iterator would be dereferenced.
    auto find = [&](const char* name, const char* what) -> TQVComponent* {
        const auto it = l.ByName.find(name);
        if (it == l.ByName.end()) src.Fail(std::string("the ") + what + " \"" + name + "\", which the mini-games address, is missing");
        return it->second;
    };
    for (const char* form : n::MinigameForms) {
        TQVComponent* f = find(form, "form");
        if (!dynamic_cast<TQVWindow*>(f)) src.Fail(std::string("\"") + form + "\" must be a window");
        if (f->Visible) src.Fail(std::string("the form \"") + form + "\" must stay hidden until the game shows it");
    }
    const TQVComponent* hints = find(n::ExtraHintsLabel, "label");
    if (!dynamic_cast<const TQVLabel*>(hints) || !Within(hints, find(n::MinigameCompletedForm, "form")))
        src.Fail(std::string("\"") + n::ExtraHintsLabel + "\" must be a label in \"" + n::MinigameCompletedForm + "\"");
    std::set<std::string> bound;
    for (const n::TControlBinding& b : n::MinigameBindings) {
        // The cast gives null for a component of another kind, so a wrong kind gets its own
        // message, apart from a missing name.
        const auto* button = dynamic_cast<const TQVCustomButton*>(find(b.Control, "button"));
        if (!button) src.Fail(std::string("\"") + b.Control + "\" must be a button");
        // A binding whose Form is null may have its button anywhere in the layout.
        if (b.Form && !Within(button, find(b.Form, "form")))
            src.Fail(std::string("the button \"") + b.Control + "\" must lie in the form \"" + b.Form + "\"");
        if (button->OnClick != b.Handler)
            src.Fail(std::string("the button \"") + b.Control + "\" must raise \"" + b.Handler + "\", not \"" +
                     button->OnClick + "\"");
        bound.insert(b.Control);
    }
    // No other button may raise anything: the mini-games register only their own handlers.
    const std::set<std::string> handlers(n::MinigameHandlers.begin(), n::MinigameHandlers.end());
    // A button with an empty OnClick passes, and so does one that raises a listed handler without
    // being named in the bindings.
    for (const auto& [name, c] : l.ByName)
        if (const auto* b = dynamic_cast<const TQVCustomButton*>(c); b && !b->OnClick.empty() && !handlers.count(b->OnClick))
            src.Fail("the button \"" + name + "\" raises \"" + b->OnClick + "\", which is not a handler of the mini-games");
}

// ---- the sheets as the game opens them ----

std::vector<TPattern> BuiltPatterns(const TSource& src, const fs::path& out, const char* sheet)
{
    // The name is resolved below the output folder, so the sheets must have been written there
    // before. An unresolved name and an unreadable file end in the same message.
    const std::optional<fs::path> file = qv::ResolvePath(out, qv::PatternListName(sheet));
    const auto lines = file ? qv::ReadLines(*file) : std::nullopt;
    if (!lines) src.Fail(std::string("the pattern list of \"") + sheet + "\", which the mini-games draw from, is missing");
    std::vector<TPattern> patterns;
    int32_t count = 0;
    qv::ReadPatternList(*lines, patterns, count);
    return patterns;
}

// The result refers into the given list and is valid only as long as that list. BuildMinigames
// calls this just for the check and drops the result, which is why it may pass a temporary list.
const TPattern& Need(const TSource& src, const std::vector<TPattern>& list, const std::string& name, const char* sheet)
{
    for (const TPattern& p : list)
        if (p.Name == name) return p;
    src.Fail("the pattern \"" + name + "\" of \"" + sheet + "\", which the mini-games draw, is missing");
}

} // namespace

// Works on the finished slots alone, without knowing how they were placed, and stops at the first
// broken rule. Rules on single slots run inside the loop; rules on whole words wait until the
// letters of all slots are gathered.
void CheckPuzzle(const TSource& src, int year, const TMinigame1Puzzle& puzzle, int letterW, int letterH,
                 const std::vector<TMinigameBoard>& boards)
{
    const std::string of = "the puzzle of year " + std::to_string(year) + ": ";
    const auto fail = [&](const std::string& rule) { src.Fail(of + rule); };
    // Must come first: the loop below indexes Slots up to SlotCount.
    if (puzzle.SlotCount < 1 || puzzle.SlotCount > qv::MaxPuzzleSlots)
        fail("it holds 1 to " + std::to_string(qv::MaxPuzzleSlots) + " slots, not " + std::to_string(puzzle.SlotCount));
    const auto board = std::find_if(boards.begin(), boards.end(),
                                    [&](const TMinigameBoard& b) { return b.Number == puzzle.BoardImage; });
    if (board == boards.end()) fail("its board \"" + n::StoneBoardImage(puzzle.BoardImage) + "\" is not painted");
    const TIntRect area{puzzle.BoardX, puzzle.BoardY, puzzle.BoardX + board->Width, puzzle.BoardY + board->Height};
    if (!Inside(area, Screen)) fail("its board must lie on the screen");

    std::vector<std::string> words;
    std::map<std::string, std::string> letters; // the letters of each word's slots
    std::vector<TIntRect> boxes;
    for (int32_t i = 0; i < puzzle.SlotCount; ++i) {
        const TMinigame1PuzzleSlot& s = puzzle.Slots[static_cast<size_t>(i)];
        // Written as a negation so that a scale that is not a number is refused along with zero
        // and negative ones.
        if (!(s.Scale > 0)) fail("slot " + std::to_string(i + 1) + " is empty (its scale is not above 0)");
        if (!PlainWord(s.Word) || s.Word.size() > 20)
            fail(Where(s) + ": a word is 1 to 20 letters a to z, as the rope spawns them");
        // The length is tested first because find would report an empty letter as present in any
        // word.
        if (s.Letter.size() != 1 || s.Word.find(s.Letter) == std::string::npos)
            fail(Where(s) + ": its letter must be one of its word's");
        // Adds a word at its first slot. The test must precede the next line, which creates the
        // entry it looks for.
        if (!letters.count(s.Word)) words.push_back(s.Word);
        letters[s.Word] += s.Letter;
        // The upright tile is what counts here; the slot's Angle plays no part in the box.
        const TIntRect box{s.X, s.Y, s.X + letterW, s.Y + letterH};
        if (!Inside(box, area)) fail(Where(s) + " must lie on its board");
        for (const TBlocked& b : Blocked)
            if (Overlap(box, b.Rect)) fail(Where(s) + " lies under " + b.What + ", out of the player's reach");
        for (size_t k = 0; k < boxes.size(); ++k)
            if (Overlap(box, boxes[k])) fail(Where(s) + " overlaps slot " + std::to_string(k + 1));
        boxes.push_back(box);
    }
    if (words.size() > 8) fail("the scroll lists at most 8 words; it has " + std::to_string(words.size()));
    for (const std::string& w : words) {
        // Sorting compares the letters with their counts: "moon" needs slots that sort to "mnoo",
        // so a missing second "o" leaves "mno" and fails. A word laid out twice gathers eight
        // letters and fails too. Copies are sorted, so the message can show the slots in their own
        // order.
        std::string have = letters[w], want = w;
        std::sort(have.begin(), have.end());
        std::sort(want.begin(), want.end());
        if (have != want) fail("\"" + w + "\" needs one slot per letter, each once: its slots hold \"" + letters[w] + "\"");
    }
}

std::vector<TMinigame1Puzzle> LayOutPuzzles(const TSource& src, const json& puzzles, int letterW, int letterH,
                                            const std::vector<TMinigameBoard>& boards)
{
    // With the range and duplicate test on the years below, this exact count guarantees that each
    // entry of the result is filled.
    if (!puzzles.is_array() || static_cast<int>(puzzles.size()) != n::PuzzleYears)
        src.Fail("\"puzzles\" must give one puzzle for each of the " + std::to_string(n::PuzzleYears) + " school years");
    std::vector<TMinigame1Puzzle> out(static_cast<size_t>(n::PuzzleYears));
    std::set<int> years;
    for (const json& p : puzzles) {
        src.Only(p, {"year", "board", "x", "y", "seed", "words"}, "a puzzle");
        const int year = src.Int(p, "year");
        // The insertion comes last, so a year out of range is refused before it enters the set.
        if (year < 1 || year > n::PuzzleYears || !years.insert(year).second)
            src.Fail("puzzle years are 1 to " + std::to_string(n::PuzzleYears) + ", each once");
        TMinigame1Puzzle& puzzle = out[static_cast<size_t>(year - 1)];
        puzzle.BoardImage = src.Int(p, "board");
        puzzle.BoardX = src.Int(p, "x");
        puzzle.BoardY = src.Int(p, "y");
        const auto board = std::find_if(boards.begin(), boards.end(),
                                        [&](const TMinigameBoard& b) { return b.Number == puzzle.BoardImage; });
        if (board == boards.end()) src.Fail("year " + std::to_string(year) + ": board " + std::to_string(puzzle.BoardImage) + " is not painted");
        std::vector<std::string> words;
        for (const json& w : src.Get(p, "words")) {
            if (!w.is_string()) src.Fail("year " + std::to_string(year) + ": words are texts");
            const std::string word = w.get<std::string>();
            if (!PlainWord(word)) src.Fail("year " + std::to_string(year) + ": \"" + word + "\" must be lower-case letters a to z");
            if (std::find(words.begin(), words.end(), word) != words.end())
                src.Fail("year " + std::to_string(year) + ": \"" + word + "\" is listed twice");
            words.push_back(word);
        }
        // Rows of words a blank cell apart, centred on the board; each slot
        // a little off the grid and tilted, never enough to touch another.
        const int stepX = letterW + 6, stepY = letterH + 8, margin = 14;
        // Whole cells that fit between the margins: a board 400 wide with letters 30 wide has
        // steps of 36 and (400 - 28) / 36 = 10 columns. The margin also keeps the slots within the
        // sunken panel that PaintBoard draws.
        const int columns = (board->Width - 2 * margin) / stepX, rowsFit = (board->Height - 2 * margin) / stepY;
        // Starts with one empty row so that back() is valid. An empty word list leaves it empty,
        // no slot is placed, and CheckPuzzle refuses the puzzle.
        std::vector<std::vector<std::string>> rows(1);
        int used = 0;
        for (const std::string& w : words) {
            // One more cell for the blank before a word that is not first in its row. With 10
            // columns, words of 4 and 5 letters fill 4 + 1 + 5 = 10 cells, and a following word of
            // 3 opens a new row. Words keep their listed order.
            const int need = static_cast<int>(w.size()) + (used ? 1 : 0);
            if (static_cast<int>(w.size()) > columns)
                src.Fail("year " + std::to_string(year) + ": \"" + w + "\" is longer than the board's " + std::to_string(columns) + " columns");
            if (used + need > columns) {
                rows.emplace_back();
                used = 0;
            }
            // Counted afresh because a word moved to a new row needs no blank before it. The row
            // must be tested before the word is added.
            used += rows.back().empty() ? static_cast<int>(w.size()) : static_cast<int>(w.size()) + 1;
            rows.back().push_back(w);
        }
        if (static_cast<int>(rows.size()) > rowsFit)
            src.Fail("year " + std::to_string(year) + ": the words need " + std::to_string(rows.size()) +
                     " rows; the board holds " + std::to_string(rowsFit));
        // A new generator for each puzzle, so changing one year's words leaves the other years'
        // offsets alone. The year is the default seed.
        qv::TRandom rnd(static_cast<uint32_t>(src.Int(p, "seed", year)));
        // The 8 takes back the gap below the last row. Two rows of 42 on a board 200 high start
        // (200 - 84 + 8) / 2 = 62 pixels down.
        const int top = puzzle.BoardY + (board->Height - static_cast<int>(rows.size()) * stepY + 8) / 2;
        int slot = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            // Each word adds its letters and one blank; starting at -1 cancels the blank too many.
            // Words of 4 and 5 give -1 + 5 + 6 = 10.
            int cells = -1;
            for (const std::string& w : rows[r]) cells += static_cast<int>(w.size()) + 1;
            int x = puzzle.BoardX + (board->Width - cells * stepX + 6) / 2;
            for (const std::string& w : rows[r]) {
                for (char ch : w) {
                    if (slot >= qv::MaxPuzzleSlots) src.Fail("year " + std::to_string(year) + ": more letters than a puzzle holds");
                    TMinigame1PuzzleSlot& s = puzzle.Slots[static_cast<size_t>(slot++)];
                    // Shifts x by -2 to 2. Neighbours can close in by 4 of the 6 pixels between
                    // them, so 2 remain; the rows, shifted by up to 3 each, likewise keep 2 of
                    // their 8.
                    s.X = x + rnd.Random(5) - 2;
                    s.Y = top + static_cast<int>(r) * stepY + rnd.Random(7) - 3;
                    s.Word = w;
                    s.Letter = std::string(1, ch);
                    s.Angle = rnd.Random(13) - 6;
                    s.Scale = 1.0;
                    x += stepX;
                }
                x += stepX;
            }
        }
        puzzle.SlotCount = slot;
        // The placing above looks at the board alone; whether a slot lies off the screen or under
        // the cauldron, the scroll or another blocked area is found here.
        CheckPuzzle(src, year, puzzle, letterW, letterH, boards);
    }
    return out;
}

// Needs the sheets in the output folder already, since it reads their pattern lists back. The
// puzzles are written before the sheets are checked, and the layout comes last.
void BuildMinigames(const fs::path& folder, const fs::path& out, const TLayoutNames& names)
{
    const TSource src{folder / "minigames.json"};
    const std::vector<TPattern> letters = BuiltPatterns(src, out, n::LettersSheet);
    WithSource(src.File, [&] {
        const json j = LoadJson(src.File);
        // The same width and height that PaintMinigameArt paints the tiles with, so the boxes
        // tested are the tiles drawn.
        const json& size = src.Get(j, "letters");
        const int lw = src.Int(size, "width"), lh = src.Int(size, "height");
        // Lays out and checks the puzzles of all years before the first is written, so a bad one
        // leaves none of them half replaced.
        const auto puzzles = LayOutPuzzles(src, src.Get(j, "puzzles"), lw, lh, MinigameBoards(src, j));
        for (int year = 1; year <= n::PuzzleYears; ++year) {
            std::string file = n::PuzzleFileName(year);
            // Turns backslashes into slashes, so the name also works as a path where a backslash
            // is an ordinary character.
            std::replace(file.begin(), file.end(), '\\', '/');
            WriteBytes(out / file, qv::PuzzleToBytes(puzzles[static_cast<size_t>(year - 1)]));
        }
    });

    // Every letter a puzzle or the rope can show, lit and unlit.
    for (char ch = 'a'; ch <= 'z'; ++ch) {
        Need(src, letters, std::string(1, ch), n::LettersSheet);
        Need(src, letters, n::UnlitLetterPrefix + std::string(1, ch), n::LettersSheet);
    }
    const std::vector<TPattern> ropes = BuiltPatterns(src, out, n::RopeSheet);
    Need(src, ropes, n::RegularRope.ImageName, n::RopeSheet);
    for (const n::TRopeName& r : n::ThemedRopes) Need(src, ropes, r.ImageName, n::RopeSheet);
    Need(src, BuiltPatterns(src, out, n::LetterShineSheet), n::LetterShine, n::LetterShineSheet);
    if (static_cast<int>(BuiltPatterns(src, out, n::IngredientsSheet).size()) < n::RecipeLength)
        src.Fail(std::string("\"") + n::IngredientsSheet + "\" must hold at least " + std::to_string(n::RecipeLength) + " ingredients");

    const TSource layout{folder / "MiniGame.json"};
    // The file must be on disk before CheckLayout runs, because that reads it back.
    WriteBytes(out / "Gui" / "MiniGame.qvgui",
               WithSource(layout.File, [&] { return BuildLayout(layout, LoadJson(layout.File), names); }));
    CheckLayout(layout, out);
}

} // namespace qvdata
