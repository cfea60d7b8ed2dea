/*
 * Turns layout descriptions in JSON into the bytes of the game's GUI layouts, and checks the
 * finished files. ReadSharedForms has to run first, since it fills the part of TLayoutNames that
 * BuildLayout appends to each layout. BuildLayout drives a TLayoutBuilder, which collects skin
 * patterns and a component tree in its own engine and has them saved at the end. CheckNoticeForms
 * works on the other side: it loads layouts back from the output folder and tests the file notice
 * in them. Faults in the data are reported through TSource::Fail, which the code relies on not to
 * return.
 */
#include "DataLayouts.h"

#include "game/minigames/MinigameNames.h"
#include "game/screens/ScreenNames.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Strings.h"

#include <cstdio>

namespace qvdata {

namespace {

// Good for one layout: patterns, components and the names already seen pile up in it. The names
// table is held by reference and must outlive the builder.
class TLayoutBuilder {
public:
    TLayoutBuilder(const TSource& src, const TLayoutNames& names) : Src(src), Names(names) {}

    void Skin(const std::string& sheet)
    {
        const TSheetInfo& info = Sheet(sheet);
        for (const TPattern& p : info.Patterns) {
            TQVComponentPattern& skin = Engine.Patterns.Add(p.Name);
            skin.Width = p.Width;
            skin.Height = p.Height;
            // Pixel edges become fractions of the sheet: a cell at left 64 and 32 wide on a 256
            // wide sheet runs from 0.25 to 0.375. Without the casts the integer division would
            // give 0.
            skin.U1 = static_cast<float>(p.Left) / static_cast<float>(info.Width);
            skin.V1 = static_cast<float>(p.Top) / static_cast<float>(info.Height);
            skin.U2 = static_cast<float>(p.Left + p.Width) / static_cast<float>(info.Width);
            skin.V2 = static_cast<float>(p.Top + p.Height) / static_cast<float>(info.Height);
        }
    }

    // Adds the components in list order and recurses through Component, so a container's children
    // are complete before its next sibling is begun.
    void Children(const json& list, TQVContainer& parent)
    {
        if (!list.is_array()) Src.Fail("\"children\" must be a list");
        for (const json& item : list) Component(item, parent);
    }

    // Components of another source, named as coming from it.
    void Children(const TSource& src, const json& list, TQVContainer& parent)
    {
        // Src is swapped so that messages name the file the components came from, then put back.
        // Seen isn't swapped, so a shared component can't reuse a name of the layout itself.
        const TSource own = Src;
        Src = src;
        Children(list, parent);
        Src = own;
    }

    TQVComponentEngine Engine{nullptr};

private:
    const TSheetInfo& Sheet(const std::string& name) const
    {
        // The name is lower-cased for the lookup, so the keys of Names.Sheets have to be lower
        // case.
        const auto it = Names.Sheets.find(qv::LowerCase(name));
        if (it == Names.Sheets.end()) Src.Fail("image \"" + name + "\" has no pattern list in the data");
        return it->second;
    }

    int32_t Cell(const std::string& image, const std::string& cell) const
    {
        // Compares cell names exactly, case included, and returns the pattern's own Index rather
        // than its place in the list.
        for (const TPattern& p : Sheet(image).Patterns)
            if (p.Name == cell) return p.Index;
        Src.Fail("image \"" + image + "\" has no cell \"" + cell + "\"");
    }

    std::string Image(const json& item) const
    {
        const std::string image = Src.Str(item, "image");
        // The check ignores case and extension, so "Crest.png" is looked up as "crest", but the
        // name is returned as the layout wrote it.
        if (!Names.Images.count(qv::LowerCase(qv::RemoveFileExt(image))))
            Src.Fail("image \"" + image + "\" is not in the media description");
        return image;
    }

