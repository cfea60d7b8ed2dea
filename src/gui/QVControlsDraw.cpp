/*
 * Draws the controls and finds the list row under a click. Each Render works out the screen
 * position, takes over the engine's GlobalAlpha or the parent's look, and then draws through the
 * control's sprite, a shared engine font, or both. Fonts are shared objects, so spacing set for
 * one control stays in force for the next one that uses the font. The list box's click handling
 * and its drawing depend on the same font and row step and must be changed together.
 */
#include "gui/QVControls.h"

#include "platform/GfxCanvas.h"
#include "platform/GfxFonts.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

// Opacity 0..255 as the drawing calls take it.
int32_t AlphaByte(double alpha) { return std::clamp(qv::Round32(alpha), 0, 255); }

// The text font of edits, list boxes and check boxes, with the interleave and
// spacing that labels, edits and check boxes leave on the shared font.
TGfxNativeFont* TextFont(const TQVComponentEngine& e, std::string_view name)
{
    TGfxNativeFont* font = e.Font(name);
    // A missing font is passed on as null, and the callers leave out their text.
    if (font) {
        font->Interleave = 0;
        font->Spacing = -1;
    }
    return font;
}

// Used by edits, check boxes and list boxes whatever their Font field says. A list box also
// measures clicks with it, so both of its methods must use the same font.
constexpr const char* ControlFont = "Memory20";

} // namespace

void TQVWindow::Render()
{
    const int32_t x = GetScreenLeft();
    const int32_t y = GetScreenTop();
    // 255 means no override, and the window keeps its own opacity. Any other value is written into
    // the field, so it stays there after this frame.
    if (Engine->GlobalAlpha != 255) ImageAlpha = static_cast<float>(Engine->GlobalAlpha);
    if (PatternIndex != -1)
        Sprite.DrawStretchedRotated(x, y, Width, Height, Angle, Scale, PatternIndex, AlphaByte(ImageAlpha));
    // Comes last, so that what the container draws lies over the window's picture.
    TQVContainer::Render();
}

void TQVPicture::Render()
{
    const int32_t x = GetScreenLeft();
    const int32_t y = GetScreenTop();
    TakeParentLook();
    if (!Sprite.ImageName().empty()) Sprite.DrawDefault(static_cast<float>(x), static_cast<float>(y));
}

void TQVImageButton::Render()
{
    const int32_t x = GetScreenLeft();
    const int32_t y = GetScreenTop();
    // Has to run before the drawing call below, which reads the control's Angle, Scale and Alpha.
    TakeParentLook();
    const int32_t cell = CurrentPattern();
    if (!Sprite.ImageName().empty() && cell != -1)
        Sprite.DrawStretchedRotated(x, y, Width, Height, Angle, Scale, cell, AlphaByte(Alpha));
}

void TQVLabel::Render()
{
    int32_t x = GetScreenLeft();
    const int32_t y = GetScreenTop();
    // The text call takes no scale, so a label shows only at full size. A window opened by
    // TDialogFrameWork therefore gets its labels when the animation ends and sets the scale to
    // exactly 1.0.
    if (GetParentScale() != 1.0) return;
    if (Engine->GlobalAlpha != 255) Alpha = Engine->GlobalAlpha;
    TGfxNativeFont* font = TextFont(*Engine, Font);
    if (!font) return;
    // With Width 200 and a caption 60 wide, right alignment moves x by 140 and centring by 70. A
    // caption wider than the control gives a negative offset and sticks out on the left.
    if (Alignment == taRightJustify)
        x = qv::OffsetCoord(x, qv::Round32(Width - font->TextWidth(Caption)));
    else if (Alignment == taCenter)
        x = qv::OffsetCoord(x, qv::Round32(Width / 2.0 - font->TextWidth(Caption) / 2.0));
    const uint32_t c = Color.ToARGB(AlphaByte(Alpha));
    font->TextOut(Caption, static_cast<float>(x), static_cast<float>(y), c, c);
}

