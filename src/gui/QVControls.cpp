/*
 * Gives the standard controls their default sizes and values, reads and writes their part of a
 * layout record, and turns mouse and key input into state changes and handler calls. A control's
 * SetDefaults, LoadProperties and SaveProperties call the base class first, so derived defaults
 * win and a record holds base fields before derived ones. Load and save must therefore keep the
 * same order and field widths, or the fields and records that follow are misread. Handlers are
 * looked up by name in the engine when the name is set, kept in the control and called through
 * Raise. A raised handler may destroy its sender, so state is updated before the call and not
 * touched after it.
 */
#include "gui/QVControls.h"

#include "platform/Files.h"
#include "platform/Numbers.h"

#include <cmath>

namespace {

// The pattern's height as a default height, when the skin has one.
void HeightFromPattern(TQVComponent& c, std::string_view pattern)
{
    // Find adds an all-zero pattern for an unknown name, so h is 0 when the skin lacks it and the
    // height set before this call stays.
    const int32_t h = c.Engine->Patterns.Find(pattern).Height;
    if (h > 0) c.Height = h;
}

// Handlers are called through copies: a handler may destroy the control
// that raised it (by reloading the layout), and with it the stored ones.
void Raise(const TQVEvent& handler, TQVComponent* sender, const std::string& name)
{
    // An empty or unknown event name leaves an empty function, and calling an empty std::function
    // throws.
    if (!handler) return;
    TQVEvent h = handler;
    const std::string n = name;
    h(sender, n);
}

} // namespace

// ---- windows, panels, pictures ----

void TQVCustomWindow::SetDefaults()
{
    TQVContainer::SetDefaults();
    Width = 300;
    Height = 225;
    EnableDrag = true;
}

void TQVCustomWindow::LoadProperties(qv::BinaryReader& s)
{
    TQVContainer::LoadProperties(s);
    // EnableDrag sits right after the container's fields and before the fields of a derived
    // window.
    EnableDrag = s.Bool();
}

void TQVCustomWindow::SaveProperties(qv::BinaryWriter& s) const
{
    TQVContainer::SaveProperties(s);
    s.Bool(EnableDrag);
}

void TQVWindow::SetImage(const std::string& value)
{
    // The value may be Image itself, as when LoadProperties calls this. That works because
    // RemoveFileExt returns a new string before Image is assigned. For example, "skin/main.png"
    // becomes "skin/main", while "skin.v2/main" stays whole because its dot comes before the last
    // separator.
    Image = qv::RemoveFileExt(value);
    Sprite.SetImage(Image, true);
}

void TQVWindow::SetDefaults()
{
    TQVCustomWindow::SetDefaults();
    // Replaces the 300 by 225 the base call has just set.
    Width = 320;
    Height = 200;
    ImageAlpha = 1.0f;
    PatternIndex = 0;
}

void TQVWindow::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomWindow::LoadProperties(s);
    // The stored float is read only to step over its four bytes: a loaded window takes 255
    // whatever the record held.
    s.F32();
    ImageAlpha = 255.0f;
    // Kept unchanged so that SaveProperties writes back the value that was read.
    Reserved = s.U32();
    PatternIndex = s.I32();
    Image = s.StoredString();
    // With index -1 the sprite gets no image, and Image keeps the stored name with any extension
    // it has, so saving writes it back unchanged.
    if (PatternIndex != -1) SetImage(Image);
}

void TQVWindow::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomWindow::SaveProperties(s);
    s.F32(ImageAlpha);
    s.U32(Reserved);
    s.I32(PatternIndex);
    s.StoredString(Image);
}

void TQVCustomPanel::SetDefaults()
{
    TQVContainer::SetDefaults();
    Width = 256;
    Height = 256;
}

void TQVPanel::SetDefaults()
{
    TQVCustomPanel::SetDefaults();
    Width = 320;
    Height = 200;
}

void TQVCustomPicture::SetDefaults()
{
    TQVComponent::SetDefaults();
    Width = 256;
    Height = 256;
}

void TQVPicture::SetImage(const std::string& value)
{
    Image = qv::RemoveFileExt(value);
    Sprite.SetImage(Image, false);
}

void TQVPicture::SetDefaults()
{
    TQVCustomPicture::SetDefaults();
    Width = 128;
    Height = 128;
}

