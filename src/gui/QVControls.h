/*
 * Declares the controls that game windows are built from, mostly as pairs: a TQVCustom class holds
 * the state, events and input handling, and the class derived from it adds looks such as font,
 * colour or image. Mouse and key handlers change the public fields, and Render reads them again on
 * each call, so a change shows at the next drawing. Controls with pictures own a TQVControlSprite
 * made from the same component engine as the control. Events are kept twice, as a name and as the
 * handler bound to it. Classes that add stored fields override LoadProperties and SaveProperties.
 */
#pragma once
#include "gui/QVComponents.h"

// Only a pointer to this class is held here, so the sprite engine's headers stay out of this one.
// Code that calls through the pointer needs the full type.
class TSpriteExPatternWithOutDoDraw;

// The sprite an image control draws through: made on the engine's sprite
// engine (none without one), marked dead when the control goes.
class TQVControlSprite {
public:
    // Reads the engine's SpriteEngine at once, so the engine must not be null. The choice is made
    // here for good: a sprite engine set later does not give this object a sprite.
    explicit TQVControlSprite(TQVComponentEngine* engine);
    // Calls into the sprite, so the sprite must still be allocated at this point: controls have to
    // go before the sprite engine frees its sprites.
    ~TQVControlSprite();
    // Two copies would share one sprite, and the first to go would mark it dead under the other.
    // This also keeps the controls that hold such a member from being copied.
    TQVControlSprite(const TQVControlSprite&) = delete;
    TQVControlSprite& operator=(const TQVControlSprite&) = delete;

    // Null when the component engine had no sprite engine; the drawing methods then do nothing.
    TSpriteExPatternWithOutDoDraw* Sprite = nullptr;

    // The sprite's image name; with Patterns, its pattern list of that name too.
    void SetImage(const std::string& name, bool patterns);
    // A reference to the stored name, not a copy, so it shows later changes and must not outlive
    // this object.
    const std::string& ImageName() const;
    // Cell Index stretched to Width x Height at (X, Y), turned about its middle.
    void DrawStretchedRotated(int32_t x, int32_t y, int32_t width, int32_t height, double angle, double scale,
                              int32_t index, int32_t alpha);
    // The image is named at each call, which lets one sprite draw several images in a frame, as
    // the check box does with its box and its mark.
    void DrawByName(int32_t x, int32_t y, const std::string& name, int32_t alpha);
    // Takes no size, angle or opacity: it moves the sprite to the position and draws it with
    // whatever settings the sprite holds.
    void DrawDefault(float x, float y);

private:
    // Holds the name while there is no sprite, so that ImageName() still returns what SetImage was
    // given.
    std::string NoImage;
};

// ---- windows, panels, pictures ----

class TQVCustomWindow : public TQVContainer {
public:
    using TQVContainer::TQVContainer;
    const char* ClassName() const override { return "TQVCustomWindow"; }
    bool EnableDrag = true;
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
};

// A window with a picture of its own behind its children. The picture is stretched to Width x
// Height and drawn before the container's part.
class TQVWindow : public TQVCustomWindow {
public:
    // The engine is passed twice, to the component and to the sprite, so the constructor is
    // written out here; classes without a sprite inherit theirs.
    explicit TQVWindow(TQVComponentEngine* engine) : TQVCustomWindow(engine), Sprite(engine) {}
    const char* ClassName() const override { return "TQVWindow"; }
    // Opacity 0..255 of the window's own image, apart from its component Alpha,
    // which its children read as their parent's.
    float ImageAlpha = 1.0f;
    uint32_t Reserved = 0;
    // Cell of the image to draw. With -1 the window's picture is left out, but the container's
    // part is still rendered.
    int32_t PatternIndex = 0;
    std::string Image;
    TQVControlSprite Sprite;

    void SetImage(const std::string& value);
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override;
};

// Adds only a name and defaults. Drawing and storage are those of TQVContainer.
class TQVCustomPanel : public TQVContainer {
public:
    using TQVContainer::TQVContainer;
    const char* ClassName() const override { return "TQVCustomPanel"; }
    void SetDefaults() override;
};

