/*
 * Connects the controls to the sprite engine: it forwards their drawing to an engine sprite and
 * finds the canvas and fonts for the component engine. Without a sprite engine the drawing calls
 * do nothing and only the image name is kept.
 */
#include "platform/GfxDevice.h"
#include "platform/GfxFonts.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "gui/QVControls.h"

TQVControlSprite::TQVControlSprite(TQVComponentEngine* engine)
{
    // Never deleted here: the sprite engine frees it after the destructor has called Dead().
    if (engine->SpriteEngine) Sprite = new TSpriteExPatternWithOutDoDraw(engine->SpriteEngine);
}

TQVControlSprite::~TQVControlSprite()
{
    // Nothing else refers to it; the sprite engine frees it at its next sweep.
    if (Sprite) Sprite->Dead();
}

void TQVControlSprite::SetImage(const std::string& name, bool patterns)
{
    if (!Sprite) {
        NoImage = name;
        return;
    }
    Sprite->SetImageName(name);
    // An image control without an image has no sheet to read.
    if (patterns && !name.empty()) Sprite->LoadPatterns(name);
}

const std::string& TQVControlSprite::ImageName() const { return Sprite ? Sprite->ImageName : NoImage; }

void TQVControlSprite::DrawStretchedRotated(int32_t x, int32_t y, int32_t width, int32_t height, double angle,
                                            double scale, int32_t index, int32_t alpha)
{
    if (Sprite) Sprite->DrawPatternStretchedRotated(x, y, width, height, angle, scale, index, alpha);
}

void TQVControlSprite::DrawByName(int32_t x, int32_t y, const std::string& name, int32_t alpha)
{
    if (Sprite) Sprite->DrawPatternByName(x, y, name, alpha);
}

void TQVControlSprite::DrawDefault(float x, float y)
{
    if (!Sprite) return;
    // The sprite's DrawDefault takes no position, so it must be moved first.
    Sprite->SetX(x);
    Sprite->SetY(y);
    Sprite->DrawDefault();
}

TGfxCanvas* TQVComponentEngine::Canvas() const { return SpriteEngine ? SpriteEngine->Canvas : nullptr; }

TGfxNativeFont* TQVComponentEngine::Font(std::string_view name) const
{
    TGfxFonts* fonts = Fonts;
    // Fonts set on the component engine win; the device's are the fallback. Both pointers on the
    // way may be null.
    if (!fonts && SpriteEngine && SpriteEngine->Device) fonts = &SpriteEngine->Device->Fonts();
    return fonts ? fonts->Font(name) : nullptr;
}
