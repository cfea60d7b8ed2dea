#pragma once
#include "platform/BinaryStream.h"
#include "platform/GfxTypes.h"
#include "platform/Numbers.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TSpriteEngine;
class TGfxCanvas;
class TGfxNativeFont;
class TGfxFonts;
class TQVComponent;
class TQVContainer;
class TQVComponentEngine;

// First four bytes of every component record (46 C3 25 79 in the file).
constexpr uint32_t ComponentSignature = 0x7925C346;
constexpr int32_t GuiLayoutVersion = 4;
// Containers read from a layout nest no deeper than this below the root: the
// reader, drawing and hit test recurse, and a hostile file must not exhaust
// the stack. Real layouts nest a few levels.
constexpr int32_t MaxGuiNesting = 64;

// The errors of the toolkit are ordinary errors carrying their message.
class EQVGuiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A colour of four floats 0..1, stored in this field order.
class TQVColor {
public:
    float Blue = 1.0f;
    float Red = 1.0f;
    float Green = 1.0f;
    float Alpha = 1.0f;

    void LoadFromStream(qv::BinaryReader& s);
    void SaveToStream(qv::BinaryWriter& s) const;

    // ARGB with the opacity of the fourth float.
    uint32_t ToARGB() const;
    // ARGB with the given opacity byte instead.
    uint32_t ToARGB(int32_t alpha) const;
    // A float 0..1 as a channel byte (nearest, half to even), kept in 0..255.
    static int32_t ChannelByte(double v);
};

// One skin element of a layout's pattern table.
struct TQVComponentPattern {
    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
    float U1 = 0.0f;
    float V1 = 0.0f;
    float U2 = 0.0f;
    float V2 = 0.0f;
    uint32_t Reserved = 0;

    void LoadFromStream(qv::BinaryReader& s);
    void SaveToStream(qv::BinaryWriter& s) const;
};

// The skin patterns of the loaded layout.
class TQVComponentPatterns {
public:
    explicit TQVComponentPatterns(TQVComponentEngine* engine) : Engine(engine) {}

    TQVComponentEngine* Engine;
    std::vector<std::unique_ptr<TQVComponentPattern>> Items;

    // Replaces the list with the table at the stream position.
    void LoadFromStream(qv::BinaryReader& s);
    void SaveToStream(qv::BinaryWriter& s) const;
    // The first pattern of that name; a missing one is added with all values
    // 0, so a later lookup finds the same object.
    TQVComponentPattern& Find(std::string_view name);
    TQVComponentPattern& Add(std::string name);
    void Clear() { Items.clear(); }
};

// A click or change handler: (the control raising it, the name it is bound by).
using TQVEvent = std::function<void(TQVComponent* sender, const std::string& eventName)>;

// Handlers by name. A second Add with a name replaces the handler in place.
class TQVComponentEvents {
public:
    std::vector<std::string> Names;
    std::vector<TQVEvent> Methods;

    void Add(const std::string& name, TQVEvent handler);
    int32_t IndexOf(std::string_view name) const;
};

// One registered component class: its name and how to make an instance.
struct TQVComponentClass {
    std::string Name;
    std::function<std::unique_ptr<TQVComponent>(TQVComponentEngine* engine)> Make;
};

// The list of component classes by name; of two equal names the one added
// last is found.
class TQVComponentClasses {
public:
    std::vector<TQVComponentClass> Items;

    void Register(TQVComponentClass cls) { Items.push_back(std::move(cls)); }
    // None when no class has exactly that name.
    const TQVComponentClass* Find(std::string_view name) const;
    template <class T>
    void Register(const std::string& name)
    {
        Register({name, [](TQVComponentEngine* e) { return std::make_unique<T>(e); }});
    }
};

// The one class list of the program, holding the thirteen standard classes
// from its first use.
TQVComponentClasses& ComponentClasses();

// The base of every component. Construction through CreateComponent (or the
// layout reader) joins the parent's list and runs the most derived defaults.
class TQVComponent {
public:
    explicit TQVComponent(TQVComponentEngine* engine);
    virtual ~TQVComponent();
    TQVComponent(const TQVComponent&) = delete;
    TQVComponent& operator=(const TQVComponent&) = delete;

    virtual const char* ClassName() const { return "TQVComponent"; }