void TQVPicture::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomPicture::LoadProperties(s);
    const std::string image = s.StoredString();
    Wrap = s.U8();
    // Steps over one byte after Wrap; SaveProperties writes a 0 in its place to keep the record
    // length.
    s.U8();
    SetImage(image);
}

void TQVPicture::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomPicture::SaveProperties(s);
    s.StoredString(Image);
    s.U8(Wrap);
    s.U8(0);
}

// ---- buttons ----

void TQVCustomButton::SetOnClick(const std::string& value)
{
    OnClick = value;
    // The handler is fetched now, not at click time. An event added to the engine later is not
    // seen until the name is set again, so events need to be registered before a layout that uses
    // them is loaded.
    ClickHandler = FindEvent(OnClick);
}

void TQVCustomButton::DoClick()
{
    // Enabled and Visible are tested here and not on the press, so a disabled button still tracks
    // Down but raises nothing.
    if (Enabled && Visible) Raise(ClickHandler, this, OnClick);
}

bool TQVCustomButton::IsHovered() const { return Engine->Hovered == this; }

void TQVCustomButton::MouseDown(int32_t, int32_t, int32_t) { Down = true; }

void TQVCustomButton::MouseUp(int32_t x, int32_t y, int32_t)
{
    // Cleared before the click, because the handler may destroy this button. A release outside the
    // rectangle ends the press without a click.
    Down = false;
    if (ContainsPoint(x, y)) DoClick();
}

void TQVCustomButton::SetDefaults()
{
    TQVComponent::SetDefaults();
    Down = false;
    Enabled = true;
    OnClick.clear();
    Caption = Name;
    Width = 75;
    Height = 23;
}

void TQVCustomButton::LoadProperties(qv::BinaryReader& s)
{
    TQVComponent::LoadProperties(s);
    Caption = s.StoredString();
    // Goes through the setter so that the handler is bound along with the name.
    SetOnClick(s.StoredString());
    Enabled = s.Bool();
}

void TQVCustomButton::SaveProperties(qv::BinaryWriter& s) const
{
    TQVComponent::SaveProperties(s);
    s.StoredString(Caption);
    s.StoredString(OnClick);
    s.Bool(Enabled);
}

void TQVButton::SetDefaults()
{
    TQVCustomButton::SetDefaults();
    // Must follow the base call, which sets 23: a "button_normal" pattern 32 high gives 32, and a
    // missing one leaves 23.
    HeightFromPattern(*this, "button_normal");
}

void TQVButton::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomButton::LoadProperties(s);
    Font = s.StoredString();
    Color.LoadFromStream(s);
}

void TQVButton::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomButton::SaveProperties(s);
    s.StoredString(Font);
    Color.SaveToStream(s);
}

void TQVImageButton::SetImage(const std::string& value)
{
    Image = qv::RemoveFileExt(value);
    Sprite.SetImage(Image, true);
}

int32_t TQVImageButton::CurrentPattern() const
{
    // The order of the tests is the priority: a disabled button shows its disabled pattern even
    // while pressed or hovered, and a pressed one shows down although it is usually hovered too.
    if (!Enabled) return PatternDisabled;
    if (Down) return PatternDown;
    if (IsHovered()) return PatternHover;
    return PatternNormal;
}

void TQVImageButton::SetDefaults()
{
    TQVCustomButton::SetDefaults();
    Width = 128;
    Height = 128;
}

void TQVImageButton::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomButton::LoadProperties(s);
    const std::string image = s.StoredString();
    Reserved16 = s.U16();
    // The record's order is down, hover, normal, disabled, which differs from the order
    // CurrentPattern tests them in.
    PatternDown = s.I32();
    PatternHover = s.I32();
    PatternNormal = s.I32();
    PatternDisabled = s.I32();
    Reserved32 = s.U32();
    SetImage(image);
}

void TQVImageButton::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomButton::SaveProperties(s);
    s.StoredString(Image);
    s.U16(Reserved16);
    s.I32(PatternDown);
    s.I32(PatternHover);
    s.I32(PatternNormal);
    s.I32(PatternDisabled);
    s.U32(Reserved32);
}

// ---- labels ----

void TQVCustomLabel::SetDefaults()
{
    TQVComponent::SetDefaults();
    Caption = Name;
    Alignment = taLeftJustify;
}

void TQVCustomLabel::LoadProperties(qv::BinaryReader& s)
{
    TQVComponent::LoadProperties(s);
    Caption = s.StoredString();
    Alignment = s.U8();
    // The three bytes after Alignment match the zero byte and zero 16-bit value that
    // SaveProperties writes.
    s.Skip(3);
}

