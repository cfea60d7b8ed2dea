// What the story dialogs, the exam screen with its letters and the calendar
// look up, checked in the built folder the way the game finds it; a missing
// name stops the build naming the source that should hold it.
#include "DataStory.h"

#include "engine/GfxSpritePatternFile.h"
#include "game/screens/ScreenNames.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Strings.h"

#include <algorithm>
#include <map>
#include <set>

namespace qvdata {

namespace {

// Compares without regard to letter case, as the font, image and sheet lookups below do by
// lowering their names. Pattern, control, handler and sound names are compared exactly instead.
bool Same(std::string_view a, std::string_view b) { return qv::LowerCase(a) == qv::LowerCase(b); }

class TScreenCheck {
public:
    // Content and Out are copied, but Names is kept by reference, so the caller's layout names
    // must outlive this object.
    TScreenCheck(const fs::path& content, const fs::path& out, const TLayoutNames& names)
        : Content(content), Out(out), Names(names)
    {
    }

    // The first missing name throws and ends the run, so one build reports one fault. The Sheet
    // calls must come before the Patterns calls, because they fill the Lists that Patterns reads.
    void Run()
    {
        namespace n = qv::names;
        for (const char* font : n::ScreenFonts)
            if (!Names.Fonts.count(qv::LowerCase(font)))
                Fail("fonts.json", std::string("the font \"") + font + "\", which the balloons, letters and calendar write in, is missing");
        for (const char* image : n::ScreenImages)
            if (!Names.Images.count(qv::LowerCase(image)))
                Fail(SourceOf(image), std::string("the image \"") + image + "\", which " + Use(image) + ", is missing");
        for (const auto& [image, list] : n::ScreenSheets) Sheet(image, list);
        const std::vector<TPattern>& exam = Patterns(n::ExamSheet);
        for (const char* p : n::ExamPatterns) Pattern(n::ExamSheet, exam, p, "the exam letters draw");
        // The animation runs over the patterns that follow the first frame:
        // each must be a frame of the same size.
        const auto first = static_cast<size_t>(Pattern(n::ExamSheet, exam, n::EnvelopeFirstFrame, "the exam letters draw"));
        // The first frame counts as one of the EnvelopeFrames: with the first at 5 and a count of
        // 4, the loop looks at 6, 7 and 8. The test against the list's size stands first, so a
        // list that ends early fails with the message instead of being read past its end.
        for (size_t k = first + 1; k < first + n::EnvelopeFrames; ++k)
            if (k >= exam.size() || exam[k].Width != exam[first].Width || exam[k].Height != exam[first].Height)
                Fail("exam.json", std::string("the envelope's ") + std::to_string(n::EnvelopeFrames) +
                                      " frames, all of one size, must follow \"" + n::EnvelopeFirstFrame +
                                      "\" in the pattern list \"" + n::ExamSheet + "\"");
        const std::vector<TPattern>& calendar = Patterns(n::CalendarPatterns);
        for (const char* p : n::CalendarPatternNames) Pattern(n::CalendarPatterns, calendar, p, "the calendar draws");
        for (const char* p : n::ScreenPaths) Path(p, "the story dialogs and the calendar load");
        for (const char* p : n::LetterZoomIn) Path(p, "an exam letter flies out along");
        for (const char* p : n::LetterZoomOut) Path(p, "an exam letter flies back along");
        Layout();
        Sounds();
    }

private:
    const fs::path Content, Out;
    const TLayoutNames& Names;
    // Parsed pattern lists under their lowered list names, filled by Sheet and read through
    // Patterns.
    std::map<std::string, std::vector<TPattern>> Lists;

    // Rules are tested on built files, but the error carries a path under Content, since that is
    // the file to edit. Functions such as Pattern end on this call without a return value, which
    // is why it must be marked as not returning.
    [[noreturn]] void Fail(const fs::path& source, const std::string& rule) const { throw EDataError(Content / source, rule); }

