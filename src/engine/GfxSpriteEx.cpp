/*
 * Gives a sprite its colours, group, selection, mouse area and five ways of drawing, and adds
 * frame animation on top. Group and selection are recorded twice, in the sprite and in the
 * engine's lists, and the setters here change both sides together. The animated sprite's DoMove
 * advances FramePos and derives PatternIndex and ImageIndex from it; DoDraw later uses them to
 * choose the image and the pattern. A sprite without an engine is not drawn and cannot join a
 * group or the selection.
 */
#include "engine/GfxSpriteEx.h"

#include "platform/Application.h"
#include "platform/GfxImages.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

// Keeps the order of the remaining items and does nothing when the item is absent.
template <class T>
void EraseFirst(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

} // namespace

TSpriteEx::TSpriteEx(TSprite* parent) : TSprite(parent) {}

TSpriteEx::~TSpriteEx()
{
    // The engine's lists hold plain pointers, so the sprite has to leave them before it goes; -1
    // lies outside every group. Calls made from a destructor do not reach overrides in derived
    // classes.
    SetGroupNumber(-1);
    SetSelected(false);
}

void TSpriteEx::SetBlue(int32_t value)
{
    Blue = value;
    // The colour is rebuilt from all four channels, so the new value has to be stored first.
    SetColor(ColorQuadFromBytes(Blue, Green, Red, Alpha));
}

void TSpriteEx::SetGreen(int32_t value)
{
    Green = value;
    SetColor(ColorQuadFromBytes(Blue, Green, Red, Alpha));
}

void TSpriteEx::SetRed(int32_t value)
{
    Red = value;
    SetColor(ColorQuadFromBytes(Blue, Green, Red, Alpha));
}

void TSpriteEx::SetAlpha(int32_t value)
{
    Alpha = value;
    SetColor(ColorQuadFromBytes(Blue, Green, Red, Alpha));
}

void TSpriteEx::SetBGRA(int32_t blue, int32_t green, int32_t red, int32_t alpha)
{
    Blue = blue;
    Green = green;
    Red = red;
    Alpha = alpha;
}

// A value of 5 or more becomes 0, while a negative one is kept and makes DoDraw draw nothing.
void TSpriteEx::SetDrawMode(int32_t value) { DrawMode = value > 4 ? 0 : value; }

void TSpriteEx::SetGroupNumber(int32_t value)
{
    if (value == FGroupNumber || !Engine) return;
    // The old number may lie outside the present groups, for instance after their count was
    // reduced, so it is tested before it is used as an index.
    if (FGroupNumber >= 0 && FGroupNumber < Engine->GroupCount())
        EraseFirst(Engine->FGroups[static_cast<size_t>(FGroupNumber)], this);
    // With ten groups, moving from 2 to 5 erases the sprite from list 2 and appends it to list 5.
    // A value of 12 is stored as the number but enters no list.
    if (value >= 0 && value < Engine->GroupCount()) Engine->FGroups[static_cast<size_t>(value)].push_back(this);
    FGroupNumber = value;
}

void TSpriteEx::SetSelected(bool value)
{
    // Leaving early on an unchanged value keeps the sprite from entering the selection list twice.
    if (value == FSelected || !Engine) return;
    FSelected = value;
    if (value)
        Engine->FSelectedList.push_back(this);
    else
        EraseFirst(Engine->FSelectedList, this);
    // Taken from the list and not from value: deselecting one of three sprites still leaves a
    // selection.
    Engine->HasSelection = !Engine->FSelectedList.empty();
}

TIntRect TSpriteEx::GetBoundsRect()
{
    // The far edges are summed in double because a float drops small steps at large positions:
    // 16777216 + 1 would stay 16777216.
    return {qv::Round32(X), qv::Round32(Y), qv::Round32(double(X) + Width), qv::Round32(double(Y) + Height)};
}

bool TSpriteEx::IsMouseOver() const
{
    const int64_t vx = Engine ? qv::Trunc(Engine->ViewX) : 0;
    const int64_t vy = Engine ? qv::Trunc(Engine->ViewY) : 0;
    const int64_t cx = Application().CursorX();
    const int64_t cy = Application().CursorY();
    return cx >= MouseRect.Left - vx && cx < MouseRect.Right - vx && cy >= MouseRect.Top - vy &&
           cy < MouseRect.Bottom - vy;
}

std::string TSpriteEx::ImageKey() const
{
    switch (ImageLookup) {
    case 0:
        // Here each index has an image of its own: name "walk" with index 3 looks up "walk3".
        return ImageName + std::to_string(ImageIndex);
    case 1:
        return ImageName;
    default:
        return {};
    }
}

