#pragma once
#include "game/shell/uGuiEngine.h"
#include "engine/GfxSpritePattern.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TGameMouse;
class TGfxDevice;
class TGfxNativeFont;
class TLevel;
class TSpriteEngine;
class tMap;

namespace qv::names {
struct TMapRoom;
}

// The picture of one room of the level on the map, with its name bar and the
// count of objects still to find; a press on it enters the room. Its X, Y is
// the picture's top-left on the screen.
class TMapButton : public TSpriteExPattern {
public:
    // In the map's engine; placed by the room table.
    TMapButton(TLevel* level, const std::string& roomId, tMap* map);

    TLevel* Level;
    TPattern Pattern; // zeros when the sheet has no such picture
    tMap* Map;
    std::string Title;
    std::string PatternName;
    int32_t Slot = 0; // 1..4
    bool Hovered = false;

    void SetSlot(int32_t slot) { Slot = slot; }
    // Objects of the room still to find.
    virtual int32_t Remaining() const;

    void DoDraw() override;
    void DoDraw2() override;
    void DoMove(float moveCount) override;

private:
    void EnterRoom();
};

// The school map between rooms: one button per room of the level, and the
// cauldron and scroll over it.
class tMap : public TTelaAtiva {
public:
    tMap(TGfxDevice* device, TGame* game);
    ~tMap() override;

    TGameMouse* Mouse = nullptr;
    std::unique_ptr<TSpriteEngine> SpriteEngine;
    // In the game's engine: the pictures and bars drawn by name.
    TSpriteExPatternWithOutDoDraw* Sheet = nullptr;

    // Stops the room's ambience, loads the map's layout and its loops.
    void LoadGui();
    // Shows the map while the screen being left fades out over it.
    void ShowWithFade();
    // Replaces the screen shown without a fade.
    void Show();
    void Update();
    void Draw();

    TGfxDevice* Device;
};

namespace qv {

// The row of a room id (compared exactly); none for an id not on the map.
const names::TMapRoom* FindMapRoom(std::string_view roomId);
// Where a title's name bar is anchored, from the picture's top-left.
void NameBarOffset(std::string_view title, int32_t& dx, int32_t& dy);
// Sets the font's 16.16 scale to the largest, in steps of 50 down from 1.0,
// at which Text is at most 170 pixels wide; returns that width.
float FitMapTitle(TGfxNativeFont& font, std::string_view text);

} // namespace qv
