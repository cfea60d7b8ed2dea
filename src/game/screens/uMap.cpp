/*
 * Shows the map and lets the player enter a room by clicking its picture. Each TMapButton is a
 * sprite in the map's engine that tests the mouse in DoMove, draws through the map's shared Sheet
 * and hands over to the game in EnterRoom. The picture and the name bar are drawn in separate
 * passes, so the bars lie over the neighbouring pictures. The cauldron and the scroll belong to
 * the game, but the map moves the one and draws both while it is up.
 */
#include "game/screens/uMap.h"

#include "game/hud/uCaldeirao.h"
#include "game/hud/uPergaminho.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenHelpers.h"
#include "game/shell/GameErrors.h"
#include "game/shell/GameText.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/uGame.h"
#include "game/shell/uMouse.h"
#include "engine/GameSound.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/GfxDevice.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

constexpr int32_t NameBarWidth = 170;
constexpr int32_t NameBarHeight = 27;
constexpr int32_t FullScale = 65536; // 1.0 in 16.16
// One step takes off less than a thousandth of the full size, so a fitted title ends up just
// inside the bar.
constexpr int32_t ScaleStep = 50;

struct TNameBarOffset {
    const char* Title;
    int32_t DX;
    int32_t DY;
};
// Titles are compared letter for letter with the button's title, so a row works only while its
// spelling is the same as in the room table.
constexpr TNameBarOffset NameBarOffsets[] = {
    {"Grand Ballrooom", -60, 40}, {"Scriptorium", -50, 50}, {"Zodiac Temple", -10, -30},
    {"Headmasters Office", -30, 30}, {"Attic", -10, 0},     {"Anatomy Class", -20, 20},
};

} // namespace

namespace qv {

// The result points into the static table and must not be freed; an unknown id gives null.
const names::TMapRoom* FindMapRoom(std::string_view roomId)
{
    for (const names::TMapRoom& row : names::MapRooms)
        if (roomId == row.RoomId) return &row;
    return nullptr;
}

void NameBarOffset(std::string_view title, int32_t& dx, int32_t& dy)
{
    dx = 0;
    dy = 0;
    for (const TNameBarOffset& o : NameBarOffsets)
        if (title == o.Title) {
            dx = o.DX;
            dy = o.DY;
        }
}

// Leaves the font at the fitted scale for the caller to draw with and to reset afterwards. A title
// 200 wide at full size needs about 197 steps to get down to 170. The test on the scale ends the
// loop even for a text that never fits.
float FitMapTitle(TGfxNativeFont& font, std::string_view text)
{
    font.Scale = FullScale;
    float width = font.TextWidth(text);
    while (width > NameBarWidth && font.Scale > 0) {
        font.Scale -= ScaleStep;
        width = font.TextWidth(text);
    }
    return width;
}

} // namespace qv

// ---- room button ----

TMapButton::TMapButton(TLevel* level, const std::string& roomId, tMap* map)
    : TSpriteExPattern(map->SpriteEngine.get()), Level(level), Map(map)
{
    Hovered = false;
    // A room with no row in the table keeps its id as the title and is not placed.
    Title = roomId;
    if (const qv::names::TMapRoom* row = qv::FindMapRoom(roomId)) {
        Title = row->Title;
        PatternName = row->Picture;
        SetX(static_cast<float>(row->X));
        SetY(static_cast<float>(row->Y));
    }
    Pattern = Map->Sheet->FindPattern(PatternName);
}

// A missing level and a negative count both become 0, and DoMove does not let a room with 0 be
// entered.
int32_t TMapButton::Remaining() const { return Level ? std::max(Level->Remaining(), 0) : 0; }

void TMapButton::DoDraw()
{
    if (Map->Game->State != gsMap) return;
    Map->Sheet->DrawPatternByName(qv::Round32(X), qv::Round32(Y), PatternName, Map->FadeAlpha());
}

void TMapButton::DoDraw2()
{
    namespace n = qv::names;
    if (Map->Game->State != gsMap) return;
    int32_t dx = 0, dy = 0;
    qv::NameBarOffset(Title, dx, dy);
    // The offsets move the bar, the number and the words together. Attic at (100, 200) has the
    // offsets -10 and 0, so its name bar starts at (80, 260).
    const int32_t ax = qv::Round32(X) + dx;
    const int32_t ay = qv::Round32(Y) + dy;
    // The bars and words get half the screen's opacity: a fade alpha of 200 gives 100.
    const int32_t b = std::max(qv::Round32(Map->Fade->GetAlpha() / 2.0), 0);
    TSpriteExPatternWithOutDoDraw& sheet = *Map->Sheet;
    sheet.DrawPatternStretched(ax - 10, ay + 60, NameBarWidth, NameBarHeight, sheet.FindPattern(n::NameBar).Index, b);
    TGfxNativeFont* font = Map->Device->Fonts().Font(n::MapFont);
    sheet.DrawPatternByName(ax + 50, ay + 10, n::NumberBar, b);
    if (!font) return;
    // Spacing first: the fitted width is the one drawn.
    font->Interleave = 0;
    font->Spacing = -1;
    const float width = qv::FitMapTitle(*font, Title);
    const uint32_t white = ColorFromBytes(255, 255, 255, b);
    // The bar runs from ax - 10 to ax + 160, so ax + 75 is its middle. A title 120 wide starts at
    // ax + 15.
    font->TextOut(Title, static_cast<float>(qv::Round32(ax + 75 - width / 2.0)), static_cast<float>(ay + 63), white,
                  white);
    const int32_t count = Remaining();
    // A count of two digits starts 3 pixels further left to stay in the middle of its plate.
    font->TextOut(std::to_string(count), static_cast<float>(count < 10 ? ax + 65 : ax + 62),
                  static_cast<float>(ay + 17), white, white);
    // The font is fetched by name and shared, so the scale changed by FitMapTitle must not stay
    // for its next user.
    font->Scale = FullScale;
}

