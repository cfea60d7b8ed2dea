// The main menu and the map as the player meets them, put together from the
// built folder for the contact sheet: the backdrop with its clouds, a bat,
// the pictures and the witch where the menu draws them, every pop-up form
// of the three layouts drawn by the GUI toolkit itself, and the map with a
// level's buttons, bars and counts beside where the HUD stands.
#include "DataMenu.h"

#include "DataGlyphs.h"
#include "DataPaint.h"
#include "DataPreview.h"

#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePatternFile.h"
#include "engine/MediaSources.h"
#include "engine/QVPaths.h"
#include "game/rooms/RoomNames.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/GfxCanvas.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace qvdata {

namespace {

namespace n = qv::names;

// The built folder through the game's media readers, with its pictures and
// pattern lists for direct drawing.
class TBuilt : public TMedia {
public:
    using TMedia::TMedia;

    // The cache key is the lower-cased uid, so spellings that differ in case share one picture. A
    // uid with no description, no usable spec or no texture yields a 1 x 1 picture, which is
    // cached too, so the search is not repeated. The returned reference stays good while other
    // pictures load, because std::map does not move its elements; MapView relies on this when it
    // keeps the sheet.
    const TPixels& Picture(const std::string& uid)
    {
        const std::string key = qv::LowerCase(uid);
        auto it = Pictures.find(key);
        if (it != Pictures.end()) return it->second;
        const TImageDesc* d = ImageDescs.FindImageDesc(uid, "");
        const auto spec = d ? qv::ImageSpecFromDesc(*d) : std::nullopt;
        // Only the first texture of the description is loaded.
        TPixels px = spec && !spec->Textures.empty() ? TPixels::LoadPng(spec->Textures[0]) : TPixels(1, 1);
        return Pictures.emplace(key, std::move(px)).first->second;
    }
    // Reads a pattern list on first use and then answers from memory. The pointer leads into a
    // vector that is not changed once stored, so it holds for as long as this object lives. The
    // list name is matched without regard to case, but the pattern name must match exactly.
    const TPattern* Find(const std::string& list, const std::string& name)
    {
        auto it = Lists.find(qv::LowerCase(list));
        if (it == Lists.end()) {
            std::vector<TPattern> p;
            int32_t count = 0;
            const auto file = qv::ResolvePath(Folder, qv::PatternListName(list));
            // A file that is not found or cannot be read leaves the list empty, and the empty list
            // is stored as well: later searches return null without trying the disk again.
            if (const auto lines = file ? qv::ReadLines(*file) : std::nullopt) qv::ReadPatternList(*lines, p, count);
            it = Lists.emplace(qv::LowerCase(list), std::move(p)).first;
        }
        for (const TPattern& p : it->second)
            if (p.Name == name) return &p;
        return nullptr;
    }
    // If the file does not resolve, the path comes back as constructed; callers test KeyCount for
    // 0 before they use it.
    TQVPath Path(const char* relative) const
    {
        TQVPath p;
        if (const auto file = qv::ResolvePath(Folder, relative)) p.LoadFromFile(*file);
        return p;
    }

private:
    std::map<std::string, TPixels> Pictures;
    std::map<std::string, std::vector<TPattern>> Lists;
};

// One pattern of a sheet at (X, Y), scaled to W x H when given, faded.
void Blit(cairo_t* c, const TPixels& sheet, const TPattern* p, double x, double y, double alpha = 1, double w = 0, double h = 0)
{
    // Callers pass the result of Find straight in, so a null pattern simply draws nothing. The
    // size test also protects the divisions in the scale below.
    if (!p || p->Width <= 0 || p->Height <= 0) return;
    if (w <= 0) w = p->Width;
    if (h <= 0) h = p->Height;
    cairo_save(c);
    cairo_translate(c, x, y);
    // The clip is set before scaling, so it is measured in target pixels. Without it the paint
    // would also show the neighbouring patterns of the sheet.
    cairo_rectangle(c, 0, 0, w, h);
    cairo_clip(c);
    cairo_scale(c, w / p->Width, h / p->Height);
    // The offset is in sheet pixels, since the scale is already in force; it brings the pattern's
    // top left corner to the translated origin.
    cairo_set_source_surface(c, sheet.Surface(), -p->Left, -p->Top);
    cairo_paint_with_alpha(c, alpha);
    cairo_restore(c);
}

// The bat's frame times the colour the menu gives it (red 255, green 43,
// blue 255): a multiply, as the game's modulated drawing does.
void TintedBlit(cairo_t* c, const TPixels& sheet, const TPattern* p, double x, double y)
{
    if (!p) return;
    // The frame is copied out first, because the sheet is the shared cached picture and tinting it
    // in place would change every later use.
    TPixels frame(p->Width, p->Height);
    {
        TPainter f(frame);
        cairo_set_source_surface(f, sheet.Surface(), -p->Left, -p->Top);
        cairo_paint(f);
    }
    // Cairo needs a flush before its pixels are touched directly and a mark-dirty afterwards, or
    // it may work from stale data.
    cairo_surface_flush(frame.Surface());
    unsigned char* data = cairo_image_surface_get_data(frame.Surface());
    const int stride = cairo_image_surface_get_stride(frame.Surface());
    for (int row = 0; row < frame.Height(); ++row) {
        // The stride is in bytes and can exceed four times the width, so each row is addressed
        // from the byte pointer.
        auto* px = reinterpret_cast<uint32_t*>(data + row * stride);
        for (int k = 0; k < frame.Width(); ++k) {
            // Green sits in bits 8 to 15 of the pixel word. A green of 200 becomes 200 * 43 / 255
            // = 33, while the mask keeps alpha, red and blue as they were. Lowering a channel also
            // keeps it within its alpha, as premultiplied pixels require.
            const uint32_t g = (px[k] >> 8) & 255;
            px[k] = (px[k] & 0xFFFF00FF) | (g * 43 / 255) << 8;
        }
    }
    cairo_surface_mark_dirty(frame.Surface());
    cairo_set_source_surface(c, frame.Surface(), x, y);
    cairo_paint(c);
}

// Rounds to whole pixels, so pictures are not blurred by resampling. In the default rounding mode
// halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
double Nearest(double v) { return std::nearbyint(v); }

TPixels MenuView(TBuilt& built)
{
    TPixels px(800, 600);
    TCairoCanvas canvas(px);
    cairo_t* c = canvas.Cairo();
    const TPixels& backdrop = built.Picture(n::MenuBackground);
    cairo_set_source_surface(c, backdrop.Surface(), 0, 0);
    cairo_paint(c);
    // The clouds 40 s after the menu first showed, each started where the menu starts it.
    const double advance[4] = {120, 30, 60, 45};
    for (size_t k = 0; k < 4; ++k) {
        TQVPath path = built.Path(n::CloudPaths[k]);
        if (path.KeyCount == 0) continue;
        TQVPathState s;
        path.Reset(s);
        // The head start is taken as one large step, in seconds; the 40 s that follow run as 2400
        // steps of 1/60 s.
        path.Update(s, static_cast<float>(advance[k]));
        for (int tick = 0; tick < 40 * 60; ++tick) path.Update(s, 1.0f / 60);
        const TPattern* p = built.Find(n::CloudPatterns, n::CloudPatternNames[k]);
        // The path gives the centre of the cloud, so half the pattern's size is taken off to get
        // its corner.
        if (p) Blit(c, built.Picture(n::CloudImage), p, Nearest(s.X - p->Width / 2.0), Nearest(s.Y - p->Height / 2.0));
    }
    // A bat two seconds into each flight, on the frames the animation shows then.
    for (size_t k = 0; k < n::BatPaths.size(); ++k) {
        TQVPath path = built.Path(n::BatPaths[k]);
        if (path.KeyCount == 0) continue;
        TQVPathState s;
        path.Reset(s);
        // The first bat flies 120 steps, which is 2 s, and each later one 100 steps more: the
        // second stops at 220 steps, about 3.7 s.
        for (int tick = 0; tick < 120 + static_cast<int>(k) * 100; ++tick) path.Update(s, 1.0f / 60);
        // Frames are numbered from 1 and picked three apart, wrapping at BatFrames, so the first
        // bat shows bat01.
        const std::string frame = "bat0" + std::to_string(1 + (k * 3) % n::BatFrames);
        const TPattern* p = built.Find(n::BatPatterns, frame);
        if (p) TintedBlit(c, built.Picture(n::BatImage), p, Nearest(s.X - p->Width / 2.0), Nearest(s.Y - p->Height / 2.0));
    }
    // Runs parallel to MenuPatterns, which may therefore hold no more than these four entries.
    const int places[4][2] = {{280, 10}, {539, 10}, {6, 149}, {247, 580}};
    for (size_t k = 0; k < n::MenuPatterns.size(); ++k)
        Blit(c, built.Picture(n::MenuSheet), built.Find(n::MenuSheet, n::MenuPatterns[k]), places[k][0], places[k][1]);
    // The witch's right edge lies on the right edge of the 800 pixel picture, whatever her width.
    if (const TPattern* witch = built.Find(n::WitchSheet, n::WitchPattern))
        Blit(c, built.Picture(n::WitchSheet), witch, 800 - witch->Width, Nearest(-80 + witch->Height / 2.0));
    {
        // The layout is rendered last, over everything painted so far. The names looked up here
        // must exist in it, as the results are used without a test.
        TGuiView view(built, canvas, qv::DataPath(n::MainMenuLayout));
        TQVComponentEngine& gui = view.Gui;
        gui.FindComponent(n::WelcomeBackWindow)->Visible = true;
        gui.FindAs<TQVLabel>(n::WelcomePlayerLabel)->Caption = "Rosalind";
        const TIntRect r = gui.FindComponent("btnMainMenuPlay")->GetScreenRect();
        // The pointer is placed inside the play button before rendering, so the button is drawn
        // with the mouse over it.
        gui.MouseMove(r.Left + 30, r.Top + 20);
        gui.Render();
    }
    return px;
}

// Every form of a layout, each shown alone as the game shows it, filled as
// its handlers fill it, side by side.
TPixels FormsView(TBuilt& built, const char* layout, const std::vector<const char*>& forms,
                  const std::function<void(TQVComponentEngine&)>& fill)
{
    struct TTile {
        TPixels Picture;
        int X = 0, Y = 0;
    };
    std::vector<TTile> tiles;
    for (const char* name : forms) {
        // A first load of the layout serves only to learn the form's size, because the tile must
        // exist before a canvas can be made on it.
        TQVComponentEngine probe(nullptr);
        probe.LoadFromFile(qv::DataPath(layout));
        const TQVComponent* f = probe.FindComponent(name);
        // The extra 20 pixels are a margin of 10 on each side, matching the Left and Top of 10 set
        // below: a 300 x 200 form gets a 320 x 220 tile.
        TTile tile{TPixels(f->Width + 20, f->Height + 20), 0, 0};
        {
            TCairoCanvas canvas(tile.Picture);
            cairo_set_source_rgb(canvas.Cairo(), 0.06, 0.08, 0.15);
            cairo_paint(canvas.Cairo());
            TGuiView view(built, canvas, qv::DataPath(layout));
            TQVComponentEngine& gui = view.Gui;
            // Only top-level components are switched; what is shown or hidden inside the form
            // stays as the layout has it.
            for (const auto& top : gui.Root->Components) top->Visible = top->Name == name;
            TQVComponent* form = gui.FindComponent(name);
            form->Left = 10;
            form->Top = 10;
            // Each tile has its own freshly loaded copy of the whole layout, so fill runs once per
            // form and can address components of any form, including those hidden here.
            fill(gui);
            gui.Render();
        }
        tiles.push_back(std::move(tile));
    }
    const int width = 1560;
    int x = 0, y = 0, rowH = 0;
    for (TTile& t : tiles) {
        // Tiles fill a row from left to right with gaps of 8. Widths of 700, 700 and 300 start at
        // 0 and 708, and the third, at 1416, would pass 1560 and opens a new row. The test for x >
        // 0 stops a tile wider than the sheet from leaving an empty row before it.
        if (x > 0 && x + t.Picture.Width() > width) x = 0, y += rowH + 8, rowH = 0;
        t.X = x;
        t.Y = y;
        x += t.Picture.Width() + 8;
        rowH = std::max(rowH, t.Picture.Height());
    }
    // The last row has not been added to y yet, hence its height here.
    TPixels px(width, y + rowH);
    TPainter c(px);
    for (const TTile& t : tiles) {
        cairo_set_source_surface(c, t.Picture.Surface(), t.X, t.Y);
        cairo_paint(c);
    }
    return px;
}

// Where the name bar, title and count of a button stand, moved by its title.
std::pair<double, double> Anchor(const n::TMapRoom& room)
{
    const std::pair<const char*, std::pair<double, double>> moved[] = {
        {"Grand Ballrooom", {-60, 40}}, {"Scriptorium", {-50, 50}}, {"Zodiac Temple", {-10, -30}},
        {"Headmasters Office", {-30, 30}}, {"Attic", {-10, 0}},     {"Anatomy Class", {-20, 20}}};
    // Titles are compared by content through string_view, not by pointer. The first match wins:
    // the Attic at X 400 is anchored at 390. A title without a row keeps the room's own position.
    for (const auto& [title, by] : moved)
        if (std::string_view(title) == room.Title) return {room.X + by.first, room.Y + by.second};
    return {static_cast<double>(room.X), static_cast<double>(room.Y)};
}

// The map of a level (0 for every room at once, without bars) with its
// layout, and dashed outlines where the cage, the scroll and the cauldron stand.
TPixels MapView(TBuilt& built, int level)
{
    TPixels px(800, 600);
    TCairoCanvas canvas(px);
    cairo_t* c = canvas.Cairo();
    cairo_set_source_surface(c, built.Picture(n::MapBackground).Surface(), 0, 0);
    cairo_paint(c);
    std::vector<const n::TMapRoom*> rooms;
    if (level == 0) {
        for (const n::TMapRoom& r : n::MapRooms) rooms.push_back(&r);
    } else {
        // Levels count from 1 and the table from 0, so level 7 reads row 6. The order of that row
        // becomes the order of rooms, and so decides which count each one gets below.
        for (int8_t k : n::LevelRooms[static_cast<size_t>(level - 1)])
            if (k != n::NoRoom)
                for (const n::TMapRoom& r : n::MapRooms)
                    if (std::string_view(r.RoomId) == n::RoomIds[static_cast<size_t>(k)]) rooms.push_back(&r);
    }
    const TPixels& sheet = built.Picture(n::MapSheet);
    // All room pictures go down before the first bar, so no picture can cover a neighbour's title
    // or count.
    for (const n::TMapRoom* r : rooms) Blit(c, sheet, built.Find(n::MapPatterns, r->Picture), r->X, r->Y);
    built.Use(&canvas);
    if (level > 0) {
        TGfxNativeFont* font = built.Fonts.Font(n::MapFont);
        // Sample counts run 3, 10, 31, 94, which shows both one and two digits.
        int count = 3;
        for (const n::TMapRoom* r : rooms) {
            const auto [ax, ay] = Anchor(*r);
            Blit(c, sheet, built.Find(n::MapPatterns, n::NameBar), ax - 10, ay + 60, 128 / 255.0, 170, 27);
            Blit(c, sheet, built.Find(n::MapPatterns, n::NumberBar), ax + 50, ay + 10, 128 / 255.0);
            // Without the font the bars are still drawn, only the texts are left out.
            if (!font) continue;
            // Each title starts at full scale and shrinks in small steps until it fits the 170
            // pixels of the name bar.
            font->Scale = 65536;
            while (font->TextWidth(r->Title) > 170) font->Scale -= 50;
            font->Interleave = 0;
            font->Spacing = -1;
            // Measured again once the spacing is set, so that the centring uses the width as
            // drawn. The bar runs from ax - 10 to ax + 160 with its middle at ax + 75; a title 100
            // wide starts at ax + 25.
            const float w = font->TextWidth(r->Title);
            font->TextOut(r->Title, static_cast<float>(Nearest(ax + 75 - w / 2)), static_cast<float>(ay + 63), 0x80FFFFFF, 0x80FFFFFF);
            // A single digit starts 3 pixels further right than a longer number, to sit in the
            // middle of its bar.
            font->TextOut(std::to_string(count), static_cast<float>(count < 10 ? ax + 65 : ax + 62), static_cast<float>(ay + 17),
                          0x80FFFFFF, 0x80FFFFFF);
            // The font belongs to built.Fonts, not to this loop, so a shrunken scale must not be
            // left behind in it.
            font->Scale = 65536;
            count = count * 3 + 1;
        }
    }
    // The temporary view lives to the end of this statement, long enough to render the layout over
    // rooms and bars.
    TGuiView(built, canvas, qv::DataPath(n::MapLayout)).Gui.Render();
    const double hud[3][4] = {{690, 17, 110, 130}, {639, 140, 150, 280}, {544, 352, 256, 248}};
    // Cairo copies the dash lengths, so the temporary array may vanish after the call.
    cairo_set_dash(c, std::array{5.0, 4.0}.data(), 2, 0);
    for (const auto& h : hud) {
        // Each row holds left, top, width and height. The half pixel puts the 1 pixel line on
        // pixel centres, and the size less 1 keeps it inside the box: the first box runs from
        // 690.5 to 799.5 and so fills column 799, the last of the picture.
        cairo_rectangle(c, h[0] + 0.5, h[1] + 0.5, h[2] - 1, h[3] - 1);
        cairo_set_source_rgba(c, 1, 0.4, 0.4, 0.8);
        cairo_set_line_width(c, 1);
        cairo_stroke(c);
    }
    return px;
}

} // namespace

