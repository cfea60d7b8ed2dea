// What the main menu, the map, the room's pop-up forms and their handlers
// look up, checked in the built folder the way the game finds it: pictures,
// sheets and the patterns drawn by name, the cloud and bat paths, and every
// form, control and handler of the three layouts. A missing or wrong one
// stops the build naming the source that should hold it.
#include "DataMenu.h"
#include "DataNames.h"

#include "engine/GfxSpritePatternFile.h"
#include "engine/QVPaths.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Strings.h"

#include <algorithm>
#include <map>
#include <set>

namespace qvdata {

namespace {

namespace n = qv::names;

// Both sides are lowered before the comparison, so two spellings that differ in case alone count
// as equal. LayoutSource uses it to match a layout's file name with the one its JSON source gives.
bool Same(std::string_view a, std::string_view b) { return qv::LowerCase(a) == qv::LowerCase(b); }

// One loaded layout, its components by name and the file it was built from.
struct TLayout {
    // Relative to the content folder, because Fail puts Content in front of whatever source it is
    // given.
    fs::path Source;
    // Owns the component tree that ByName points into, so the pointers are good for as long as
    // this engine lives. Moving a TLayout hands the engine over without moving the components.
    std::unique_ptr<TQVComponentEngine> Gui;
    // Holds one component per name. When a name occurs twice, the one Load visits first stays and
    // the other can't be found here.
    std::map<std::string, const TQVComponent*> ByName;
};

// Runs the checks one after another and stops at the first broken rule, since Fail throws. Images,
// fonts and sheet sizes are looked up in the names collected earlier, while pattern lists, paths
// and layouts are opened again from the built folder. Each check passes along the source file to
// blame and the end of a sentence saying what the game does with the item, so a message reads
// whole.
class TMenuCheck {
public:
    // The folders are copied but the names are kept by reference, so they must outlive the object.
    TMenuCheck(const fs::path& content, const fs::path& out, const TLayoutNames& names)
        : Content(content), Out(out), Names(names)
    {
    }

    void Run()
    {
        // Has to come before Paths, which reads the bat's pattern list again and takes a size of 0
        // when the list or its first frame is missing. By then this check has already stopped the
        // build for either.
        MenuArt();
        MapArt();
        Paths();
        Layouts();
        Sounds();
    }

private:
    const fs::path Content, Out;
    // The image, font and sheet lookups lower the name first, so the keys must be in lower case to
    // be found.
    const TLayoutNames& Names;

    // Being noreturn lets callers go on as if the condition held: Pattern ends without a return
    // after it, and lookups use their result straight after the test.
    [[noreturn]] void Fail(const fs::path& source, const std::string& rule) const { throw EDataError(Content / source, rule); }

    void Image(const char* image, const fs::path& source, const char* use) const
    {
        if (!Names.Images.count(qv::LowerCase(image)))
            Fail(source, std::string("the image \"") + image + "\", which " + use + ", is missing");
    }

    // A sheet's pattern list as the game opens it, by the list's own name.
    std::vector<TPattern> Sheet(const char* image, const char* list, const fs::path& source, const char* use) const
    {
        Image(image, source, use);
        const std::optional<fs::path> file = qv::ResolvePath(Out, qv::PatternListName(list));
        // A name that doesn't resolve and a file that can't be read both leave this empty, so the
        // two cases share one message.
        const auto lines = file ? qv::ReadLines(*file) : std::nullopt;
        if (!lines)
            Fail(source, std::string("the pattern list \"") + list + "\" of \"" + image + "\", which " + use + ", is missing");
        std::vector<TPattern> patterns;
        int32_t count = 0;
        qv::ReadPatternList(*lines, patterns, count);
        return patterns;
    }

    // The game finds a pattern by its exact name.
    const TPattern& Pattern(const std::vector<TPattern>& list, const std::string& name, const char* sheet,
                            const fs::path& source, const char* use) const
    {
        // The comparison is case sensitive, unlike the one for images. The result refers into the
        // caller's list, which must therefore be kept while the pattern is in use, as MenuArt
        // keeps the bat's list.
        for (const TPattern& p : list)
            if (p.Name == name) return p;
        Fail(source, "the pattern \"" + name + "\" of \"" + sheet + "\", which " + use + ", is missing");
    }

