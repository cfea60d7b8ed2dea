/*
 * Loads, saves, draws and searches a tree of GUI components and passes input to it. A layout is a
 * header, a pattern table and the root's record, in which each container's record is followed by
 * those of its children; reading looks up each class by name, adds the new component to its parent
 * and lets it read its own fields. Containers own their children, while the engine keeps plain
 * pointers to the focused and hovered ones, which component destructors clear. Mouse moves update
 * the hovered component, a press may move the focus, and presses, releases and keys go to the
 * focused one.
 */
#include "gui/QVComponents.h"

#include "platform/Files.h"
#include "platform/Numbers.h"

#include <algorithm>

// ---- colour ----

void TQVColor::LoadFromStream(qv::BinaryReader& s)
{
    // Red comes before green in the file. Reader and writer must keep the same order, or the two
    // channels swap.
    Blue = s.F32();
    Red = s.F32();
    Green = s.F32();
    Alpha = s.F32();
}

void TQVColor::SaveToStream(qv::BinaryWriter& s) const
{
    s.F32(Blue);
    s.F32(Red);
    s.F32(Green);
    s.F32(Alpha);
}

// For example, 0.5 gives 127.5 and rounds to 128, while 1.2 gives 306 and is held at 255.
int32_t TQVColor::ChannelByte(double v)
{
    // Out-of-range values would spill into the neighbouring channel.
    return std::clamp(qv::Round32(v * 255.0), 0, 255);
}

uint32_t TQVColor::ToARGB() const { return ToARGB(ChannelByte(Alpha)); }

uint32_t TQVColor::ToARGB(int32_t alpha) const
{
    return ColorFromBytes(ChannelByte(Blue), ChannelByte(Green), ChannelByte(Red), std::clamp(alpha, 0, 255));
}

// ---- patterns ----

void TQVComponentPattern::LoadFromStream(qv::BinaryReader& s)
{
    Name = s.StoredString();
    Width = s.I32();
    Height = s.I32();
    U1 = s.F32();
    V1 = s.F32();
    U2 = s.F32();
    V2 = s.F32();
    // Kept only to be written back, so loading and saving a layout does not change it.
    Reserved = s.U32();
}

void TQVComponentPattern::SaveToStream(qv::BinaryWriter& s) const
{
    s.StoredString(Name);
    s.I32(Width);
    s.I32(Height);
    s.F32(U1);
    s.F32(V1);
    s.F32(U2);
    s.F32(V2);
    s.U32(Reserved);
}

int32_t qv::ReadGuiCount(qv::BinaryReader& s, const char* what)
{
    const int32_t n = s.I32();
    if (n < 0) throw EQVGuiError("Damaged gui file: negative " + std::string(what) + " count " + std::to_string(n));
    return n;
}

void TQVComponentPatterns::LoadFromStream(qv::BinaryReader& s)
{
    // Checked before the old list is dropped, so a negative count leaves the current patterns in
    // place. Records are added one at a time rather than reserved from a count the file could
    // overstate.
    const int32_t n = qv::ReadGuiCount(s, "pattern");
    Items.clear();
    for (int32_t i = 0; i < n; ++i) {
        Items.push_back(std::make_unique<TQVComponentPattern>());
        Items.back()->LoadFromStream(s);
    }
}

void TQVComponentPatterns::SaveToStream(qv::BinaryWriter& s) const
{
    s.I32(static_cast<int32_t>(Items.size()));
    for (const auto& p : Items) p->SaveToStream(s);
}

// A lookup can grow the table, and the added entry is then saved with the layout. The returned
// reference survives later additions, because the list holds pointers, but not a Clear or a new
// load.
TQVComponentPattern& TQVComponentPatterns::Find(std::string_view name)
{
    for (auto& p : Items)
        if (p->Name == name) return *p;
    return Add(std::string(name));
}

TQVComponentPattern& TQVComponentPatterns::Add(std::string name)
{
    Items.push_back(std::make_unique<TQVComponentPattern>());
    Items.back()->Name = std::move(name);
    return *Items.back();
}

