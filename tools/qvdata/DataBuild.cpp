/*
 * Turns a folder of JSON sources into the game's data folder: pictures, pattern lists, fonts,
 * particle effects, layouts, motion paths, the story, sounds and the media description.
 * BuildGameFolder drives it: the slow painters run on other threads, while the calling thread
 * records their results and gathers names in one TMediaXml. Pictures and fonts must be recorded
 * before the effects, layouts, minigames and story are built, since those steps are handed the
 * gathered names. The description itself is written after the last picture is recorded, and a bad
 * source stops the build with an exception.
 */
#include "DataEffects.h"
#include "DataGlyphs.h"
#include "DataHud.h"
#include "DataLayouts.h"
#include "DataMenu.h"
#include "DataMinigame.h"
#include "DataNames.h"
#include "DataPaint.h"
#include "DataRooms.h"
#include "DataScenes.h"
#include "DataSheets.h"
#include "DataSound.h"
#include "DataStory.h"
#include "DataStoryArt.h"
#include "QvData.h"

#include "game/shell/ShellNames.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <future>
#include <optional>
#include <set>

namespace qvdata {

namespace {

// The media description file, gathered while the pictures are written.
class TMediaXml {
public:
    // Adds one image entry to its group and notes its cell count under the lower-cased uid, so
    // "Logo1" and "logo1" are the same image. A cellW left at 0 means a whole picture: no pattern
    // element is written and the count stays 1.
    void Image(const TSource& src, const std::string& group, const std::string& uid, const std::string& texture,
               int cellW = 0, int cellH = 0, int count = 1, int pad = 0)
    {
        // The game finds the first image of a uid, and the picture files are
        // named after it: a second one would overwrite the first's picture.
        if (!Names.Images.emplace(qv::LowerCase(uid), count).second)
            src.Fail("image \"" + uid + "\" is defined twice in the media description");
        std::string e = "    <image uid=\"" + XmlEscape(uid) + "\">\r\n";
        // The pattern size takes in the padding, which is the same across and down; a caller has
        // to pass its cell measured that way.
        if (cellW > 0)
            e += "      <pattern width=\"" + std::to_string(cellW) + "\" height=\"" + std::to_string(cellH) +
                 "\" count=\"" + std::to_string(count) + "\" padx=\"" + std::to_string(pad) + "\" pady=\"" +
                 std::to_string(pad) + "\"/>\r\n";
        e += "      <textures count=\"1\">\r\n        <texture num=\"0\" source=\"" + XmlEscape(texture) +
             "\"/>\r\n      </textures>\r\n    </image>\r\n";
        Add(ImageGroups, group, e);
    }
    void Font(const std::string& uid, const std::string& image, double space, const std::string& desc)
    {
        // The set does not refuse a repeat. BuildFonts has done so by then, through CheckUnique
        // and through the uid of the glyph image.
        Names.Fonts.insert(qv::LowerCase(uid));
        // The image attribute is the uid of the glyph picture, so that picture has to go through
        // Image as well.
        Add(FontGroups, "fonts",
            "    <font uid=\"" + XmlEscape(uid) + "\" type=\"bitmap\" image=\"" + XmlEscape(image) + "\" space=\"" +
                std::to_string(space) + "\" desc=\"" + XmlEscape(desc) + "\"/>\r\n");
    }
    // Joins the gathered groups into one document, image groups before font groups. It changes
    // nothing, so the text holds what was recorded up to the call.
    std::string Text() const
    {
        std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<media>\r\n";
        for (const auto& [name, body] : ImageGroups)
            x += "  <image-group name=\"" + XmlEscape(name) + "\">\r\n" + body + "  </image-group>\r\n";
        for (const auto& [name, body] : FontGroups)
            x += "  <font-group name=\"" + XmlEscape(name) + "\">\r\n" + body + "  </font-group>\r\n";
        return x + "</media>\r\n";
    }
    TLayoutNames Names; // what layouts may name, gathered as it is written

private:
    using Groups = std::vector<std::pair<std::string, std::string>>;
    // Appends to the group of that name, or starts it at the end of the list. The linear search
    // keeps groups in the order they first appear, where a map would sort them by name.
    static void Add(Groups& groups, const std::string& group, const std::string& entry)
    {
        for (auto& [name, body] : groups)
            if (name == group) {
                body += entry;
                return;
            }
        groups.emplace_back(group, entry);
    }
    Groups ImageGroups, FontGroups;
};

// Refuses an empty name, a name with a line break and a repeat within the caller's set. Case
// counts here: "Apple" and "apple" are two names, though names that also become image uids still
// meet the lower-case test in TMediaXml::Image.
void CheckUnique(const TSource& src, std::set<std::string>& seen, const std::string& name, const char* what)
{
    if (name.empty()) src.Fail(std::string("a ") + what + " needs a name");
    // Names are lines of pattern lists.
    if (name.find_first_of("\r\n") != std::string::npos) src.Fail(std::string("a ") + what + "'s name must be one line");
    // The insert tests and records in one step, so a caller can look names up in the same set
    // afterwards, as the skin does for the cells its controls need.
    if (!seen.insert(name).second) src.Fail(std::string(what) + " \"" + name + "\" is defined twice");
}

// Names that become file names: plain, so none can lead out of its folder.
void CheckFileName(const TSource& src, const std::string& name, const char* what)
{
    // The cast keeps isalnum defined: where char is signed, a byte of a UTF-8 letter is negative
    // and outside what isalnum accepts. Dots and slashes are refused with the rest, so "a.b" fails
    // just as "../a" does.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            src.Fail(std::string(what) + " \"" + name + "\" names a file: use letters, digits, _ and - only");
}

// The transparent pixels around every cell of a sheet, which keep linear
// filtering from picking up a neighbour.
int SheetGap(const TSource& src, const json& sheet, int fallback)
{
    // A sheet that gives no gap takes the caller's fallback: 2 for the skin and the logo, 3 for
    // the objects.
    const int gap = src.Int(sheet, "gap", fallback);
    if (gap < 1 || gap > 64) src.Fail("\"gap\" must be 1 to 64 pixels: every cell needs transparent pixels around it");
    return gap;
}

// The path is relative to the output folder and serves both as the description's source and as the
// place to save, so the two agree. "Hud_Main" gives images/hud_main.png.
std::string ImageTexture(const std::string& name) { return "images/" + qv::LowerCase(name) + ".png"; }

// A sheet's pattern list and media entry, its picture saved already.
void RecordSheet(const TSource& src, const TPackedSheet& sheet, const std::string& name, const std::string& group,
                 TMediaXml& media, const fs::path& out, TBuildResult& result)
{
    const std::string texture = ImageTexture(name);
    // This comes first, so a repeated uid fails before a pattern list of the same name is
    // replaced.
    media.Image(src, group, name, texture);
    fs::create_directories(out / "data" / "patterns");
    // The list's file keeps the case of the name, unlike the picture: sheet "Skin" gives Skin.txt
    // and images/skin.png.
    qv::SavePatternList(out / "data" / "patterns" / (name + ".txt"), sheet.Patterns);
    media.Names.Sheets[qv::LowerCase(name)] = {sheet.Pixels.Width(), sheet.Pixels.Height(), sheet.Patterns};
    result.Pictures.push_back({name, texture});
}

// A sheet with its picture, pattern list and media entry.
void WriteSheet(const TSource& src, const TPackedSheet& sheet, const std::string& name, const std::string& group,
                const fs::path& out, TMediaXml& media, TBuildResult& result)
{
    // For sheets that are still only in memory. The shell's jobs save their own pictures and so
    // call RecordSheet alone.
    sheet.Pixels.SavePng(out / ImageTexture(name));
    RecordSheet(src, sheet, name, group, media, out, result);
}

// Expands the button sets, paints the cells, checks that the needed ones are there, packs them
// into one sheet and then adds the whole pictures as images of their own. Cells and pictures share
// one set of names, so a picture cannot take a cell's name.
void BuildSkin(const fs::path& file, const TPalette& palette, const fs::path& out, TMediaXml& media, TBuildResult& result)
{
    const TSource src{file};
    const json j = LoadJson(file);
    const std::string name = src.Str(j, "sheet");
    CheckFileName(src, name, "sheet");
    const json& cells = src.Get(j, "cells");
    if (!cells.is_array() || cells.empty()) src.Fail("\"cells\" must list the skin's cells");
    std::vector<TSheetCell> painted;
    std::set<std::string> seen;
    std::vector<json> expanded;
    for (const json& cell : cells) {
        // value() throws on json that is not an object, hence the test in front of it. Other
        // entries pass through unchanged and are checked when their name is read.
        if (cell.is_object() && cell.value("painter", "") == "button_set") {
            // An image button's cells, in the order normal, hover, down, disabled.
            for (const char* state : {"normal", "hover", "down", "disabled"}) {
                // Each state starts as a copy of the set's entry, so its other settings carry
                // over. A set named "play" becomes play_normal, play_hover, play_down and
                // play_disabled.
                json one = cell;
                one["painter"] = "button";
                one["state"] = state;
                one["name"] = src.Str(cell, "name") + "_" + state;
                expanded.push_back(std::move(one));
            }
        } else {
            expanded.push_back(cell);
        }
    }
    for (const json& cell : expanded) {
        TSheetCell c;
        c.Name = src.Str(cell, "name");
        // This runs on the expanded names, so a set "ok" clashes with a cell written out as
        // "ok_hover".
        CheckUnique(src, seen, c.Name, "cell");
        c.Pixels = PaintSkinCell(src, cell, palette);
        painted.push_back(std::move(c));
    }
    // The controls look these up by name in the skin's pattern list.
    for (const char* needed : {"fscreen-checkbox", "fscreen-checkmark", "button_normal", "checkbox_normal",
                               "radiobutton_normal", "edit_normal_middle", "scrollbar_upbutton_normal",
                               "scrollbar_downbutton_normal"})
        if (!seen.count(needed)) src.Fail(std::string("the skin has no cell \"") + needed + "\", which the controls draw");
    // Packing waits until the needed names are found, so an incomplete skin fails before any of it
    // is written.
    WriteSheet(src, PackSheet(painted, SheetGap(src, j, 2), src.Int(j, "max_width", 1024)), name, "gui", out, media, result);
    // Whole pictures, for the layouts' picture controls, which draw an image
    // at its natural size.
    for (const json& picture : j.value("pictures", json::array())) {
        const std::string uid = src.Str(picture, "name");
        CheckUnique(src, seen, uid, "picture");
        CheckFileName(src, uid, "picture");
        const std::string texture = ImageTexture(uid);
        // Registered before it is painted and saved: a uid that another image already has fails
        // before that image's file could be overwritten.
        media.Image(src, "gui", uid, texture);
        PaintSkinCell(src, picture, palette).SavePng(out / texture);
        result.Pictures.push_back({uid, texture});
    }
}

// The intro logo's sheets, drawn by cell index, and the shell's full-screen
// pictures. They take longest of the pictures, so they are painted and saved
// on other threads while the rest is built; Finish records them in source
// order.
class TShellBuild {
public:
    // Checks the source and starts the jobs, then returns while they run. They hold the palette by
    // reference, so it must outlive this object.
    TShellBuild(const fs::path& file, const TPalette& palette, const fs::path& out);
    // Can be called once only, since it takes each result out of its future.
    void Finish(TMediaXml& media, TBuildResult& result);

private:
    // The job saves the picture itself; the packed sheet comes back because its size and patterns
    // are needed for recording.
    struct TSheetJob {
        std::string Name;
        std::future<TPackedSheet> Sheet;
    };
    // The future has no value to carry, just the end of the job or its exception.
    struct TPictureJob {
        std::string Uid, Texture;
        std::future<void> Done;
    };
    // The jobs read Src and Out through this, so the object must stay in place until they end.
    // Members are destroyed in reverse order and a future from std::async waits in its destructor,
    // so the two lists declared last keep Src and Out alive until the jobs are done, also when the
    // constructor throws halfway. Declaring the lists first would lose that.
    TSource Src;
    fs::path Out;
    std::vector<TSheetJob> Sheets;
    std::vector<TPictureJob> Pictures;
};

TShellBuild::TShellBuild(const fs::path& file, const TPalette& palette, const fs::path& out) : Src{file}, Out(out)
{
    const TSource& src = Src;
    const json j = LoadJson(file);
    src.Only(j, {"logo", "pictures"}, "the shell's pictures");
    const json& logo = src.Get(j, "logo");
    src.Only(logo, {"title", "motto", "width", "height", "gap", "max_width", "sheets"}, "\"logo\"");
    // The upper limits come from centring: a cell of 266 x 284 has its middle at 267 + 133 = 400
    // and 158 + 142 = 300.
    const int w = src.Int(logo, "width"), h = src.Int(logo, "height");
    // The intro draws every cell with its top left at (267, 158).
    if (w < 128 || w > 266 || h < 128 || h > 284)
        src.Fail("logo cells must be 128 to 266 pixels wide and 128 to 284 high, so the logo the intro draws at "
                 "(267, 158) stays centred round (400, 300)");
    const TLogoWords words{src.Str(logo, "title"), logo.value("motto", "")};
    const int gap = SheetGap(src, logo, 2), maxWidth = src.Int(logo, "max_width", 1024);
    // The sheets the intro draws, with the number of cells it goes through in each. The source is
    // held to both.
    const std::pair<const char*, int> drawn[] = {{qv::names::Logo1, qv::names::Logo1Cells},
                                                 {qv::names::Logo2, qv::names::Logo2Cells}};
    const json& sheets = src.Get(logo, "sheets");
    if (!sheets.is_array()) src.Fail("\"sheets\" must be a list");
    for (const json& sheet : sheets) {
        src.Only(sheet, {"name", "painter", "cells"}, "a logo sheet");
        const std::string name = src.Str(sheet, "name"), painter = src.Str(sheet, "painter");
        const int cells = src.Int(sheet, "cells");
        // Case does not count, as with image uids, but the job below keeps the name as the source
        // spells it.
        const auto* known = std::find_if(std::begin(drawn), std::end(drawn),
                                         [&](const auto& d) { return qv::LowerCase(d.first) == qv::LowerCase(name); });
        if (known == std::end(drawn)) src.Fail("logo sheet \"" + name + "\" is not one the intro draws (logo1, logo2)");
        // The count must match exactly, not just be large enough. Reading known here relies on
        // Fail not returning when the name was not found.
        if (cells != known->second)
            src.Fail("logo sheet \"" + name + "\" must hold exactly " + std::to_string(known->second) +
                     " cells: the intro draws cells 0 to " + std::to_string(known->second - 1));
        // The job can outlive both the loop step and the constructor, so it takes copies of their
        // locals; the palette alone is captured by reference.
        Sheets.push_back({name, std::async(std::launch::async, [=, this, &palette] {
                              std::vector<TSheetCell> painted;
                              std::vector<TPixels> frames = PaintLogoFrames(Src, painter, cells, w, h, words, palette);
                              // Frames keep their order and get their index as a name: logo1_0,
                              // logo1_1 and so on.
                              for (size_t k = 0; k < frames.size(); ++k)
                                  painted.push_back({name + "_" + std::to_string(k), std::move(frames[k])});
                              TPackedSheet packed = PackSheet(painted, gap, maxWidth);
                              packed.Pixels.SavePng(Out / ImageTexture(name));
                              return packed;
                          })});
    }
    const json& pictures = src.Get(j, "pictures");
    if (!pictures.is_array()) src.Fail("\"pictures\" must be a list");
    for (const json& picture : pictures) {
        const std::string uid = src.Str(picture, "name");
        CheckFileName(src, uid, "picture");
        const std::string texture = ImageTexture(uid);
        // The picture's json is copied into the job, because j is gone once the constructor
        // returns.
        Pictures.push_back({uid, texture, std::async(std::launch::async, [this, picture, texture, &palette] {
                                WithSource(Src.File, [&] { PaintScene(Src, picture, palette).SavePng(Out / texture); });
                            })});
    }
}

void TShellBuild::Finish(TMediaXml& media, TBuildResult& result)
{
    // Every job ends before the first error is passed on: none may still be
    // writing when the caller removes the folder.
    std::exception_ptr error;
    // One slot for each sheet in source order, so packed[i] belongs to Sheets[i]. A failed job
    // leaves an empty slot, which keeps the indices in step.
    std::vector<std::optional<TPackedSheet>> packed;
    for (TSheetJob& job : Sheets) {
        try {
            packed.emplace_back(job.Sheet.get());
        } catch (...) {
            packed.emplace_back();
            if (!error) error = std::current_exception();
        }
    }
    for (TPictureJob& job : Pictures) {
        try {
            // get() waits even without a value to fetch, and rethrows the job's exception. The
            // error kept is the first in source order, sheets before pictures, not the first in
            // time.
            job.Done.get();
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    // Past this line each slot is filled, so the dereference below is valid. If a job failed,
    // nothing of the shell has been recorded.
    if (error) std::rethrow_exception(error);
    // Recording is left to the calling thread, as the media description and the result have no
    // locks.
    for (size_t i = 0; i < Sheets.size(); ++i) RecordSheet(Src, *packed[i], Sheets[i].Name, "shell", media, Out, result);
    for (const TPictureJob& job : Pictures) {
        media.Image(Src, "shell", job.Uid, job.Texture);
        result.Pictures.push_back({job.Uid, job.Texture});
    }
}

// The faces and balloon of the story, and the exam screen's and the
// calendar's pictures and paths.
void RecordScreenArt(std::vector<TArtSource> art, const fs::path& out, TMediaXml& media, TBuildResult& result)
{
    for (TArtSource& a : art) {
        const TSource src{a.File};
        for (const TArtSheet& s : a.Sheets) {
            // WriteSheet saves a pattern list under the sheet's own name; a sheet with PatternList
            // set gets the same patterns a second time under that name.
            WriteSheet(src, s.Sheet, s.Name, "screens", out, media, result);
            if (!s.PatternList.empty())
                qv::SavePatternList(out / "data" / "patterns" / (s.PatternList + ".txt"), s.Sheet.Patterns);
        }
        for (const TArtPicture& p : a.Pictures) {
            const std::string texture = ImageTexture(p.Name);
            media.Image(src, "screens", p.Name, texture);
            p.Pixels.SavePng(out / texture);
            result.Pictures.push_back({p.Name, texture});
        }
        // Paths that come with the art go into the folder that BuildPaths fills later, but they
        // take no part in its checks.
        for (const TArtPath& p : a.Paths) WriteBytes(out / "paths" / (p.Name + ".qvpth"), p.Path->SaveToBytes());
    }
}

// The HUD's sheets, the fairies' cells and its whole pictures.
void RecordHudArt(const THudArt& art, const fs::path& out, TMediaXml& media, TBuildResult& result)
{
    const TSource src{art.File};
    for (const THudSheet& s : art.Sheets) WriteSheet(src, s.Sheet, s.Name, "hud", out, media, result);
    for (const THudGrid& g : art.Grids) {
        const std::string texture = ImageTexture(g.Name);
        // A HUD grid gives its cells without padding, so it is added here: a 30 x 40 cell with 2
        // pixels of padding becomes 32 x 42. The particle sheet counts the other way, with the
        // padding inside its cell size.
        media.Image(src, "hud", g.Name, texture, g.CellW + g.Pad, g.CellH + g.Pad, g.Count, g.Pad);
        g.Pixels.SavePng(out / texture);
        result.Pictures.push_back({g.Name, texture});
    }
    for (const THudPicture& p : art.Pictures) {
        const std::string texture = ImageTexture(p.Name);
        media.Image(src, "hud", p.Name, texture);
        p.Pixels.SavePng(out / texture);
        result.Pictures.push_back({p.Name, texture});
    }
}

void BuildParticleImages(const fs::path& file, const fs::path& out, TMediaXml& media, TBuildResult& result)
{
    const TSource src{file};
    const json j = LoadJson(file);
    const std::string name = src.Str(j, "image");
    CheckFileName(src, name, "image");
    const int cell = src.Int(j, "cell"), pad = src.Int(j, "padding", 2);
    // Shapes are painted at cell - pad, and the padding must stay under half the cell: in 8 pixel
    // cells a padding of 3 passes and leaves 5 for the shape, while 4 is refused.
    if (cell < 8 || cell > 256 || pad < 2 || pad * 2 >= cell)
        src.Fail("particle cells must be 8 to 256 pixels with a padding of at least 2");
    const json& shapes = src.Get(j, "shapes");
    if (!shapes.is_array() || shapes.empty()) src.Fail("\"shapes\" must list the particle pictures");
    std::vector<TPixels> pictures;
    for (const json& s : shapes) {
        if (!s.is_string()) src.Fail("a shape must be a text");
        pictures.push_back(PaintParticle(src, s.get<std::string>(), cell - pad));
    }
    // The pointers are taken after the last push_back, because a growing vector may move its
    // elements and leave earlier pointers dangling.
    std::vector<const TPixels*> refs;
    for (const TPixels& p : pictures) refs.push_back(&p);
    // At most eight columns: 5 shapes give 5, 20 give 8. An empty list was refused above, so there
    // is at least one.
    const int columns = static_cast<int>(std::min<size_t>(8, refs.size()));
    const std::string texture = ImageTexture(name);
    // The number of shapes is noted with the uid and reaches BuildParticleEffects through
    // Names.Images.
    media.Image(src, "particles", name, texture, cell, cell, static_cast<int>(refs.size()), pad);
    GridSheet(refs, cell, cell, columns).SavePng(out / texture);
    result.Pictures.push_back({name, texture});
}

// Makes one sheet per entry, its pictures rendered from the emoji font. Sheet names are unique
// over the whole source, object names only within their sheet, as the inner set starts anew for
// each one.
void BuildObjects(const fs::path& file, const fs::path& out, TMediaXml& media, TBuildResult& result)
{
    const TSource src{file};
    const json j = LoadJson(file);
    const json& sheets = src.Get(j, "sheets");
    if (!sheets.is_array()) src.Fail("\"sheets\" must be a list");
    const TFace emoji(EmojiFontFile());
    std::set<std::string> sheetNames;
    for (const json& sheet : sheets) {
        const std::string name = src.Str(sheet, "name");
        CheckUnique(src, sheetNames, name, "sheet");
        CheckFileName(src, name, "sheet");
        const int size = src.Int(sheet, "size");
        if (size < 16 || size > 256) src.Fail("sheet \"" + name + "\": object pictures must be 16 to 256 pixels");
        std::vector<TSheetCell> cells;
        std::set<std::string> seen;
        for (const json& cell : src.Get(sheet, "cells")) {
            TSheetCell c;
            c.Name = src.Str(cell, "name");
            CheckUnique(src, seen, c.Name, "object");
            const std::string code = src.Str(cell, "emoji");
            // Zero stands for text that is not a code point, and is refused before the font is
            // asked.
            const uint32_t cp = ParseCodePoint(code);
            if (cp == 0) src.Fail("object \"" + c.Name + "\": emoji \"" + code + "\" is not a hexadecimal code point");
            if (!emoji.Has(cp)) src.Fail("object \"" + c.Name + "\": the emoji font has no picture for U+" + code);
            // A font can know a code point and still have no colour picture for it; the zero width
            // after rendering catches that case.
            c.Pixels = RenderEmoji(emoji, cp, size);
            if (c.Pixels.Width() == 0) src.Fail("object \"" + c.Name + "\": U+" + code + " has no colour picture");
            cells.push_back(std::move(c));
        }
        if (cells.empty()) src.Fail("sheet \"" + name + "\" has no objects");
        WriteSheet(src, PackSheet(cells, SheetGap(src, sheet, 3), src.Int(sheet, "max_width", 1024)), name, "objects", out,
                   media, result);
    }
}

// Each font becomes a glyph picture, an XML description and a font entry that ties the two
// together. The picture has a uid of its own: font "Title" draws from image "Title_glyphs".
void BuildFonts(const fs::path& file, const fs::path& out, TMediaXml& media, TBuildResult& result)
{
    const TSource src{file};
    const json j = LoadJson(file);
    const json& fonts = src.Get(j, "fonts");
    if (!fonts.is_array()) src.Fail("\"fonts\" must be a list");
    std::set<std::string> seen;
    for (const json& f : fonts) {
        const std::string name = src.Str(f, "name");
        CheckUnique(src, seen, name, "font");
        CheckFileName(src, name, "font");
        const int px = src.Int(f, "pixels");
        if (px < 6 || px > 64) src.Fail("font \"" + name + "\" must be 6 to 64 pixels");
        const TFace face(TextFontFolder() / src.Str(f, "file"));
        const int margin = src.Int(f, "margin", 0);
        if (margin < 0 || margin > 8) src.Fail("font \"" + name + "\": the margin must be 0 to 8 pixels");
        // The text height is known only after rendering, so its check waits until here. A height
        // of 12 is refused; 13 passes and leaves a list box a row step of 5 pixels.
        const TBitmapFont font = RenderBitmapFont(face, px, 32, 255, margin);
        // A list box steps its rows by the text height less 8 pixels.
        if (font.TextHeight() <= 8 + 4)
            src.Fail("font \"" + name + "\": its text height " + std::to_string(font.TextHeight()) +
                     " must be well above 8 pixels");
        const std::string texture = "fonts/" + qv::LowerCase(name) + ".png";
        const std::string desc = "fonts/" + qv::LowerCase(name) + ".xml";
        const std::string image = name + "_glyphs";
        // A font that differs from an earlier one only by case fails here, before its files are
        // written.
        media.Image(src, "fonts", image, texture);
        font.Sheet.SavePng(out / texture);
        WriteText(out / desc, FontDescXml(font, src.Int(f, "interleave", 0)));
        media.Font(name, image, src.Num(f, "space", 0.3), desc);
        result.Pictures.push_back({image, texture});
    }
}

// Writes one effect per .json file, then checks that none the game loads is missing; further
// effects are accepted. The images map holds cell counts by lower-cased uid, so the pictures must
// be recorded before this call.
void BuildParticleEffects(const fs::path& folder, const fs::path& out, const std::map<std::string, int32_t>& images)
{
    if (!fs::is_directory(folder)) throw EDataError(folder, "the folder of the particle effects the game loads is missing");
    std::set<std::string> made;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const TSource src{entry.path()};
        // The stem keeps its case and is compared as it stands: "Spark.json" does not count as a
        // needed "spark".
        const std::string name = entry.path().stem().string();
        WriteText(out / "Particles" / (name + ".xml"),
                  WithSource(src.File, [&] { return ParticleEffectXml(src, LoadJson(src.File), images); }));
        made.insert(name);
    }
    for (const std::string& needed : RequiredEffectFiles())
        if (!made.count(needed))
            throw EDataError(folder / (needed + ".json"), "the particle effect \"" + needed + "\", which the game loads, is missing");
}

// Takes the names as finished and only reads them. Unlike the particles and paths, the layouts may
// be missing as a whole folder.
void BuildLayouts(const fs::path& folder, const fs::path& out, const TLayoutNames& names)
{
    if (!fs::exists(folder)) return;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const TSource src{entry.path()};
        const json layout = LoadJson(entry.path());
        // The output name comes from inside the source, not from the source's own file name, hence
        // the refusal of both kinds of slash.
        const std::string file = src.Str(layout, "file");
        // The length test stands before substr, whose start would wrap round for a name under 6
        // characters. The ending alone has 6, so "a.qvgui" passes and ".qvgui" does not.
        if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos || file.size() < 7 ||
            file.substr(file.size() - 6) != ".qvgui")
            src.Fail("\"file\" must be a plain name ending in .qvgui");
        WriteBytes(out / "Gui" / file, WithSource(src.File, [&] { return BuildLayout(src, layout, names); }));
    }
}

// The file stem of a path as the game names it ("paths\\x.qvpth": "x").
std::string PathStem(std::string_view name)
{
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare name is kept
    // whole; without a dot, substr likewise runs to the end. Only the last dot cuts:
    // "paths/Fly.In.qvpth" gives "fly.in".
    name = name.substr(name.find_last_of("\\/") + 1);
    return qv::LowerCase(name.substr(0, name.rfind('.')));
}

// The fairy leaves from where it arrived and goes off the screen for good,
// or it would jump, or stop in sight.
void CheckFairyPaths(const std::map<std::string, std::pair<fs::path, std::unique_ptr<TQVPath>>>& paths)
{
    // Looked up by lower-cased stem, the form in which BuildPaths keys its map. The first intro
    // path is the arrival, the second the way out.
    const auto in = paths.find(PathStem(qv::names::IntroPaths[0]));
    const auto off = paths.find(PathStem(qv::names::IntroPaths[1]));
    if (off == paths.end()) return; // the check of the built folder names it
    const TSource src{off->second.first};
    const TQVPath& way = *off->second.second;
    const TQVPathKey first = way.GetKey(0), last = way.GetKey(way.KeyCount - 1);
    auto at = [](const TQVPathKey& k) {
        char text[64];
        std::snprintf(text, sizeof text, "(%g, %g)", k.X, k.Y);
        return std::string(text);
    };
    // One coordinate outside is enough, and the edges count as on screen: (801, 300) passes, (800,
    // 300) fails.
    if (last.X >= 0 && last.X <= 800 && last.Y >= 0 && last.Y <= 600)
        src.Fail("the fairy's way out must end off the screen (outside 0..800 x 0..600): its last key is at " + at(last));
    if (in != paths.end()) {
        const TQVPath& arrival = *in->second.second;
        const TQVPathKey end = arrival.GetKey(arrival.KeyCount - 1);
        // Up to one pixel between the two points is allowed. With the arrival ending at (400,
        // 300), a start at (400.3, 300.4) is 0.5 away and passes; (401, 301) is 1.41 away and
        // fails.
        if (std::hypot(first.X - end.X, first.Y - end.Y) > 1)
            src.Fail("the fairy's way out must start where \"" + arrival.Name + "\" ends, at " + at(end) +
                     ", not at " + at(first));
    }
}

// Converts each path source and keeps the built paths in memory, because the fairy's check
// compares two of them.
void BuildPaths(const fs::path& folder, const fs::path& out)
{
    if (!fs::is_directory(folder)) throw EDataError(folder, "the folder of the motion paths the game loads is missing");
    std::map<std::string, std::pair<fs::path, std::unique_ptr<TQVPath>>> built;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const TSource src{entry.path()};
        const std::string name = entry.path().stem().string();
        auto path = WithSource(src.File, [&] { return ReadPathSource(src, LoadJson(src.File)); });
        // The bytes are written before the next line moves the path into the map and leaves this
        // pointer empty.
        WriteBytes(out / "paths" / (name + ".qvpth"), path->SaveToBytes());
        built[qv::LowerCase(name)] = {entry.path(), std::move(path)};
    }
    if (!built.count("dialogopen"))
        throw EDataError(folder / "dialogopen.json", "the opening path of the pop-up forms is missing");
    // After the loop, since a directory iterator gives the files in no fixed order.
    CheckFairyPaths(built);
}