    void MenuArt() const
    {
        const fs::path menu = "menu.json";
        Image(n::MenuBackground, menu, "the main menu draws behind everything");
        const auto sheet = Sheet(n::MenuSheet, n::MenuSheet, menu, "the main menu draws");
        for (const char* p : n::MenuPatterns) Pattern(sheet, p, n::MenuSheet, menu, "the main menu draws");
        const auto clouds = Sheet(n::CloudImage, n::CloudPatterns, menu, "the menu's clouds show");
        for (const char* p : n::CloudPatternNames) Pattern(clouds, p, n::CloudImage, menu, "a cloud of the menu shows");
        // The bat's animation runs over the frames that follow the first.
        const auto bat = Sheet(n::BatImage, n::BatPatterns, menu, "the menu's bats fly with");
        const TPattern& first = Pattern(bat, n::BatFirstFrame, n::BatImage, menu, "the bats' animation starts on");
        // Index serves as the position in the list, and the first frame counts as one of
        // BatFrames. If that were 4 and the first frame had Index 2, positions 3, 4 and 5 would be
        // checked. The size test comes first, so a list that ends early fails instead of being
        // read past its end.
        for (size_t k = static_cast<size_t>(first.Index) + 1; k < static_cast<size_t>(first.Index) + n::BatFrames; ++k)
            if (k >= bat.size() || bat[k].Width != first.Width || bat[k].Height != first.Height)
                Fail(menu, std::string("the bat's ") + std::to_string(n::BatFrames) + " frames, all of one size, must follow \"" +
                               n::BatFirstFrame + "\" in the pattern list \"" + n::BatPatterns + "\"");
        // The witch is drawn from the faces sheet, so a fault here is blamed on faces.json and not
        // on menu.json.
        const auto faces = Sheet(n::WitchSheet, n::WitchSheet, "faces.json", "the menu's witch comes from");
        Pattern(faces, n::WitchPattern, n::WitchSheet, "faces.json", "the main menu's portrait shows");
    }

    void MapArt() const
    {
        const fs::path map = "map.json";
        Image(n::MapBackground, map, "the map draws under its rooms");
        const auto sheet = Sheet(n::MapSheet, n::MapPatterns, map, "the map's buttons draw");
        for (const n::TMapRoom& room : n::MapRooms) Pattern(sheet, room.Picture, n::MapSheet, map, "a room's button on the map shows");
        Pattern(sheet, n::NameBar, n::MapSheet, map, "every map button draws under its title");
        Pattern(sheet, n::NumberBar, n::MapSheet, map, "every map button draws under its count");
        // The one check here that blames another source than map.json, as fonts are described in a
        // file of their own.
        if (!Names.Fonts.count(qv::LowerCase(n::MapFont)))
            Fail("fonts.json", std::string("the font \"") + n::MapFont + "\", which the map's buttons write in, is missing");
    }

    // A path is written from menu.json unless content/paths holds it.
    fs::path PathSource(const char* relative) const
    {
        std::string stem = relative;
        // Cuts the folders off at the last separator of either kind. In a name without one,
        // find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        stem = stem.substr(stem.find_last_of("\\/") + 1);
        stem = stem.substr(0, stem.rfind('.'));
        const fs::path own = fs::path("paths") / (stem + ".json");
        std::error_code ec;
        // With an error code exists doesn't throw, so a path that can't be examined counts as
        // absent and menu.json is blamed.
        return fs::exists(Content / own, ec) ? own : fs::path("menu.json");
    }

    TQVPath LoadPath(const char* relative, const char* use) const
    {
        const std::optional<fs::path> file = qv::ResolvePath(Out, relative);
        std::error_code ec;
        // A folder of that name is refused as well, before LoadFromFile would be asked to open it.
        if (!file || !fs::is_regular_file(*file, ec))
            Fail(PathSource(relative), std::string("the path \"") + relative + "\", which " + use + ", is missing");
        TQVPath p;
        p.LoadFromFile(*file);
        return p;
    }