void TQVCheckbox::Render()
{
    const int32_t x = GetScreenLeft();
    const int32_t y = GetScreenTop();
    if (Engine->GlobalAlpha != 255) Alpha = Engine->GlobalAlpha;
    Sprite.DrawByName(x, y, "fscreen-checkbox", AlphaByte(Alpha));
    // Drawn after the box so that it lies on top, 5 to the left of and 10 above the box's corner.
    if (Checked)
        Sprite.DrawByName(qv::OffsetCoord(x, -5), qv::OffsetCoord(y, -10), "fscreen-checkmark", AlphaByte(Alpha));
    TGfxNativeFont* font = TextFont(*Engine, ControlFont);
    if (!font) return;
    // Centres the caption in Height: 30 with a text height of 20.6 gives (30 - 20) / 2 = 5. The
    // subtraction is done in 64 bits so that extreme heights cannot overflow.
    const int32_t ty = qv::OffsetCoord(y, (int64_t{Height} - qv::Trunc32(font->TextHeight(Caption))) / 2);
    const uint32_t c = Color.ToARGB();
    font->TextOut(Caption, static_cast<float>(x), static_cast<float>(ty), c, c);
}

void TQVEdit::Render()
{
    const int32_t x = GetScreenLeft();
    const int32_t y = GetScreenTop();
    if (Engine->GlobalAlpha != 255) Alpha = Engine->GlobalAlpha;
    TGfxNativeFont* font = TextFont(*Engine, ControlFont);
    if (!font) return;
    const uint32_t c = Color.ToARGB();
    font->TextOut(Text, static_cast<float>(x), static_cast<float>(y), c, c);
    if (Engine->Focused == this) {
        // SafeCursor() is at least 1 and at most length + 1, so the count is never negative and
        // substr stays in range. For "abc" with the cursor at 3 the caret goes behind "ab".
        const std::string before = Text.substr(0, static_cast<size_t>(SafeCursor() - 1));
        font->TextOut("|", static_cast<float>(x) + font->TextWidth(before), static_cast<float>(y), c, c);
    }
}

// The button is ignored, so any of them selects. Without a font the selection stays, except that a
// negative one becomes 0.
void TQVListBox::MouseUp(int32_t, int32_t y, int32_t)
{
    if (TGfxNativeFont* font = Engine->Font(ControlFont)) {
        // The same step by which Render moves down, the height of "O" less 8.
        const double step = font->TextHeight("O") - 8.0;
        // A font too small for a row step selects nothing by height.
        if (step > 0.0) {
            // With a step of 20 and the top at 100, a click at 145 gives 2.25 and so row 2. A
            // click at 70 gives -1, which passes the test below and is raised to 0 at the end; a
            // row past the list keeps the old selection.
            const int32_t row = qv::Trunc32((double(y) - GetScreenTop()) / step);
            if (row <= static_cast<int32_t>(Items.size()) - 1) ItemIndex = row;
        }
    }
    if (ItemIndex < 0) ItemIndex = 0;
}

void TQVListBox::Render()
{
    const int32_t x = GetScreenLeft();
    float y = static_cast<float>(GetScreenTop());
    if (Engine->GlobalAlpha != 255) Alpha = Engine->GlobalAlpha;
    if (GetParentScale() != 1.0) return;
    TGfxNativeFont* font = Engine->Font(ControlFont);
    if (!font) return;
    // Measured on a fixed letter, so that every row has the same height whatever its text.
    const float th = font->TextHeight("O");
    TGfxCanvas* canvas = Engine->Canvas();
    const uint32_t c = Color.ToARGB();
    const float left = static_cast<float>(x);
    const float right = static_cast<float>(qv::OffsetCoord(x, Width));
    for (int32_t i = 0; i + 1 < static_cast<int32_t>(Items.size()); ++i) {
        // The canvas is null without a sprite engine; the text is then drawn without the
        // highlight. The bar is filled before the text so that the text stays readable.
        if (i == ItemIndex && canvas) {
            const TPointQuad quad{TPointF{left, y + 4}, TPointF{right, y + 4}, TPointF{right, y + th - 4},
                                  TPointF{left, y + th - 4}};
            canvas->FillQuad(quad, ColorQuadFromBytes(0, 255, 50, 100), fxSpriteDefault);
        }
        font->TextOut(Items[static_cast<size_t>(i)], left, y, c, c);
        // Rows overlap by 8. The bar is inset by 4 at both ends, so it is exactly one step high:
        // with a height of 28 it runs from y + 4 to y + 24.
        y += th - 8;
    }
}
