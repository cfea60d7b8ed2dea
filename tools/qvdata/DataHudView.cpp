// The HUD as a player meets it, for the contact sheet: drawn from the built
// folder through the game's own pattern sprites, drawing routines, images,
// fonts and particle systems, at the places and in the passes the HUD uses.
#include "DataHud.h"

#include "DataGlyphs.h"
#include "DataPaint.h"
#include "DataPreview.h"

#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "engine/XParticles.h"
#include "game/hud/HudNames.h"
#include "platform/Files.h"
#include "platform/GfxCanvas.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace qvdata {

namespace {

namespace n = qv::names;

// Channel order is blue, green, red, so {0, 255, 0} is pure green and {230, 90, 170} has red 170.
// The default of 255 throughout serves DrawRuns as the untinted case.
struct TBgr {
    int32_t B = 255, G = 255, R = 255;
};

// The background of the first room the build holds, else none.
std::optional<TPixels> RoomBackground(const TMedia& media)
{
    // A room is passed over when it has no image description, no usable spec, no texture, or a
    // texture file that isn't on disk. With none left the result is empty and DrawMoment falls
    // back to its gradient.
    for (const char* id : n::RoomIds) {
        const TImageDesc* d = media.ImageDescs.FindImageDesc(std::string(n::BackgroundPrefix) + id, "");
        const auto spec = d ? qv::ImageSpecFromDesc(*d) : std::nullopt;
        if (spec && !spec->Textures.empty() && fs::exists(spec->Textures[0])) return TPixels::LoadPng(spec->Textures[0]);
    }
    return std::nullopt;
}

// A pattern sprite of the scene drawing one sheet by its pattern list.
TSpriteExPattern* SheetSprite(TSpriteEngine& engine, const char* sheet)
{
    auto* s = new TSpriteExPattern(&engine);
    s->SetImageName(sheet);
    s->LoadPatterns(sheet);
    return s;
}

// Callers add a frame number to this index, which works only while the cells of a run sit next to
// each other in the sheet's pattern list.
int32_t IndexOf(const TSpriteExPattern& s, const std::string& name) { return s.FindPattern(name).Index; }

// Every system made for a picture shares the caller's random generator and points at the caller's
// device, so both have to outlive it. DrawMoment declares them before its systems for that reason,
// since locals are destroyed in reverse order.
std::unique_ptr<TXParticleSystem> Particles(TXParticleDevice& device, qv::TRandom& random, const char* file)
{
    auto p = std::make_unique<TXParticleSystem>(5000, random, &device);
    p->LoadFromFile(qv::DataPath(file));
    return p;
}

// One moment of the HUD: what the cauldron, the scroll, the cage and the
// gargoyle would show.
struct THudMoment {
    // A percentage that drives most of the cauldron: the liquid's run, the firewood, the glow, the
    // fire's rate and size, and in a mini-game the timer bar.
    double Level = 100;        // the cauldron level
    // Subtracted from the positions of the cauldron's parts only. With 205 and 52 the body moves
    // from (619, 427) to (414, 375), while scroll, cage, gargoyle and timer stay put.
    int OffsetX = 0, OffsetY = 0;
    bool Stone = true, Minigame = false, Room = true;
    int LiquidFrame = 0;       // within its run
    TBgr LiquidColour{0, 255, 0};
    int Splash = 0;            // 0 none, 1 to 4
    double Glow = 0;           // the glow phase, -30 to 30
    std::vector<std::pair<std::string, bool>> Lines; // text and whether its kind is in flight
    int Fairies = 0;           // in the cage
    bool FairyFlying = false;  // one on its first leg out
    int Door = 2;              // the cage's frame
    double CageAngle = 0;
    bool Gargoyle = false;     // spraying at the end of its flight in
    // Steps of 1/60 second, so 60 is one second. It also picks the fairies' wing cell, so changing
    // it changes more than the particles.
    int Ticks = 60;            // how long the particles have run
};

// Simulates first and draws afterwards: the sprites are set up, particles and fairies are stepped
// m.Ticks times, and the final state is laid down in pass order over the background. A null
// background gives a dark vertical gradient.
TPixels DrawMoment(TMedia& media, const THudMoment& m, const TPixels* background)
{
    TPixels px(800, 600);
    {
        // The painter lives in its own scope so that its work on px has ended before TCairoCanvas
        // begins drawing on the same pixels.
        TPainter c(px);
        if (background) {
            cairo_set_source_surface(c, background->Surface(), 0, 0);
        } else {
            LinearGradient(c, 0, 0, 0, 600, {{0, TColour{0.2, 0.17, 0.22, 1}}, {1, TColour{0.08, 0.07, 0.1, 1}}});
        }
        cairo_paint(c);
    }
    TCairoCanvas canvas(px);
    TSpriteEngine engine;
    engine.Canvas = &canvas;
    engine.Images = &media.Images;
    TXParticleDevice device{&canvas, &media.Images};
    // A fixed seed makes the picture repeatable. The systems draw from one sequence, so creating
    // or updating them in another order can change where particles land.
    qv::TRandom random(11);
    const int ox = m.OffsetX, oy = m.OffsetY;
    const double level = m.Level;

    TSpriteExPattern* gui = SheetSprite(engine, n::GuiObjects);
    TSpriteExPattern* liquid = SheetSprite(engine, n::Liquids);
    // The tint is stored on the sprite and read back later for the splash, which keeps splash and
    // liquid the same colour.
    liquid->SetBGRA(m.LiquidColour.B, m.LiquidColour.G, m.LiquidColour.R, 255);
    liquid->DrawFx = fxPatternDefault;
    // The limits are exclusive: 100 gives run 3, 70 gives run 2, 40 gives run 1 and 0 gives the
    // still run 0. LiquidFrame is then added to the first cell of that run and isn't checked
    // against the run's length.
    const int liquidLevel = level > 70 ? 3 : level > 40 ? 2 : level > 0 ? 1 : 0;
    liquid->PatternIndex = IndexOf(*liquid, n::LiquidRuns[static_cast<size_t>(liquidLevel)].First) + m.LiquidFrame;
    TSpriteExPattern* timer = SheetSprite(engine, n::MinigameButtons);
    TSpriteExPattern* cage = SheetSprite(engine, n::Cage);
    cage->DrawFx = fxPatternDefault;
    cage->CenterX = 64;
    cage->CenterY = 0;
    cage->Angle = static_cast<float>(m.CageAngle);
    // Angle and door frame set here are used at the very end of pass 3, when the door is drawn
    // over the cage's front.
    cage->PatternIndex = m.Door;
    TSpriteExPattern* gargoyle = SheetSprite(engine, n::Gargoyle);
    // Adding 3 picks the fourth cell of the shooting run.
    gargoyle->PatternIndex = IndexOf(*gargoyle, n::GargoyleShoot.First) + 3;

    // The fire sized by the level, the steam, the fairies' sparks and the
    // water, run for a while.
    auto fire = Particles(device, random, n::CauldronFire);
    // These two settings replace what Particles loaded, so they must follow the load. Level 100
    // gives a rate of 100 and an end scale of 2; level 30 gives 30 and 0.6.
    fire->Settings.EmissionRate = static_cast<int32_t>(std::lround(std::clamp(level, 0.0, 100.0)));
    fire->Settings.ScaleEnd = {static_cast<float>(level * 2 / 100), static_cast<float>(level * 2 / 100)};
    fire->StartAt({742.0f - ox, 564.0f - oy});
    auto smoke = Particles(device, random, n::CauldronSmoke);
    smoke->StartAt({700.0f - ox, 448.0f - oy});
    struct TFairy {
        double X, Y;
        int Direction;
        std::unique_ptr<TXParticleSystem> Sparks;
    };
    std::vector<TFairy> fairies;
    // Starts are staggered so the fairies don't overlap: the first three begin at (718, 54), (729,
    // 71) and (740, 88), heading in directions 0, 1 and 2.
    for (int k = 0; k < m.Fairies; ++k)
        fairies.push_back({718.0 + 11 * k, 54.0 + 17 * k, k % 4, Particles(device, random, n::FairySparks)});
    // The flying fairy has to be added last, because the loop below recognises it by being the
    // final entry.
    if (m.FairyFlying) fairies.push_back({724, 128, 1, Particles(device, random, n::FairySparks)});
    std::unique_ptr<TXParticleSystem> water;
    if (m.Gargoyle) {
        water = Particles(device, random, n::GargoyleWater);
        water->StartAt({605, 481});
    }
    for (int t = 0; t < m.Ticks; ++t) {
        fire->Update(1.0f / 60);
        smoke->Update(1.0f / 60);
        if (water) water->Update(1.0f / 60);
        for (size_t k = 0; k < fairies.size(); ++k) {
            TFairy& f = fairies[k];
            const bool flying = m.FairyFlying && k + 1 == fairies.size();
            if (!flying) {
                // The flutter in the cage, 60 pixels a second on both axes.
                const double d = 1.0;
                // Direction encodes both axes: 0 is right and down, 1 left and down, 2 left and
                // up, 3 right and up. The same tests pick the sign of the step and the edge to
                // check.
                f.X += (f.Direction == 0 || f.Direction == 3) ? d : -d;
                f.Y += (f.Direction == 0 || f.Direction == 1) ? d : -d;
                // turnX reverses the horizontal half and keeps the vertical one (0 and 1 swap, 2
                // and 3 swap); turnY does the opposite (0 and 3 swap, 1 and 2 swap).
                static const int turnX[4] = {1, 0, 3, 2}, turnY[4] = {3, 2, 1, 0};
                // Only the edge ahead is tested, so a fairy that has just turned while slightly
                // past the limit isn't turned back on the next step.
                if ((f.Direction == 0 || f.Direction == 3) ? f.X > 750 : f.X < 715) f.Direction = turnX[f.Direction];
                // Direction may have changed on the line above, but turnX keeps the vertical
                // heading, so this test still matches the step just made in Y.
                if ((f.Direction == 0 || f.Direction == 1) ? f.Y > 95 : f.Y < 50) f.Direction = turnY[f.Direction];
            } else if (t > m.Ticks - 20) {
                // The last steps of its leg out of the cage to (730, 145).
                f.X += (730 - 724) / 19.0;
                // With 70 ticks the condition holds for t from 51 to 69, which is 19 steps; hence
                // the division by 19, carrying the fairy from (724, 128) to exactly (730, 145).
                f.Y += (145 - 128) / 19.0;
            }
            f.Sparks->Update(1.0f / 60);
            // The sparks' start point is moved along with the fairy, 25 right of and 20 below its
            // corner, after this tick's position is settled.
            f.Sparks->StartAt({static_cast<float>(f.X + 25), static_cast<float>(f.Y + 20)});
        }
    }

    // Pass 1: the cauldron, the cage's back, the scroll.
    const bool minigame = m.Minigame;
    if (m.Stone) gui->DrawPatternByName(544 - ox, 352 - oy, n::CauldronStone, 255);
    gui->DrawPatternByName(619 - ox, 427 - oy, n::CauldronBody, 255);
    // Level 100 takes the largest index, 3, while 60 takes 1 and 30 takes 0, because the limits
    // are exclusive.
    const char* wood = level > 80 ? n::Firewood[3] : level > 60 ? n::Firewood[2] : level > 40 ? n::Firewood[1] : n::Firewood[0];
    gui->DrawPatternByName(607 - ox, 538 - oy, wood, 255);
    // The last firewood picture is laid over the chosen one at this opacity. At level 30 and phase
    // 12 it is 65 - 12 = 53; across phases of -30 to 30 it stays between 35 and 105. An empty
    // cauldron has no glow.
    const double glowAlpha = level <= 0 ? 0 : std::nearbyint((level > 50 ? 75 : 65) - m.Glow);
    gui->DrawPatternByName(607 - ox, 538 - oy, n::Firewood[3], static_cast<int32_t>(glowAlpha));
    liquid->DrawCurrentPattern((liquidLevel == 2 ? 650 : 651) - ox, 427 - oy, 255);
    // The back goes down now and the front in pass 3, with the fairies drawn between them so that
    // they appear inside the cage.
    if (!minigame) cage->DrawPatternByName(690, 20, n::CageBack, 255);
    gui->DrawPatternByName(639, 140, n::ScrollTop, 255);
    if (m.Room) {
        TGfxNativeFont* font = media.Fonts.Font(n::ScrollFont);
        TGfxImage* glow = media.Images.Image(n::ScrollGlow);
        // The font belongs to media and is shared between pictures, so it borrows this function's
        // canvas and must give it back below before the canvas goes out of scope.
        font->Canvas = &canvas;
        font->Interleave = 0;
        font->Spacing = -1;
        double y = 140;
        for (const auto& [text, flying] : m.Lines) {
            // The step comes before the drawing, so the first line sits at y 167, the second at
            // 194 and a sixth at 302.
            y += 27;
            double w = font->TextWidth(text);
            const double h = font->TextHeight(text);
            if (flying) {
                const uint32_t white = 0x78FFFFFF;
                DrawPattern(&canvas, glow, 0, 659, y - h, {white, white, white, white}, 768);
            }
            // A text wider than 125 is shrunk in steps of 100 from a scale of 65536. The height h
            // was taken before this, so the halo's place doesn't depend on the shrinking.
            while (w > 125) {
                w = font->TextWidth(text);
                font->Scale -= 100;
            }
            // Centred on x 735: a text 100 wide starts at 685.
            font->TextOut(text, static_cast<float>(std::nearbyint(735 - w / 2)), static_cast<float>(y), 0xFF000000,
                          0xFF000000);
            // The scale is put back after each line, otherwise a long hint would leave the
            // following ones, and later pictures, shrunk.
            font->Scale = 65536;
        }
        font->Canvas = nullptr;
    }
    gui->DrawPatternByName(639, 383, n::ScrollBottom, 255);

    // Passes 2 and 3 run twice a frame, so all of pass 3 is laid down twice.
    for (int twice = 0; twice < 2; ++twice) {
        gui->DrawPatternByName(619 - ox, 427 - oy, n::CauldronFront, 255);
        fire->Render(0, 0);
        smoke->Render(0, 0);
        if (m.Splash >= 1 && m.Splash <= 4)
            liquid->DrawPatternByNameBGRA(685 - ox, 416 - oy, n::SplashFrames[static_cast<size_t>(m.Splash - 1)],
                                          liquid->Blue, liquid->Green, liquid->Red, 255);
        if (minigame) {
            // Being drawn in both rounds, a translucent part ends up denser than its own opacity:
            // 180 of 255 laid down twice covers about 91% under ordinary blending.
            timer->DrawPatternByName(692, 575, n::TimerBase, 180);
            // The part of the 110 pixel bar to crop away: nothing at level 100, 110 - 66 = 44 at
            // level 60, the whole 110 at level 0.
            const int cut = 110 - static_cast<int>(std::nearbyint(110 * level / 100));
            timer->DrawPatternCropped(697, 582, 0, cut, 0, 0, n::TimerBar, 180);
        }
        if (m.Gargoyle) {
            gargoyle->DrawCurrentPattern(454, 402, 255);
            water->Render(0, 0);
        }
        if (!minigame) {
            TGfxImage* halo = media.Images.Image(n::FairyHalo);
            for (size_t k = 0; k < fairies.size(); ++k) {
                const TFairy& f = fairies[k];
                // A sprite made for a single immediate draw and deleted at the end of the round,
                // so the engine doesn't collect one per fairy and round.
                auto* fairy = new TSpriteExPattern(&engine);
                fairy->SetImageName(n::Fairies);
                fairy->X = static_cast<float>(f.X);
                fairy->Y = static_cast<float>(f.Y);
                // Stays within cells 1 to 8, with neighbours three cells apart. At 90 ticks the
                // first three fairies show cells 3, 6 and 1.
                fairy->PatternIndex = 1 + static_cast<int32_t>((k * 3 + static_cast<size_t>(m.Ticks)) % 8);
                fairy->MirrorX = f.Direction == 0 || f.Direction == 3;
                fairy->DoDraw();
                const TColorQuad corners{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x0AFFFFFF};
                DrawPattern(&canvas, halo, 0, f.X - 30, f.Y - 30, corners, 1792);
                f.Sparks->Render(0, 0);
                delete fairy;
            }
            cage->DrawPatternByName(690, 20, n::CageFront, 255);
            const TPattern door = cage->GetCurrentPattern();
            // The pivot is the middle of the door's top edge, so CageAngle swings the door as if
            // it hung from there.
            cage->DrawCurrentPatternPivot(690, 17, std::nearbyint(door.Width / 2.0), 0, 255);
        }
    }
    return px;
}

// Frame runs in the order the game shows them, each cell over a dark ground.
TPixels DrawRuns(TMedia& media)
{
    struct TRun {
        std::string Label;
        const char* Sheet;
        // The drawing loop walks this list in step with TLine::Cells, so the two must keep the
        // same length and order.
        std::vector<int32_t> Cells; // pattern indexes, in the order shown
        bool Mirror = false;
        TBgr Tint;
    };
    TSpriteEngine engine;
    std::map<std::string, TSpriteExPattern*> sheets;
    for (const char* s : {n::Liquids, n::Cage, n::Gargoyle}) sheets[s] = SheetSprite(engine, s);
    // Lists count neighbouring cells starting at a named one. With the first at index 10 and a
    // count of 8 it gives 10 to 17, or 17 down to 10 when backwards.
    auto from = [&](const char* sheet, const std::string& first, int count, bool backwards) {
        std::vector<int32_t> cells;
        const int32_t at = IndexOf(*sheets[sheet], first);
        for (int k = 0; k < count; ++k) cells.push_back(backwards ? at + count - 1 - k : at + k);
        return cells;
    };
    std::vector<TRun> runs;
    // Indexed in step with n::LiquidRuns, so it needs a name for each run there, in the same
    // order.
    const char* levels[] = {"still", "low", "medium", "high"};
    for (size_t k = 0; k < n::LiquidRuns.size(); ++k)
        runs.push_back({std::string("liquid, ") + levels[k], n::Liquids,
                        from(n::Liquids, n::LiquidRuns[k].First, n::LiquidRuns[k].Count, false), false, {0, 255, 0}});
    runs.push_back({"splash 1 to 4", n::Liquids, from(n::Liquids, n::SplashFrames[0], 4, false), false, {0, 255, 0}});
    const TBgr white;
    runs.push_back({"door opening 2 to 5, closing 7 to 2", n::Cage, {2, 3, 4, 5, 7, 6, 5, 4, 3, 2}, false, white});
    runs.push_back({"gargoyle flying in", n::Gargoyle, from(n::Gargoyle, n::GargoyleFly.First, 8, false), false, white});
    runs.push_back({"spraying", n::Gargoyle, from(n::Gargoyle, n::GargoyleShoot.First, 8, false), false, white});
    runs.push_back({"turning", n::Gargoyle, from(n::Gargoyle, n::GargoyleTurn.First, 8, true), false, white});
    runs.push_back({"flying away (mirrored)", n::Gargoyle, from(n::Gargoyle, n::GargoyleFly.First, 8, false), true, white});

    const TFace face(TextFontFolder() / "DejaVuSans.ttf");
    struct TLine {
        TPixels Label;
        std::vector<TPattern> Cells;
        // Points into runs, which must not grow or move once the lines are being built.
        const TRun* Run;
        int Height = 0;
    };
    std::vector<TLine> lines;
    int width = 0, height = 0;
    // The picture's size must be known before its pixels can be made, so this first loop only
    // measures and the drawing loop below repeats the same spacing.
    for (const TRun& r : runs) {
        TLine l{RenderLabel(face, 12, r.Label, {0.85, 0.85, 0.85, 1}), {}, &r};
        int w = 0;
        for (int32_t i : r.Cells) {
            l.Cells.push_back(sheets[r.Sheet]->GetPattern(i));
            w += l.Cells.back().Width + 6;
            l.Height = std::max(l.Height, l.Cells.back().Height);
        }
        width = std::max(width, w + 6);
        // The 12 is the 4 below the label plus the 8 below the cells that the drawing loop adds to
        // y; changing one side alone would cut off or stretch the picture.
        height += l.Label.Height() + l.Height + 12;
        lines.push_back(std::move(l));
    }
    // The fairies' wing beat, cells 1 to 8.
    const int fairyCells = n::FairyCells;
    width = std::max(width, fairyCells * 56 + 6);
    // The row is drawn 14 below the end of the measured lines, counting the starting 4, which
    // leaves 56 of these 70 pixels for the fairies.
    height += 70;
    TPixels px(width, height);
    {
        TPainter c(px);
        cairo_set_source_rgb(c, 0.13, 0.12, 0.16);
        cairo_paint(c);
    }
    TCairoCanvas canvas(px);
    engine.Canvas = &canvas;
    engine.Images = &media.Images;
    int y = 4;
    for (const TLine& l : lines) {
        {
            TPainter c(px);
            cairo_set_source_surface(c, l.Label.Surface(), 6, y);
            cairo_paint(c);
        }
        y += l.Label.Height() + 4;
        int x = 6;
        TSpriteExPattern* s = sheets[l.Run->Sheet];
        // Runs of one sheet share its sprite, so mirroring and tint are set afresh for every line
        // rather than carried over from the previous run.
        s->MirrorX = l.Run->Mirror;
        s->SetBGRA(l.Run->Tint.B, l.Run->Tint.G, l.Run->Tint.R, 255);
        for (size_t k = 0; k < l.Cells.size(); ++k) {
            s->PatternIndex = l.Run->Cells[k];
            s->DrawCurrentPattern(x, y, 255);
            x += l.Cells[k].Width + 6;
        }
        y += l.Height + 8;
    }
    auto* fairy = new TSpriteExPattern(&engine);
    fairy->SetImageName(n::Fairies);
    for (int k = 0; k < fairyCells; ++k) {
        fairy->X = static_cast<float>(6 + k * 56);
        fairy->Y = static_cast<float>(y + 10);
        fairy->PatternIndex = n::FairyFirstCell + k;
        fairy->DoDraw();
    }
    return px;
}

} // namespace