// ---- events and classes ----

void TQVComponentEvents::Add(const std::string& name, TQVEvent handler)
{
    // Names and Methods are parallel lists: a handler has the index of its name, so both must grow
    // together.
    const int32_t i = IndexOf(name);
    if (i == -1) {
        Names.push_back(name);
        Methods.push_back(std::move(handler));
    } else {
        Methods[static_cast<size_t>(i)] = std::move(handler);
    }
}

int32_t TQVComponentEvents::IndexOf(std::string_view name) const
{
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<int32_t>(i);
    return -1;
}

const TQVComponentClass* TQVComponentClasses::Find(std::string_view name) const
{
    // The search runs to the end so that a later registration overrides an earlier one. The result
    // points into the list and may dangle after another Register.
    const TQVComponentClass* result = nullptr;
    for (const auto& c : Items)
        if (c.Name == name) result = &c;
    return result;
}

// ---- component ----

TQVComponent::TQVComponent(TQVComponentEngine* engine) : Engine(engine)
{
    // The destructor uses Engine without a test, so no component may exist without one.
    if (!engine) throw EQVGuiError("TQVComponent.Create: Engine cant be null.");
}

TQVComponent::~TQVComponent()
{
    // The engine must never point at a destroyed component.
    if (Engine->Focused == this) Engine->Focused = nullptr;
    if (Engine->Hovered == this) Engine->Hovered = nullptr;
}

// Name, Parent and Engine are not touched, so defaults can be run on a component already in the
// tree.
void TQVComponent::SetDefaults()
{
    Hint.clear();
    Tag = 0;
    Visible = true;
    Left = Top = Width = Height = 0;
    Angle = 0.0;
    Scale = 1.0;
    Alpha = 255.0;
}

// Fields are set directly, not through the setters, so negative positions and sizes in a file are
// kept. Angle, scale and alpha are not stored and keep their earlier values.
void TQVComponent::LoadProperties(qv::BinaryReader& s)
{
    Name = s.StoredString();
    Hint = s.StoredString();
    Tag = s.I32();
    Visible = s.Bool();
    Left = s.I32();
    Top = s.I32();
    Width = s.I32();
    Height = s.I32();
}

void TQVComponent::SaveProperties(qv::BinaryWriter& s) const
{
    s.StoredString(Name);
    s.StoredString(Hint);
    s.I32(Tag);
    s.Bool(Visible);
    s.I32(Left);
    s.I32(Top);
    s.I32(Width);
    s.I32(Height);
}

void TQVComponent::LoadFromStream(qv::BinaryReader& s)
{
    // Signature and class name are skipped here; for children, CreateComponentFromStream has
    // already checked them and moved back to the start of the record.
    s.U32();
    s.StoredString();
    LoadProperties(s);
}

void TQVComponent::SaveToStream(qv::BinaryWriter& s) const
{
    s.U32(ComponentSignature);
    s.StoredString(ClassName());
    SaveProperties(s);
}

int32_t TQVComponent::GetScreenLeft() const
{
    // Positions are relative to the parent, so the whole chain is added up: Left 10 in a window at
    // 100 under a root at 0 gives 110. The 64-bit sum cannot overflow before OffsetCoord limits
    // it.
    int64_t x = 0;
    for (const TQVComponent* c = this; c; c = c->Parent) x += c->Left;
    return qv::OffsetCoord(x, 0);
}

int32_t TQVComponent::GetScreenTop() const
{
    int64_t y = 0;
    for (const TQVComponent* c = this; c; c = c->Parent) y += c->Top;
    return qv::OffsetCoord(y, 0);
}

TIntRect TQVComponent::GetScreenRect() const
{
    const int32_t x = GetScreenLeft();
    const int32_t y = GetScreenTop();
    return {x, y, qv::OffsetCoord(x, Width), qv::OffsetCoord(y, Height)};
}

// Right and bottom edges are excluded: left 100 with width 50 covers 100 to 149, and a zero size
// contains no point.
bool TQVComponent::ContainsPoint(int32_t x, int32_t y) const
{
    const int64_t left = GetScreenLeft();
    const int64_t top = GetScreenTop();
    return x >= left && x < left + Width && y >= top && y < top + Height;
}

