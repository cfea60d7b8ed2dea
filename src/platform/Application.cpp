/*
 * Keeps the state that the message loop and the forms share: the hook slot, the main form and the
 * letterbox. Messages pass through DispatchMessage to the one installed hook, and exceptions end
 * in HandleException, which lets none derived from its callback escape.
 */
#include "platform/Application.h"

#include "platform/Form.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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
    // A scale of zero or less counts as 1, which avoids dividing by zero.
    const float s = Box.Scale > 0 ? Box.Scale : 1.0f;
    // Floor keeps points left of the picture negative: offset 100, scale 1.5 and wx 99 give -0.67,
    // so -1, where a plain cast would give 0, inside the picture.
    lx = static_cast<int32_t>(std::floor((wx - Box.OffsetX) / s));
    ly = static_cast<int32_t>(std::floor((wy - Box.OffsetY) / s));
}

void TApplication::HandleException(const std::exception& e)
{
    if (!OnException) {
        qv::LogError(e.what());
        return;
    }
    try {
        OnException(e);
    } catch (const std::exception& inner) {
        // The handler is the last stop; nothing may leave it into the loop.
        qv::LogError(std::string("The exception handler failed: ") + inner.what() + "; handling: " + e.what());
    } catch (...) {
        qv::LogError(std::string("The exception handler failed; handling: ") + e.what());
    }
}

void TApplication::CreateForm(TForm& form)
{
    if (!Main) Main = &form;
    // Set before OnCreate, so Run does not create the form again even if the handler throws.
    form.IsCreated = true;
    if (!form.OnCreate) return;
    try {
        form.OnCreate();
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(std::runtime_error("Unknown exception"));
    }
}

TApplication& Application()
{
    static TApplication app;
    return app;
}
