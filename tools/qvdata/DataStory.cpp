// The story dialogs: scripts turned into the game's ".dlg" scenes, every
// balloon measured as the game lays it out.
#include "DataStory.h"

#include "DataGlyphs.h"
#include "DataStoryArt.h"

#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "engine/QVPaths.h"
#include "game/screens/DialogFile.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogsText.h"
#include "game/shell/ShellNames.h"
#include "platform/Files.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace qvdata {

namespace {

// Pixels. Stage sets faces against the left or right edge and the bottom edge of this area, and
// ReadCast refuses sizes that would leave it.
constexpr int ScreenW = 800, ScreenH = 600;
// The longest name a player can type: nine letters or digits.
constexpr int NameLength = 9;
// "Click to Continue" starts right of the lines' start, over the fifth.
constexpr float FifthLineRoom = BalloonPromptRight - 5.0f;
// Seconds in one frame at 60 a second. Two of them are the slack kept between the end of a pop-in
// and the closing.
constexpr float Tick = 1.0f / 60.0f;

// Binary mode hands line ends over untouched, so ReadScript strips the '\r' itself. An empty file
// gives an empty string, which ReadScript then refuses for having no balloons.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EDataError(file, "the source cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The balloons' font as the game builds it from the media description.
class TStoryFont {
public:
    // The folder, the media file and the paths built earlier must already be in `out`. The source
    // path serves just to name the file in the error message.
    TStoryFont(const fs::path& out, const fs::path& fontsSource)
    {
        // A named local lives until the constructor returns, so it covers both the loading and the
        // font lookup. An unnamed temporary would be gone before Media is filled.
        const TProgramFolderAt at(out);
        Media.emplace(qv::names::MediaFile);
        Font = Media->Fonts.Font(qv::names::StoryFont);
        if (!Font)
            throw EDataError(fontsSource, std::string("the font \"") + qv::names::StoryFont +
                                              "\", which the balloons are written in, is missing");
    }
    // Sets the spacing on the shared font at each call, so a result never depends on the call
    // before. The method is const, yet it changes the font behind the pointer, so two threads must
    // not measure at once.
    float Width(std::string_view text, int spacing) const
    {
        Font->Spacing = spacing;
        return Font->TextWidth(text);
    }

private:
    // Optional so that it can start empty and be filled after the program folder is set in the
    // constructor body.
    std::optional<qv::TDescribedMedia> Media;
    // Found through Media and not freed here; Media has to stay filled as long as this pointer is
    // used.
    TGfxNativeFont* Font = nullptr;
};

// The face's index and pixel size, copied from the faces sheet, and the side taken when a script
// line names none.
struct TSpeaker {
    int32_t FaceIndex = 0;
    int32_t FaceW = 0, FaceH = 0;
    std::string Side;
};

// BalloonTop and Overlap are pixels, LeadIn and Hold are seconds. ReadCast checks the values
// against the screen and the speakers' faces, so Stage can place things without testing bounds
// again.
struct TCast {
    std::map<std::string, TSpeaker> Speakers;
    int BalloonTop = 0, Overlap = 0;
    float LeadIn = 0, Hold = 0;
};

TCast ReadCast(const fs::path& file, const TLayoutNames& names)
{
    const TSource src{file};
    const json j = LoadJson(file);
    return WithSource(file, [&] {
        src.Only(j, {"faces", "balloon_top", "balloon_overlap", "lead_in", "hold", "speakers"}, "the cast");
        TCast cast;
        const std::string faces = src.Str(j, "faces");
        // The sheets are looked up by lower-case name, so the case used in the cast does not
        // matter. The iterator may be the end here; the next test must come before its first use.
        const auto sheet = names.Sheets.find(qv::LowerCase(faces));
        if (qv::LowerCase(faces) != qv::LowerCase(qv::names::FacesSheet) || sheet == names.Sheets.end())
            src.Fail(std::string("\"faces\" must name the sheet \"") + qv::names::FacesSheet + "\" the dialogs draw faces from");
        cast.BalloonTop = src.Int(j, "balloon_top");
        cast.Overlap = src.Int(j, "balloon_overlap");
        cast.LeadIn = static_cast<float>(src.Num(j, "lead_in"));
        cast.Hold = static_cast<float>(src.Num(j, "hold"));
        if (cast.BalloonTop < 0 || cast.BalloonTop > ScreenH - 100) src.Fail("\"balloon_top\" must keep the balloon on the screen");
        if (cast.LeadIn < 0 || cast.LeadIn > 2) src.Fail("\"lead_in\" must be 0 to 2 seconds");
        // A balloon that may close before it has popped in never waits for its click.
        if (cast.Hold < 2 * Tick || cast.Hold > 10)
            src.Fail("\"hold\" must be 2 ticks (0.034 s) to 10 seconds, so every balloon has popped in before it may close");
        const json& speakers = src.Get(j, "speakers");
        if (!speakers.is_object() || speakers.empty()) src.Fail("\"speakers\" must name the speakers");
        for (const auto& [name, who] : speakers.items()) {
            src.Only(who, {"face", "side"}, "speaker \"" + name + "\"");
            TSpeaker s;
            const std::string face = src.Str(who, "face");
            // Unlike the sheet's name, a face's name has to match exactly, case included.
            const auto p = std::find_if(sheet->second.Patterns.begin(), sheet->second.Patterns.end(),
                                        [&](const TPattern& t) { return t.Name == face; });
            if (p == sheet->second.Patterns.end())
                src.Fail("speaker \"" + name + "\": the sheet \"" + faces + "\" has no face \"" + face + "\"");
            s.FaceIndex = p->Index;
            s.FaceW = p->Width;
            s.FaceH = p->Height;
            s.Side = src.Str(who, "side");
            if (s.Side != "left" && s.Side != "right") src.Fail("speaker \"" + name + "\": \"side\" is left or right");
            // Face and balloon share Overlap pixels, so together they span FaceW +
            // BalloonPictureWidth - Overlap. The right side mirrors the left, so one test also
            // covers a script line that moves the speaker to the other side.
            if (s.FaceW + BalloonPictureWidth - cast.Overlap > ScreenW || s.FaceH > ScreenH)
                src.Fail("speaker \"" + name + "\": a face and its balloon must fit the screen side by side");
            cast.Speakers[name] = s;
        }
        return cast;
    });
}

// The scene of one script: faces take their side's place when they first
// speak (the one there pops out first), balloons follow one another, each
// given its pop-in and the hold before it may close, and every face left
// closes with the last balloon.
TDialogFile Stage(const TSource& src, const std::vector<TScriptLine>& lines, const TCast& cast, float popIn, float popOut)
{
    TDialogFile scene;
    // Holds a record's index and not its address, because a later push_back may move the records.
    std::map<std::string, std::pair<std::string, size_t>> onSide; // side -> speaker, face record
    // The moment the balloon before has finished popping out, which is the earliest the next item
    // may open.
    float t = 0;
    for (const TScriptLine& line : lines) {
        const auto who = cast.Speakers.find(line.Speaker);
        if (who == cast.Speakers.end())
            src.Fail("line " + std::to_string(line.LineNo) + ": \"" + line.Speaker + "\" is not a speaker of cast.json");
        const TSpeaker& s = who->second;
        const std::string side = line.Side.empty() ? s.Side : line.Side;
        const bool left = side == "left";
        float open = t;
        auto here = onSide.find(side);
        // A speaker already standing on this side keeps the face, and the balloon opens at t with
        // no lead-in. One who changes sides gets a second face record, while the first stays until
        // it is replaced or the scene ends.
        if (here == onSide.end() || here->second.first != line.Speaker) {
            float faceOpen = t;
            if (here != onSide.end()) {
                // The newcomer waits for the old face to pop out. With t = 5, popOut = 0.5 and
                // LeadIn = 0.25, the old face closes at 5, the new one opens at 5.5 and its
                // balloon at 5.75.
                scene.Faces[here->second.second].CloseTime = t;
                faceOpen = t + popOut;
            }
            TDialogFace f;
            f.X = left ? 0 : ScreenW - s.FaceW;
            f.Y = ScreenH - s.FaceH;
            f.OpenTime = faceOpen;
            f.FaceIndex = s.FaceIndex;
            f.Facing = left ? 0 : 1;
            scene.Faces.push_back(f);
            onSide[side] = {line.Speaker, scene.Faces.size() - 1};
            open = faceOpen + cast.LeadIn;
        }
        TDialogs b;
        b.Text = line.Text;
        // The tail's tip lies Overlap pixels over the face.
        b.X = left ? s.FaceW - cast.Overlap : ScreenW - s.FaceW - BalloonPictureWidth + cast.Overlap;
        b.Y = cast.BalloonTop;
        b.Blue = b.Green = b.Red = 1.0f;
        b.Facing = left ? 0 : 1;
        b.OpenTime = open;
        b.CloseTime = open + popIn + cast.Hold;
        scene.Balloons.push_back(b);
        // Leaves time for the pop-out, so two balloons never overlap. With popIn = 0.5, Hold = 1
        // and popOut = 0.5, a balloon opened at 0.25 closes at 1.75 and the next may open at 2.25.
        t = b.CloseTime + popOut;
    }
    const float end = scene.Balloons.empty() ? 0.0f : scene.Balloons.back().CloseTime;
    // onSide now holds the last face of each side. Faces replaced earlier got their closing time
    // at the replacement and are not touched.
    for (const auto& [side, face] : onSide) scene.Faces[face.second].CloseTime = end;
    if (static_cast<int32_t>(scene.Faces.size()) > TDialogFile::MaxFaces)
        src.Fail("the scene shows " + std::to_string(scene.Faces.size()) + " faces, and a dialog holds at most " +
                 std::to_string(TDialogFile::MaxFaces) + ": a face that takes another's side counts again");
    if (static_cast<int32_t>(scene.Balloons.size()) > TDialogFile::MaxBalloons)
        src.Fail("the scene has " + std::to_string(scene.Balloons.size()) + " balloons, and a dialog holds at most " +
                 std::to_string(TDialogFile::MaxBalloons));
    // An item that closed before its pop-in ended would leave the scene waiting.
    auto room = [&](float open, float close, const std::string& what) {
        if (close - open < popIn + 2 * Tick)
            src.Fail(what + " closes " + std::to_string(close - open) + " s after it opens, before its " +
                     std::to_string(popIn) + " s pop-in is over");
    };
    // Each script line made exactly one balloon, in order, so the same index finds the line number
    // for the message.
    for (size_t i = 0; i < scene.Balloons.size(); ++i)
        room(scene.Balloons[i].OpenTime, scene.Balloons[i].CloseTime, "the balloon of line " + std::to_string(lines[i].LineNo));
    for (const TDialogFace& f : scene.Faces) room(f.OpenTime, f.CloseTime, "a face");
    return scene;
}

} // namespace

