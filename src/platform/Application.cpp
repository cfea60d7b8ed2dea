#include "platform/Application.h"

#include <algorithm>
#include <cmath>

void TApplication::SetMessageHook(const void* owner, MessageHook hook)
{
    HookOwner = owner;
    Hook = std::move(hook);
}

void TApplication::RemoveMessageHook(const void* owner)
{
    if (owner != HookOwner) return;
    HookOwner = nullptr;
    Hook = nullptr;
}

bool TApplication::DispatchMessage(const TAppMessage& msg)
{
    bool handled = false;
    if (Hook) {
        // A hook may replace itself while it runs; keep this one alive.
        MessageHook hook = Hook;
        hook(msg, handled);
    }
    return handled;
}

void TApplication::WindowToLogical(int32_t wx, int32_t wy, int32_t& lx, int32_t& ly) const
{
    const float s = Box.Scale > 0 ? Box.Scale : 1.0f;
    lx = static_cast<int32_t>(std::floor((wx - Box.OffsetX) / s));
    ly = static_cast<int32_t>(std::floor((wy - Box.OffsetY) / s));
    lx = std::clamp(lx, 0, 799);
    ly = std::clamp(ly, 0, 599);
}

TApplication& Application()
{
    static TApplication app;
    return app;
}