double TQVComponent::GetParentAlpha() const { return Parent ? Parent->Alpha : Alpha; }
double TQVComponent::GetParentAngle() const { return Parent ? Parent->Angle : Angle; }
double TQVComponent::GetParentScale() const { return Parent ? Parent->Scale : Scale; }

// Copies the parent's values over the component's own. A global alpha other than 255 replaces the
// parent's instead of scaling it: parent 200 with global 100 gives 100.
void TQVComponent::TakeParentLook()
{
    SetAngle(GetParentAngle());
    SetScale(GetParentScale());
    SetAlpha(GetParentAlpha());
    if (Engine && Engine->GlobalAlpha != 255) SetAlpha(Engine->GlobalAlpha);
}

TQVEvent TQVComponent::FindEvent(std::string_view name) const
{
    return Engine ? Engine->FindEvent(name) : TQVEvent();
}

TQVComponent* qv::AdoptComponent(std::unique_ptr<TQVComponent> c, TQVContainer& parent)
{
    TQVComponent* p = c.get();
    c->Parent = &parent;
    parent.Components.push_back(std::move(c));
    // Run after joining the parent, and outside the constructor, where a virtual call would not
    // reach the derived class.
    p->SetDefaults();
    return p;
}

// ---- container ----

TQVContainer::~TQVContainer() { ClearComponents(); }

void TQVContainer::ClearComponents()
{
    // Each child leaves the list before it is destroyed, so code run by its destructor never finds
    // a half-destroyed sibling there. The explicit loop also fixes the order, which the vector's
    // own clearing does not promise.
    while (!Components.empty()) {
        std::unique_ptr<TQVComponent> first = std::move(Components.front());
        Components.erase(Components.begin());
        first.reset();
    }
}

bool TQVContainer::RemoveComponent(TQVComponent* child)
{
    auto it = std::find_if(Components.begin(), Components.end(), [&](const auto& p) { return p.get() == child; });
    if (it == Components.end()) return false;
    std::unique_ptr<TQVComponent> owned = std::move(*it);
    // The child is already out of the list when it is destroyed at the end of the function.
    Components.erase(it);
    return true;
}

TQVComponent* TQVContainer::FindChild(std::string_view name) const
{
    for (const auto& c : Components)
        if (c->Name == name) return c.get();
    return nullptr;
}

// A hidden container hides its whole subtree, as its Render is not called.
void TQVContainer::Render()
{
    // By index: a control's drawing never changes the list, but stay safe if it does.
    for (size_t i = 0; i < Components.size(); ++i)
        if (Components[i]->Visible) Components[i]->Render();
}

void TQVContainer::LoadFromStream(qv::BinaryReader& s)
{
    TQVComponent::LoadFromStream(s);
    const int32_t count = qv::ReadGuiCount(s, "component");
    ClearComponents();
    // The root has no parent, so its children are at depth 1. A container at depth 64 can be read,
    // but its first child would be at 65 and throws.
    int32_t depth = 1; // of the children
    for (const TQVComponent* p = Parent; p; p = p->Parent) ++depth;
    for (int32_t i = 0; i < count; ++i) {
        if (depth > MaxGuiNesting) throw EQVGuiError("Gui components nested too deeply");
        // The child joins the tree before its fields are read, so a failure midway leaves a partly
        // loaded tree.
        TQVComponent* child = CreateComponentFromStream(s, Engine, *this);
        child->LoadFromStream(s);
    }
}

void TQVContainer::SaveToStream(qv::BinaryWriter& s) const
{
    TQVComponent::SaveToStream(s);
    s.I32(static_cast<int32_t>(Components.size()));
    for (const auto& c : Components) c->SaveToStream(s);
}

