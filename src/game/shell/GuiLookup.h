#pragma once
// Controls of the loaded layout by name and class, for the screens and the
// handlers. A name the layout lacks raises the engine's own lookup error; a
// control of another class raises one that says so, instead of a null link.
#include "gui/QVComponents.h"
#include "gui/QVControls.h"

#include <string>
#include <string_view>
#include <typeinfo>

namespace qv {

template <class T>
T& Control(const TQVComponentEngine& gui, std::string_view name)
{
    TQVComponent* c = gui.FindComponent(name);
    if (auto* t = dynamic_cast<T*>(c)) return *t;
    throw EQVGuiError("Component " + std::string(name) + " is a " + c->ClassName() + ", not the control expected");
}

// The control of that name when the loaded layout has one.
inline TQVComponent* FindOptional(const TQVComponentEngine& gui, std::string_view name)
{
    try {
        return gui.FindComponent(name);
    } catch (const EQVGuiError&) {
        return nullptr;
    }
}

inline void SetVisible(const TQVComponentEngine& gui, std::string_view name, bool visible)
{
    gui.FindComponent(name)->Visible = visible;
}

inline void SetEnabled(const TQVComponentEngine& gui, std::string_view name, bool enabled)
{
    Control<TQVCustomButton>(gui, name).Enabled = enabled;
}

inline void SetCaption(const TQVComponentEngine& gui, std::string_view name, const std::string& caption)
{
    Control<TQVCustomLabel>(gui, name).Caption = caption;
}

} // namespace qv