void TQVCustomLabel::SaveProperties(qv::BinaryWriter& s) const
{
    TQVComponent::SaveProperties(s);
    s.StoredString(Caption);
    s.U8(Alignment);
    s.U8(0);
    s.U16(0);
}

void TQVLabel::SetFont(const std::string& value)
{
    Font = value;
    // Two font names are replaced on the way in, by exact match including the extension. A label
    // loaded with "Serif30.qvfnt" thus holds "Memory20" and is saved with that name.
    if (Font == "Serif30.qvfnt")
        Font = "Memory20";
    else if (Font == "Serif25.qvfnt")
        Font = "Memory16";
}

void TQVLabel::SetDefaults()
{
    TQVCustomLabel::SetDefaults();
    Width = 128;
    Height = 16;
}

void TQVLabel::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomLabel::LoadProperties(s);
    SetFont(s.StoredString());
    Color.LoadFromStream(s);
}

void TQVLabel::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomLabel::SaveProperties(s);
    s.StoredString(Font);
    Color.SaveToStream(s);
}

// ---- check boxes ----

void TQVCustomCheckbox::SetOnChange(const std::string& value)
{
    OnChange = value;
    ChangeHandler = FindEvent(OnChange);
}

void TQVCustomCheckbox::SetChecked(bool value)
{
    // Setting the present value again raises no change event.
    if (value == Checked) return;
    Checked = value;
    DoChange();
}

void TQVCustomCheckbox::DoChange() { Raise(ChangeHandler, this, OnChange); }

void TQVCustomCheckbox::MouseUp(int32_t x, int32_t y, int32_t)
{
    if (ContainsPoint(x, y)) SetChecked(!Checked);
}

void TQVCustomCheckbox::SetDefaults()
{
    TQVComponent::SetDefaults();
    Caption = Name;
    OnChange.clear();
    Enabled = true;
    Checked = false;
    ChangeHandler = nullptr;
    Width = 128;
    Height = 21;
}

void TQVCustomCheckbox::LoadProperties(qv::BinaryReader& s)
{
    TQVComponent::LoadProperties(s);
    Caption = s.StoredString();
    SetOnChange(s.StoredString());
    Enabled = s.Bool();
    // Assigned directly, not through SetChecked, so loading a layout raises no change event even
    // though the handler is already bound.
    Checked = s.Bool();
}

void TQVCustomCheckbox::SaveProperties(qv::BinaryWriter& s) const
{
    TQVComponent::SaveProperties(s);
    s.StoredString(Caption);
    s.StoredString(OnChange);
    s.Bool(Enabled);
    s.Bool(Checked);
}

void TQVCheckbox::SetImage(const std::string& value)
{
    Image = qv::RemoveFileExt(value);
    Sprite.SetImage(Image, true);
}

void TQVCheckbox::SetDefaults()
{
    TQVCustomCheckbox::SetDefaults();
    HeightFromPattern(*this, "checkbox_normal");
}

void TQVCheckbox::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomCheckbox::LoadProperties(s);
    Font = s.StoredString();
    const std::string image = s.StoredString();
    Color.LoadFromStream(s);
    // Set from a local copy once the whole record part is read, since Color follows the image name
    // in the stream.
    SetImage(image);
}

void TQVCheckbox::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomCheckbox::SaveProperties(s);
    s.StoredString(Font);
    s.StoredString(Image);
    Color.SaveToStream(s);
}

void TQVRadioButton::SetChecked(bool value)
{
    // A radio button cannot be unchecked through this call, only by checking another in its group.
    // One without a parent has no group and ignores the call.
    if (!value || Checked || !Parent) return;
    // The group is every radio button directly in the same parent, this one included, so it is
    // cleared here and checked again below. The flags are written directly: the button losing its
    // check raises no event, only the newly checked one does.
    for (const auto& c : Parent->Components)
        if (auto* r = dynamic_cast<TQVRadioButton*>(c.get())) r->Checked = false;
    Checked = true;
    DoChange();
}

void TQVRadioButton::SetDefaults()
{
    TQVCheckbox::SetDefaults();
    // The base call may already have taken the height of "checkbox_normal"; that height, or else
    // 21, remains when the skin has no radio button pattern.
    HeightFromPattern(*this, "radiobutton_normal");
}

