#pragma once
// Helpers for the tests that play the menu, the map and the rooms through
// the whole-game harness.
#include "GameHarness.h"

#include "game/screens/uMainMenu.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace playtest {

// Sets the generator so that its next Random(Range) gives Value.
inline void ScriptNextDraw(qv::TRandom& random, int32_t range, int32_t value)
{
    constexpr uint32_t a = 0x08088405u;
    uint32_t inverse = a; // Newton's steps double the correct low bits
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    const uint64_t wanted = ((static_cast<uint64_t>(value) << 32) + static_cast<uint64_t>(range) - 1) /
                            static_cast<uint64_t>(range);
    random.Seed = (static_cast<uint32_t>(wanted) - 1u) * inverse;
}

// Ticks until no pop-up form is opening any more.
inline void SettleForms(gametest::TGameHarness& h)
{
    h.RunUntil([&] { return !h.Game().PopupForms->Opening; }, 600);
}

// The main menu shown and fully faded in, past the intro.
inline void ReadyMenu(gametest::TGameHarness& h)
{
    TGame& g = h.Game();
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.MainMenu->Show();
    h.RunUntil([&] { return g.MenuReady() && !g.PopupForms->Opening; }, 600);
}

// A press and release at the middle of a control.
inline void ClickOn(gametest::TGameHarness& h, const char* name)
{
    const TIntRect r = h.Game().GuiEngine->FindComponent(name)->GetScreenRect();
    h.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The button that raises Handler, preferring one shown with all its parents.
inline TQVCustomButton* ButtonRaising(TGame& g, const std::string& handler)
{
    TQVCustomButton* any = nullptr;
    std::vector<std::pair<TQVComponent*, bool>> stack{{g.GuiEngine->Root.get(), true}};
    while (!stack.empty()) {
        auto [c, shown] = stack.back();
        stack.pop_back();
        shown = shown && c->Visible;
        if (auto* b = dynamic_cast<TQVCustomButton*>(c); b && b->OnClick == handler) {
            if (shown) return b;
            if (!any) any = b;
        }
        if (auto* box = dynamic_cast<TQVContainer*>(c))
            for (const auto& child : box->Components) stack.emplace_back(child.get(), shown);
    }
    return any;
}

// A press and release on the button that raises Handler; false when the
// layout has none.
inline bool PressButton(gametest::TGameHarness& h, const std::string& handler)
{
    TQVCustomButton* b = ButtonRaising(h.Game(), handler);
    if (!b) return false;
    const TIntRect r = b->GetScreenRect();
    h.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    return true;
}

inline int Count(const std::vector<std::string>& sounds, const std::string& name)
{
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

} // namespace playtest
