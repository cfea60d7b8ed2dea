// The story, exam and calendar screens as the game lays them out, put
// together from the built folder: its pictures, pattern lists, paths, layout,
// scenes and fonts, with the game's own texts and word wrap, for the contact
// sheet.
#include "DataStory.h"
#include "DataStoryArt.h"

#include "DataPaint.h"

#include "engine/GfxSpritePatternFile.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "engine/QVPaths.h"
#include "game/screens/DialogFile.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogsText.h"
#include "game/screens/uCarta.h"
#include "game/screens/uExamScreen.h"
#include "game/shell/GameText.h"
#include "game/shell/ShellNames.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "platform/Strings.h"

#include <cmath>
#include <map>

namespace qvdata {

namespace {

namespace n = qv::names;

// The built folder: pictures and pattern lists by name, fonts through the
// game's media readers.
class TBuilt {
public:
    // Initialisers run in the order the members are declared: Folder, then At, then Media. So the
    // program folder is already the built one while Media is constructed, and Media is destroyed
    // before At puts the old folder back.
    explicit TBuilt(const fs::path& folder) : Folder(folder), At(folder), Media(n::MediaFile) {}

    // Loads a picture on first use and keeps it under its lower-cased uid. One without a
    // description or texture becomes a 1 x 1 picture, kept as well, so a gap shows on the contact
    // sheet rather than stopping it. The reference stays good while TBuilt lives, since adding to
    // a std::map moves no entry; Scene relies on that when it holds the faces while fetching the
    // balloon.
    const TPixels& Picture(const std::string& uid)
    {
        auto it = Pictures.find(qv::LowerCase(uid));
        if (it != Pictures.end()) return it->second;
        const TImageDesc* d = Media.ImageDescs.FindImageDesc(uid, "");
        const auto spec = d ? qv::ImageSpecFromDesc(*d) : std::nullopt;
        TPixels px = spec && !spec->Textures.empty() ? TPixels::LoadPng(spec->Textures[0]) : TPixels(1, 1);
        return Pictures.emplace(qv::LowerCase(uid), std::move(px)).first->second;
    }
    const std::vector<TPattern>& Patterns(const std::string& list)
    {
        auto it = Lists.find(qv::LowerCase(list));
        if (it != Lists.end()) return it->second;
        std::vector<TPattern> p;
        int32_t count = 0;
        const auto file = qv::ResolvePath(Folder, qv::PatternListName(list));
        // A list that cannot be found or read stays empty and is kept that way, so callers check
        // an index against its size, or a pointer from Find, before drawing.
        if (const auto lines = file ? qv::ReadLines(*file) : std::nullopt) qv::ReadPatternList(*lines, p, count);
        return Lists.emplace(qv::LowerCase(list), std::move(p)).first->second;
    }
    // The list's name is matched without regard to case, the pattern's exactly. The result points
    // into the kept list, which is not changed once stored, so it lasts as long as this object.
    const TPattern* Find(const std::string& list, const std::string& name)
    {
        for (const TPattern& p : Patterns(list))
            if (p.Name == name) return &p;
        return nullptr;
    }
    TGfxNativeFont* Font(const std::string& name) { return Media.Fonts.Font(name); }
    TQVPath Path(const char* relative) const
    {
        TQVPath p;
        // Without the file the path is returned as constructed, which is why callers go by
        // KeyCount before they read Keys.
        if (const auto file = qv::ResolvePath(Folder, relative)) p.LoadFromFile(*file);
        return p;
    }