void TMapButton::DoMove(float)
{
    TGame& game = *Map->Game;
    if (game.Paused || game.State != gsMap) return;
    const TIntRect r{qv::Round32(X), qv::Round32(Y), qv::Round32(X + Pattern.Width), qv::Round32(Y + Pattern.Height)};
    Hovered = PointInRect(qv::Round32(Map->Mouse->X), qv::Round32(Map->Mouse->Y), r);
    // A control of the GUI under the pointer takes precedence over the room behind it, and nothing
    // can be entered during a transition.
    if (Hovered && game.Transition == gsNone && game.MouseDown && !game.GuiEngine->Hovered && Remaining() > 0) {
        try {
            EnterRoom();
        } catch (const std::exception& e) {
            qv::ReportSwallowed("Entering a room from the map", e);
        }
    }
}

void TMapButton::EnterRoom()
{
    namespace n = qv::names;
    TGame& game = *Map->Game;
    // Cleared before anything that may fail, so the same press neither acts again inside the room
    // nor retries the entry on the next tick.
    game.SetMouseDown(false);
    game.PlaySound(n::ClickSound);
    game.StartRoom();
    TLevelFramework& rooms = *game.Player->LevelFramework;
    rooms.SetCurrent(Slot);
    if (TLevel* room = rooms.Room(Slot); room && room->SpriteEngine) room->SpriteEngine->InstallMessageHook();
    // LoadGui stops this loop again when the map comes back.
    if (game.Player->Hints > 0) game.PlaySound(n::FairyLoop, true);
    game.StartRoomMusic();
}

// ---- map ----

tMap::tMap(TGfxDevice* device, TGame* game) : TTelaAtiva(game), Device(device)
{
    SpriteEngine = std::make_unique<TSpriteEngine>();
    qv::SetUpScreenEngine(*SpriteEngine, device);
    Mouse = new TGameMouse(SpriteEngine.get());
    // Unlike the mouse and the buttons, the sheet sits in the game's engine, which must exist
    // before the map is made.
    Sheet = new TSpriteExPatternWithOutDoDraw(game->SpriteEngine.get());
    Sheet->SetImageName(qv::names::MapSheet);
    Sheet->LoadPatterns(qv::names::MapPatterns);
}

tMap::~tMap() = default;

void tMap::LoadGui()
{
    namespace n = qv::names;
    if (TSound* ambient = Game->Ambient; ambient && ambient->Loaded && ambient->Status() == 1) ambient->Stop();
    Game->LoadGuiLayout(n::MapLayout);
    Game->PlaySound(n::CauldronLoop, true);
    Game->PlaySound(n::FireLoop, true);
    Game->StopSound(n::FairyLoop);
}

// The old screen is told to fade and its state is handed to SetTransition before SetState replaces
// it. Show skips both and switches at once.
void tMap::ShowWithFade()
{
    LoadGui();
    if (Game->ActiveScreen) {
        Game->ActiveScreen->Fade->StartFadeOut();
        Game->ActiveScreen->Fade->FadeOutTime = 2.0;
    }
    Game->SetTransition(Game->State);
    Game->SetState(gsMap);
}

void tMap::Show()
{
    LoadGui();
    Game->SetState(gsMap);
}

void tMap::Update()
{
    // The buttons stand still during a transition, while the cauldron below keeps moving.
    if (Game->Transition == gsNone) {
        SpriteEngine->Move(1.0f);
        SpriteEngine->FreeDeadSprites();
    }
    Game->Cauldron->Move(1.0f);
    // The liquid is a sprite of its own, beside the cauldron.
    if (Game->Cauldron->Liquid) Game->Cauldron->Liquid->Move(1.0f);
}

// Drawn from back to front: the background, the room pictures, their name bars, then the cauldron
// and the scroll on top.
void tMap::Draw()
{
    qv::DrawScreenPicture(*Device, qv::names::MapBackground, FadeAlpha());
    SpriteEngine->Draw();
    SpriteEngine->Draw2();
    Game->Cauldron->DoDraw();
    Game->Cauldron->DoDraw2();
    Game->Cauldron->DoDraw3();
    Game->Scroll->DoDraw();
}