    void Paths() const
    {
        for (const char* relative : n::CloudPaths) {
            const TQVPath p = LoadPath(relative, "a cloud of the menu drifts along");
            const std::string name = std::string("the cloud path \"") + relative + "\"";
            // The menu starts cloud 1 120 s into its path with a single step
            // (a longer path keeps it from wrapping), and a step that long runs
            // on along the first leg: short legs keep that overshoot small.
            if (!p.Looped) Fail(PathSource(relative), name + " must be looped: the clouds drift for as long as the menu shows");
            // The time of the last key is taken as the length of the path. A last key at exactly
            // 120 s is refused, one at 121 s passes.
            if (p.GetKey(p.KeyCount - 1).Time <= 120)
                Fail(PathSource(relative), name + " must last longer than 120 s, the furthest the menu starts a cloud along it");
            for (int32_t k = 0; k < p.KeyCount; ++k) {
                const TQVPathKey key = p.GetKey(k);
                // The first key has no predecessor and is skipped. Keys at 0, 10 and 20 s pass,
                // since a gap of exactly 10 is allowed; keys at 0 and 11 s fail at the second.
                if (k > 0 && key.Time - p.GetKey(k - 1).Time > 10)
                    Fail(PathSource(relative), name + " has keys more than 10 s apart (before " + std::to_string(key.Time) + " s)");
                // The menu turns a cloud by the path's angle times 255, in radians.
                if (key.Angle != 0)
                    Fail(PathSource(relative), name + " must keep the angle 0: the menu would spin the cloud by 255 times it");
            }
        }
        // The size of the bat's first frame is needed below to tell whether the whole picture is
        // off the screen. MenuArt has made sure that the frames after it are equally large.
        const auto bat = qv::ResolvePath(Out, qv::PatternListName(n::BatPatterns));
        std::vector<TPattern> frames;
        int32_t count = 0;
        if (const auto lines = bat ? qv::ReadLines(*bat) : std::nullopt) qv::ReadPatternList(*lines, frames, count);
        const auto first = std::find_if(frames.begin(), frames.end(), [](const TPattern& p) { return p.Name == n::BatFirstFrame; });
        const double bw = first == frames.end() ? 0 : first->Width, bh = first == frames.end() ? 0 : first->Height;
        for (const char* relative : n::BatPaths) {
            const TQVPath p = LoadPath(relative, "a bat of the menu flies along");
            const std::string name = std::string("the bat path \"") + relative + "\"";
            // The opposite of the rule for clouds, so a path can't be shared between the two
            // lists.
            if (p.Looped) Fail(PathSource(relative), name + " must not be looped: a bat leaves when its path ends");
            for (int32_t k = 0; k < p.KeyCount; ++k)
                if (p.GetKey(k).Angle != 0)
                    Fail(PathSource(relative), name + " must keep the angle 0: the menu would spin the bat by 255 times it");
            // The bat appears and vanishes out of sight.
            for (const int32_t k : {0, p.KeyCount - 1}) {
                const TQVPathKey key = p.GetKey(k);
                // A key gives the centre of the bat, so half the scaled size reaches out to each
                // side. A bat 60 wide at scale 0.5 has hw = 15.
                const double hw = bw * key.Scale / 2, hh = bh * key.Scale / 2;
                // The bat overlaps the 800 by 600 screen when all four tests hold, so being clear
                // of one edge is enough. With hw = 15, X = -15 passes because the right edge lies
                // at 0, which isn't above 0; X = -14 puts it at 1 and fails if the height is on
                // the screen too.
                if (key.X + hw > 0 && key.X - hw < 800 && key.Y + hh > 0 && key.Y - hh < 600)
                    Fail(PathSource(relative), name + (k == 0 ? " must start" : " must end") +
                                                   " with the whole bat off the screen, not at (" + std::to_string(key.X) +
                                                   ", " + std::to_string(key.Y) + ")");
            }
        }
    }

    // Finds the JSON source to blame for a layout. A source may name its built file in "file",
    // which needn't match its own name, so the sources are searched before a name is derived.
    fs::path LayoutSource(const char* layout) const
    {
        // Drops the first four characters, the folder part of the layout's name, which the "file"
        // value of a source doesn't carry.
        const std::string wanted = qv::LowerCase(std::string(layout).substr(4));
        std::error_code ec;
        // A layouts folder that can't be opened sets ec and gives an empty loop, which leads to
        // the derived name below.
        for (const auto& entry : fs::directory_iterator(Content / "layouts", ec)) {
            if (entry.path().extension() != ".json") continue;
            const json j = LoadJson(entry.path());
            if (j.is_object() && Same(j.value("file", ""), wanted)) return fs::relative(entry.path(), Content);
        }
        // No source claims the file, so the name is built from the layout's own: four characters
        // go at the front and six at the end, ten in all. A name of 20 characters keeps the 10
        // from position 4 on. A layout name must have at least ten characters.
        return fs::path("layouts") / (std::string(layout).substr(4, std::string(layout).size() - 10) + ".json");
    }