void TSpriteEx::DoDraw()
{
    if (!Visible || !Engine || !Engine->Canvas || !Engine->Images) return;
    if (DrawMode < 0 || DrawMode > 4) return;
    TGfxImage* image = ImageLookup == 1 ? Engine->Images->Image(ImageName) : Engine->Images->Image(ImageKey());
    if (!image) return;
    TGfxCanvas* canvas = Engine->Canvas;
    // The view is cut to whole pixels before it is subtracted, and the result is cut again:
    // without offsets, X 10.9 and ViewX 3.7 give 10.9 - 3 = 7.9, drawn at 7. IsMouseOver cuts the
    // view in the same way, so drawing and picking use the same view offset.
    const double vx = qv::Trunc(Engine->ViewX);
    const double vy = qv::Trunc(Engine->ViewY);
    const double ox = double(OffsetX) + ExtraOffsetX;
    const double oy = double(OffsetY) + ExtraOffsetY;
    const double px = qv::Trunc(X + ox - vx);
    const double py = qv::Trunc(Y + oy - vy);
    const uint8_t scaleMode = DrawCentered ? 1 : 0;
    switch (DrawMode) {
    case 0:
        // The channels are stored as int and keep only their low eight bits here, so 300 is drawn
        // as 44.
        DrawPatternScaledBGRA(canvas, image, PatternIndex, px, py, ScaleX, ScaleY, scaleMode, MirrorX, MirrorY,
                              uint8_t(Blue), uint8_t(Green), uint8_t(Red), uint8_t(Alpha), DrawFx);
        break;
    case 1:
        // DrawCentered has no effect in this mode; CenterX and CenterY give the pivot instead.
        DrawPatternRotated(canvas, image, PatternIndex, px, py, CenterX, CenterY, Angle, ScaleX, ScaleY, MirrorX,
                           MirrorY, ColorQuadFromBytes(Blue, Green, Red, Alpha), DrawFx);
        break;
    case 2:
        DrawPatternScaled4C(canvas, image, PatternIndex, px, py, ScaleX, ScaleY, scaleMode, MirrorX, MirrorY, Color1,
                            Color2, Color3, Color4, DrawFx);
        break;
    case 3:
    case 4: {
        // The four corners are scene positions, each offset and cut to a pixel like px and py. X,
        // Y, the scale and the angle play no part in modes 3 and 4.
        auto cx = [&](float v) { return double(qv::Trunc(v + ox - vx)); };
        auto cy = [&](float v) { return double(qv::Trunc(v + oy - vy)); };
        const TColorQuad colors =
            DrawMode == 3 ? ColorQuadFromBytes(Blue, Green, Red, Alpha) : TColorQuad{Color1, Color2, Color3, Color4};
        DrawPatternQuad(canvas, image, PatternIndex, cx(X1), cy(Y1), cx(X2), cy(Y2), cx(X3), cy(Y3), cx(X4), cy(Y4),
                        MirrorX, MirrorY, colors, DrawFx);
        break;
    }
    default:
        break;
    }
}

// Copies how the sprite looks, and changes nothing when the source is not a TSpriteEx. Group and
// selection are left alone, so the engine's lists stay in step with the sprite.
void TSpriteEx::Assign(const TSprite& source)
{
    const auto* s = dynamic_cast<const TSpriteEx*>(&source);
    if (!s) return;
    ImageLookup = s->ImageLookup;
    X1 = s->X1;
    Y1 = s->Y1;
    X2 = s->X2;
    Y2 = s->Y2;
    X3 = s->X3;
    Y3 = s->Y3;
    X4 = s->X4;
    Y4 = s->Y4;
    ExtraOffsetX = s->ExtraOffsetX;
    ExtraOffsetY = s->ExtraOffsetY;
    CenterX = s->CenterX;
    CenterY = s->CenterY;
    MirrorX = s->MirrorX;
    MirrorY = s->MirrorY;
    ScaleX = s->ScaleX;
    ScaleY = s->ScaleY;
    DrawCentered = s->DrawCentered;
    Blue = s->Blue;
    Green = s->Green;
    Red = s->Red;
    Alpha = s->Alpha;
    Color1 = s->Color1;
    Color2 = s->Color2;
    Color3 = s->Color3;
    Color4 = s->Color4;
    Angle = s->Angle;
    DrawMode = s->DrawMode;
}

// ---------------------------------------------------------------------------

TAnimatedSprite::TAnimatedSprite(TSprite* parent) : TSpriteEx(parent) {}

// FirstFrame is written directly, so the play position stays where it was; SetFirstFrame and
// SetFramePos are the calls that move it.
void TAnimatedSprite::StartAnimation(const std::string& imageName, int32_t firstFrame, int32_t frameCount,
                                     float frameSpeed, bool looped, bool mirrorX, bool animationOn, uint8_t playMode)
{
    SetImageName(imageName);
    FirstFrame = firstFrame;
    FrameCount = frameCount;
    FrameSpeed = frameSpeed;
    LoopAnimation = looped;
    MirrorX = mirrorX;
    AnimationOn = animationOn;
    PlayDirection = playMode;
}