    const fs::path Folder;

private:
    TProgramFolderAt At;
    qv::TDescribedMedia Media;
    std::map<std::string, TPixels> Pictures;
    std::map<std::string, std::vector<TPattern>> Lists;
};

// One pattern of a sheet with its top-left at (X, Y), mirrored, scaled to W x H when given.
void Blit(cairo_t* c, const TPixels& sheet, const TPattern& p, double x, double y, bool mirror = false, double w = 0,
          double h = 0)
{
    if (w <= 0) w = p.Width;
    if (h <= 0) h = p.Height;
    cairo_save(c);
    cairo_translate(c, x, y);
    // The clip is set in screen pixels, before mirroring and scaling, because the whole sheet is
    // painted below and the neighbouring cells would show without it.
    cairo_rectangle(c, 0, 0, w, h);
    cairo_clip(c);
    if (mirror) {
        // Moving right by w and then flipping keeps the picture in its own box: with w = 80,
        // column 0 lands at 80 and column 80 at 0.
        cairo_translate(c, w, 0);
        cairo_scale(c, -1, 1);
    }
    cairo_scale(c, w / p.Width, h / p.Height);
    // The offsets are in sheet pixels, as the scale is already in force; they bring the cell's
    // top-left corner to the origin.
    cairo_set_source_surface(c, sheet.Surface(), -p.Left, -p.Top);
    cairo_paint(c);
    cairo_restore(c);
}

void Whole(cairo_t* c, const TPixels& picture, double x, double y, bool mirror = false)
{
    // A pattern as large as the picture lets Blit do the work, so a mirrored picture turns about
    // its own middle and keeps its top-left at (x, y).
    Blit(c, picture, TPattern{0, "", 0, 0, picture.Width(), picture.Height()}, x, y, mirror);
}

// Text through the game's font: its own advances and glyph cells, one colour.
void Text(cairo_t* c, TBuilt& built, const std::string& fontName, const std::string& text, double x, double y,
          const TColour& colour, int spacing = -1)
{
    TGfxNativeFont* font = built.Font(fontName);
    if (!font || !font->Glyphs) return;
    // The font object is shared by all callers and keeps its spacing, so Text and Width both set
    // it on every call. Text that was measured must be drawn at the same spacing, or wrapping and
    // alignment no longer match.
    font->Spacing = spacing;
    const TPixels& sheet = built.Picture(font->Glyphs->Name);
    font->Layout(text, static_cast<float>(x), static_cast<float>(y), [&](int32_t g, float gx, float gy, float, float) {
        int32_t t = 0;
        TIntRect r;
        // Leaves only this glyph out; the layout goes on with the next.
        if (!font->Glyphs->PatternRect(g, t, r)) return;
        cairo_save(c);
        cairo_rectangle(c, gx, gy, r.Right - r.Left, r.Bottom - r.Top);
        cairo_clip(c);
        SetColour(c, colour);
        // The sheet's alpha serves as a stencil for the colour. With gx = 100 and r.Left = 30 the
        // sheet starts at 70, so the glyph's cell falls on 100, and the clip hides the rest of the
        // sheet.
        cairo_mask_surface(c, sheet.Surface(), gx - r.Left, gy - r.Top);
        cairo_restore(c);
    });
}

float Width(TBuilt& built, const std::string& fontName, const std::string& text, int spacing = -1)
{
    TGfxNativeFont* font = built.Font(fontName);
    if (!font) return 0;
    font->Spacing = spacing;
    return font->TextWidth(text);
}

const TColour White{1, 1, 1, 1}, Black{0, 0, 0, 1};

// A scene's faces and balloons as they stand once every item has popped in,
// with the player's name put in as the game does.
void Scene(cairo_t* c, TBuilt& built, const TDialogFile& scene, size_t balloon, const std::string& player)
{
    const TPixels& faces = built.Picture(n::FacesSheet);
    const std::vector<TPattern>& list = built.Patterns(n::FacesSheet);
    // A scene with too few balloons throws std::out_of_range here instead of drawing a wrong one.
    const TDialogs& b = scene.Balloons.at(balloon);
    // Half a second after the balloon opens. For one opening at 3.0 the moment is 3.5: a face that
    // opens at 3.2 is shown, one that closes at 3.5 is not.
    const float at = b.OpenTime + 0.5f;
    for (const TDialogFace& f : scene.Faces)
        if (f.OpenTime <= at && at < f.CloseTime && f.FaceIndex >= 0 && f.FaceIndex < static_cast<int32_t>(list.size()))
            Blit(c, faces, list[static_cast<size_t>(f.FaceIndex)], f.X, f.Y, f.Facing == 0);
    const bool mirrored = b.Facing == 0;
    Whole(c, built.Picture(n::BalloonImage), b.X, b.Y, mirrored);
    // The name goes in before wrapping, since its width decides where the lines break. Measuring
    // uses the default spacing, the same as the drawing below.
    const qv::TBalloonLines lines = qv::WrapBalloonText(qv::PutPlayerName(b.Text, player), [&](std::string_view s) {
        return Width(built, n::StoryFont, std::string(s));
    });
    // Lines are counted from 1, as BalloonLineAt expects; their tops fall 2, 25, 48, 71 and 94
    // pixels below the balloon's.
    for (int i = 1; i <= 5; ++i) {
        const auto [x, y] = BalloonLineAt(mirrored, i);
        Text(c, built, n::StoryFont, lines.Lines[static_cast<size_t>(i)], std::round(b.X + x), std::round(b.Y + y), White);
    }
    // The prompt moves with the lines: 131 pixels from the balloon's left, or 160 when mirrored.
    const auto [x, y] = BalloonPromptAt(mirrored);
    Text(c, built, n::StoryFont, LoadResString(65281), std::round(b.X + x), std::round(b.Y + y), White);
}

TPixels StoryView(TBuilt& built, const char* dialog, size_t balloon, const char* background)
{
    TPixels px(800, 600);
    TPainter c(px);
    Whole(c, built.Picture(background), 0, 0);
    // If the scene's file is not found, the view is the background alone.
    if (const auto file = qv::ResolvePath(built.Folder, std::string(n::DialogFolder) + dialog))
        Scene(c, built, qv::LoadDialogFile(*file), balloon, "Rosalind");
    return px;
}

// The exam screen before level 8: year 2 shown, its first letter done and,
// when asked, out and resting.
TPixels ExamView(TBuilt& built, bool letterOut)
{
    TPixels px(800, 600);
    TPainter c(px);
    Whole(c, built.Picture(n::ExamBackground), 0, 0);
    // The layout's controls, drawn by their cells as the toolkit does.
    TQVComponentEngine gui(nullptr);
    if (const auto file = qv::ResolvePath(built.Folder, n::ExamLayout)) gui.LoadFromFile(*file);
    // A year has six letters, so level 8 is the second of year 2: 6 + 2.
    const int year = 2, levelInYear = 2;
    std::vector<const TQVComponent*> stack{gui.Root.get()};
    while (!stack.empty()) {
        const TQVComponent* k = stack.back();
        stack.pop_back();
        // A hidden component is skipped with everything inside it, as its children are never
        // pushed. The root and the exam form are walked even when not visible.
        if (k->Name != n::ExamForm && !k->Visible && k != gui.Root.get()) continue;
        const int x = k->GetScreenLeft(), y = k->GetScreenTop();
        if (const auto* b = dynamic_cast<const TQVImageButton*>(k)) {
            // The year's button shows the cell for the year in place of its normal one.
            const int32_t cell = b->Name == n::ExamYear ? n::ExamYearCellBase + year : b->PatternNormal;
            const auto& list = built.Patterns(b->Image);
            if (cell >= 0 && cell < static_cast<int32_t>(list.size()))
                Blit(c, built.Picture(b->Image), list[static_cast<size_t>(cell)], x, y, false, b->Width, b->Height);
        } else if (const auto* l = dynamic_cast<const TQVLabel*>(k)) {
            const std::string caption = l->Name == n::ExamText ? qv::ExamCaption(year, levelInYear) : l->Caption;
            const float w = Width(built, l->Font, caption);
            // The offset is taken from the label's left: a text 80 wide centred in a label of 200
            // starts at 60, and one 240 wide starts at -20, outside the label.
            const double tx = l->Alignment == taCenter ? x + std::round(l->Width / 2.0 - w / 2.0)
                              : l->Alignment == taRightJustify ? x + std::round(l->Width - w) : x;
            Text(c, built, l->Font, caption, tx, y, TColour{l->Color.Red, l->Color.Green, l->Color.Blue, 1});
        }
        if (const auto* box = dynamic_cast<const TQVContainer*>(k))
            for (auto it = box->Components.rbegin(); it != box->Components.rend(); ++it) stack.push_back(it->get());
    }
    // The envelopes: the letter of level 7 done, the rest sealed.
    const TPixels& sheet = built.Picture(n::ExamSheet);
    const TPattern* envelope = built.Find(n::ExamSheet, n::EnvelopeFirstFrame);
    const TPattern* seal = built.Find(n::ExamSheet, n::Seal);
    const int places[6][2] = {{265, 10}, {345, 10}, {425, 10}, {265, 130}, {345, 130}, {425, 130}};
    for (int k = 0; k < 6 && envelope && seal; ++k) {
        Blit(c, sheet, *envelope, places[k][0], places[k][1]);
        // Places count from 0 and levels from 1: place 0 gives 1 >= 2 and stays open, places 1 to
        // 5 get a seal.
        if (k + 1 >= levelInYear) Blit(c, sheet, *seal, places[k][0] + 17, places[k][1] + 85);
    }
    const TPattern* paper = built.Find(n::ExamSheet, n::Paper);
    const TQVPath in = built.Path(n::LetterZoomIn[0]);
    if (letterOut && paper && in.KeyCount > 0) {
        // The letter rests where its zoom-in path ends, and the paper is centred on that last key.
        // The texts and the grade are placed from the paper's corner, so they follow it.
        const TQVPathKey& rest = in.Keys[static_cast<size_t>(in.KeyCount - 1)];
        const double x = std::round(rest.X - paper->Width / 2.0), y = std::round(rest.Y - paper->Height / 2.0);
        Blit(c, sheet, *paper, x, y);
        Text(c, built, n::StoryFont, std::to_string(year), x + 80, y + 77, Black);
        Text(c, built, n::StoryFont, MonthPairName(1), x + 97, y + 98, Black);
        Text(c, built, n::StoryFont, LoadResString(65287), x + 90, y + 140, Black);
        Text(c, built, n::StoryFont, qv::FormatMinSec(465), x + 115, y + 160, Black);
        if (const TPattern* grade = built.Find(n::ExamSheet, qv::GradeImage(455))) Blit(c, sheet, *grade, x + 55, y + 195);
    }
    return px;
}

// The calendar of level 8: every dot, and the hat on its way from point 11 to 12.
TPixels CalendarView(TBuilt& built)
{
    TPixels px(800, 600);
    TPainter c(px);
    Whole(c, built.Picture(n::CalendarBackground), 0, 0);
    const TPixels& sheet = built.Picture(n::CalendarImage);
    const TPattern* big = built.Find(n::CalendarPatterns, n::GoldBig);
    const TPattern* small = built.Find(n::CalendarPatterns, n::GoldSmall);
    const TPattern* hat = built.Find(n::CalendarPatterns, n::Hat);
    const TQVPath gold = built.Path(n::GoldPath), walk = built.Path(n::HatPath);
    // Without one of the three patterns only the background is returned.
    if (!big || !small || !hat) return px;
    for (int32_t i = 0; i < gold.KeyCount; ++i) {
        // Big and small dots alternate, but each run of eleven both starts and ends on a big one,
        // so the parity flips at 11, 22 and 33 and two big dots meet at 10 and 11, 21 and 22, 32
        // and 33.
        const bool isBig = (i <= 10 && i % 2 == 0) || (i >= 11 && i <= 21 && i % 2 == 1) ||
                           (i >= 22 && i <= 32 && i % 2 == 0) || (i >= 33 && i % 2 == 1);
        const TQVPathKey& k = gold.Keys[static_cast<size_t>(i)];
        // Keys mark the dots' middles: for a key at (100, 50) a big dot is drawn from (93, 43), a
        // small one from (96, 46).
        Blit(c, sheet, isBig ? *big : *small, std::round(k.X - (isBig ? 7 : 4)), std::round(k.Y - (isBig ? 7 : 4)));
    }
    if (walk.KeyCount > 12) {
        // Indexes 10 and 11 are points 11 and 12 counted from one; the hat is put halfway between
        // them.
        const TQVPathKey &a = walk.Keys[10], &b = walk.Keys[11];
        const double x = (a.X + b.X) / 2, y = (a.Y + b.Y) / 2;
        // The hat stands on the path: its bottom middle, not its centre, is at the point.
        Blit(c, sheet, *hat, std::round(x - hat->Width / 2.0), std::round(y - hat->Height));
    }
    const std::string prompt = LoadResString(65281);
    const float w = Width(built, n::StoryFont, prompt);
    TGfxNativeFont* font = built.Font(n::StoryFont);
    const float h = font ? font->TextHeight(prompt) : 0;
    // Measured first so that the prompt ends flush with the screen's bottom-right corner.
    Text(c, built, n::StoryFont, prompt, 800 - w, 600 - h, White);
    return px;
}

} // namespace

// All views share one TBuilt, so each picture and list is loaded once. The program folder is
// switched for the whole process until this returns.
std::vector<std::pair<std::string, TPixels>> RenderScreenViews(const fs::path& gameFolder)
{
    TBuilt built(gameFolder);
    std::vector<std::pair<std::string, TPixels>> out;
    out.emplace_back("the first day's story, the Headmaster speaking", StoryView(built, "intro.dlg", 0, n::ExamBackground));
    out.emplace_back("the room-mate, mirrored at the left", StoryView(built, "intro.dlg", 4, n::ExamBackground));
    out.emplace_back("the graduation", StoryView(built, n::EndingDialog, 4, n::Ending));
    out.emplace_back("the exam screen between levels", ExamView(built, false));
    out.emplace_back("the exam screen with a letter out", ExamView(built, true));
    out.emplace_back("the calendar of level 8", CalendarView(built));
    return out;
}

} // namespace qvdata