    TLayout Load(const char* layout) const
    {
        TLayout l;
        l.Source = LayoutSource(layout);
        const std::optional<fs::path> file = qv::ResolvePath(Out, layout);
        std::error_code ec;
        if (!file || !fs::is_regular_file(*file, ec)) {
            // Reported as every other name the game needs and the build lacks.
            for (const TNeededNames& need : GameNeeds())
                if (need.Kind == TNeededNames::File && std::count(need.Names.begin(), need.Names.end(), layout))
                    CheckBuiltNames(Out, {need}, false);
            // Reached when no listed need names the layout or CheckBuiltNames returns, so the code
            // below always has a file to load.
            Fail(l.Source, std::string("the layout \"") + layout + "\" is missing");
        }
        l.Gui = std::make_unique<TQVComponentEngine>(nullptr);
        l.Gui->LoadFromFile(*file);
        // Walks the tree with a stack of its own, starting at the root, which is entered by name
        // too. Of several children the last is visited first.
        std::vector<const TQVComponent*> stack{l.Gui->Root.get()};
        while (!stack.empty()) {
            const TQVComponent* c = stack.back();
            stack.pop_back();
            // emplace leaves an existing entry alone, so the first component visited keeps a name
            // that occurs twice.
            l.ByName.emplace(c->Name, c);
            if (const auto* box = dynamic_cast<const TQVContainer*>(c))
                for (const auto& child : box->Components) stack.push_back(child.get());
        }
        return l;
    }

    // Appends to out without clearing it, so callers pass an empty list. The component itself is
    // tested as well as what it contains, at any depth, and classes derived from TQVCustomButton
    // count as buttons.
    static void Buttons(const TQVComponent* c, std::vector<const TQVCustomButton*>& out)
    {
        if (const auto* b = dynamic_cast<const TQVCustomButton*>(c)) out.push_back(b);
        if (const auto* box = dynamic_cast<const TQVContainer*>(c))
            for (const auto& child : box->Components) Buttons(child.get(), out);
    }

    // Climbs the parents until the form or the top is reached. A component lies within itself, and
    // one nested several containers deep still counts.
    static bool Within(const TQVComponent* c, const TQVComponent* form)
    {
        for (; c; c = c->Parent)
            if (c == form) return true;
        return false;
    }

    // The lookup is case sensitive, and a component of the right name that isn't a window fails
    // with a message of its own.
    const TQVComponent* Form(const TLayout& l, const char* name) const
    {
        const auto it = l.ByName.find(name);
        if (it == l.ByName.end()) Fail(l.Source, std::string("the form \"") + name + "\", which the game shows, is missing");
        if (!dynamic_cast<const TQVWindow*>(it->second)) Fail(l.Source, std::string("the form \"") + name + "\" must be a window");
        return it->second;
    }

    // A control the game addresses by name, of the class it treats it as, in its form.
    template <class T>
    const T* Control(const TLayout& l, const char* form, const char* name, const char* what) const
    {
        // The form is checked first, so a missing form is reported as such and not as a missing
        // control.
        const TQVComponent* f = Form(l, form);
        const auto it = l.ByName.find(name);
        if (it == l.ByName.end())
            Fail(l.Source, std::string("the control \"") + name + "\" of \"" + form + "\", which the game fills or reads, is missing");
        // Accepts T and classes derived from it; anything else gives null and fails on the next
        // line.
        const auto* c = dynamic_cast<const T*>(it->second);
        if (!c) Fail(l.Source, std::string("\"") + name + "\" must be " + what);
        // ByName is one map for the whole layout, so a control found there may belong to another
        // form. That is refused even though its name and class are right.
        if (!Within(c, f)) Fail(l.Source, std::string("\"") + name + "\" must lie in the form \"" + form + "\"");
        return c;
    }

