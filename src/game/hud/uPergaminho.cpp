/*
 * Draws the scroll and, in a room, one line for each kind of object still to be found. DoDraw
 * walks the room's progress entries, LineText words the number left, and DrawLine fits the text to
 * the scroll's width and lights it for matching objects in flight. Drawing also writes to the
 * player's progress: an entry with neither a count nor a find gets a count of 1.
 */
#include "game/hud/uPergaminho.h"

#include "game/hud/HudNames.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

namespace {

namespace n = qv::names;

constexpr int32_t NormalScale = 65536;
constexpr float WidestLine = 125.0f;
constexpr int32_t LabRoomIndex = 14; // "Lab_1" calls its dagger a "Daga"

} // namespace

TPergaminho::TPergaminho(TSprite* engine, TGame* game) : TSpriteExPattern(engine), Game(game)
{
    const auto file = qv::DataPath(n::ScrollOverrideFile);
    if (!file.empty())
        if (auto lines = qv::ReadLines(file)) OverrideNames = std::move(*lines);
    SetZ(200);
    SetImageName(n::GuiObjects);
    LoadPatterns(n::GuiObjects);
}

std::string TPergaminho::LineText(int32_t left, const std::string& singular, const std::string& plural)
{
    try {
        return CountedName(left, singular, plural);
    } catch (const EPluralMissing& e) {
        // Raising here would fail every frame; the data check should have caught it.
        if (ReportedPlurals.insert(singular).second) qv::LogError(e.what());
        // With the singular in both places the line can be built without a plural.
        return CountedName(left, singular, singular);
    }
}

void TPergaminho::DrawLine(TGfxNativeFont& font, const std::string& text, const std::string& glowName, int32_t y)
{
    font.Scale = NormalScale;
    float w = font.TextWidth(text);
    const float h = font.TextHeight(text);
    // Drawn once for each matching object, before the text so that it lies behind it.
    TGfxImage* glow = Engine && Engine->Images ? Engine->Images->Image(n::ScrollGlow) : nullptr;
    for (const TLevelObjects* flying : Game->FlyingObjects)
        if (flying->DisplayName == glowName)
            DrawPattern(Engine->Canvas, glow, 0, 659, y - h, ColorQuadWhite(120), 768);
    // One step below the first scale that measured narrow enough.
    while (w > WidestLine) {
        // If width follows scale, a text 126 wide at 65536 first measures under 125 at 64936 and
        // is drawn at 64836.
        w = font.TextWidth(text);
        font.Scale -= 100;
    }
    const uint32_t black = 0xFF000000u;
    font.TextOut(text, static_cast<float>(qv::Round32(735.0 - w / 2.0)), static_cast<float>(y), black, black);
    font.Scale = NormalScale;
}

void TPergaminho::DoDraw()
{
    if (Game->State == gsIntro) return;
    DrawPatternByName(639, 140, n::ScrollTop, 255);
    if (Game->State == gsRoom) {
        const TLevelFramework* rooms = Game->Player->LevelFramework.get();
        TGfxNativeFont* font = Game->Device->Fonts().Font(n::ScrollFont);
        // Current counts rooms from 1 while Rooms is indexed from 0; outside 1 to 4 the scroll
        // stays empty.
        if (rooms && font && rooms->Current >= 1 && rooms->Current <= 4) {
            TRoomProgress& room = Game->Player->CurrentLevelProgress().Rooms[size_t(rooms->Current - 1)];
            int32_t y = 140;
            for (size_t i = 0; i < room.Objects.size(); ++i) {
                TRoomObjectProgress& entry = room.Objects[i];
                const int32_t count = entry.Count;
                const int32_t found = entry.Found;
                // Either choice yields a temporary string, which this reference keeps alive to the
                // end of the iteration.
                const std::string& singular =
                    room.RoomIndex == LabRoomIndex && entry.Singular == "Baston" ? std::string("Daga") : entry.Singular;
                const std::string& glowName = i < OverrideNames.size() ? OverrideNames[i] : entry.Name;
                // Shown from the next frame on.
                if (count == 0 && found == 0) entry.Count = 1;
                // count was read before the change above, so a fresh entry is skipped this once as
                // 0 == 0. Finished kinds take no line and the rest close up: of three entries with
                // the second finished, the others stand at y 167 and 194.
                if (count == found) continue;
                y += 27;
                DrawLine(*font, LineText(count - found, singular, entry.Plural), glowName, y);
            }
        }
    }
    DrawPatternByName(639, 383, n::ScrollBottom, 255);
}