TQVComponent* CreateComponentFromStream(qv::BinaryReader& s, TQVComponentEngine* engine, TQVContainer& parent)
{
    const size_t start = s.Position();
    if (s.U32() != ComponentSignature) throw EQVGuiError("Invalid component signature");
    const std::string className = s.StoredString();
    const TQVComponentClass* cls = TQVComponentEngine::FindComponentClass(className);
    // A record holds no length, so one of an unknown class cannot be skipped and the load has to
    // stop.
    if (!cls) throw EQVGuiError("No component class found for " + className);
    // Back to the start of the record, because the component's own LoadFromStream reads signature
    // and class name again.
    s.Seek(start);
    return qv::AdoptComponent(cls->Make(engine), parent);
}

// ---- engine ----

TQVComponentEngine::TQVComponentEngine(TSpriteEngine* spriteEngine)
    : SpriteEngine(spriteEngine), Root(std::make_unique<TQVContainer>(this))
{
    // The root is not adopted by a parent, so its defaults are run here.
    Root->SetDefaults();
    SetHintRenderer(std::make_unique<TQVHintRenderer>());
}

TQVComponentEngine::~TQVComponentEngine()
{
    // Component destructors reach into the engine, so the tree is taken down while the engine's
    // members still exist.
    HintRenderer.reset();
    Root.reset();
}

// Returns a copy, which stays callable if the name is given another handler meanwhile. An unknown
// or empty name gives an empty function that tests false.
TQVEvent TQVComponentEngine::FindEvent(std::string_view name) const
{
    if (name.empty()) return {};
    const int32_t i = Events.IndexOf(name);
    if (i == -1) return {};
    return Events.Methods[static_cast<size_t>(i)];
}

void TQVComponentEngine::LoadFromFile(const std::filesystem::path& fileName)
{
    const std::vector<uint8_t> data = qv::ReadDataFile(fileName);
    qv::BinaryReader s(data);
    qv::ReadingDataFile(fileName, [&] { LoadFromStream(s); });
}

void TQVComponentEngine::LoadFromStream(qv::BinaryReader& s)
{
    const std::string magic = s.Bytes(6);
    const int32_t version = s.I32();
    // Both header checks come before anything is replaced, so a file of the wrong kind or version
    // leaves the current GUI intact.
    if (magic != "QVLGUI") throw EQVGuiError("Not a valid Quorvale gui file");
    if (version != GuiLayoutVersion) throw EQVGuiError("Gui version missmatch.");
    Patterns.LoadFromStream(s);
    Root->LoadFromStream(s);
}

void TQVComponentEngine::SaveToStream(qv::BinaryWriter& s) const { qv::WriteGuiLayout(s, Patterns, *Root); }

// Patterns, handlers and the root itself stay; focus and hover are cleared by the destructors of
// the components concerned.
void TQVComponentEngine::Clear() { Root->ClearComponents(); }

void TQVComponentEngine::Render()
{
    Root->Render();
    if (HintRenderer) HintRenderer->Render();
}

// Depth first, a component before its own children, so of several equal names the first in tree
// order is found. Hidden components are found too.
static TQVComponent* FindIn(const TQVContainer& c, std::string_view name)
{
    for (const auto& child : c.Components) {
        if (child->Name == name) return child.get();
        if (auto* sub = dynamic_cast<const TQVContainer*>(child.get()))
            if (TQVComponent* found = FindIn(*sub, name)) return found;
    }
    return nullptr;
}

// Never returns null: a missing name throws.
TQVComponent* TQVComponentEngine::FindComponent(std::string_view name) const
{
    if (TQVComponent* c = FindIn(*Root, name)) return c;
    throw EQVGuiError("Componet " + std::string(name) + " was not found!");
}

static TQVComponent* HitIn(const TQVContainer& c, int32_t x, int32_t y)
{
    // Backwards, because the last child is drawn on top. Children are tried before their container
    // and are not clipped to it, so one lying outside its container can still be hit.
    for (auto it = c.Components.rbegin(); it != c.Components.rend(); ++it) {
        TQVComponent* child = it->get();
        if (!child->Visible) continue;
        if (auto* sub = dynamic_cast<const TQVContainer*>(child))
            if (TQVComponent* found = HitIn(*sub, x, y)) return found;
        if (child->ContainsPoint(x, y)) return child;
    }
    return nullptr;
}

