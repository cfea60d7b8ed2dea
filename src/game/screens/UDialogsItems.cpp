/*
 * Moves and draws the balloons and faces of a story dialog. Both kinds go through the same
 * template code: hidden until the scene clock reaches the open time, scaled in along one path, and
 * scaled out along another from the close time until they mark themselves dead. They report to the
 * scene through its shared Animating and Closing flags, which hold back a click while something
 * pops in or out. A balloon also stops the scene clock once it is in and names the moment to
 * resume from.
 */
#include "game/screens/UDialogsItems.h"

#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogs.h"
#include "game/screens/UDialogsText.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/GfxFonts.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

namespace {

constexpr float Dt = static_cast<float>(TGame::TickSeconds);
constexpr int32_t PromptText = 65281;

// The item's one path object serves both directions, so the state must be reset after each load to
// run the new keys from their start.
template <class Item>
void LoadItemPath(Item& item, const char* relative)
{
    qv::LoadScreenPath(*item.Path, relative);
    item.Path->Reset(item.PathState);
}

// A template because balloon and face have different base classes; an item type needs Path,
// PathState, Visible, Opening and Framework under these names.
template <class Item>
void StartItemOpening(Item& item)
{
    LoadItemPath(item, qv::names::ItemOpenPath);
    item.Visible = true;
    item.Opening = true;
    item.Framework->SetAnimating(true);
    item.Framework->Game->PlaySound(qv::names::ItemInSound, false);
}

// The timing both kinds share; a balloon makes the scene wait once it is in.
template <class Item>
void MoveItem(Item& item, bool balloon)
{
    TDialogsFramework& scene = *item.Framework;
    // Visible doubles as the mark that the item has opened, so the opening starts only once.
    if (!item.Visible && scene.Clock >= item.OpenTime) item.StartOpening();
    if (!item.Closing && scene.Clock >= item.CloseTime) {
        LoadItemPath(item, qv::names::ItemClosePath);
        item.Closing = true;
        scene.Closing = true;
        scene.Game->PlaySound(qv::names::ItemOutSound, false);
    }
    // This is tested before the path advances below, so an item whose closing path ends in this
    // tick dies in the next one.
    if (item.Closing && !item.PathState.Active) {
        item.Dead();
        scene.Closing = false;
    }
    if (item.Opening || item.Closing) {
        item.Path->Update(item.PathState, Dt);
        // Only the scale of the path is used; a path that could not be read
        // leaves the item at its full size.
        const float scale = item.Path->KeyCount > 0 ? item.PathState.Scale : 1.0f;
        item.ScaleX = scale;
        item.ScaleY = scale;
        if (item.Opening && !item.PathState.Active) {
            item.Opening = false;
            scene.SetAnimating(false);
            if (balloon) {
                // The click moves the clock straight to the close time. A balloon with times 2 and
                // 6 stops the clock soon after 2; the click sets it to 6, and the next move starts
                // the closing.
                scene.ResumeTime = item.CloseTime;
                scene.WaitingForClick = true;
            }
        }
    }
}

} // namespace

// ---- balloon ----

TSpriteBallon::TSpriteBallon(TSpriteEngine* engine, TDialogsFramework* framework, float x, float y, int32_t blue,
                             int32_t green, int32_t red, int32_t alpha, bool mirrored, float openTime,
                             float closeTime, const std::string& text)
    : TSpriteEx(engine), Framework(framework), OpenTime(openTime), CloseTime(closeTime),
      Path(std::make_unique<TQVPath>())
{
    SetDrawMode(1);
    SetImageName(qv::names::BalloonImage);
    DrawFx = fxPatternDefault;
    X = x;
    Y = y;
    // Channels of 0 or 1 become 0 or 255, so blue 0, green 1, red 1 gives full yellow.
    SetBGRA(blue * 255, green * 255, red * 255, alpha);
    MirrorX = mirrored;
    CenterX = mirrored ? 0.0f : static_cast<float>(qv::names::BalloonWidth);
    CenterY = 0.0f;
    SetText(text);
    Visible = false;
}

// Wraps once, when the balloon is made, with the widths of the story font. Without a font each
// width is 0, so the text stays in one line, and DoDraw then shows none of it. Text that does not
// fit is only logged.
void TSpriteBallon::SetText(const std::string& text)
{
    const TGfxNativeFont* font = Framework->Font();
    const qv::TBalloonLines wrapped = qv::WrapBalloonText(
        text, [font](std::string_view line) { return font ? font->TextWidth(line) : 0.0f; });
    Lines = wrapped.Lines;
    if (!wrapped.Fits) qv::LogWarning("A balloon's text does not fit its five lines: \"" + text + "\"");
}

void TSpriteBallon::StartOpening() { StartItemOpening(*this); }

void TSpriteBallon::DoMove(float) { MoveItem(*this, true); }

void TSpriteBallon::DoDraw()
{
    TSpriteEx::DoDraw();
    // The text is not scaled: it shows only while the balloon stands still.
    if (Opening || Closing) return;
    const TGfxNativeFont* font = Framework->Font();
    if (!font) return;
    const uint32_t white = 0xFFFFFFFFu;
    // The text starts 35 to the right of X in a mirrored balloon, 6 in others.
    const double d = MirrorX ? 35.0 : 6.0;
    const auto x = static_cast<float>(qv::Round32(X + d));
    // Starts at 1 because entry 0 holds the unwrapped text. Lines are 23 apart: the first at Y +
    // 2, the fifth at Y + 94, above the prompt at Y + 105.
    for (size_t i = 1; i < Lines.size(); ++i) {
        if (Lines[i].empty()) continue;
        font->TextOut(Lines[i], x, static_cast<float>(qv::Round32(Y + 2.0 + 23.0 * static_cast<double>(i - 1))),
                      white, white);
    }
    // The prompt keeps 125 to the right of the text's edge either way: X + 160 when mirrored, X +
    // 131 otherwise.
    font->TextOut(LoadResString(PromptText), static_cast<float>(qv::Round32(X + 160.0 - (35.0 - d))),
                  static_cast<float>(qv::Round32(Y + 105.0)), white, white);
}

// ---- face ----

TSpriteFace::TSpriteFace(TSpriteEngine* engine, TDialogsFramework* framework, float x, float y, bool mirrored,
                         float openTime, float closeTime, int32_t faceIndex)
    : TSpriteExPatternWithOutDoDraw(engine), FaceIndex(faceIndex), Framework(framework), OpenTime(openTime),
      CloseTime(closeTime), Path(std::make_unique<TQVPath>())
{
    SetDrawMode(1);
    SetImageName(qv::names::FacesSheet);
    LoadPatterns(qv::names::FacesSheet);
    DrawFx = fxPatternDefault;
    X = x;
    Y = y;
    MirrorX = mirrored;
    // Needs the patterns loaded above, since the width comes from the face's own pattern.
    CenterX = mirrored ? 0.0f : static_cast<float>(GetPattern(faceIndex).Width);
    CenterY = 0.0f;
    Visible = false;
}

void TSpriteFace::StartOpening() { StartItemOpening(*this); }

void TSpriteFace::DoMove(float moveCount)
{
    TSpriteExPatternWithOutDoDraw::DoMove(moveCount);
    MoveItem(*this, false);
}

void TSpriteFace::DoDraw()
{
    // The colour stays white: the corners carry only the sprite's opacity.
    DrawPatternIndex(qv::Round32(X), qv::Round32(Y), FaceIndex, Alpha);
    if (TGfxNativeFont* font = Framework->Font()) font->Spacing = -1;
}