class TQVPanel : public TQVCustomPanel {
public:
    using TQVCustomPanel::TQVCustomPanel;
    const char* ClassName() const override { return "TQVPanel"; }
    void SetDefaults() override;
};

class TQVCustomPicture : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomPicture"; }
    void SetDefaults() override;
    // Empty, so the base draws nothing; TQVPicture supplies the drawing.
    void Render() override {}
};

enum TQVTextureWrap : uint8_t { twCrop = 0, twTile = 1, twStrech = 2 };

class TQVPicture : public TQVCustomPicture {
public:
    explicit TQVPicture(TQVComponentEngine* engine) : TQVCustomPicture(engine), Sprite(engine) {}
    const char* ClassName() const override { return "TQVPicture"; }
    std::string Image;
    // Kept as a plain byte rather than as the enum, so the field itself does not limit the value
    // to the three names above.
    uint8_t Wrap = twCrop;
    TQVControlSprite Sprite;

    void SetImage(const std::string& value);
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override;
};

// ---- buttons ----

class TQVCustomButton : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomButton"; }
    std::string Caption;
    bool Enabled = true;
    // The name of the handler, while ClickHandler is the bound handler itself. Assigning this
    // field directly leaves ClickHandler as it was; SetOnClick is the way to change both.
    std::string OnClick;
    bool Down = false;
    TQVEvent ClickHandler;

    // Binds the handler registered under that name, or none.
    void SetOnClick(const std::string& value);
    void DoClick();
    bool IsHovered() const;
    void MouseDown(int32_t x, int32_t y, int32_t button) override;
    void MouseUp(int32_t x, int32_t y, int32_t button) override;
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override {}
};

class TQVButton : public TQVCustomButton {
public:
    using TQVCustomButton::TQVCustomButton;
    const char* ClassName() const override { return "TQVButton"; }
    std::string Font;
    TQVColor Color;
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
};

class TQVImageButton : public TQVCustomButton {
public:
    explicit TQVImageButton(TQVComponentEngine* engine) : TQVCustomButton(engine), Sprite(engine) {}
    const char* ClassName() const override { return "TQVImageButton"; }
    std::string Image;
    uint16_t Reserved16 = 0;
    // Cells of the image for the four states. When CurrentPattern() yields -1, Render draws
    // nothing, so a state can be given no picture by setting its cell to -1.
    int32_t PatternDown = 0;
    int32_t PatternHover = 0;
    int32_t PatternNormal = 0;
    int32_t PatternDisabled = 0;
    uint32_t Reserved32 = 0;
    TQVControlSprite Sprite;

    void SetImage(const std::string& value);
    // The cell of the present state: disabled, pressed, hovered or idle.
    int32_t CurrentPattern() const;
    bool TakesFocus() const override { return true; }
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override;
};

// ---- labels ----

enum TQVAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

class TQVCustomLabel : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomLabel"; }
    std::string Caption;
    // Places the caption within Width. Render tests for right and centre only, so any other value
    // is drawn from the left edge.
    uint8_t Alignment = taLeftJustify;
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override {}
};

class TQVLabel : public TQVCustomLabel {
public:
    using TQVCustomLabel::TQVCustomLabel;
    const char* ClassName() const override { return "TQVLabel"; }
    // A name, looked up through the engine at each Render. If no font is found the label draws
    // nothing.
    std::string Font;
    TQVColor Color;
    // "Serif30.qvfnt" and "Serif25.qvfnt" become "Memory20" and "Memory16".
    void SetFont(const std::string& value);
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override;
};

// ---- check boxes ----