TQVComponent* TQVComponentEngine::ComponentAt(int32_t x, int32_t y) const
{
    // An error during the hit test counts as no component under the cursor.
    try {
        return HitIn(*Root, x, y);
    } catch (...) {
        return nullptr;
    }
}

void TQVComponentEngine::MouseMove(int32_t x, int32_t y)
{
    TQVComponent* c = ComponentAt(x, y);
    if (c != Hovered) {
        if (Hovered) Hovered->MouseLeave(x, y);
        // Set before MouseEnter: if that destroys the component, its destructor clears Hovered and
        // the test below skips the hint.
        Hovered = c;
        if (c) {
            c->MouseEnter(x, y);
            // MouseEnter may have destroyed it.
            if (Hovered == c) ShowHint(c, c->Hint);
        } else {
            ShowHint(nullptr, {});
        }
    }
    // Moves go to the focused component even when the cursor is elsewhere, so a drag can continue
    // outside its bounds.
    if (Focused) Focused->MouseMove(x, y);
}

void TQVComponentEngine::MouseDown(int32_t x, int32_t y, int32_t button)
{
    TQVComponent* c = ComponentAt(x, y);
    if (c && c->TakesFocus()) {
        Focused = c;
        ShowHint(nullptr, {});
    }
    // A press on something that takes no focus, or on nothing, still reaches the component focused
    // before, with coordinates that may lie outside it.
    if (Focused) Focused->MouseDown(x, y, button);
}

void TQVComponentEngine::MouseUp(int32_t x, int32_t y, int32_t button)
{
    if (Focused) Focused->MouseUp(x, y, button);
}

void TQVComponentEngine::KeyDown(int32_t key)
{
    if (Focused) Focused->KeyDown(key);
}

void TQVComponentEngine::KeyUp(int32_t key)
{
    if (Focused) Focused->KeyUp(key);
}

void TQVComponentEngine::KeyPress(int32_t key)
{
    if (Focused) Focused->KeyPress(key);
}

void TQVComponentEngine::ShowHint(TQVComponent* component, const std::string& text)
{
    if (!HintRenderer) return;
    if (component && !text.empty()) {
        HintRenderer->Visible = true;
        HintRenderer->Text = text;
        HintRenderer->X = component->GetScreenLeft();
        // The hint goes directly below the component: top 100 with height 20 gives 120.
        HintRenderer->Y = qv::OffsetCoord(component->GetScreenTop(), component->Height);
    } else {
        HintRenderer->Visible = false;
    }
}

void TQVComponentEngine::SetHintRenderer(std::unique_ptr<TQVCustomHintRenderer> renderer)
{
    // Null is accepted and turns hints off, as ShowHint and Render both test for it.
    HintRenderer = std::move(renderer);
    if (HintRenderer) HintRenderer->Engine = this;
}

namespace qv {

// The counterpart of TQVComponentEngine::LoadFromStream: the same parts in the same order, so a
// change to one needs the same change in the other.
void WriteGuiLayout(BinaryWriter& s, const TQVComponentPatterns& patterns, const TQVContainer& root)
{
    s.Bytes("QVLGUI");
    s.I32(GuiLayoutVersion);
    patterns.SaveToStream(s);
    root.SaveToStream(s);
}

std::vector<uint8_t> SaveGuiLayout(const TQVComponentPatterns& patterns, const TQVContainer& root)
{
    BinaryWriter s;
    WriteGuiLayout(s, patterns, root);
    // A member is not moved automatically on return, so without std::move the whole buffer would
    // be copied.
    return std::move(s.Data);
}

// "skin.v2.png" becomes "skin.v2", "dir.x/file" stays whole because its dot belongs to the folder,
// and ".name" becomes empty.
std::string RemoveFileExt(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(name);
    const size_t sep = name.find_last_of("\\/");
    if (sep != std::string_view::npos && sep > dot) return std::string(name);
    return std::string(name.substr(0, dot));
}

} // namespace qv