// Wraps each balloon with the longest and widest name a player could have, at both letter
// spacings, and fails on the first that does not fit. It runs before Stage, so a text too long is
// reported before any scene is written.
void CheckBalloons(const TSource& src, const std::vector<TScriptLine>& lines, const TSpacedWidth& width)
{
    for (int spacing : {0, -1}) {
        // Nine of the widest letter or digit a name may hold.
        char widest = 'W';
        for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"))
            if (width(std::string(1, c), spacing) > width(std::string(1, widest), spacing)) widest = c;
        // The parentheses matter: they repeat the letter nine times, while braces would make a
        // string of two characters.
        const std::string name(NameLength, widest);
        const auto at = [&](std::string_view s) { return width(s, spacing); };
        for (const TScriptLine& line : lines) {
            // The name goes in before wrapping, since its width shifts where the lines break.
            const qv::TBalloonLines wrapped = qv::WrapBalloonText(qv::PutPlayerName(line.Text, name), at);
            const std::string where = "line " + std::to_string(line.LineNo) + ": the balloon";
            if (!wrapped.Fits)
                src.Fail(where + " does not fit five lines of 360 pixels in " + qv::names::StoryFont +
                         " (with a player name of nine letters): shorten it");
            // The lines are counted from 1 here, so index 5 is the fifth, the one that shares its
            // row with the prompt.
            if (!wrapped.Lines[5].empty() && at(wrapped.Lines[5]) > FifthLineRoom)
                src.Fail(where + "'s fifth line runs into \"Click to Continue\": shorten it");
        }
    }
}