class TQVCustomCheckbox : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomCheckbox"; }
    std::string Caption;
    std::string OnChange;
    bool Enabled = true;
    // Assigning this directly bypasses SetChecked, and with it the radio button's own version.
    bool Checked = false;
    TQVEvent ChangeHandler;

    void SetOnChange(const std::string& value);
    // Virtual because a radio button answers a change of state differently from a check box. Code
    // that holds a TQVCustomCheckbox should call this rather than write Checked.
    virtual void SetChecked(bool value);
    void DoChange();
    void MouseUp(int32_t x, int32_t y, int32_t button) override;
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override {}
};

// Draws a box, a mark when Checked, and the caption. Render picks the two image names and the font
// itself, so Image and Font do not decide what it shows.
class TQVCheckbox : public TQVCustomCheckbox {
public:
    explicit TQVCheckbox(TQVComponentEngine* engine) : TQVCustomCheckbox(engine), Sprite(engine) {}
    const char* ClassName() const override { return "TQVCheckbox"; }
    std::string Font;
    std::string Image;
    TQVColor Color;
    TQVControlSprite Sprite;

    void SetImage(const std::string& value);
    bool TakesFocus() const override { return true; }
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override;
};

// Inherits the check box's state, stored properties and sprite, but replaces SetChecked and draws
// nothing of its own.
class TQVRadioButton : public TQVCheckbox {
public:
    using TQVCheckbox::TQVCheckbox;
    const char* ClassName() const override { return "TQVRadioButton"; }
    void SetChecked(bool value) override;
    void SetDefaults() override;
    void Render() override {}
};

// ---- edits ----

// Virtual-key numbers the controls handle.
enum : int32_t {
    // These match what VirtualKeyOf in AppKeys.cpp returns, for example 37 for the left arrow, so
    // both lists must change together. They are also macros in the Windows headers; including
    // those first would turn the names into numbers and break this enum.
    VK_BACK = 8,
    VK_RETURN = 13,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_DELETE = 46,
};

class TQVCustomEdit : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomEdit"; }
    // Caret positions count bytes of this string. That works because typed text arrives in code
    // page 1252, one byte for each character; UTF-8 text here would let the caret stop inside a
    // character.
    std::string Text;
    std::string OnChange;
    bool Enabled = true;
    // 1-based: the caret stands before this character; length + 1 is the end.
    int32_t CursorPos = 1;
    TQVEvent ChangeHandler;

    void SetText(const std::string& value);
    void SetOnChange(const std::string& value);
    void DoChange();
    // Takes virtual-key numbers, in which 46 is Delete.
    void KeyDown(int32_t key) override;
    // Takes character codes, not virtual keys: here 46 is a full stop. The two must not be
    // compared with the same constants, although Backspace (8) and Return (13) have the same
    // number in both.
    void KeyPress(int32_t key) override;
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override {}

protected:
    // CursorPos within 1 .. length + 1, whatever game code did to Text.
    int32_t SafeCursor() const;
};

// Draws Text and, while the engine's Focused is this control, a caret in front of the character at
// the cursor.
class TQVEdit : public TQVCustomEdit {
public:
    using TQVCustomEdit::TQVCustomEdit;
    const char* ClassName() const override { return "TQVEdit"; }
    std::string Font;
    TQVColor Color;
    bool Invisible = false;
    bool TakesFocus() const override { return true; }
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override;
};

// ---- list boxes ----

class TQVScrollBar;

class TQVCustomListBox : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomListBox"; }
    std::vector<std::string> Items;
    std::string OnChange;
    bool Enabled = true;
    // Counted from 0; -1 stands for no selection. Render highlights the row with this number.
    int32_t ItemIndex = -1;
    TQVEvent ChangeHandler;

    void SetItems(const std::vector<std::string>& value);
    void SetOnChange(const std::string& value);
    void DoChange();
    void KeyDown(int32_t key) override;
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override {}
};

class TQVListBox : public TQVCustomListBox {
public:
    using TQVCustomListBox::TQVCustomListBox;
    const char* ClassName() const override { return "TQVListBox"; }
    std::string Font;
    TQVColor Color;
    std::string ScrollBar;
    // A plain pointer: the list box has no destructor that frees it, so destroying the list leaves
    // the scroll bar alone.
    TQVScrollBar* ScrollBarLink = nullptr;

