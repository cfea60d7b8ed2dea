#pragma once
// A control placed by hand, as the tests lay out their small screens.
#include "gui/QVComponents.h"

namespace guitest {

template <class T>
T* Make(TQVComponentEngine& e, TQVContainer& parent, const char* name, int32_t l, int32_t t, int32_t w, int32_t h)
{
    T* c = qv::CreateComponent<T>(&e, parent);
    c->Name = name;
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
    return c;
}

} // namespace guitest