// Leaves MirrorX and AnimationOn as they are, so a running sprite can change its animation without
// turning round or stopping.
void TAnimatedSprite::SetAnimation(const std::string& imageName, int32_t firstFrame, int32_t frameCount,
                                   float frameSpeed, bool looped, uint8_t playMode)
{
    SetImageName(imageName);
    FirstFrame = firstFrame;
    FrameCount = frameCount;
    FrameSpeed = frameSpeed;
    LoopAnimation = looped;
    PlayDirection = playMode;
}

void TAnimatedSprite::SetFirstFrame(int32_t value)
{
    // Setting the same first frame again does not rewind the position, but it still clears
    // AnimationDone below.
    if (value != FirstFrame) {
        FirstFrame = value;
        FramePos = float(value);
    }
    AnimationDone = false;
}

void TAnimatedSprite::SetFramePos(float value)
{
    FramePos = value;
    AnimationDone = false;
}

void TAnimatedSprite::DoMove(float moveCount)
{
    if (!AnimationOn) return;
    // Frame numbers in 64 bits: first + count cannot overflow.
    const int64_t first = FirstFrame;
    // One past the last frame: first 4 with count 3 plays frames 4, 5 and 6, and end is 7.
    const int64_t end = first + FrameCount;
    switch (PlayDirection) {
    case 0: {
        FramePos = float(double(FramePos) + double(FrameSpeed) * moveCount);
        if (FramePos >= end) {
            const int64_t t = qv::Trunc(FramePos);
            if (t == first) {
                qv::SpriteLifeGuard guard(this);
                OnAnimationStart();
                if (guard.Destroyed()) return;
            }
            if (t == end) {
                // Set before the hook runs, so that the hook already sees the animation as done.
                AnimationDone = true;
                qv::SpriteLifeGuard guard(this);
                OnAnimationEnd();
                if (guard.Destroyed()) return;
            }
            if (LoopAnimation) {
                // The overshoot is dropped: with frames 4 to 6, a position of 7.3 restarts at 4,
                // not at 4.3. Without looping, the sprite rests on frame 6 and stops.
                FramePos = float(first);
            } else {
                FramePos = float(end - 1);
                AnimationOn = false;
            }
        }
        break;
    }
    case 1:
        FramePos = float(double(FramePos) - double(FrameSpeed) * moveCount);
        // Backward play wraps once the position falls below the first frame: with frames 4 to 6,
        // 3.5 goes to 6 when looping, and otherwise rests at 4.
        if (FramePos < first) {
            if (LoopAnimation) {
                FramePos = float(end - 1);
            } else {
                AnimationDone = true;
                FramePos = float(first);
                AnimationOn = false;
            }
        }
        break;
    case 2:
        FramePos = float(double(FramePos) + double(FrameSpeed) * moveCount);
        if (LoopAnimation) {
            // The sign of FrameSpeed holds the current direction, so code that reads it during
            // play may find it negative.
            if (FramePos > end - 1 || FramePos < first) FrameSpeed = -FrameSpeed;
        } else {
            if (FramePos > end || FramePos < first) FrameSpeed = -FrameSpeed;
            const int64_t t = qv::Trunc(FramePos);
            if (t == end) ReachedEnd = true;
            // Being on the first frame counts only after the end was reached; otherwise the
            // animation would stop as it starts. Both flags are cleared on stopping, so that the
            // next run begins afresh.
            if (t == first && ReachedEnd) ReturnedToStart = true;
            if (ReachedEnd && ReturnedToStart) {
                AnimationOn = false;
                ReachedEnd = false;
                ReturnedToStart = false;
            }
        }
        break;
    default:
        break;
    }
    // FramePos keeps the fraction and the indices take the whole part, so 5.75 shows frame 5. At
    // speed 0.25 and a moveCount of 1 a frame lasts four steps.
    PatternIndex = qv::Trunc32(FramePos);
    ImageIndex = qv::Trunc32(FramePos);
}

void TAnimatedSprite::Assign(const TSprite& source)
{
    if (const auto* s = dynamic_cast<const TAnimatedSprite*>(&source)) {
        AnimationOn = s->AnimationOn;
        // Goes through the setter so that the play position also moves when the first frame
        // differs.
        SetFirstFrame(s->FirstFrame);
        FrameCount = s->FrameCount;
        FrameSpeed = s->FrameSpeed;
        LoopAnimation = s->LoopAnimation;
    }
    // Called for any source, so a plain TSpriteEx still passes on its look.
    TSpriteEx::Assign(source);
}