    // The checks that the three layouts share: which forms are visible at load, that hidden ones
    // can be answered, and that buttons and handlers match in both directions. A null shownAtLoad
    // means that none of the listed forms may be visible at load.
    template <size_t N, size_t F>
    void Screen(const TLayout& l, const char* layout, const std::array<const char*, N>& handlers,
                const std::array<const char*, F>& forms, const char* shownAtLoad) const
    {
        for (const char* form : forms) {
            const TQVComponent* f = Form(l, form);
            // The null test must come first, since comparing a string_view with a null pointer is
            // undefined. The view makes this a comparison of text, not of addresses.
            const bool shown = shownAtLoad && std::string_view(form) == shownAtLoad;
            if (f->Visible != shown)
                Fail(l.Source, std::string("the form \"") + form + (shown ? "\" must be shown when the layout loads"
                                                                         : "\" must stay hidden until the game shows it"));
            std::vector<const TQVCustomButton*> buttons;
            Buttons(f, buttons);
            // One button with a handler is enough, however deep it sits. The form shown at load is
            // exempt.
            if (!shown && std::none_of(buttons.begin(), buttons.end(), [](const TQVCustomButton* b) { return !b->OnClick.empty(); }))
                Fail(l.Source, std::string("the form \"") + form + "\" has no button to answer it with");
        }
        // The layout raises exactly its screen's handlers.
        std::vector<const TQVCustomButton*> buttons;
        // Starts at the root this time, so buttons outside the listed forms are counted too.
        Buttons(l.Gui->Root.get(), buttons);
        // A set, because several buttons may raise the same handler.
        std::set<std::string> raised;
        for (const TQVCustomButton* b : buttons)
            if (!b->OnClick.empty()) raised.insert(b->OnClick);
        // Each handler found is taken out, so what remains afterwards is raised by a button but
        // not listed. If buttons raise A, A and B and the list is A, the set {A, B} shrinks to {B}
        // and the next test names B. A handler listed twice would fail the second time.
        for (const char* h : handlers)
            if (!raised.erase(h)) Fail(l.Source, std::string("no button raises \"") + h + "\", a handler of this screen");
        if (!raised.empty())
            Fail(l.Source, "a button raises \"" + *raised.begin() + "\", which is not a handler of " + layout);
        for (const n::TControlBinding& b : n::ControlBindings) {
            // The table holds the bindings of several layouts; this compares the text, so rows for
            // the others are passed over.
            if (std::string_view(b.Layout) != layout) continue;
            const auto* button = Control<TQVCustomButton>(l, b.Form, b.Control, "a button");
            // The set above shows that a handler is raised by some button; this ties it to the
            // particular one.
            if (button->OnClick != b.Handler)
                Fail(l.Source, std::string("the button \"") + b.Control + "\" must raise \"" + b.Handler + "\", not \"" +
                                   button->OnClick + "\"");
        }
    }