namespace {

// A path's length is the time of its last key. A file that is absent and one that fails to load
// end in the same error, because the throw inside the try is caught below; it names the source to
// edit, not the built file.
float PathLength(const fs::path& out, const char* relative, const fs::path& source)
{
    const std::optional<fs::path> file = qv::ResolvePath(out, relative);
    TQVPath path;
    try {
        if (!file) throw std::runtime_error("missing");
        path.LoadFromFile(*file);
    } catch (const std::exception&) {
        throw EDataError(source, std::string("the path \"") + relative + "\", which times every face and balloon, is missing");
    }
    return path.Keys[static_cast<size_t>(path.KeyCount - 1)].Time;
}

// Index 0 comes before level 1, so entry i in between follows level i. With 12 entries, 1 to 10
// follow levels 1 to 10 and entry 11 closes the game.
std::string StoryPurpose(size_t i)
{
    if (i == 0) return "the exam screen plays before the first level";
    if (i + 1 == qv::names::LevelStories.size()) return "the exam screen plays once the game is finished";
    return "the exam screen plays after level " + std::to_string(i);
}

} // namespace

// Decodes UTF-8 one character at a time and writes one byte for each. "é" is C3 A9: 3 shifted left
// by 6, plus 0x29, gives 0xE9, which is also its byte. The euro sign, U+20AC, is found in the
// table as 0x80.
std::string ToCp1252(const TSource& src, const std::string& utf8, int lineNo)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = 0;
        size_t n = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            n = 4;
        } else {
            // Reached by a byte that cannot start a character, such as a continuation byte with
            // nothing before it.
            src.Fail("line " + std::to_string(lineNo) + " is not UTF-8");
        }
        if (i + n > utf8.size()) src.Fail("line " + std::to_string(lineNo) + " is not UTF-8");
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) src.Fail("line " + std::to_string(lineNo) + " is not UTF-8");
            cp = (cp << 6) | (c & 0x3F);
        }
        i += n;
        int byte = -1;
        // In these two ranges the code page and Unicode agree; the 32 codes between them need the
        // table search below.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) byte = static_cast<int>(cp);
        for (int c = 0x80; c < 0xA0 && byte < 0; ++c)
            if (Cp1252ToUnicode(static_cast<uint8_t>(c)) == cp && cp != 0) byte = c;
        // Catches the -1 of a character not found as well as control characters, so a tab inside
        // the words is refused too.
        if (byte < 0x20 || byte == 0x7F) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", cp);
            src.Fail("line " + std::to_string(lineNo) + ": the character " + hex + " is not one the game's text can hold");
        }
        out += static_cast<char>(byte);
    }
    return out;
}

