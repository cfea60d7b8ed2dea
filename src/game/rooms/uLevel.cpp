/*
 * Builds, updates and draws the rooms of a level. A room's constructor puts a button on the map,
 * makes a sprite engine of its own and turns the records of the level file into sprites, leaving
 * out what the player's progress shows as used up. Update then moves the sprites and fires once
 * per tick, and drawing is split into three passes that run the engine's Draw, Draw2 and Draw3.
 * Progress belongs to the player and is looked up by slot, so it must exist before a room is
 * built. FreeSprites has to run before a room is destroyed, as FreeRooms does.
 */
#include "game/rooms/uLevel.h"

#include "game/rooms/LevelFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uMap.h"
#include "game/shell/GameText.h"
#include "game/shell/uGame.h"
#include "game/shell/uMouse.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/XParticles.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

bool IsRoom(const std::string& id, const char* name) { return id == name; }

} // namespace

// Pattern lists.

const TPatternList* TPatternFrameWork::Find(const std::string& listName) const
{
    // The pointer returned leads into Lists, so it must not be kept across LoadPatternFile, which
    // may move the elements.
    for (auto it = Lists.rbegin(); it != Lists.rend(); ++it)
        if (it->Name == listName) return &*it;
    return nullptr;
}

// The file is read in full before Lists is touched, so a load that throws leaves the earlier list
// of that name in place.
void TPatternFrameWork::LoadPatternFile(const std::string& listName, const std::filesystem::path& fileName)
{
    TPatternList list{listName, qv::LoadRoomPatterns(fileName)};
    // Rooms are built again with every level: keeping each old copy would
    // grow the lists for the whole session, and only the newest is read.
    for (TPatternList& old : Lists)
        if (old.Name == listName) {
            old = std::move(list);
            return;
        }
    Lists.push_back(std::move(list));
    Count = static_cast<int32_t>(Lists.size());
}

TPatternList TPatternFrameWork::FindList(const std::string& listName) const
{
    const TPatternList* list = Find(listName);
    return list ? *list : TPatternList{};
}

void TPatternFrameWork::GetPattern(const std::string& listName, const std::string& patternName,
                                   TPatternRect& rect) const
{
    const TPatternList* list = Find(listName);
    if (!list) return;
    for (auto it = list->Patterns.rbegin(); it != list->Patterns.rend(); ++it)
        if (it->Name == patternName) {
            rect = *it;
            return;
        }
}

bool TPatternFrameWork::HasPattern(const std::string& listName, const std::string& patternName) const
{
    const TPatternList* list = Find(listName);
    return list && std::any_of(list->Patterns.begin(), list->Patterns.end(),
                               [&](const TPatternRect& r) { return r.Name == patternName; });
}

// The rooms of a level.

TLevelFramework::TLevelFramework(TPlayer* player) : Player(player) {}

// Letting the array free the rooms would not be enough: the destructor of TLevel does not delete
// the mouse or the map button, FreeSprites does.
TLevelFramework::~TLevelFramework() { FreeRooms(); }