    // Takes image names as well as list names. Anything not named here falls to calendar.json, so
    // an image or sheet of another source needs its own branch, both here and in Use.
    static fs::path SourceOf(std::string_view name)
    {
        namespace n = qv::names;
        if (Same(name, n::BalloonImage) || Same(name, n::FacesSheet)) return "faces.json";
        if (Same(name, n::ExamBackground) || Same(name, n::ExamSheet)) return "exam.json";
        return "calendar.json";
    }
    static std::string Use(std::string_view name)
    {
        namespace n = qv::names;
        if (Same(name, n::BalloonImage) || Same(name, n::FacesSheet)) return "the story dialogs draw";
        if (Same(name, n::ExamBackground) || Same(name, n::ExamSheet)) return "the exam screen draws";
        return "the calendar draws";
    }

    // Requires the image to be known and its pattern list to be readable in the built folder, then
    // keeps the parsed list for Patterns.
    void Sheet(const char* image, const char* list)
    {
        if (!Names.Images.count(qv::LowerCase(image)))
            Fail(SourceOf(image), std::string("the sheet \"") + image + "\", which " + Use(image) + ", is missing");
        // A name that resolves to no file and a file that cannot be read both leave lines empty,
        // and so give the same message.
        const std::optional<fs::path> file = qv::ResolvePath(Out, qv::PatternListName(list));
        const auto lines = file ? qv::ReadLines(*file) : std::nullopt;
        if (!lines)
            Fail(SourceOf(image), std::string("the pattern list \"") + list + "\" of the sheet \"" + image + "\", which " +
                                      Use(image) + ", is missing");
        std::vector<TPattern> patterns;
        int32_t count = 0;
        qv::ReadPatternList(*lines, patterns, count);
        Lists[qv::LowerCase(list)] = std::move(patterns);
    }

    // Throws std::out_of_range for a list that no earlier Sheet call has loaded; any list asked
    // for here must therefore stand in ScreenSheets.
    const std::vector<TPattern>& Patterns(const char* list) { return Lists.at(qv::LowerCase(list)); }

    // Returns the Index stored in the pattern, which Run uses as a position in the same list. If a
    // name occurs twice, the first one wins.
    int32_t Pattern(const char* list, const std::vector<TPattern>& patterns, const char* name, const char* use) const
    {
        // The game finds a pattern by its exact name.
        for (const TPattern& p : patterns)
            if (p.Name == name) return p.Index;
        Fail(SourceOf(list), std::string("the pattern \"") + name + "\" of \"" + list + "\", which " + use + ", is missing");
    }

    void Path(const char* relative, const char* use) const
    {
        namespace n = qv::names;
        const std::optional<fs::path> file = qv::ResolvePath(Out, relative);
        std::error_code ec;
        // The error code keeps the file test from throwing; a folder of that name counts as
        // missing too.
        if (file && fs::is_regular_file(*file, ec)) return;
        std::string stem = relative;
        // Cuts the folders, then the extension: "a\b/Loop.x" gives "Loop". Without a separator
        // find_last_of returns npos, and npos + 1 is 0, so the whole name stays.
        stem = stem.substr(stem.find_last_of("\\/") + 1);
        stem = stem.substr(0, stem.rfind('.'));
        // The gold and hat paths are blamed on calendar.json; another path is blamed on the file
        // in paths that bears its stem.
        const fs::path source = Same(relative, n::GoldPath) || Same(relative, n::HatPath) ? fs::path("calendar.json")
                                                                                        : fs::path("paths") / (stem + ".json");
        Fail(source, std::string("the path \"") + relative + "\", which " + use + ", is missing");
    }

    // Finds the source whose "file" entry names the exam layout, whatever the source itself is
    // called, so that the errors of Layout point at the right file.
    fs::path LayoutSource() const
    {
        // The first four characters of ExamLayout are dropped before it is compared with the
        // "file" entries.
        const std::string wanted = qv::LowerCase(std::string(qv::names::ExamLayout).substr(4));
        std::error_code ec;
        // If the folder cannot be opened, the error code makes this an empty loop and the default
        // name below is returned.
        for (const auto& entry : fs::directory_iterator(Content / "layouts", ec)) {
            if (entry.path().extension() != ".json") continue;
            const json j = LoadJson(entry.path());
            if (j.is_object() && j.value("file", "") != "" && Same(j.value("file", ""), wanted))
                return fs::relative(entry.path(), Content);
        }
        return fs::path("layouts") / "examscreen.json";
    }