// Reads three kinds of line: skipped ones (blank, or '#' in the first column), indented ones that
// continue the balloon above, and "Speaker: words" or "Speaker (side): words", which start a new
// one.
std::vector<TScriptLine> ReadScript(const TSource& src, const std::string& text)
{
    std::vector<TScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int no = 0;
    while (std::getline(in, raw)) {
        ++no;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // The blank test comes first, so raw[0] below is there to read and a line of mere blanks
        // does not count as a continuation. An indented '#' is ordinary text.
        if (raw.find_first_not_of(" \t") == std::string::npos || raw[0] == '#') continue;
        if (raw[0] == ' ' || raw[0] == '\t') {
            if (lines.empty()) src.Fail("line " + std::to_string(no) + " goes on a balloon, but none comes before it");
            lines.back().Text += std::string(" ") + ToCp1252(src, raw.substr(raw.find_first_not_of(" \t")), no);
            continue;
        }
        // The first colon splits the line, so the words may hold more: "Ann: Note: run" gives Ann
        // the words "Note: run".
        const size_t colon = raw.find(':');
        if (colon == std::string::npos) src.Fail("line " + std::to_string(no) + " must read \"Speaker: words\"");
        TScriptLine line;
        // Later messages about a balloon name the line it starts on, even when a continuation made
        // it too long.
        line.LineNo = no;
        std::string who = raw.substr(0, colon);
        if (const size_t p = who.find(" ("); p != std::string::npos && who.back() == ')') {
            // For "Ann (left)", p is 3 and the size 10, so the side is the 4 characters from index
            // 5, and the speaker is cut to "Ann".
            line.Side = who.substr(p + 2, who.size() - p - 3);
            who = who.substr(0, p);
            if (line.Side != "left" && line.Side != "right")
                src.Fail("line " + std::to_string(no) + ": the side is (left) or (right)");
        }
        line.Speaker = who;
        const size_t words = raw.find_first_not_of(' ', colon + 1);
        // The first words must stand on the speaker's own line; a continuation cannot supply them.
        if (words == std::string::npos) src.Fail("line " + std::to_string(no) + " has no words");
        line.Text = ToCp1252(src, raw.substr(words), no);
        lines.push_back(std::move(line));
    }
    for (TScriptLine& l : lines) {
        // Continuations join with one blank; trailing blanks would wrap a line early.
        while (!l.Text.empty() && l.Text.back() == ' ') l.Text.pop_back();
    }
    if (lines.empty()) src.Fail("the script has no balloons");
    return lines;
}