// ---- edits ----

int32_t TQVCustomEdit::SafeCursor() const
{
    // The cursor counts from 1 and stands before the character of that number, so size + 1 is the
    // place after the last one. For "abc" the range is 1 to 4: a stored 9 gives 4 and a stored 0
    // gives 1.
    const int32_t end = static_cast<int32_t>(Text.size()) + 1;
    return CursorPos < 1 ? 1 : (CursorPos > end ? end : CursorPos);
}

void TQVCustomEdit::SetText(const std::string& value)
{
    Text = value;
    CursorPos = static_cast<int32_t>(Text.size()) + 1;
    DoChange();
}

void TQVCustomEdit::SetOnChange(const std::string& value)
{
    OnChange = value;
    ChangeHandler = FindEvent(OnChange);
}

void TQVCustomEdit::DoChange() { Raise(ChangeHandler, this, OnChange); }

void TQVCustomEdit::KeyDown(int32_t key)
{
    // Text can change without the cursor, as in LoadProperties, so the position is brought into
    // range before it is used as an index.
    CursorPos = SafeCursor();
    const int32_t len = static_cast<int32_t>(Text.size());
    switch (key) {
    case VK_RIGHT:
        if (CursorPos <= len) ++CursorPos;
        break;
    case VK_LEFT:
        if (CursorPos > 1) --CursorPos;
        break;
    case VK_HOME: CursorPos = 1; break;
    case VK_END:
    case VK_RETURN: CursorPos = len + 1; break;
    case VK_BACK:
        if (CursorPos > 1) {
            // Moves first, then erases the character now at the cursor: "abc" with the cursor at 3
            // becomes "ac" with the cursor at 2.
            --CursorPos;
            Text.erase(static_cast<size_t>(CursorPos - 1), 1);
        }
        break;
    case VK_DELETE:
        // Erases the character at the cursor, which stays put; after the last character there is
        // nothing to erase.
        if (CursorPos <= len) Text.erase(static_cast<size_t>(CursorPos - 1), 1);
        break;
    default: break;
    }
    // Raised for every key, including ones that only move the cursor or have no case above. It
    // stays last because the handler may destroy this edit.
    DoChange();
}

void TQVCustomEdit::KeyPress(int32_t key)
{
    // Only ASCII digits and letters are inserted; editing keys are handled in KeyDown.
    const bool accepted = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
    if (!accepted) return;
    CursorPos = SafeCursor();
    // The test is on the cursor, not the text length: keys are taken at positions 1 to 8, so
    // typing into an empty edit stops after eight characters.
    if (CursorPos >= 9) return;
    Text.insert(static_cast<size_t>(CursorPos - 1), 1, static_cast<char>(key));
    ++CursorPos;
    DoChange();
}

void TQVCustomEdit::SetDefaults()
{
    TQVComponent::SetDefaults();
    Text = Name;
    OnChange.clear();
    Enabled = true;
    CursorPos = 1;
    ChangeHandler = nullptr;
    Width = 121;
    Height = 21;
}

void TQVCustomEdit::LoadProperties(qv::BinaryReader& s)
{
    TQVComponent::LoadProperties(s);
    // Assigned without SetText, so no change event is raised and CursorPos is left as it was;
    // SafeCursor corrects it later.
    Text = s.StoredString();
    SetOnChange(s.StoredString());
    Enabled = s.Bool();
}

void TQVCustomEdit::SaveProperties(qv::BinaryWriter& s) const
{
    TQVComponent::SaveProperties(s);
    s.StoredString(Text);
    s.StoredString(OnChange);
    s.Bool(Enabled);
}

void TQVEdit::SetDefaults()
{
    TQVCustomEdit::SetDefaults();
    HeightFromPattern(*this, "edit_normal_middle");
}

void TQVEdit::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomEdit::LoadProperties(s);
    Font = s.StoredString();
    Color.LoadFromStream(s);
    Invisible = s.Bool();
}

void TQVEdit::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomEdit::SaveProperties(s);
    s.StoredString(Font);
    Color.SaveToStream(s);
    s.Bool(Invisible);
}

// ---- list boxes ----

void TQVCustomListBox::SetItems(const std::vector<std::string>& value)
{
    Items = value;
    // An index into the old rows means nothing in the new list, so the selection is dropped; -1
    // stands for none.
    ItemIndex = -1;
    DoChange();
}