    void Layouts() const
    {
        const TLayout menu = Load(n::MainMenuLayout);
        Screen(menu, n::MainMenuLayout, n::MainMenuHandlers, n::MainMenuForms, n::MainMenuForm);
        Control<TQVLabel>(menu, n::WelcomeBackWindow, n::WelcomePlayerLabel, "a label");
        Control<TQVCheckbox>(menu, n::OptionsForm, n::FullScreenBox, "a check box");
        for (const char* gauge : {n::MusicVolumeCells, n::SfxVolumeCells}) {
            // The gauge shows cell volume / 10 - 1 of its image.
            const auto* b = Control<TQVImageButton>(menu, n::OptionsForm, gauge, "an image button");
            const auto sheet = Names.Sheets.find(qv::LowerCase(b->Image));
            // The count is tested before the cells are touched, so neither begin() + VolumeCells
            // nor Patterns[0] runs past a short list. Volume 10 shows cell 0 and volume 100 cell
            // 9. Cells beyond these may have a different size.
            const bool ok = sheet != Names.Sheets.end() && sheet->second.Patterns.size() >= n::VolumeCells &&
                            std::all_of(sheet->second.Patterns.begin(), sheet->second.Patterns.begin() + n::VolumeCells,
                                        [&](const TPattern& p) {
                                            return p.Width == sheet->second.Patterns[0].Width &&
                                                   p.Height == sheet->second.Patterns[0].Height;
                                        });
            if (!ok)
                Fail(menu.Source, std::string("the image of \"") + gauge + "\" must hold the volumes 10 to 100 in cells 0 to " +
                                      std::to_string(n::VolumeCells - 1) + ", all of one size");
        }
        for (const char* label : n::BestTimeNames) Control<TQVLabel>(menu, n::BestTimeForm, label, "a label");
        for (const char* label : n::BestTimeTimes) Control<TQVLabel>(menu, n::BestTimeForm, label, "a label");
        Control<TQVListBox>(menu, n::SelectUserForm, n::PlayerList, "a list box");
        Control<TQVEdit>(menu, n::NewPlayerForm, n::PlayerNameEdit, "an edit box");
        Control<TQVLabel>(menu, n::NewPlayerForm, n::PleaseWaitLabel, "a label");
        Control<TQVLabel>(menu, n::NameExistsForm, n::NameExistsLabel, "a label");
        Control<TQVLabel>(menu, n::EraseConfirmForm, n::EraseNameLabel, "a label");
        // These forms set the Enter key's action, which HideDialogClick
        // would leave bound after the form has gone.
        for (const char* form : n::EnterActionForms) {
            std::vector<const TQVCustomButton*> buttons;
            Buttons(Form(menu, form), buttons);
            // Looks at the button's own OnClick, so one without a handler passes.
            for (const TQVCustomButton* b : buttons)
                if (b->OnClick == n::HideDialogHandler)
                    Fail(menu.Source, std::string("the button \"") + b->Name + "\" of \"" + form + "\" must not raise \"" +
                                          n::HideDialogHandler + "\": it would leave the Enter key bound to the closed form");
        }
        std::vector<const TQVCustomButton*> buttons;
        Buttons(Form(menu, n::EmptyNameForm), buttons);
        // Buttons without a handler are left alone; one that raises something else would close the
        // message without bringing the name form back.
        for (const TQVCustomButton* b : buttons)
            if (!b->OnClick.empty() && b->OnClick != n::EmptyNameOkHandler)
                Fail(menu.Source, std::string("the button \"") + b->Name + "\" of \"" + n::EmptyNameForm + "\" must raise \"" +
                                      n::EmptyNameOkHandler + "\", which opens the name form again");

        const TLayout map = Load(n::MapLayout);
        // With nullptr here and for the room, each listed form must load hidden, and each needs a
        // button with a handler.
        Screen(map, n::MapLayout, n::MapHandlers, n::MapForms, nullptr);
        const TLayout room = Load(n::RoomLayout);
        Screen(room, n::RoomLayout, n::RoomHandlers, n::RoomForms, nullptr);
    }

    // Unlike the other checks this one reads the source list in the content folder, not the built
    // files. Names must match in case as well.
    void Sounds() const
    {
        std::set<std::string> effects;
        const json j = LoadJson(Content / "sounds" / "effects.json");
        // Without an "effects" entry the loop has nothing to read, and the first sound looked up
        // below is reported missing.
        for (const json& item : j.value("effects", json::array()))
            if (item.is_object()) effects.insert(item.value("name", ""));
        std::vector<const char*> played{n::CauldronLoop, n::FireLoop, n::FairyLoop, n::ClickSound, n::RolloverSound,
                                        "pop_up_message.ogg", "pop_up_message_disappears.ogg"};
        played.insert(played.end(), n::WrongClickSounds.begin(), n::WrongClickSounds.end());
        for (const char* s : played)
            if (!effects.count(s))
                Fail("sounds/effects.json", std::string("the sound \"") + s + "\", which the menu, the map or a room plays, is missing");
    }
};

} // namespace

void CheckMenuNames(const fs::path& content, const fs::path& out, const TLayoutNames& names)
{
    // Must precede the checks, which resolve names in the output folder: a listing taken before
    // the build finished could lack files written since.
    qv::ForgetFolderListings();
    // Returning means that each check passed; the first broken rule leaves here as an EDataError.
    // The temporary lasts until Run is done, so the reference to names stays valid throughout.
    TMenuCheck(content, out, names).Run();
}

} // namespace qvdata