    TQVContainer* Parent = nullptr;
    TQVComponentEngine* Engine = nullptr;
    std::string Name;
    std::string Hint;
    int32_t Tag = 0;
    bool Visible = true;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    double Angle = 0.0;
    double Scale = 1.0;
    double Alpha = 255.0;

    // Negative positions and sizes become 0; angle, scale and alpha are kept.
    void SetLeft(int32_t v) { Left = v < 0 ? 0 : v; }
    void SetTop(int32_t v) { Top = v < 0 ? 0 : v; }
    void SetWidth(int32_t v) { Width = v < 0 ? 0 : v; }
    void SetHeight(int32_t v) { Height = v < 0 ? 0 : v; }
    void SetAngle(double v) { Angle = v; }
    void SetScale(double v) { Scale = v; }
    void SetAlpha(double v) { Alpha = v; }

    virtual void LoadProperties(qv::BinaryReader& s);
    virtual void SaveProperties(qv::BinaryWriter& s) const;
    virtual void SetDefaults();

    virtual void MouseEnter(int32_t, int32_t) {}
    virtual void MouseLeave(int32_t, int32_t) {}
    virtual void MouseMove(int32_t, int32_t) {}
    virtual void MouseDown(int32_t, int32_t, int32_t) {}
    virtual void MouseUp(int32_t, int32_t, int32_t) {}
    virtual void KeyDown(int32_t) {}
    virtual void KeyUp(int32_t) {}
    virtual void KeyPress(int32_t) {}

    virtual void Render() = 0;

    // A whole record: signature and class name (not checked), then the fields.
    virtual void LoadFromStream(qv::BinaryReader& s);
    virtual void SaveToStream(qv::BinaryWriter& s) const;

    // Image buttons, edits, check boxes (radio buttons too) and list boxes
    // take the focus when pressed.
    virtual bool TakesFocus() const { return false; }

    int32_t GetScreenLeft() const;
    int32_t GetScreenTop() const;
    TIntRect GetScreenRect() const;
    bool ContainsPoint(int32_t x, int32_t y) const;
    double GetParentAlpha() const;
    double GetParentAngle() const;
    double GetParentScale() const;
    // Image controls draw with their parent's angle, scale and alpha, and with
    // the engine's global alpha while it is not 255.
    void TakeParentLook();
    // The engine's handler for Name; none for an empty or unknown name.
    TQVEvent FindEvent(std::string_view name) const;
};

// A component holding an ordered list of children: the first is drawn first,
// the last is drawn last and hit first.
class TQVContainer : public TQVComponent {
public:
    explicit TQVContainer(TQVComponentEngine* engine) : TQVComponent(engine) {}
    ~TQVContainer() override;

    const char* ClassName() const override { return "TQVContainer"; }

    std::vector<std::unique_ptr<TQVComponent>> Components;

    // Destroys the children, the first one first.
    void ClearComponents();
    // Destroys one child; false when it is not a child of this container.
    bool RemoveComponent(TQVComponent* child);
    // The first direct child of exactly that name, or none.
    TQVComponent* FindChild(std::string_view name) const;

    void Render() override;
    void LoadFromStream(qv::BinaryReader& s) override;
    void SaveToStream(qv::BinaryWriter& s) const override;
};

namespace qv {

// Appends a new component to Parent's list, then runs its defaults.
TQVComponent* AdoptComponent(std::unique_ptr<TQVComponent> c, TQVContainer& parent);

// A new component of class T at the end of Parent's list, with its defaults.
template <class T>
T* CreateComponent(TQVComponentEngine* engine, TQVContainer& parent)
{
    auto c = std::make_unique<T>(engine);
    T* p = c.get();
    AdoptComponent(std::move(c), parent);
    return p;
}


// A new component of class T without a parent, with its defaults.
template <class T>
std::unique_ptr<T> NewComponent(TQVComponentEngine* engine)
{
    auto c = std::make_unique<T>(engine);
    c->SetDefaults();
    return c;
}

} // namespace qv

// Creates the component whose record starts at the stream position; its
// fields are read afterwards by its own LoadFromStream.
TQVComponent* CreateComponentFromStream(qv::BinaryReader& s, TQVComponentEngine* engine, TQVContainer& parent);