void TQVCustomListBox::SetOnChange(const std::string& value)
{
    OnChange = value;
    ChangeHandler = FindEvent(OnChange);
}

void TQVCustomListBox::DoChange() { Raise(ChangeHandler, this, OnChange); }

void TQVCustomListBox::KeyDown(int32_t key)
{
    const int32_t count = static_cast<int32_t>(Items.size());
    // The selection stops at both ends without an event. From -1, Down selects row 0 and Up does
    // nothing; in an empty list count - 1 is -1, so Down does nothing either.
    if (key == VK_UP && ItemIndex > 0) {
        --ItemIndex;
        DoChange();
    } else if (key == VK_DOWN && ItemIndex < count - 1) {
        ++ItemIndex;
        DoChange();
    }
}

void TQVCustomListBox::SetDefaults()
{
    TQVComponent::SetDefaults();
    OnChange.clear();
    Enabled = true;
    ItemIndex = -1;
    ChangeHandler = nullptr;
    Width = 128;
    Height = 128;
}

void TQVCustomListBox::LoadProperties(qv::BinaryReader& s)
{
    TQVComponent::LoadProperties(s);
    // All rows share one stored string, one row to a line.
    Items = qv::SplitLines(s.StoredString());
    SetOnChange(s.StoredString());
    Enabled = s.Bool();
    ItemIndex = s.I32();
}

void TQVCustomListBox::SaveProperties(qv::BinaryWriter& s) const
{
    TQVComponent::SaveProperties(s);
    std::string text;
    // Every row, the last one too, ends with a line break: rows "a" and "b" are stored as
    // "a\r\nb\r\n".
    for (const auto& row : Items) text += row + "\r\n";
    s.StoredString(text);
    s.StoredString(OnChange);
    s.Bool(Enabled);
    s.I32(ItemIndex);
}

std::string TQVListBox::GetSelectedItem() const
{
    // The index is loaded from the layout as stored, so both ends are checked here. An empty
    // result means no valid selection or a row that is itself empty.
    if (ItemIndex < 0 || ItemIndex >= static_cast<int32_t>(Items.size())) return {};
    return Items[static_cast<size_t>(ItemIndex)];
}

void TQVListBox::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomListBox::LoadProperties(s);
    Font = s.StoredString();
    Color.LoadFromStream(s);
}

void TQVListBox::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomListBox::SaveProperties(s);
    s.StoredString(Font);
    Color.SaveToStream(s);
}

// ---- scroll bars ----

void TQVCustomScrollBar::SetMin(float v)
{
    Min = v;
    // Range is kept equal to Max - Min by both limit setters. With Max 100 and Position 10, a new
    // Min of 20 gives Range 80 and moves Position up to 20.
    Range = Max - v;
    if (Position < v) Position = v;
}

void TQVCustomScrollBar::SetMax(float v)
{
    Max = v;
    Range = v - Min;
    if (Position > v) Position = v;
}

void TQVCustomScrollBar::SetPosition(float v) { Position = v < Min ? Min : (v > Max ? Max : v); }

// Not a number fails the comparison too, so it becomes 0 just as a negative step does.
void TQVCustomScrollBar::SetStep(float v) { Step = v >= 0.0f ? v : 0.0f; }

void TQVCustomScrollBar::SetDefaults()
{
    TQVComponent::SetDefaults();
    Min = 0.0f;
    Max = 100.0f;
    Range = 100.0f;
    Step = 10.0f;
    Position = 50.0f;
    Enabled = true;
}

void TQVCustomScrollBar::LoadProperties(qv::BinaryReader& s)
{
    TQVComponent::LoadProperties(s);
    // The fields are filled directly because Range has its own place in the record; the setters
    // would recompute it and move Position while the limits are only half read.
    Min = s.F32();
    Max = s.F32();
    Range = s.F32();
    Step = s.F32();
    Position = s.F32();
    Enabled = s.Bool();
}

void TQVCustomScrollBar::SaveProperties(qv::BinaryWriter& s) const
{
    TQVComponent::SaveProperties(s);
    s.F32(Min);
    s.F32(Max);
    s.F32(Range);
    s.F32(Step);
    s.F32(Position);
    s.Bool(Enabled);
}