    std::string GetSelectedItem() const;
    bool TakesFocus() const override { return true; }
    // Expects y as a screen position, since the row is worked out from its distance to
    // GetScreenTop().
    void MouseUp(int32_t x, int32_t y, int32_t button) override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override;
};

// ---- scroll bars, progress bars, tables: data only ----

class TQVCustomScrollBar : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomScrollBar"; }
    float Min = 0.0f;
    float Max = 100.0f;
    float Step = 10.0f;
    float Position = 50.0f;
    float Range = 100.0f;
    bool Enabled = true;
    int32_t PressedButtons = 0;

    void SetMin(float v);
    void SetMax(float v);
    void SetPosition(float v);
    void SetStep(float v);
    // Pure virtual, so TQVCustomScrollBar cannot be created by itself. The derived bar hands back
    // both rectangles through the references.
    virtual void GetButtonRects(TIntRect& upRect, TIntRect& downRect) = 0;
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override {}
};

class TQVScrollBar : public TQVCustomScrollBar {
public:
    using TQVCustomScrollBar::TQVCustomScrollBar;
    const char* ClassName() const override { return "TQVScrollBar"; }
    void GetButtonRects(TIntRect& upRect, TIntRect& downRect) override;
    void SetDefaults() override;
};

class TQVCustomProgressBar : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomProgressBar"; }
    float Position = 0.5f;
    bool Enabled = true;
    void SetPosition(float v);
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override {}
};

// Adds only its class name. Position, storage and the empty Render come from the base.
class TQVProgressBar : public TQVCustomProgressBar {
public:
    using TQVCustomProgressBar::TQVCustomProgressBar;
    const char* ClassName() const override { return "TQVProgressBar"; }
};

// Needed ahead because columns point back to their table, while the table holds the columns.
class TQVCustomTable;

class TQVTableColumn {
public:
    explicit TQVTableColumn(TQVCustomTable* table) : Table(table) {}
    // Not owned; the column must not be used after its table is gone.
    TQVCustomTable* Table;
    std::string Name = "Column";
    int32_t Width = 64;
    uint8_t Alignment = taLeftJustify;
    std::string Font;
    TQVColor Color;
    void LoadFromStream(qv::BinaryReader& s);
    void SaveToStream(qv::BinaryWriter& s) const;
};

class TQVTableColumns {
public:
    explicit TQVTableColumns(TQVCustomTable* table) : Table(table) {}
    TQVCustomTable* Table;
    // Each column is allocated separately, so a reference from Add or GetItem stays valid when the
    // vector grows. It ends when that column is removed, as Clear does with all of them.
    std::vector<std::unique_ptr<TQVTableColumn>> Items;

    TQVTableColumn& Add();
    int32_t GetCount() const { return static_cast<int32_t>(Items.size()); }
    // at() checks the range. A negative index turns into a huge size_t, so -1 throws
    // std::out_of_range just as an index equal to the count does.
    TQVTableColumn& GetItem(int32_t index) { return *Items.at(static_cast<size_t>(index)); }
    void Clear() { Items.clear(); }
    // Appends the stored columns; the list is not cleared first.
    void LoadFromStream(qv::BinaryReader& s);
    void SaveToStream(qv::BinaryWriter& s) const;
};

class TQVCustomTable : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    const char* ClassName() const override { return "TQVCustomTable"; }
    // The table is still under construction when it passes itself here. That is fine because the
    // constructor of TQVTableColumns only stores the pointer.
    TQVTableColumns Columns{this};
    void SetDefaults() override;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
    void Render() override {}
};

class TQVTable : public TQVCustomTable {
public:
    using TQVCustomTable::TQVCustomTable;
    const char* ClassName() const override { return "TQVTable"; }
    std::string Font;
    void LoadProperties(qv::BinaryReader& s) override;
    void SaveProperties(qv::BinaryWriter& s) const override;
};