    TQVColor Colour(const json& item) const
    {
        TQVColor c;
        if (!item.contains("color")) return c;
        const std::string text = Src.Str(item, "color");
        unsigned v = 0;
        int used = 0;
        // The %n count must be 8, which catches digits that end early: "#80ff00zz" has the right
        // length but stops after 6. "#80ff0000" passes and gives alpha 128/255, about 0.5, and
        // full red.
        if (text.size() != 9 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%x%n", &v, &used) != 1 || used != 8)
            Src.Fail("colour \"" + text + "\" must be #aarrggbb");
        c.Alpha = ((v >> 24) & 255) / 255.0f;
        c.Red = ((v >> 16) & 255) / 255.0f;
        c.Green = ((v >> 8) & 255) / 255.0f;
        c.Blue = (v & 255) / 255.0f;
        return c;
    }

    // Creates the component under its parent, fills the properties shared by all classes, then
    // those of its kind, and finally its children. Name, position and size have no fallback here,
    // whereas tag, hint and visibility do.
    void Component(const json& item, TQVContainer& parent)
    {
        const std::string cls = Src.Str(item, "class");
        const TQVComponentClass* made = TQVComponentEngine::FindComponentClass(cls);
        if (!made) Src.Fail("class \"" + cls + "\" is not a component class");
        TQVComponent* c = qv::AdoptComponent(made->Make(&Engine), parent);
        c->Name = Src.Str(item, "name");
        // Names are unique across the whole layout, not just among siblings; lookups such as the
        // one in Optional go by name alone.
        if (!Seen.insert(c->Name).second) Src.Fail("component \"" + c->Name + "\" is defined twice");
        c->Hint = item.value("hint", "");
        c->Tag = Src.Int(item, "tag", 0);
        c->Visible = Src.Bool(item, "visible", true);
        c->Left = Src.Int(item, "left");
        c->Top = Src.Int(item, "top");
        c->Width = Src.Int(item, "width");
        c->Height = Src.Int(item, "height");

        if (auto* w = dynamic_cast<TQVWindow*>(c)) {
            w->Image = Image(item);
            // A window that names no pattern gets -1 instead of a cell index.
            w->PatternIndex = item.contains("pattern") ? Cell(w->Image, Src.Str(item, "pattern")) : -1;
            w->EnableDrag = false;
        } else if (auto* b = dynamic_cast<TQVImageButton*>(c)) {
            b->Image = Image(item);
            // A button set's cells are named <cells>_normal, _hover, _down and
            // _disabled; a button that only shows a picture names one "cell".
            if (item.contains("cell")) {
                // One picture stands for all four states, so the button looks the same whether
                // hovered, pressed or disabled.
                b->PatternNormal = b->PatternHover = b->PatternDown = b->PatternDisabled =
                    Cell(b->Image, Src.Str(item, "cell"));
            } else {
                // With "cells" set to "ok" the sheet must hold ok_normal, ok_hover, ok_down and
                // ok_disabled; a missing one stops the build.
                const std::string cells = Src.Str(item, "cells");
                b->PatternNormal = Cell(b->Image, cells + "_normal");
                b->PatternHover = Cell(b->Image, cells + "_hover");
                b->PatternDown = Cell(b->Image, cells + "_down");
                b->PatternDisabled = Cell(b->Image, cells + "_disabled");
            }
            b->Caption = item.value("caption", "");
            b->OnClick = item.value("onclick", "");
            b->Enabled = Src.Bool(item, "enabled", true);
        } else if (auto* l = dynamic_cast<TQVLabel*>(c)) {
            l->Caption = item.value("caption", "");
            const std::string align = item.value("align", "left");
            if (align != "left" && align != "right" && align != "centre") Src.Fail("align must be left, right or centre");
            l->Alignment = align == "left" ? taLeftJustify : align == "right" ? taRightJustify : taCenter;
            l->SetFont(Src.Str(item, "font"));
            // Tests the name the label holds after SetFont, not the raw text from the layout.
            if (!Names.Fonts.count(qv::LowerCase(l->Font)))
                Src.Fail("label \"" + c->Name + "\": font \"" + l->Font + "\" is not in the media description");
            l->Color = Colour(item);
        } else if (auto* k = dynamic_cast<TQVCheckbox*>(c)) {
            k->Image = Image(item);
            // The indexes are dropped on purpose: these calls are made because Cell fails when the
            // image lacks the box or the checkmark.
            Cell(k->Image, "fscreen-checkbox");
            Cell(k->Image, "fscreen-checkmark");
            k->Caption = item.value("caption", "");
            k->OnChange = item.value("onchange", "");
            k->Checked = Src.Bool(item, "checked", false);
            k->Font = item.value("font", "Memory20");
            k->Color = Colour(item);
        } else if (auto* e = dynamic_cast<TQVEdit*>(c)) {
            e->Text = item.value("text", "");
            e->OnChange = item.value("onchange", "");
            e->Font = item.value("font", "Memory20");
            e->Color = Colour(item);
        } else if (auto* lb = dynamic_cast<TQVListBox*>(c)) {
            lb->OnChange = item.value("onchange", "");
            // A missing "items" gives an empty list; a row that isn't text fails rather than being
            // converted.
            for (const json& row : item.value("items", json::array())) {
                if (!row.is_string()) Src.Fail("list box \"" + c->Name + "\": its items must be texts");
                lb->Items.push_back(row.get<std::string>());
            }
            lb->ItemIndex = Src.Int(item, "itemindex", -1);
            lb->Font = item.value("font", "Memory20");
            lb->Color = Colour(item);
        } else if (auto* pic = dynamic_cast<TQVPicture*>(c)) {
            // A new component class needs its own branch in this chain. A panel has nothing beyond
            // the common properties, and any other class ends in the failure below, even if the
            // engine can make it.
            pic->Image = Image(item);
        } else if (!dynamic_cast<TQVPanel*>(c)) {
            Src.Fail("class \"" + cls + "\" is not one the builder writes yet");
        }
        // Done last, and for any kind of container, so windows and panels nest to any depth.
        if (auto* box = dynamic_cast<TQVContainer*>(c); box && item.contains("children")) Children(item.at("children"), *box);
    }

    TSource Src;
    const TLayoutNames& Names;
    std::set<std::string> Seen;
};

} // namespace

// The skin and the root's 800 by 600 size come first, then the layout's components, then the
// shared forms as further children of the root, placed after the layout's own.
std::vector<uint8_t> BuildLayout(const TSource& src, const json& layout, const TLayoutNames& names)
{
    TLayoutBuilder b(src, names);
    b.Skin(src.Str(layout, "skin"));
    b.Engine.Root->Name = "root";
    b.Engine.Root->Width = 800;
    b.Engine.Root->Height = 600;
    b.Children(src.Get(layout, "components"), *b.Engine.Root);
    b.Children(TSource{names.SharedFormsFile}, names.SharedForms, *b.Engine.Root);
    return qv::SaveGuiLayout(b.Engine.Patterns, *b.Engine.Root);
}

void ReadSharedForms(const fs::path& content, TLayoutNames& names)
{
    names.SharedFormsFile = content / "layouts" / "shared" / "filenotice.json";
    const TSource src{names.SharedFormsFile};
    // Keeps just the "components" list. Until this has run there is no list to append, and
    // BuildLayout would fail on the shared forms.
    WithSource(src.File, [&] { names.SharedForms = src.Get(LoadJson(src.File), "components"); });
}

namespace {

// Turns the GUI error of a failed lookup into null, so the caller can report the fault in its own
// words. Other exceptions pass through, and the pointer is valid only as long as gui.
template <class T>
const T* Optional(const TQVComponentEngine& gui, const char* name)
{
    try {
        return gui.FindAs<T>(name);
    } catch (const EQVGuiError&) {
        return nullptr;
    }
}

} // namespace

// Loads each of the five layouts as the game would and stops at the first fault. Messages name the
// shared forms' file, where the notice is defined, and add which layout showed the problem.
void CheckNoticeForms(const fs::path& out, const TLayoutNames& names)
{
    namespace n = qv::names;
    const TSource src{names.SharedFormsFile};
    qv::ForgetFolderListings();
    for (const char* layout : {n::MainMenuLayout, n::ExamLayout, n::MapLayout, n::RoomLayout, n::MinigameLayout}) {
        const std::string in = std::string(" in \"") + layout + "\"";
        const std::optional<fs::path> file = qv::ResolvePath(out, layout);
        std::error_code ec;
        // With the error code given, a file that can't be examined counts as missing instead of
        // raising an exception of its own.
        if (!file || !fs::is_regular_file(*file, ec)) src.Fail(std::string("the layout \"") + layout + "\" is missing");
        TQVComponentEngine gui(nullptr);
        gui.LoadFromFile(*file);
        const auto* form = Optional<TQVWindow>(gui, n::NoticeForm);
        if (!form)
            src.Fail(std::string("the file notice \"") + n::NoticeForm + "\", which tells the player of a save that failed or was refused, must be a window" + in);
        if (form->Visible) src.Fail(std::string("the file notice must stay hidden until the game shows it") + in);
        // Climbs the parents, so a control nested in a panel inside the notice still counts, while
        // one of the same name elsewhere in the layout doesn't. A null start gives false.
        auto inForm = [&](const TQVComponent* c) {
            for (; c; c = c->Parent)
                if (c == form) return true;
            return false;
        };
        for (const char* label : {n::NoticeProfile, n::NoticeLine1, n::NoticeLine2})
            if (const auto* l = Optional<TQVLabel>(gui, label); !l || !inForm(l))
                src.Fail(std::string("\"") + label + "\" must be a label of the file notice" + in);
        const auto* ok = Optional<TQVCustomButton>(gui, n::NoticeOk);
        // All three conditions share one message: no button of that name, one outside the notice,
        // or one raising a different handler.
        if (!ok || !inForm(ok) || ok->OnClick != n::HideDialogHandler)
            src.Fail(std::string("\"") + n::NoticeOk + "\" must be a button of the file notice that raises \"" +
                     n::HideDialogHandler + "\"" + in);
    }
}

} // namespace qvdata