// The sum runs in 64 bits because each room may return up to the 32-bit maximum; two such rooms
// would overflow, and here the total is capped instead. Empty slots add nothing.
int32_t TLevelFramework::TotalRemaining() const
{
    int64_t n = 0;
    for (const auto& room : Rooms)
        if (room) n += room->Remaining();
    return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

int32_t TLevelFramework::RoomCount() const
{
    return static_cast<int32_t>(std::count_if(Rooms.begin(), Rooms.end(), [](const auto& r) { return r != nullptr; }));
}

void TLevelFramework::FreeRooms()
{
    for (auto& room : Rooms)
        if (room) {
            room->FreeSprites();
            room.reset();
        }
}

// One room.

TLevel::TLevel(TGfxDevice* device, int32_t slot, const std::string& roomId, TGame* game, TLevelFramework* framework)
    : Device(device), Game(game), Framework(framework), RoomId(roomId), Slot(slot)
{
    SkyOffset = 0.0;
    GnomeTimer = 0.0;
    if (Game && Game->Map) {
        MapButton = new TMapButton(this, RoomId, Game->Map.get());
        MapButton->SetSlot(Slot);
    }
    // The destructor does not run for an object whose constructor throws, so the raw pointers set
    // so far must be released here.
    try {
        Build();
    } catch (...) {
        // A room that fails to build leaves no button behind on the map.
        FreeSprites();
        throw;
    }
    qv::LogInfo("Room " + RoomId + " built in slot " + std::to_string(Slot));
}

// The engine comes first, since the mouse and the sprites made by LoadLevel take it as their
// parent. Whatever is made before a throw is released by the constructor's handler.
void TLevel::Build()
{
    SpriteEngine = std::make_unique<TSpriteEngine>();
    // Without a device the room is still built, but its engine is given no canvas or images;
    // TLevelObjects::DrawSelf tests for that.
    if (Device) {
        SpriteEngine->Device = Device;
        SpriteEngine->Canvas = &Device->Canvas();
        SpriteEngine->Images = &Device->Images();
    }
    SpriteEngine->CollisionShape = 3;
    SpriteEngine->CanCollide = true;
    SpriteEngine->MouseEvents = true;
    GameMouse = new TGameMouse(SpriteEngine.get());
    LoadLevel(RoomId, Slot);

    for (const qv::names::TRoomFires& fires : qv::names::Fires) {
        if (!IsRoom(RoomId, fires.Room)) continue;
        // There are two places, so the Count of a table row must not be above 2.
        std::unique_ptr<TXParticleSystem>* places[] = {&Fire1, &Fire2};
        for (int32_t i = 0; i < fires.Count; ++i) {
            auto fire = std::make_unique<TXParticleSystem>(5000, Game->Random, &Game->ParticleDevice);
            fire->LoadDataFile(qv::DataPath(qv::names::RoomFires));
            const auto& at = fires.At[static_cast<size_t>(i)];
            fire->StartAt({static_cast<float>(at[0]), static_cast<float>(at[1])});
            *places[i] = std::move(fire);
        }
    }

    // Both sheets are only stores of patterns for DrawSheetPattern. They hang in the game's
    // engine, so moving or drawing the room's engine does not reach them.
    AnimatedObjects = new TSpriteExPatternWithOutDoDraw(Game->SpriteEngine.get());
    AnimatedObjects->SetImageName(qv::names::AnimatedObjects);
    AnimatedObjects->LoadPatterns(qv::names::AnimatedObjects);
    AstronomyLayers = new TSpriteExPatternWithOutDoDraw(Game->SpriteEngine.get());
    AstronomyLayers->SetImageName(qv::names::AstronomyLayers);
    AstronomyLayers->LoadPatterns(qv::names::AstronomyLayers);
}

TLevel::~TLevel()
{
    // The sheets live in the game's engine, which outlives the rooms.
    delete AnimatedObjects;
    delete AstronomyLayers;
}

TPlayer* TLevel::Player() const { return Framework ? Framework->Player : nullptr; }

// Null without a framework or player. The record is the player's own and not a copy, so writing
// through it changes the progress itself.
TRoomProgress* TLevel::Progress() const
{
    TPlayer* player = Player();
    return player ? player->CurrentRoomProgress(Slot) : nullptr;
}

// The cast leaves out other sprites of the engine, such as the window frame and the gnome. Picked
// objects are not filtered out.
std::vector<TLevelObjects*> TLevel::Objects() const
{
    std::vector<TLevelObjects*> objects;
    for (TSprite* s : SpriteEngine->List())
        if (auto* o = dynamic_cast<TLevelObjects*>(s)) objects.push_back(o);
    return objects;
}

void TLevel::LoadLevel(const std::string& roomId, int32_t slot)
{
    // Both pointers are used unchecked: the framework, its player and the record of this slot must
    // be there before the room is built.
    TPlayer& player = *Player();
    TRoomProgress& progress = *player.CurrentRoomProgress(slot);
    if (IsRoom(roomId, qv::names::AstronomyRoom)) new TFrame1(SpriteEngine.get(), this);

    const std::string sheet = qv::RoomSheetName(roomId);
    TPatternFrameWork& patterns = Framework->Patterns;
    // Must come before the loop, which looks up its rectangles in this list.
    patterns.LoadPatternFile(sheet, qv::DataPath(qv::RoomPatternFileName(roomId)));

    for (const TLevelFileRecord& rec : qv::LoadLevelFile(qv::DataPath(qv::LevelFileName(roomId)))) {
        bool show = true;
        // PickMatch stores the record's Name, so a match stays away only if its FileName is that
        // name plus ".png": a stored "match2" hides "match2.png". The five numbers are the places
        // for used matches.
        if (qv::LowerCase(rec.FileName).find("match") != std::string::npos)
            for (int32_t k = 1; k <= 5; ++k)
                if (rec.FileName == player.GetUsedMatch(player.CurrentLevel, slot, k) + ".png") show = false;

        // Asked first because GetPattern gives no sign of a miss. A record without a pattern is
        // reported and skipped, and the rest of the room still loads.
        if (!patterns.HasPattern(sheet, rec.Name)) {
            const std::string text = "Pattern " + rec.Name + " not found in " + roomId + "!";
            qv::LogWarning(text);
            qv::ShowMessageBox("Quorvale", text, qv::TMessageBoxKind::Plain);
            continue;
        }

        const std::string display = PrettyName(rec.Name);
        // A kind found in full gets none of its instances back.
        for (const TRoomObjectProgress& o : progress.Objects)
            if (o.Name == display && o.Found >= o.Count) show = false;
        if (!show) continue;

        auto* obj = new TLevelObjects(SpriteEngine.get(), this);
        // The order of these calls matters: SetHitPolygon adds X and Y to the outline and falls
        // back on the size of the pattern, so position and pattern must be set before it.
        obj->SetX(static_cast<float>(rec.X));
        obj->SetY(static_cast<float>(rec.Y));
        obj->OrigX = rec.X;
        obj->OrigY = rec.Y;
        // Z 1 is also the mark by which TLevelObjects::DoMove knows an object that drifts with the
        // sky. Other layers move up by two, so layer 3 becomes 5. The sum is made in double so
        // that a huge layer in the file cannot overflow.
        obj->SetZ(rec.Layer == qv::SkyLayer ? 1 : qv::SafeToInt32(double(rec.Layer) + 2.0));
        obj->SetImageName(sheet);
        obj->SetMatchName(rec.Name);
        TPatternRect rect;
        patterns.GetPattern(sheet, rec.Name, rect);
        obj->SetPattern(rect);
        obj->SetNames(rec.Name);
        obj->CollisionShape = 3;
        obj->CanCollide = true;
        obj->SetHitPolygon(rec.Points.data(), rec.PointCount);
        obj->State = losIdle;
        obj->Findable = rec.Findable != 0;

        // A kind partly found before a reload comes back whole and must be
        // found in full again.
        static constexpr const char* matchNames[] = {"match", "match1", "match2", "match3", "match4"};
        // Matches are left out of the reset below; what was used of them is kept by name in
        // UsedMatches.
        const bool matchLike =
            std::any_of(std::begin(matchNames), std::end(matchNames),
                        [&](const char* m) { return obj->RawName == m; }) ||
            qv::LowerCase(obj->DisplayName).find("match") != std::string::npos;
        // With 2 of 5 found, all five sprites are back after a reload, so Found returns to 0.
        // Kinds found in full were skipped above and keep their count.
        if (obj->Findable && !matchLike && player.SaveLoaded && !player.LevelFresh)
            for (TRoomObjectProgress& o : progress.Objects)
                if (o.Name == obj->DisplayName) o.Found = 0;
    }
}

// Though const, it repairs the player's record. Count is mended first because Found is capped by
// it: Count 0 and Found 0 become 1 and 0 and add 1, while Count 3 and Found 5 become 3 and 3 and
// add nothing. Without a record the answer is 0, which TotalRemaining cannot tell from a finished
// room.
int32_t TLevel::Remaining() const
{
    TRoomProgress* progress = Progress();
    if (!progress) return 0;
    int64_t n = 0;
    for (TRoomObjectProgress& o : progress->Objects) {
        if (o.Count <= 1) o.Count = 1;
        if (o.Found < 0) o.Found = 0;
        if (o.Found > o.Count) o.Found = o.Count;
        n += int64_t{o.Count} - o.Found;
    }
    return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

void TLevel::Update()
{
    const double dt = TGame::TickSeconds;
    SpriteEngine->Move(1.0f);
    // Sprites call Dead from inside their own DoMove, so they are freed only after the whole pass.
    SpriteEngine->FreeDeadSprites();
    if (Fire1) Fire1->Update(static_cast<float>(dt));
    if (Fire2) Fire2->Update(static_cast<float>(dt));
    if (IsRoom(RoomId, qv::names::AstronomyRoom)) {
        // The sky moves 20 pixels a second and starts over after one width, where DrawBackground
        // shows the same picture again.
        SkyOffset += 20.0 * dt;
        if (SkyOffset >= qv::names::SkyWidth) SkyOffset = 0.0;
    }
    if (IsRoom(RoomId, qv::names::ForestRoom)) {
        // The timer gains a sixtieth per call, so about 420 calls pass before a gnome can come,
        // and then each call has one chance in a hundred. A gnome is gone after at most 167 moves,
        // so two do not meet.
        GnomeTimer += 1.0 / 60.0;
        if (GnomeTimer > 7.0 && Game->Random.Random(100) == 0) {
            new TGnomo(SpriteEngine.get(), Game);
            GnomeTimer = 0.0;
        }
    }
}

// Draws the first pattern of that exact name at its own size. A missing sheet or an unknown name
// draws nothing.
void TLevel::DrawSheetPattern(TSpriteExPatternWithOutDoDraw* sheet, const char* name, int32_t x, int32_t y)
{
    if (!sheet || !name) return;
    for (const TPattern& p : sheet->Patterns)
        if (p.Name == name) {
            sheet->DrawPatternStretchedRotated(x, y, p.Width, p.Height, 0.0, 1.0, p.Index, 255);
            return;
        }
}

void TLevel::DrawBackground()
{
    if (!IsRoom(RoomId, qv::names::AstronomyRoom)) {
        if (Device)
            DrawPattern(&Device->Canvas(), Device->Images().Image(qv::names::BackgroundPrefix + RoomId), 0, 0, 0,
                        ColorQuadWhite(255), fxSpriteDefault);
    } else {
        // Two copies lie one SkyWidth apart, so the left one fills the gap as the sky moves right.
        // When SkyOffset reaches SkyWidth the left copy has come to x = 100, just where the first
        // copy stands after the return to 0, so no jump shows.
        const int32_t x = qv::Round32(SkyOffset + 100.0);
        DrawSheetPattern(AstronomyLayers, qv::names::SkyPattern, x, 0);
        DrawSheetPattern(AstronomyLayers, qv::names::SkyPattern, x - static_cast<int32_t>(qv::names::SkyWidth), 0);
        if (Device)
            DrawPattern(&Device->Canvas(), Device->Images().Image(qv::names::AstronomyFrame), 0,
                        qv::names::AstronomyFrameX, qv::names::AstronomyFrameY, ColorQuadWhite(255), fxSpriteDefault);
    }
    // Last, so that the sprites lie over the background.
    SpriteEngine->Draw();
}

void TLevel::DrawOver() { SpriteEngine->Draw2(); }

void TLevel::DrawTop()
{
    SpriteEngine->Draw3();
    if (Fire1) Fire1->Render(0, 0);
    if (Fire2) Fire2->Render(0, 0);
    // The torches follow the framework's current room, not necessarily this one. If the current
    // slot is empty, only the sprites and fires are drawn.
    const TLevel* current = Framework ? Framework->Room(Framework->Current) : this;
    if (!current) return;
    for (const qv::names::TRoomTorches& room : qv::names::Torches)
        if (IsRoom(current->RoomId, room.Room))
            for (const qv::names::TNamedPlace& torch : room.Torches)
                DrawSheetPattern(AnimatedObjects, torch.Pattern, torch.X, torch.Y);
}

// Returns the first object in list order that is neither picked nor a match and whose kind is in
// the progress list. It sets this room's sprites against the record of the current slot, so call
// it on the current room.
TLevelObjects* TLevel::FindHintObject() const
{
    const TPlayer* player = Player();
    if (!player || !Framework) return nullptr;
    TRoomProgress* progress = Player()->CurrentRoomProgress(Framework->Current);
    if (!progress) return nullptr;
    for (TSprite* s : SpriteEngine->List()) {
        auto* o = dynamic_cast<TLevelObjects*>(s);
        if (!o || o->Picked || o->Done || qv::LowerCase(o->DisplayName).find("match") != std::string::npos) continue;
        const std::string name = PrettyName(o->RawName);
        for (const TRoomObjectProgress& p : progress->Objects)
            if (p.Name == name) return o;
    }
    return nullptr;
}

// May run more than once, and the destructor may follow it: each pointer is cleared after its
// delete, and deleting null does nothing.
void TLevel::FreeSprites()
{
    Fire1.reset();
    Fire2.reset();
    if (GameMouse) {
        GameMouse->Dead();
        delete GameMouse;
        GameMouse = nullptr;
    }
    // The button hangs in the map's engine, so freeing this room's engine would not remove it.
    if (MapButton) {
        MapButton->Visible = false;
        MapButton->Dead();
        delete MapButton;
        MapButton = nullptr;
    }
    if (SpriteEngine) SpriteEngine->FreeDeadSprites();
    delete AnimatedObjects;
    AnimatedObjects = nullptr;
    delete AstronomyLayers;
    AstronomyLayers = nullptr;
}

// Decorations.

TFrame1::TFrame1(TSprite* engine, TLevel* level) : TSprite(engine), Level(level) { SetZ(2); }

// The parts have fixed screen places, so the sprite's own X and Y play no role. The layers are
// loaded after this sprite is made; until then DrawSheetPattern draws nothing.
void TFrame1::DoDraw()
{
    for (const qv::names::TNamedPlace& part : qv::names::WindowFrame)
        Level->DrawSheetPattern(Level->AstronomyLayers, part.Pattern, part.X, part.Y);
}

TGnomo::TGnomo(TSprite* engine, TGame* game) : TSpriteExPatternWithOutDoDraw(engine), Game(game)
{
    Phase = 0;
    Hold = 30.0;
    Angle = 0.0;
    Scale = 1.0;
    Variant = 1 + Game->Random.Random(3);
    struct Place {
        float X, Y;
        int32_t Z;
        double Scale, Angle;
    };
    // One row per variant, so the range of Variant and the number of rows must agree. Variant 3
    // stands at 200, 60 at half size and starts at -18 degrees.
    static constexpr Place places[] = {{592, 216, 2, 0.8, 5}, {40, 350, 5, 1.0, 5}, {200, 60, 2, 0.5, -18}};
    const Place& p = places[Variant - 1];
    SetX(p.X);
    SetY(p.Y);
    SetZ(p.Z);
    Scale = p.Scale;
    Angle = p.Angle;
    Game->PlaySound(qv::names::GnomeSound);
    SetImageName(qv::names::AnimatedObjects);
    LoadPatterns(qv::names::AnimatedObjects);
}

// Variants 1 and 2 lean out by turning to negative angles, variant 3 to positive ones. The phases
// are separate tests, so the move that ends one also takes the first step of the next. Variant 1
// goes from 5 to -51 in 56 moves, its hold ends on move 85, and it dies on move 151 at 16 degrees.
void TGnomo::DoMove(float)
{
    // From the first move on each variant has Z 4; the depth set by the constructor lasts only
    // until then.
    if (Variant == 2) SetZ(4);
    switch (Variant) {
    case 1:
    case 2: {
        const double out = Variant == 1 ? -50.0 : -60.0;
        const double back = Variant == 1 ? 15.0 : 0.0;
        if (Phase == 0) {
            Angle -= 1.0;
            if (Angle < out) Phase = 1;
        }
        if (Phase == 1) {
            Hold -= 1.0;
            if (Hold <= 0.0) Phase = 2;
        }
        if (Phase == 2) {
            Angle += 1.0;
            if (Angle > back) Dead();
        }
        break;
    }
    default:
        if (Phase == 0) {
            Angle += 1.0;
            if (Angle > 50.0) Phase = 1;
        }
        if (Phase == 1) {
            Hold -= 1.0;
            if (Hold <= 0.0) Phase = 2;
        }
        if (Phase == 2) {
            Angle -= 1.0;
            if (Angle < -18.0) Dead();
        }
        break;
    }
    if (Variant != 2) SetZ(4);
}

void TGnomo::DoDraw()
{
    // An empty name means the sheet lacks the pattern, and nothing is drawn. Angle is kept in
    // degrees and turned to radians only for the draw call.
    const TPattern p = FindPattern(Variant == 3 ? qv::names::GnomeRightPattern : qv::names::GnomePattern);
    if (p.Name.empty()) return;
    DrawPatternStretchedRotatedBase(qv::Round32(X), qv::Round32(Y), p.Width, p.Height, Angle * std::numbers::pi / 180.0,
                                    Scale, p.Index, 255);
}
