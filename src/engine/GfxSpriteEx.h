#pragma once
#include "engine/GfxSprite.h"

// A sprite with colour, rotation, scale, mirroring, five draw modes, group and
// selection membership and the mouse hooks of the engine's mouse dispatch.
class TSpriteEx : public TSprite {
public:
    explicit TSpriteEx(TSprite* parent);
    ~TSpriteEx() override;

    // Free quadrangle of draw modes 3 and 4 (top-left, top-right, bottom-right, bottom-left).
    float X1 = 0.0f, Y1 = 0.0f;
    float X2 = 10.0f, Y2 = 0.0f;
    float X3 = 10.0f, Y3 = 10.0f;
    float X4 = 0.0f, Y4 = 10.0f;
    bool MirrorX = false;
    bool MirrorY = false;
    // Pivot of rotation and scale, from the top-left of the drawn image.
    float CenterX = 0.0f;
    float CenterY = 0.0f;
    bool DrawCentered = false; // modes 0 and 2 scale about the image centre
    uint32_t Color1 = 0xFFFFFFFFu, Color2 = 0xFFFFFFFFu, Color3 = 0xFFFFFFFFu, Color4 = 0xFFFFFFFFu;
    // Sprite colour, 0..255 each by convention; packed unmasked.
    int32_t Blue = 255;
    int32_t Green = 255;
    int32_t Red = 255;
    int32_t Alpha = 255;
    float Angle = 0.0f; // radians
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    float ExtraOffsetX = 0.0f;
    float ExtraOffsetY = 0.0f;
    int32_t DrawMode = 0;    // 0..4; any other value draws nothing
    uint8_t ImageLookup = 1; // 0: name and index, 1: name, other: empty name
    bool MouseEntered = false;
    bool MouseDown = false;
    TIntRect MouseRect; // hit box in scene coordinates, kept by the sprite

    bool Selected() const { return FSelected; }
    int32_t GroupNumber() const { return FGroupNumber; }

    virtual void SetBlue(int32_t value);
    virtual void SetGreen(int32_t value);
    virtual void SetRed(int32_t value);
    virtual void SetAlpha(int32_t value);
    virtual void SetDrawMode(int32_t value);
    virtual void SetGroupNumber(int32_t value);
    virtual void SetSelected(bool value);
    virtual TIntRect GetBoundsRect();
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseMove() {}
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseDblClick() {}
    virtual void OnMouseWheel() {}
    virtual void OnMouseRDown() {}
    virtual void OnMouseRUp() {}
    virtual void OnMouseDrag() {}

    void SetBGRA(int32_t blue, int32_t green, int32_t red, int32_t alpha);
    // Takes the four-corner colour the colour setters build; keeps nothing.
    void SetColor(const TColorQuad&) {}
    // The cursor lies inside MouseRect moved by the engine's view.
    bool IsMouseOver() const;
    // The image key of the drawing, by ImageLookup.
    std::string ImageKey() const;

    void DoDraw() override;
    void Assign(const TSprite& source) override;

private:
    bool FSelected = false;
    int32_t FGroupNumber = -1;
};

// A sprite whose pattern steps through frames in its per-tick move.
class TAnimatedSprite : public TSpriteEx {
public:
    explicit TAnimatedSprite(TSprite* parent);

    bool AnimationOn = false;
    bool LoopAnimation = true;
    int32_t FirstFrame = 0;
    int32_t FrameCount = 0;
    float FrameSpeed = 0.0f; // frames per move count unit; flips sign in ping-pong play
    float FramePos = 0.0f;
    bool AnimationDone = false;
    bool ReachedEnd = false;
    bool ReturnedToStart = false;
    uint8_t PlayDirection = 0; // 0 forward, 1 backward, 2 ping-pong

    virtual void StartAnimation(const std::string& imageName, int32_t firstFrame, int32_t frameCount,
                                float frameSpeed, bool looped, bool mirrorX, bool animationOn, uint8_t playMode);
    virtual void SetAnimation(const std::string& imageName, int32_t firstFrame, int32_t frameCount, float frameSpeed,
                              bool looped, uint8_t playMode);
    virtual void OnAnimationStart() {}
    virtual void OnAnimationEnd() {}

    void SetFirstFrame(int32_t value);
    void SetFramePos(float value);

    void DoMove(float moveCount) override;
    void Assign(const TSprite& source) override;
};