    void Layout() const
    {
        namespace n = qv::names;
        const fs::path source = LayoutSource();
        const std::optional<fs::path> file = qv::ResolvePath(Out, n::ExamLayout);
        std::error_code ec;
        if (!file || !fs::is_regular_file(*file, ec))
            Fail(source, std::string("the layout \"") + n::ExamLayout + "\", which the exam screen loads, is missing");
        // The byName map below holds plain pointers into this engine's component tree, so gui must
        // live as long as they are used.
        TQVComponentEngine gui(nullptr);
        gui.LoadFromFile(*file);
        // Every component by name (the engine's own lookup throws), and the handlers the buttons raise.
        std::map<std::string, const TQVComponent*> byName;
        std::set<std::string> raised;
        std::vector<const TQVComponent*> stack{gui.Root.get()};
        // Walks the tree with its own stack, root included, going down into containers. emplace
        // keeps the first component met under a name and ignores later ones.
        while (!stack.empty()) {
            const TQVComponent* c = stack.back();
            stack.pop_back();
            byName.emplace(c->Name, c);
            if (const auto* b = dynamic_cast<const TQVCustomButton*>(c)) raised.insert(b->OnClick);
            if (const auto* box = dynamic_cast<const TQVContainer*>(c))
                for (const auto& child : box->Components) stack.push_back(child.get());
        }
        for (const char* control : n::ExamControls)
            if (!byName.count(control))
                Fail(source, std::string("the control \"") + control + "\", which the exam screen and its handlers use, is missing");
        for (const char* handler : n::ExamHandlers)
            if (!raised.count(handler))
                Fail(source, std::string("no button raises \"") + handler + "\", the exam screen's handler");
        // The year button shows cells 11 to 14 of its own image.
        const auto* year = dynamic_cast<const TQVImageButton*>(byName.at(n::ExamYear));
        if (!year) Fail(source, std::string("\"") + n::ExamYear + "\" must be an image button: it shows the year");
        const auto sheet = Names.Sheets.find(qv::LowerCase(year->Image));
        // Cells count from zero: for a last cell of 14 the sheet needs at least 15 patterns, so a
        // size of 14 still fails.
        if (sheet == Names.Sheets.end() ||
            static_cast<int32_t>(sheet->second.Patterns.size()) <= n::ExamYearCellBase + 4)
            Fail(source, std::string("the image of \"") + n::ExamYear + "\" must hold the year pictures in cells " +
                             std::to_string(n::ExamYearCellBase + 1) + " to " + std::to_string(n::ExamYearCellBase + 4));
    }

    // Unlike the other checks, this one reads the sound sources under Content, not the built
    // folder.
    void Sounds() const
    {
        namespace n = qv::names;
        // Collects the "name" of each object in the list. A source without that list gives an
        // empty set, so the first sound needed from it is reported as missing.
        auto names = [&](const fs::path& file, const char* list) {
            std::set<std::string> out;
            const json j = LoadJson(Content / file);
            for (const json& item : j.value(list, json::array()))
                if (item.is_object()) out.insert(item.value("name", ""));
            return out;
        };
        const std::set<std::string> effects = names("sounds/effects.json", "effects");
        const std::set<std::string> music = names("sounds/music.json", "tracks");
        auto need = [&](const std::set<std::string>& have, const char* sound, const char* file) {
            if (!have.count(sound))
                Fail(file, std::string("the sound \"") + sound + "\", which the story, exam or calendar screens play, is missing");
        };
        for (const char* s : n::ScreenSounds) need(effects, s, "sounds/effects.json");
        for (const char* s : n::LevelLoops) need(effects, s, "sounds/effects.json");
        // Tracks are looked up only among the music, so an effect of the same name does not
        // satisfy them.
        need(music, n::ExamMusic, "sounds/music.json");
        need(music, n::MainMenuMusic, "sounds/music.json");
    }
};

} // namespace

void CheckScreenNames(const fs::path& content, const fs::path& out, const TLayoutNames& names)
{
    // Must come before Run, which resolves names in the output folder: a listing remembered from
    // before the files were written could hide them.
    qv::ForgetFolderListings();
    TScreenCheck(content, out, names).Run();
}

} // namespace qvdata
