/*
 * Renders sample pictures of the particle effects, GUI, fonts and intro off screen by running the
 * engine's own loading and drawing code on a canvas that paints with cairo. The texture factory
 * supplies textures held as cairo pixels, and TCairoCanvas turns the engine's quads, lines and
 * pixels into cairo calls on a target picture. Each preview function prepares a picture, drives
 * the engine to a chosen moment and returns the pixels. RenderPreviews calls them in a fixed
 * order, lending one TMedia to those that need images or fonts, and pairs each result with a
 * title.
 */
#include "DataPreview.h"

#include "DataEffects.h"
#include "DataGlyphs.h"
#include "DataPaint.h"

#include "platform/Files.h"
#include "platform/GfxCanvas.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePatternFile.h"
#include "engine/QVPaths.h"
#include "game/shell/ShellNames.h"
#include "engine/MediaSources.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "platform/Random.h"
#include "engine/XParticles.h"

#include <cmath>

namespace qvdata {

// A file that fails with EDataError gives a null texture; other exceptions pass through. The size
// is copied because it is held apart from the pixels.
std::shared_ptr<TGfxTexture> TCairoTextureFactory::LoadTexture(const fs::path& file, uint32_t)
{
    auto t = std::make_shared<TCairoTexture>();
    try {
        t->Pixels = TPixels::LoadPng(file);
    } catch (const EDataError&) {
        return nullptr;
    }
    t->Width = t->Pixels.Width();
    t->Height = t->Pixels.Height();
    return t;
}

std::shared_ptr<TGfxTexture> TCairoTextureFactory::CreateTexture(int32_t width, int32_t height, bool)
{
    auto t = std::make_shared<TCairoTexture>();
    t->Pixels = TPixels(width, height);
    t->Width = width;
    t->Height = height;
    return t;
}

namespace {

constexpr int SceneW = 800, SceneH = 600;

// The top byte is alpha: 0xFFF6D67A gives alpha 1, red 246/255, green 214/255 and blue 122/255.
void SetArgb(cairo_t* c, uint32_t argb)
{
    cairo_set_source_rgba(c, ((argb >> 16) & 255) / 255.0, ((argb >> 8) & 255) / 255.0, (argb & 255) / 255.0,
                          (argb >> 24) / 255.0);
}

} // namespace

// Draws one pattern cell by an affine map fixed by three corners of the quad. The corner opposite
// the origin is never read, so the quad comes out as a parallelogram.
void TCairoCanvas::TexQuad(const TGfxImage& image, int32_t pattern, const TIntRect* src, bool mirror, bool flip,
                           const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx)
{
    int32_t t = 0;
    TIntRect r;
    if (!image.PatternRect(pattern, t, r)) return;
    // The source rectangle is relative to the cell: a cell at left 64 with src from 8 to 24 reads
    // texture columns 72 to 88.
    if (src) r = {r.Left + src->Left, r.Top + src->Top, r.Left + src->Right, r.Top + src->Bottom};
    // The cast gives null for an empty slot or another texture class, and the quad is then
    // skipped.
    const auto* tex = dynamic_cast<const TCairoTexture*>(image.Textures[static_cast<size_t>(t)].get());
    const int sw = r.Right - r.Left, sh = r.Bottom - r.Top;
    if (!tex || sw <= 0 || sh <= 0) return;
    // The points run round the quad, so u and v pick 0, 1, 2, 3 for (0,0), (1,0), (1,1), (0,1).
    // Mirroring swaps which corners are read and leaves the source alone.
    auto corner = [&](int u, int v) {
        if (mirror) u = 1 - u;
        if (flip) v = 1 - v;
        static const int index[2][2] = {{0, 3}, {1, 2}};
        return points[static_cast<size_t>(index[u][v])];
    };
    const TPointF o = corner(0, 0), a = corner(1, 0), b = corner(0, 1);
    cairo_matrix_t m;
    // Maps source pixels to the canvas: a cell 32 wide whose top edge runs from x 100 to 164 gets
    // a scale of 2 and an origin at 100.
    cairo_matrix_init(&m, (a.X - o.X) / sw, (a.Y - o.Y) / sw, (b.X - o.X) / sh, (b.Y - o.Y) / sh, o.X, o.Y);
    // The test must come before cairo_transform, since a matrix without an inverse puts the cairo
    // context in an error state and later drawing on it is ignored.
    if (std::abs(m.xx * m.yy - m.xy * m.yx) < 1e-9) return; // a zero-sized quad shows nothing
    // The corners' mean colour stands for all four.
    double ch[4] = {0, 0, 0, 0};
    // Channels come out as alpha, red, green, blue, each 0 to 1. Two corners with alpha 255 and
    // two with 0 give 0.5.
    for (uint32_t col : colors)
        for (int k = 0; k < 4; ++k) ch[k] += ((col >> (24 - 8 * k)) & 255) / 255.0 / 4;
    const bool modulated = (drawFx & fxModulate) != 0;
    cairo_t* c = Painter;
    cairo_save(c);
    cairo_set_operator(c, (drawFx & 0x10F) == fxAdd ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
    cairo_transform(c, &m);
    // The source surface may be a whole sheet, so without this clip the neighbouring cells would
    // be painted too.
    cairo_rectangle(c, 0, 0, sw, sh);
    cairo_clip(c);
    // Alpha is left out of the test because painting applies it. A tinted copy is needed only when
    // a colour channel is below full; the copy starts at its own corner, while the whole sheet
    // must be shifted by the cell's position.
    if (modulated && (ch[1] < 1 || ch[2] < 1 || ch[3] < 1)) {
        cairo_set_source_surface(c, Tinted(*tex, r, ch[1], ch[2], ch[3]).Surface(), 0, 0);
        cairo_paint_with_alpha(c, ch[0]);
    } else {
        cairo_set_source_surface(c, tex->Pixels.Surface(), -r.Left, -r.Top);
        cairo_paint_with_alpha(c, modulated ? ch[0] : 1);
    }
    cairo_restore(c);
}

// The fill is flat, in the first corner's colour, and the effect flags are ignored.
void TCairoCanvas::FillQuad(const TPointQuad& points, const TColorQuad& colors, uint32_t)
{
    cairo_t* c = Painter;
    cairo_move_to(c, points[0].X, points[0].Y);
    for (size_t i = 1; i < 4; ++i) cairo_line_to(c, points[i].X, points[i].Y);
    cairo_close_path(c);
    SetArgb(c, colors[0]);
    cairo_fill(c);
}

void TCairoCanvas::Line(TPointF from, TPointF to, uint32_t color)
{
    cairo_t* c = Painter;
    cairo_move_to(c, from.X, from.Y);
    cairo_line_to(c, to.X, to.Y);
    SetArgb(c, color);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
}

void TCairoCanvas::PutPixel(TPointF at, uint32_t color)
{
    cairo_t* c = Painter;
    // A unit square at whole coordinates covers exactly one pixel; fractional ones spread over its
    // neighbours.
    cairo_rectangle(c, at.X, at.Y, 1, 1);
    SetArgb(c, color);
    cairo_fill(c);
}

// Returns a cached copy of the rectangle with its colours multiplied. The texture is known by its
// address, so an entry is right only while that texture lives and its pixels stay unchanged.
const TPixels& TCairoCanvas::Tinted(const TCairoTexture& tex, const TIntRect& r, double red, double green, double blue)
{
    // Channels are cut to whole steps, so reds of 0.5 and 0.499 both become 127 and share one
    // copy, made with the factor that came first.
    const auto key = std::make_tuple(&tex, r.Left, r.Top, r.Right, r.Bottom, static_cast<int>(red * 255),
                                     static_cast<int>(green * 255), static_cast<int>(blue * 255));
    auto it = Cache.find(key);
    if (it != Cache.end()) return it->second;
    TPixels px(r.Right - r.Left, r.Bottom - r.Top);
    {
        TPainter p(px);
        cairo_set_source_surface(p, tex.Pixels.Surface(), -r.Left, -r.Top);
        cairo_paint(p);
    }
    // Cairo needs a flush before its bytes are touched directly and a dirty mark afterwards, or
    // drawing could be lost or stale data used.
    cairo_surface_flush(px.Surface());
    unsigned char* data = cairo_image_surface_get_data(px.Surface());
    const int stride = cairo_image_surface_get_stride(px.Surface());
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x) {
            // Rows are stepped by stride, which may exceed four bytes per pixel. Alpha stays as it
            // is; the colours are premultiplied, and factors up to 1 keep them within it.
            unsigned char* p = data + y * stride + 4 * x; // B, G, R, A in memory on this machine
            p[0] = static_cast<unsigned char>(p[0] * blue);
            p[1] = static_cast<unsigned char>(p[1] * green);
            p[2] = static_cast<unsigned char>(p[2] * red);
        }
    cairo_surface_mark_dirty(px.Surface());
    return Cache.emplace(key, std::move(px)).first->second;
}

namespace {

void Backdrop(const TPixels& px, double r, double g, double b)
{
    TPainter c(px);
    // Fades from the given colour at the top to half its strength at the bottom.
    LinearGradient(c, 0, 0, 0, px.Height(), {{0, TColour{r, g, b, 1}}, {1, TColour{r * 0.5, g * 0.5, b * 0.5, 1}}});
    cairo_paint(c);
}

// Effects that follow a moving object are dragged round a small circle, as
// their users call StartAt every tick.
TPixels PreviewEffect(TMedia& media, const fs::path& file, TPointF at, int ticks, bool moving)
{
    TPixels px(260, 220);
    Backdrop(px, 0.12, 0.14, 0.24);
    TCairoCanvas canvas(px);
    TXParticleDevice device{&canvas, &media.Images, {px.Width(), px.Height()}};
    // The fixed seed, set anew for each effect, keeps a picture independent of the others drawn
    // before it.
    qv::TRandom random(7);
    TXParticleSystem system(5000, random, &device);
    system.LoadFromFile(file);
    system.StartAt(at);
    for (int i = 0; i < ticks; ++i) {
        if (moving) {
            // The angle grows by 4 radians a second, so 90 ticks end at about 5.9, just short of a
            // full turn. The path is 70 wide and 50 high from its centre.
            const float a = static_cast<float>(i) / 60 * 4;
            system.StartAt({at.X + 70 * std::cos(a), at.Y + 50 * std::sin(a)});
        }
        system.Update(1.0f / 60);
    }
    // Drawn once after the loop, so the picture shows only the state after the last tick.
    system.Render(0, 0);
    return px;
}

// The sample layout, loaded and drawn by the GUI toolkit itself: the box
// ticked, the name edit focused and the mouse resting on OK.
TPixels PreviewForm(TMedia& media, const fs::path& gameFolder)
{
    TPixels px(600, 370);
    Backdrop(px, 0.2, 0.16, 0.12);
    TCairoCanvas canvas(px);
    {
        // The view ends with this block, before the picture is handed back.
        TGuiView view(media, canvas, gameFolder / "Gui" / "skinsample.qvgui");
        TQVComponentEngine& gui = view.Gui;
        TQVComponent* form = gui.FindComponent("formSkinSample");
        form->Visible = true;
        // The form is placed before any screen rectangle is asked for, as the clicks below are
        // aimed by those rectangles.
        form->Left = 40;
        form->Top = 20;
        auto click = [&](const char* name) {
            const TIntRect r = gui.FindComponent(name)->GetScreenRect();
            // Press and release fall on the same point, just inside the control's top left corner.
            gui.MouseDown(r.Left + 4, r.Top + 4, 0);
            gui.MouseUp(r.Left + 4, r.Top + 4, 0);
        };
        click("chkSkinSample");
        click("edtSkinSample");
        const TIntRect ok = gui.FindComponent("btnSkinOK")->GetScreenRect();
        // The move comes after both clicks so that the pointer is left on the button when the form
        // is drawn.
        gui.MouseMove(ok.Left + 20, ok.Top + 20);
        gui.Render();
    }
    return px;
}

// The main menu over the splash picture, as the player meets it: welcomed
// back by name, the mouse resting on Play.
TPixels PreviewMainMenu(TMedia& media, const fs::path& gameFolder)
{
    TPixels px(SceneW, SceneH);
    {
        TPainter c(px);
        cairo_set_source_surface(c, TPixels::LoadPng(gameFolder / "images" / "psplash.png").Surface(), 0, 0);
        cairo_paint(c);
    }
    TCairoCanvas canvas(px);
    {
        TGuiView view(media, canvas, qv::DataPath(qv::names::MainMenuLayout));
        TQVComponentEngine& gui = view.Gui;
        // Each lookup here may fail, in which case that touch is left out and the menu is still
        // drawn.
        if (TQVComponent* welcome = gui.FindComponent("WelcomeBackWindow")) welcome->Visible = true;
        if (auto* name = gui.FindAs<TQVLabel>("lblActivePlayer")) name->Caption = "Welcome back, Merlin!";
        if (TQVComponent* play = gui.FindComponent("btnMainMenuPlay")) {
            const TIntRect r = play->GetScreenRect();
            gui.MouseMove(r.Left + 30, r.Top + 20);
        }
        gui.Render();
    }
    return px;
}

TPixels PreviewFonts(TMedia& media)
{
    TPixels px(620, 150);
    Backdrop(px, 0.1, 0.12, 0.22);
    TCairoCanvas canvas(px);
    // The fonts draw through the media's current canvas. It is local to this function while the
    // media lives on, hence the reset to null before returning.
    media.Use(&canvas);
    float y = 10;
    for (const char* name : {"Memory12", "Memory13", "Memory16", "Memory20"}) {
        if (TGfxNativeFont* f = media.Fonts.Font(name)) {
            f->Interleave = 0;
            f->Spacing = -1;
            // The escapes are single bytes in Windows code page 1252, not UTF-8. A hex escape
            // swallows any hex digits after it, so a letter from a to f must not follow one
            // directly.
            f->TextOut(std::string(name) + ": Caf\xE9 des Sorci\xE8res \x96 \xC6sop's Fables, 1234!", 10, y, 0xFFF6D67A,
                       0xFFF6D67A);
            // Only fonts that were found take up a line, so a missing one leaves no gap.
            y += f->TextHeight("O") + 8;
        }
    }
    media.Use(nullptr);
    return px;
}

// The cells of a built sheet, cut out through its pattern list.
std::vector<TPixels> SheetCells(const fs::path& gameFolder, const std::string& sheet)
{
    std::vector<TPixels> cells;
    const auto lines = qv::ReadLines(gameFolder / "data" / "patterns" / (sheet + ".txt"));
    // Without a pattern list the result is empty and the picture is not read at all.
    if (!lines) return cells;
    std::vector<TPattern> patterns;
    int32_t count = 0;
    qv::ReadPatternList(*lines, patterns, count);
    const TPixels whole = TPixels::LoadPng(gameFolder / "images" / (sheet + ".png"));
    for (const TPattern& p : patterns) {
        TPixels cell(p.Width, p.Height);
        TPainter c(cell);
        // Shifting the sheet back by the cell's position puts the cell's corner at 0,0, and the
        // small target cuts off the rest.
        cairo_set_source_surface(c, whole.Surface(), -p.Left, -p.Top);
        cairo_paint(c);
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The intro's logo frames in the order the game shows them, at half size over
// black, each with how long it stands.
TPixels PreviewLogoFrames(const fs::path& gameFolder)
{
    std::vector<TPixels> frames = SheetCells(gameFolder, qv::names::Logo1);
    for (TPixels& p : SheetCells(gameFolder, qv::names::Logo2)) frames.push_back(std::move(p));
    // Returns a tiny picture when neither sheet has cells, since the sizes below come from the
    // first frame.
    if (frames.empty()) return TPixels(1, 1);
    // A first frame of 200 by 100 gives columns 106 wide and 72 high: the picture ends at row 53
    // and the label starts at 55. Other frames are given the same room.
    const int cw = frames[0].Width() / 2 + 6, ch = frames[0].Height() / 2 + 22;
    TPixels px(cw * static_cast<int>(frames.size()), ch);
    TPainter c(px);
    cairo_set_source_rgb(c, 0, 0, 0);
    cairo_paint(c);
    const TFace face(TextFontFolder() / "DejaVuSans.ttf");
    for (size_t i = 0; i < frames.size(); ++i) {
        const int x = static_cast<int>(i) * cw + 3;
        // Save and restore keep the half scale away from the label and the next frame.
        cairo_save(c);
        cairo_translate(c, x, 3);
        cairo_scale(c, 0.5, 0.5);
        cairo_set_source_surface(c, frames[i].Surface(), 0, 0);
        cairo_paint(c);
        cairo_restore(c);
        // The split goes by the constant, not by the cells read. Were it 8, frame 7 would be
        // "logo1 7: 2 s" and frame 8 "logo2 0: 1/15 s".
        const bool first = i < static_cast<size_t>(qv::names::Logo1Cells);
        const int k = first ? static_cast<int>(i) : static_cast<int>(i) - qv::names::Logo1Cells;
        const std::string label = std::string(first ? "logo1 " : "logo2 ") + std::to_string(k) +
                                  (first && k == qv::names::Logo1Cells - 1 ? ": 2 s" : ": 1/15 s");
        const TPixels text = RenderLabel(face, 11, label, {0.8, 0.8, 0.8, 1});
        cairo_set_source_surface(c, text.Surface(), x, ch - 17);
        cairo_paint(c);
    }
    return px;
}

// The intro's screen: the finished logo where the game draws it, every path
// dotted at 1/15 s steps (so the spacing shows the speed) from a ring at its
// start to a cross at its end, and each trail of sparks as it looks when its
// path ends (the way out: half way).
TPixels PreviewIntro(TMedia& media, const fs::path& gameFolder)
{
    TPixels px(SceneW, SceneH);
    TPainter painter(px);
    cairo_t* c = painter;
    cairo_set_source_rgb(c, 0, 0, 0);
    cairo_paint(c);
    const std::vector<TPixels> logo = SheetCells(gameFolder, qv::names::Logo1);
    if (!logo.empty()) {
        // The last cell of the first sheet is the finished logo.
        cairo_set_source_surface(c, logo.back().Surface(), 267, 158);
        cairo_paint(c);
    }
    TCairoCanvas canvas(px);
    TXParticleDevice device{&canvas, &media.Images, {px.Width(), px.Height()}};
    qv::TRandom random(7);
    // Rows are picked by path index, so there must be at least as many rows as intro paths.
    const double colours[][3] = {{1, 0.9, 0.4}, {1, 0.5, 0.3}, {0.5, 0.8, 1}, {0.6, 1, 0.6},
                                 {1, 0.6, 1},   {0.6, 0.7, 1}, {1, 1, 1},     {0.4, 1, 0.9}};
    for (size_t i = 0; i < qv::names::IntroPaths.size(); ++i) {
        TQVPath path;
        try {
            path.LoadFromFile(qv::DataPath(qv::names::IntroPaths[i]));
        } catch (const std::exception&) {
            // A path that cannot be loaded is passed over; the others keep their colours, which go
            // by index.
            continue;
        }
        // The last key's time is the path's length. The path at index 1 is the way out, so a last
        // key at 3 s stops it at 1.5 s.
        const float end = path.GetKey(path.KeyCount - 1).Time * (i == 1 ? 0.5f : 1.0f);
        TXParticleSystem system(5000, random, &device);
        system.LoadFromFile(qv::DataPath(qv::names::IntroSparks));
        TQVPathState state;
        path.Reset(state);
        int tick = 0;
        // Ticks are 1/60 s, so a dot on every fourth gives the 1/15 s spacing. The loop also ends
        // early if the path goes inactive.
        for (float t = 0; state.Active && t < end; t += 1.0f / 60, ++tick) {
            system.StartAt({state.X, state.Y});
            system.Update(1.0f / 60);
            if (tick % 4 == 0) {
                cairo_arc(c, state.X, state.Y, 1.6, 0, 2 * 3.14159265);
                cairo_set_source_rgba(c, colours[i][0], colours[i][1], colours[i][2], 0.8);
                cairo_fill(c);
            }
            // The path advances last, so the first spark and dot fall on its starting point.
            path.Update(state, 1.0f / 60);
        }
        // The sparks are drawn over this path's dots, and the ring and cross then go on top of
        // both.
        system.Render(0, 0);
        const TQVPathKey first = path.GetKey(0), last = path.GetKey(path.KeyCount - 1);
        cairo_set_source_rgba(c, colours[i][0], colours[i][1], colours[i][2], 1);
        cairo_set_line_width(c, 1.5);
        cairo_arc(c, first.X, first.Y, 5, 0, 2 * 3.14159265);
        cairo_stroke(c);
        cairo_move_to(c, last.X - 5, last.Y - 5);
        cairo_line_to(c, last.X + 5, last.Y + 5);
        cairo_move_to(c, last.X + 5, last.Y - 5);
        cairo_line_to(c, last.X - 5, last.Y + 5);
        cairo_stroke(c);
    }
    return px;
}

} // namespace

std::vector<std::pair<std::string, TPixels>> RenderPreviews(const fs::path& gameFolder)
{
    std::vector<std::pair<std::string, TPixels>> out;
    // Shared by the previews below and declared first, so it outlives each canvas they make.
    TMedia media(gameFolder);
    struct TPlace {
        const char* Name;
        TPointF At;
        int Ticks;
        bool Moving;
    };
    // Positions are in the 260 by 220 effect picture. Ticks are sixtieths of a second and choose
    // the moment shown: 24 is 0.4 s in, 240 is 4 s.
    const TPlace places[] = {{"Fire", {130, 190}, 60, false},         {"FireLevels", {130, 170}, 60, false},
                             {"FireMatch", {130, 160}, 60, false},    {"CalderonSmoke", {130, 200}, 240, false},
                             {"Water", {40, 40}, 50, false},          {"OpenDialog", {130, 110}, 24, false},
                             {"fairie-spark", {130, 110}, 90, true}, {"intro", {130, 110}, 90, true}};
    for (const TPlace& p : places)
        out.emplace_back(std::string("Particles/") + p.Name + ".xml",
                         PreviewEffect(media, gameFolder / "Particles" / (std::string(p.Name) + ".xml"), p.At, p.Ticks, p.Moving));
    out.emplace_back("a form from the skin", PreviewForm(media, gameFolder));
    out.emplace_back("the four fonts", PreviewFonts(media));
    out.emplace_back("the main menu over the splash", PreviewMainMenu(media, gameFolder));
    out.emplace_back("the intro's logo frames", PreviewLogoFrames(gameFolder));
    out.emplace_back("the intro: logo, paths and their trails", PreviewIntro(media, gameFolder));
    return out;
}

} // namespace qvdata