// The rooms' pictures join the media description.
void RecordRooms(const TRoomsResult& rooms, const fs::path& folder, TMediaXml& media, TBuildResult& result)
{
    // The source is the rooms folder, not a single file, so a repeated uid is reported against the
    // folder.
    const TSource src{folder};
    for (const TRoomImage& i : rooms.Images) media.Image(src, "rooms", i.Uid, i.Texture);
    result.Pictures.insert(result.Pictures.end(), rooms.Pictures.begin(), rooms.Pictures.end());
}

} // namespace

// Only the calling thread touches media and result; the jobs hand back values. Each get() rethrows
// its job's error, so of several failures the one met first in this order is passed on.
TBuildResult BuildGameFolder(const fs::path& content, const fs::path& out, const TBuildOptions& options)
{
    fs::create_directories(out);
    // Sounds take longest: they are made on other threads meanwhile.
    std::future<std::vector<std::string>> sounds;
    // The job holds content and out by reference, which works because this function neither
    // returns nor throws before the job has ended.
    if (options.Sounds)
        sounds = std::async(std::launch::async, [&] {
            return BuildSounds(content / "sounds" / "effects.json", content / "sounds" / "music.json", out);
        });
    TBuildResult result;
    try {
        // Declared before the jobs that refer to it: locals are destroyed in reverse order and the
        // futures wait, so the palette outlives the jobs even when an exception leaves this block.
        const TPalette palette = TPalette::Load(content / "palette.json");
        TMediaXml media;
        // Started first: painted meanwhile, recorded after the fonts.
        std::optional<TShellBuild> shell;
        auto screenArt = std::async(std::launch::async, [&] { return PaintScreenArt(content, palette); });
        auto rooms = std::async(std::launch::async, [&] { return BuildRooms(content, out, palette); });
        auto menuArt = std::async(std::launch::async, [&] { return PaintMenuArt(content, palette); });
        auto hudArt = std::async(std::launch::async, [&] { return PaintHudArt(content / "hud.json", palette); });
        auto minigameArt = std::async(std::launch::async,
                                      [&] { return PaintMinigameArt(content / "minigames" / "minigames.json", palette); });
        // A badly formed shell source fails here at once; errors from painting come out later, in
        // Finish.
        WithSource(content / "shell.json", [&] { shell.emplace(content / "shell.json", palette, out); });
        WithSource(content / "skin.json", [&] { BuildSkin(content / "skin.json", palette, out, media, result); });
        WithSource(content / "particle_images.json",
                   [&] { BuildParticleImages(content / "particle_images.json", out, media, result); });
        WithSource(content / "objects.json", [&] { BuildObjects(content / "objects.json", out, media, result); });
        WithSource(content / "fonts.json", [&] { BuildFonts(content / "fonts.json", out, media, result); });
        // Results are taken in this fixed order, whichever job ends first, so thread timing does
        // not change the order of the entries.
        RecordScreenArt(screenArt.get(), out, media, result);
        RecordRooms(rooms.get(), content / "rooms", media, result);
        RecordScreenArt(menuArt.get(), out, media, result);
        RecordHudArt(hudArt.get(), out, media, result);
        std::vector<TArtSource> minigames;
        minigames.push_back(minigameArt.get());
        RecordScreenArt(std::move(minigames), out, media, result);
        WithSource(content / "shell.json", [&] { shell->Finish(media, result); });
        // From here on the steps work with the gathered names, so a new kind of picture has to be
        // recorded above this line.
        BuildParticleEffects(content / "particles", out, media.Names.Images);
        ReadSharedForms(content, media.Names);
        BuildLayouts(content / "layouts", out, media.Names);
        BuildMinigames(content / "minigames", out, media.Names);
        BuildPaths(content / "paths", out);
        WriteText(out / "quorvale.xml", media.Text());
        BuildStory(content / "dialogs", out, media.Names);
        CheckScreenNames(content, out, media.Names);
        CheckMenuNames(content, out, media.Names);
        CheckNoticeForms(out, media.Names);
    } catch (...) {
        // wait() and not get(), so a failure of the sounds cannot replace the error being passed
        // on. The sound thread is done with the output folder before the caller hears of it.
        if (sounds.valid()) sounds.wait();
        throw;
    }
    // An error in the sounds comes out here, after the rest has been built.
    if (sounds.valid()) result.Sounds = sounds.get();
    // Last, over everything written: what the game looks up is there.
    CheckBuiltNames(out, GameNeeds(), options.Sounds);
    return result;
}

} // namespace qvdata
