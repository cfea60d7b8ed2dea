#pragma once
// What the desktop's black-box tests share: a user folder of their own, the
// game's 800 x 600 screen placed on the X screen, plain clicks, the game's
// log read as it runs.
#include "BlackBoxSupport.h"
#include "GameHarness.h"
#include "PlaySupport.h"
#include "TestSupport.h"

#include "game/screens/ScreenNames.h"
#include "game/screens/uMap.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVComponents.h"
#include "gui/uDialogFrameWork.h"

#include "platform/GfxTypes.h"
#include "platform/GfxDevice.h"
#include "platform/Numbers.h"

#include <string>

namespace blackbox {

namespace names = qv::names;

struct TUser {
    qvtest::TempDir Dir;
    fs::path Home = Dir.Path() / "home", Data = Dir.Path() / "data", Logs = Dir.Path() / "logs";
    fs::path Folder = Data / "quorvale";
    TUser()
    {
        for (const fs::path& f : {Home, Folder, Logs}) fs::create_directories(f);
    }
};

inline bool Logged(const TGameProcess& game, const std::string& line)
{
    return game.Output().find(line) != std::string::npos;
}

// A point of the game's screen on an X screen of Width x Height that the
// picture fills, through the letterbox the game shows there.
inline TPoint2 OnScreen(int width, int height, TPoint2 logical)
{
    const TLetterbox box = qv::FitLetterbox(width, height, 800, 600);
    return {qv::Round32(box.OffsetX + (logical.X + 0.5f) * box.Scale),
            qv::Round32(box.OffsetY + (logical.Y + 0.5f) * box.Scale)};
}

inline TPoint2 OnScreen(const TXServer& x, TPoint2 logical) { return OnScreen(x.Width(), x.Height(), logical); }

// xdotool's plain click: press and release with nothing between.
inline void QuickClick(const TXServer& x, TPoint2 logical)
{
    const TPoint2 at = OnScreen(x, logical);
    x.Xdo("mousemove " + std::to_string(at.X) + " " + std::to_string(at.Y) + " click 1");
}

// Where the game draws what these tests press, on its 800 x 600 screen,
// read off the game itself through the harness.
struct TPlaces {
    TPoint2 NameOk, Play, Continue, Card;
};

inline TPoint2 Centre(const TIntRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

inline const TPlaces& Places()
{
    static const TPlaces places = [] {
        TPlaces p;
        gametest::TGameHarness h; // a fresh install asks for a name
        TGame& g = h.Game();
        h.RunUntil([&] { return g.MenuReady() && g.PopupForms->FormName == names::NewPlayerForm; }, 60 * 40, false);
        playtest::SettleForms(h);
        p.NameOk = Centre(g.GuiEngine->FindComponent(names::YourNameOk)->GetScreenRect());
        if (TQVCustomButton* play = playtest::ButtonRaising(g, names::PlayHandler)) p.Play = Centre(play->GetScreenRect());
        g.LoadGuiLayout(names::ExamLayout);
        p.Continue = Centre(g.GuiEngine->FindComponent(names::ExamContinue)->GetScreenRect());
        g.Player->CurrentLevel = 1;
        g.Player->LoadLevelRooms();
        const TMapButton& card = *g.Player->LevelFramework->Room(1)->MapButton;
        p.Card = {qv::Round32(card.X + card.Pattern.Width / 2.0), qv::Round32(card.Y + card.Pattern.Height / 2.0)};
        return p;
    }();
    return places;
}

} // namespace blackbox