void TQVScrollBar::GetButtonRects(TIntRect& upRect, TIntRect& downRect)
{
    const TQVComponentPattern& up = Engine->Patterns.Find("scrollbar_upbutton_normal");
    // The size is copied out before the second Find, which may add an entry to the pattern list.
    const int32_t upW = up.Width, upH = up.Height;
    const TQVComponentPattern& down = Engine->Patterns.Find("scrollbar_downbutton_normal");
    const int32_t x = GetScreenLeft(), y = GetScreenTop();
    // The up button hangs from the top edge and the down button stands on the bottom edge. A bar
    // at (100, 50) with Height 192 and 16 by 16 buttons gives {100, 50, 116, 66} and {100, 226,
    // 116, 242}. A pattern the skin lacks has size 0 and gives an empty rectangle.
    upRect = {x, y, qv::OffsetCoord(x, upW), qv::OffsetCoord(y, upH)};
    const int32_t bottom = qv::OffsetCoord(y, Height);
    // The height is widened to 64 bits before the minus sign, since negating the lowest 32-bit
    // value would overflow.
    downRect = {x, qv::OffsetCoord(bottom, -int64_t{down.Height}), qv::OffsetCoord(x, down.Width), bottom};
}

void TQVScrollBar::SetDefaults()
{
    TQVCustomScrollBar::SetDefaults();
    Width = 16;
    Height = 192;
}

// ---- progress bars ----

void TQVCustomProgressBar::SetPosition(float v)
{
    if (v > 1.0f)
        Position = 1.0f;
    else if (v >= 0.0f)
        Position = v;
    else
        Position = 0.0f; // below 0, or not a number
}

void TQVCustomProgressBar::SetDefaults()
{
    TQVComponent::SetDefaults();
    Enabled = true;
    Position = 0.5f;
    Width = 121;
    Height = 21;
}

void TQVCustomProgressBar::LoadProperties(qv::BinaryReader& s)
{
    TQVComponent::LoadProperties(s);
    // Enabled comes before Position here, the reverse of the scroll bar's record.
    Enabled = s.Bool();
    Position = s.F32();
}

void TQVCustomProgressBar::SaveProperties(qv::BinaryWriter& s) const
{
    TQVComponent::SaveProperties(s);
    s.Bool(Enabled);
    s.F32(Position);
}

// ---- tables ----

void TQVTableColumn::LoadFromStream(qv::BinaryReader& s)
{
    Name = s.StoredString();
    Font = s.StoredString();
    Color.LoadFromStream(s);
    // The alignment byte is followed directly by Width, without the three filler bytes a label's
    // record has.
    Alignment = s.U8();
    Width = s.I32();
}

void TQVTableColumn::SaveToStream(qv::BinaryWriter& s) const
{
    s.StoredString(Name);
    s.StoredString(Font);
    Color.SaveToStream(s);
    s.U8(Alignment);
    s.I32(Width);
}

TQVTableColumn& TQVTableColumns::Add()
{
    // Columns are held by pointer, so the returned reference stays valid when later columns make
    // the list grow.
    Items.push_back(std::make_unique<TQVTableColumn>(Table));
    return *Items.back();
}

void TQVTableColumns::LoadFromStream(qv::BinaryReader& s)
{
    // A negative count throws EQVGuiError here, before any column is added; a count of 0 leaves
    // the list as it is.
    const int32_t n = qv::ReadGuiCount(s, "table column");
    for (int32_t i = 0; i < n; ++i) Add().LoadFromStream(s);
}

void TQVTableColumns::SaveToStream(qv::BinaryWriter& s) const
{
    s.I32(GetCount());
    for (const auto& c : Items) c->SaveToStream(s);
}

void TQVCustomTable::SetDefaults()
{
    TQVComponent::SetDefaults();
    Width = 256;
    Height = 256;
}

void TQVCustomTable::LoadProperties(qv::BinaryReader& s)
{
    TQVComponent::LoadProperties(s);
    // The column list has a variable length and lies between the component's fields and the font
    // of TQVTable, so it must be read completely before that font.
    Columns.LoadFromStream(s);
}

void TQVCustomTable::SaveProperties(qv::BinaryWriter& s) const
{
    TQVComponent::SaveProperties(s);
    Columns.SaveToStream(s);
}

void TQVTable::LoadProperties(qv::BinaryReader& s)
{
    TQVCustomTable::LoadProperties(s);
    Font = s.StoredString();
}

void TQVTable::SaveProperties(qv::BinaryWriter& s) const
{
    TQVCustomTable::SaveProperties(s);
    s.StoredString(Font);
}