// Tracks the hint of the hovered component.
class TQVCustomHintRenderer {
public:
    virtual ~TQVCustomHintRenderer() = default;
    TQVComponentEngine* Engine = nullptr;
    std::string Text;
    int32_t X = 0;
    int32_t Y = 0;
    bool Visible = false;
    virtual void Render() = 0;
};

// Hints are tracked and never shown.
class TQVHintRenderer : public TQVCustomHintRenderer {
public:
    void Render() override {}
};

// The GUI: the component tree over a sprite engine, handlers by name, input
// dispatch, lookup by name and drawing.
class TQVComponentEngine {
public:
    explicit TQVComponentEngine(TSpriteEngine* spriteEngine);
    ~TQVComponentEngine();
    TQVComponentEngine(const TQVComponentEngine&) = delete;
    TQVComponentEngine& operator=(const TQVComponentEngine&) = delete;

    // Image controls make their sprites on it; it must outlive the GUI.
    TSpriteEngine* SpriteEngine;
    // The font list text is drawn with; unset, the sprite engine's device's.
    TGfxFonts* Fonts = nullptr;
    // Destroyed in the reverse order: hint renderer, root, patterns, events.
    TQVComponentEvents Events;
    TQVComponentPatterns Patterns{this};
    TQVComponent* Focused = nullptr;
    TQVComponent* Hovered = nullptr;
    int32_t GlobalAlpha = 255;
    std::unique_ptr<TQVContainer> Root;
    std::unique_ptr<TQVCustomHintRenderer> HintRenderer;

    static void RegisterComponentClass(TQVComponentClass cls) { ComponentClasses().Register(std::move(cls)); }
    static const TQVComponentClass* FindComponentClass(std::string_view name)
    {
        return ComponentClasses().Find(name);
    }
    TQVEvent FindEvent(std::string_view name) const;

    // Reads a whole layout file: header, pattern table, the root's record.
    // Any failure is a qv::EDataFileError naming the file (or the skin's
    // pattern list that failed).
    void LoadFromFile(const std::filesystem::path& fileName);
    void LoadFromStream(qv::BinaryReader& s);
    // Writes header, pattern table and the root's record, as the reader reads them.
    void SaveToStream(qv::BinaryWriter& s) const;

    void Clear();
    void Render();
    TQVComponent* FindComponent(std::string_view name) const;
    // The component of that name when it is of class T; none otherwise.
    template <class T>
    T* FindAs(std::string_view name) const
    {
        return dynamic_cast<T*>(FindComponent(name));
    }
    TQVComponent* ComponentAt(int32_t x, int32_t y) const;

    void MouseMove(int32_t x, int32_t y);
    void MouseDown(int32_t x, int32_t y, int32_t button);
    void MouseUp(int32_t x, int32_t y, int32_t button);
    void KeyDown(int32_t key);
    void KeyUp(int32_t key);
    void KeyPress(int32_t key);

    void SetGlobalAlpha(int32_t value) { GlobalAlpha = value; }
    void ShowHint(TQVComponent* component, const std::string& text);
    void SetHintRenderer(std::unique_ptr<TQVCustomHintRenderer> renderer);

    // What the controls draw with: the sprite engine's canvas and a font of
    // Fonts; none when they are missing.
    TGfxCanvas* Canvas() const;
    TGfxNativeFont* Font(std::string_view name) const;
};

namespace qv {

// A layout file: header, the given patterns, then Root's record (its
// children are the whole GUI).
void WriteGuiLayout(BinaryWriter& s, const TQVComponentPatterns& patterns, const TQVContainer& root);
// A count of records in a layout file (patterns, children, table columns);
// a negative one is a damaged file: EQVGuiError naming What.
int32_t ReadGuiCount(BinaryReader& s, const char* what);
std::vector<uint8_t> SaveGuiLayout(const TQVComponentPatterns& patterns, const TQVContainer& root);

// A file name less its extension: the text from the last dot on, when that
// dot comes after the last path separator.
std::string RemoveFileExt(std::string_view name);

// A screen coordinate plus an offset, kept inside 32 bits: a layout may hold
// any position and size, and the sum must not overflow.
inline int32_t OffsetCoord(int64_t a, int64_t b) { return SafeToInt32(static_cast<double>(a + b)); }

} // namespace qv