// Returns pairs of caption and picture in the order of the sheet. One TMedia serves all of them,
// so whatever a picture changes on a shared font or image has to be undone before the next.
std::vector<std::pair<std::string, TPixels>> RenderHudViews(const fs::path& gameFolder)
{
    std::vector<std::pair<std::string, TPixels>> views;
    TMedia media(gameFolder);
    const std::optional<TPixels> room = RoomBackground(media);
    // Points into room, which therefore has to stay alive until the last picture that uses it.
    const TPixels* background = room ? &*room : nullptr;

    THudMoment full;
    full.LiquidFrame = 2;
    full.Lines = {{"Two Candles", false}, {"A Crystal Ball", true}, {"Three Feathers", false},
                  {"An Hourglass", false}, {"Four Magic Mushrooms of the Forest", false}, {"A Key", false}};
    full.Fairies = 3;
    full.Ticks = 90;
    views.emplace_back("the HUD in a room, the time just begun, three hints", DrawMoment(media, full, background));

    // Level 30 picks the low liquid run, the first firewood and a glow of 53. With one caged fairy
    // and one flying, two are drawn.
    THudMoment late;
    late.Level = 30;
    late.Glow = 12;
    late.LiquidFrame = 1;
    late.Splash = 2;
    late.Lines = {{"A Crystal Ball", false}, {"Two Keys", true}};
    late.Fairies = 1;
    late.FairyFlying = true;
    late.Door = 5;
    late.CageAngle = -0.12;
    late.Gargoyle = true;
    late.Ticks = 70;
    views.emplace_back("late in the level: a splash, a hint flying out, the gargoyle spraying",
                       DrawMoment(media, late, background));

    // Level 60 picks the medium run, the second firewood and a glow of 75. Minigame leaves out the
    // cage and its fairies; Room being false leaves the scroll without hints.
    THudMoment mini;
    mini.Level = 60;
    mini.OffsetX = 205;
    mini.OffsetY = 52;
    mini.Stone = false;
    mini.Minigame = true;
    mini.Room = false;
    mini.LiquidFrame = 3;
    mini.LiquidColour = {230, 90, 170};
    mini.Splash = 3;
    views.emplace_back("a mini-game's cauldron with a purple potion and the timer at 60%", DrawMoment(media, mini, nullptr));

    views.emplace_back("the HUD's frame runs as the game plays them", DrawRuns(media));
    return views;
}

} // namespace qvdata