// Reads the cast, font and pop times once, then checks, stages and writes script after script. A
// failure stops the run, and dialogs written before it stay in `out`.
void BuildStory(const fs::path& folder, const fs::path& out, const TLayoutNames& names)
{
    if (!fs::is_directory(folder)) throw EDataError(folder, "the folder of the story dialogs the game plays is missing");
    const TCast cast = ReadCast(folder / "cast.json", names);
    const TStoryFont font(out, folder.parent_path() / "fonts.json");
    const fs::path paths = folder.parent_path() / "paths";
    const float popIn = PathLength(out, qv::names::ItemOpenPath, paths / "dialogfaceopen.json");
    const float popOut = PathLength(out, qv::names::ItemClosePath, paths / "dialogfaceclose.json");
    std::set<std::string> made;
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
    // Directory order is not specified; sorting makes the same faulty script the first one
    // reported on each run.
    std::sort(scripts.begin(), scripts.end());
    for (const fs::path& file : scripts) {
        const TSource src{file};
        const std::vector<TScriptLine> lines = ReadScript(src, ReadText(file));
        CheckBalloons(src, lines, [&](std::string_view text, int spacing) { return font.Width(text, spacing); });
        const TDialogFile scene = Stage(src, lines, cast, popIn, popOut);
        const std::string name = file.stem().string() + ".dlg";
        WriteBytes(out / "Dialogs" / name, qv::DialogFileToBytes(scene));
        // Kept in lower case, as `need` compares, so a script's file name may differ in case from
        // the name the game uses.
        made.insert(qv::LowerCase(name));
    }
    // Runs after the scripts are built and names the .txt file to add. Scripts that no list asks
    // for are still built.
    auto need = [&](const std::string& dialog, const std::string& purpose) {
        if (!made.count(qv::LowerCase(dialog)))
            throw EDataError(folder / (fs::path(dialog).stem().string() + ".txt"),
                             "the story dialog \"" + dialog + "\", which " + purpose + ", is missing");
    };
    for (size_t i = 0; i < qv::names::LevelStories.size(); ++i) need(qv::names::LevelStories[i], StoryPurpose(i));
    need(qv::names::EndingDialog, "the ending plays at the graduation");
    for (const char* tip : qv::names::TipDialogs) need(tip, "the rooms show as a tip");
}

} // namespace qvdata