std::vector<std::pair<std::string, TPixels>> RenderMenuViews(const fs::path& gameFolder)
{
    // One object serves all the views, so pictures and pattern lists loaded for one are reused by
    // the next.
    TBuilt built(gameFolder);
    std::vector<std::pair<std::string, TPixels>> out;
    out.emplace_back("the main menu, welcoming a player back", MenuView(built));
    // The first two main menu forms are left out, so the list must hold at least two.
    const std::vector<const char*> menuForms(n::MainMenuForms.begin() + 2, n::MainMenuForms.end());
    out.emplace_back("the main menu's forms, as their handlers fill them",
                     FormsView(built, n::MainMenuLayout, menuForms, [](TQVComponentEngine& gui) {
                         const char* names[] = {"Rosalind", "Merlin", "Tam", "Bob", "Elowen"};
                         const char* times[] = {"1:02:15", "1:10:40", "1:25:03", "2:01:59", "2:45:00"};
                         for (size_t k = 0; k < 5; ++k) {
                             gui.FindAs<TQVLabel>(n::BestTimeNames[k])->Caption = names[k];
                             gui.FindAs<TQVLabel>(n::BestTimeTimes[k])->Caption = times[k];
                         }
                         gui.FindAs<TQVCheckbox>(n::FullScreenBox)->Checked = true;
                         for (const auto& [gauge, cell] : {std::pair{n::MusicVolumeCells, 6}, std::pair{n::SfxVolumeCells, 9}}) {
                             auto* b = gui.FindAs<TQVImageButton>(gauge);
                             // All four states get the same cell, so the gauge looks the same
                             // whether idle, hovered, pressed or disabled.
                             b->PatternNormal = b->PatternHover = b->PatternDown = b->PatternDisabled = cell;
                         }
                         auto* list = gui.FindAs<TQVListBox>(n::PlayerList);
                         list->Items = {"Rosalind", "Merlin", "Tam", ""};
                         // Items count from 0, so this selects Merlin.
                         list->ItemIndex = 1;
                         gui.FindAs<TQVCustomButton>(n::NewPlayerButton)->Enabled = true;
                         gui.FindAs<TQVCustomButton>(n::EraseButton)->Enabled = true;
                         auto* edit = gui.FindAs<TQVEdit>(n::PlayerNameEdit);
                         edit->SetText("Rosal");
                         gui.Focused = edit;
                         gui.FindAs<TQVLabel>(n::NameExistsLabel)->Caption = "Merlin";
                         gui.FindAs<TQVLabel>(n::EraseNameLabel)->Caption = "Tam";
                     }));
    // The lambda is called on the spot; it stacks the two sheets, the room's forms 8 pixels below
    // the map's, on a picture as wide as the wider one.
    out.emplace_back("the map's and the room's forms", [&] {
        std::vector<const char*> forms(n::MapForms.begin(), n::MapForms.end());
        TPixels map = FormsView(built, n::MapLayout, forms, [](TQVComponentEngine&) {});
        forms.assign(n::RoomForms.begin(), n::RoomForms.end());
        TPixels room = FormsView(built, n::RoomLayout, forms, [](TQVComponentEngine&) {});
        TPixels both(std::max(map.Width(), room.Width()), map.Height() + 8 + room.Height());
        TPainter c(both);
        cairo_set_source_surface(c, map.Surface(), 0, 0);
        cairo_paint(c);
        cairo_set_source_surface(c, room.Surface(), 0, map.Height() + 8);
        cairo_paint(c);
        return both;
    }());
    out.emplace_back("the map with every room lit", MapView(built, 0));
    out.emplace_back("the map of level 7, its four rooms at their closest", MapView(built, 7));
    out.emplace_back("the map of level 2", MapView(built, 2));
    return out;
}

} // namespace qvdata
