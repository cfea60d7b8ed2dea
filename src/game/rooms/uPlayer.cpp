/*
 * Holds a player's progress in memory and carries it between a new game, the save file, the rooms
 * and the table of best times. A new game draws the objects for the rooms of every level at once,
 * while LoadLevelRooms later builds only the rooms of the current level. Loading and saving pass
 * through a TSaveRecord. Name selects the file, and ProgressOwner remembers the name under which
 * the progress in memory was last read or written. CompleteLevel ties these together: it advances
 * the level, saves, then leads to the exam screen or the ending.
 */
#include "game/rooms/uPlayer.h"

#include "game/hud/uCage.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/RecordIO.h"
#include "game/rooms/uLevel.h"
#include "game/screens/uExamScreen.h"
#include "game/shell/uGame.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

TPlayer::TPlayer(TGfxDevice* device, TGame* game) : Device(device), Game(game)
{
    // Has to precede NewGame: the object draws go through this pointer, which otherwise stays on
    // the player's own generator.
    if (game) Random = &game->Random;
    CurrentLevel = 1;
    ExamYear = 1;
    SetDefaultTimeLimits();
    TutorialStep = 0;
    TotalTime = 0.0f;
    Name.clear();
    LevelFresh = true;
    // Seeded before NewGame draws the objects; seeding later would leave that draw on the old
    // generator state.
    if (game) game->SeedRandom();
    if (!LevelFramework) LevelFramework = std::make_unique<TLevelFramework>(this);
    NewGame();
    LoadHighScores();
    if (game) Name = game->Settings.GetPlayerName();
}

TPlayer::~TPlayer()
{
    // The rooms' sprites live partly in the game's engine; release them first.
    if (LevelFramework) LevelFramework->FreeRooms();
}

// Fills levels 1 to 24 in steps of six: level 6 gets 1500, level 7 gets 1260, level 24 gets 900.
// The array has 30 entries, and the last six are left as they are.
void TPlayer::SetDefaultTimeLimits()
{
    for (int32_t level = 1; level <= 24; ++level)
        TimeLimits[static_cast<size_t>(level - 1)] =
            level <= 6 ? 1500.0f : level <= 12 ? 1260.0f : level <= 18 ? 1080.0f : 900.0f;
}

// Resets the progress but keeps Name and ProgressOwner, so the next save still goes to the file of
// the current name. The limits are reset before TimeLeft takes the first of them, because a loaded
// save may have replaced them.
void TPlayer::NewGame()
{
    CurrentLevel = 1;
    SetDefaultTimeLimits();
    TimeLeft = TimeLimits[0];
    OpenLetter = nullptr;
    SpareFlag = 0;
    Hints = 3;
    SaveLoaded = false;
    TutorialStep = 0;
    TotalTime = 0.0f;
    LevelFresh = true;
    AssignRoomObjects();
}

void TPlayer::AssignRoomObjects()
{
    // Built on first use and kept for later new games, since building it reads the word list and
    // the files of every room. The language is therefore the one in force at that first call.
    if (!ObjectCatalogue)
        ObjectCatalogue = std::make_unique<TLevelObjectsFramework>(Game, Game ? Game->Language : uint8_t{0});
    for (int32_t level = 1; level <= qv::names::LevelCount; ++level)
        for (int32_t slot = 1; slot <= qv::names::SlotsPerLevel; ++slot) {
            const int8_t room = qv::names::LevelRooms[static_cast<size_t>(level - 1)][static_cast<size_t>(slot - 1)];
            if (room != qv::names::NoRoom) PickRoomObjects(level, slot, room);
        }
}

// Turns the current level's room numbers into ids. A slot without a room keeps an empty id, which
// CreateRooms takes as "leave this slot empty". A level outside the range, such as the one reached
// after the last level, leaves the existing rooms standing.
void TPlayer::LoadLevelRooms()
{
    if (CurrentLevel < 1 || CurrentLevel > qv::names::LevelCount) return;
    std::array<std::string, 4> ids;
    for (size_t slot = 0; slot < ids.size(); ++slot) {
        const int8_t room = qv::names::LevelRooms[static_cast<size_t>(CurrentLevel - 1)][slot];
        if (room != qv::names::NoRoom) ids[slot] = qv::names::RoomIds[static_cast<size_t>(room)];
    }
    CreateRooms(ids[0], ids[1], ids[2], ids[3]);
}

void TPlayer::CreateRooms(const std::string& room1, const std::string& room2, const std::string& room3,
                          const std::string& room4)
{
    LevelFramework->SetCurrent(1);
    // Objects in flight belong to the rooms about to go.
    if (Game) Game->FlyingObjects.clear();
    const std::array<const std::string*, 4> ids{&room1, &room2, &room3, &room4};
    for (int32_t slot = 1; slot <= 4; ++slot) {
        std::unique_ptr<TLevel>& place = LevelFramework->Rooms[static_cast<size_t>(slot - 1)];
        // The old room gives up its sprites and is destroyed before its successor is built, so the
        // two never exist together in one slot.
        if (place) {
            place->FreeSprites();
            place.reset();
        }
        const std::string& id = *ids[static_cast<size_t>(slot - 1)];
        if (!id.empty()) place = std::make_unique<TLevel>(Device, slot, id, Game, LevelFramework.get());
    }
    qv::LogInfo("Rooms of level " + std::to_string(CurrentLevel) + " built");
}

TSaveRecord TPlayer::ToSaveRecord() const
{
    TSaveRecord s;
    s.Name = Name;
    s.Hints = Hints;
    s.TimeLeft = TimeLeft;
    s.TotalTime = TotalTime;
    s.SpareFlag = SpareFlag;
    s.TutorialStep = TutorialStep;
    s.CurrentLevel = CurrentLevel;
    s.Levels = Levels;
    s.LevelFresh = LevelFresh;
    s.TimeLimits = TimeLimits;
    // A fresh level is recorded with no rooms, even if rooms of the previous level are still in
    // memory.
    s.RoomCount = LevelFresh || !LevelFramework ? 0 : LevelFramework->RoomCount();
    return s;
}

void TPlayer::FromSaveRecord(const TSaveRecord& s)
{
    // The name stays the one the file was opened under: a name inside the
    // file must not send later saves to another file.
    Hints = s.Hints;
    TimeLeft = s.TimeLeft;
    TotalTime = s.TotalTime;
    SpareFlag = s.SpareFlag;
    TutorialStep = s.TutorialStep;
    CurrentLevel = s.CurrentLevel;
    Levels = s.Levels;
    LevelFresh = s.LevelFresh;
    TimeLimits = s.TimeLimits;
}

// The outcome has three forms: no usable path or no file leaves everything but the cage alone, a
// good file replaces the progress, and a refused file puts the old name back.
bool TPlayer::LoadFromFile()
{
    bool loaded = false;
    const auto path = qv::SaveFilePath(Name);
    std::error_code ec;
    if (!path) {
        if (!Name.empty()) qv::LogError("No save file is read for \"" + Name + "\": not a player name");
    } else if (qv::fs::exists(*path, ec)) {
        std::string why;
        if (const auto data = qv::ReadFile(*path)) {
            try {
                // The bytes are decoded completely before FromSaveRecord touches a field, so a
                // record error cannot leave the profile half replaced.
                const TSaveRecord save = qv::SaveFromBytes(*data);
                if (save.Name != Name)
                    qv::LogWarning("Save file " + path->string() + " names \"" + save.Name + "\"; kept as \"" +
                                   Name + "\"");
                FromSaveRecord(save);
                SaveLoaded = true;
                ProgressOwner = Name;
                loaded = true;
                qv::LogInfo("Profile \"" + Name + "\" loaded");
            } catch (const qv::ERecordError& e) {
                why = e.what();
            }
        } else {
            why = "it cannot be read";
        }
        if (!loaded) {
            qv::LogError("Save file " + path->string() + " refused: " + why + "; the profile in play is kept");
            // Returns to the name that owns the progress in memory; otherwise the next save would
            // write that progress over the refused file. Before any load or save the owner is
            // empty, and SaveToFile then writes nothing.
            Name = ProgressOwner;
        }
    }
    if (Game && Game->Cage) Game->Cage->ResetFairies();
    return loaded;
}

bool TPlayer::SaveToFile()
{
    const auto path = qv::SaveFilePath(Name);
    if (!path) {
        if (Name.empty())
            qv::LogInfo("No profile chosen: progress not saved");
        else
            qv::LogError("Progress not saved: \"" + Name + "\" is not a player name");
        return false;
    }
    std::error_code ec;
    qv::fs::create_directories(qv::SaveFolderPath(), ec);
    if (ec) throw qv::EFileError("Cannot create folder \"" + qv::SaveFolderPath().string() + "\". " + ec.message());
    qv::WriteFileAtomic(*path, qv::SaveToBytes(ToSaveRecord()));
    // Reached only when the write did not throw, so a failed save does not change the owner.
    ProgressOwner = Name;
    qv::LogInfo("Profile \"" + Name + "\" saved");
    return true;
}

// The label is set after loading because a refused file can change Name back. A missing label, or
// a component of another type, is passed over.
void TPlayer::Activate()
{
    if (!Name.empty()) LoadFromFile();
    if (!Game || !Game->GuiEngine) return;
    if (auto* label = dynamic_cast<TQVCustomLabel*>(Game->GuiEngine->FindComponent(qv::names::ActivePlayerLabel)))
        label->Caption = Name;
}

void TPlayer::WriteHighScores()
{
    try {
        qv::WriteFileAtomic(qv::HighScoreFilePath(), qv::HighScoresToBytes(HighScores));
    } catch (const std::exception& e) {
        // The table in memory stays right; the next write tries again.
        qv::LogError(std::string("Best times not written: ") + e.what());
    }
}

void TPlayer::LoadHighScores()
{
    // The defaults go in first, and the table is replaced only if the whole file decodes. A
    // missing or refused file thus ends with the defaults in memory and written to disk.
    HighScores = qv::DefaultHighScores();
    const std::filesystem::path path = qv::HighScoreFilePath();
    std::error_code ec;
    if (qv::fs::exists(path, ec)) {
        std::string why = "it cannot be read";
        if (const auto data = qv::ReadFile(path)) {
            try {
                HighScores = qv::HighScoresFromBytes(*data);
                return;
            } catch (const qv::ERecordError& e) {
                why = e.what();
            }
        }
        qv::LogError("Best times file " + path.string() + " refused: " + why + "; written again with the defaults");
    }
    WriteHighScores();
}

// Inserts TotalTime into a table sorted with the shortest time first. With times 100, 200, 300 and
// a total of 150, the entry goes to index 1, 200 moves down and 300 drops out. The comparison is
// strict, so an equal time ranks below the older one. A total that beats nothing leaves the table
// unchanged.
void TPlayer::AddHighScore()
{
    for (size_t p = 0; p < HighScores.Times.size(); ++p) {
        if (HighScores.Times[p] > TotalTime) {
            // Runs from the end upwards so that each entry is copied before it is overwritten.
            for (size_t q = HighScores.Times.size() - 1; q > p; --q) {
                HighScores.Names[q] = HighScores.Names[q - 1];
                HighScores.Times[q] = HighScores.Times[q - 1];
            }
            HighScores.Names[p] = Name.substr(0, 20);
            HighScores.Times[p] = TotalTime;
            break;
        }
    }
    WriteHighScores();
}

void TPlayer::CompleteLevel()
{
    // Past the last level there is nothing to complete, and no record to write.
    if (CurrentLevel < 1 || CurrentLevel > qv::names::LevelCount) {
        qv::LogWarning("Level " + std::to_string(CurrentLevel) + " cannot be completed");
        return;
    }
    const int32_t completed = CurrentLevel;
    CurrentLevel = completed + 1;
    // Uses the number kept in completed, since CurrentLevel already points to the next level.
    Level(completed).TimeLeftAtEnd = qv::Round32(TimeLeft);
    // Tops the hints up to three; a larger stock is kept.
    if (Hints < 3) Hints = 3;
    // This save already holds the new level number and the finished level's time, so the ending
    // below can return without another one.
    SaveToFile();
    if (CurrentLevel == 25 && (!Game || Game->Transition == gsNone)) {
        AddHighScore();
        if (Game) Game->StartEnding();
        return;
    }
    // Gives the year of the level just finished, not of the next one: after level 6 CurrentLevel
    // is 7 and the result is 1, whereas Year() would give 2.
    ExamYear = CurrentLevel <= 7 ? 1 : CurrentLevel <= 13 ? 2 : CurrentLevel <= 19 ? 3 : 4;
    TimeLeft = GetTimeLimit(CurrentLevel);
    LevelFresh = true;
    // Saves again because the time limit and the fresh mark of the next level were set after the
    // first save.
    SaveToFile();
    if (Game && Game->ExamScreen) Game->ExamScreen->ShowAfterLevel();
}

float TPlayer::GetTimeLimit(int32_t level) const
{
    if (level < 1 || level > 30) return 0.0f;
    return TimeLimits[static_cast<size_t>(level - 1)];
}

std::string TPlayer::GetUsedMatch(int32_t level, int32_t slot, int32_t k) const
{
    if (level < 1 || level > 24 || slot < 1 || slot > 4 || k < 1 || k > 5) return {};
    return Levels[static_cast<size_t>(level - 1)].Rooms[static_cast<size_t>(slot - 1)].UsedMatches[static_cast<size_t>(k - 1)];
}

// Outside levels 1 to 24 the level is clamped, so after the last level this still returns a room
// of level 24. The pointer leads into Levels, where a new game or a load overwrites the contents
// in place.
TRoomProgress* TPlayer::CurrentRoomProgress(int32_t slot)
{
    if (slot < 1 || slot > 4) return nullptr;
    return &CurrentLevelProgress().Rooms[static_cast<size_t>(slot - 1)];
}

// Takes ownership; the framework held until now is destroyed by the assignment.
void TPlayer::SetLevelFramework(std::unique_ptr<TLevelFramework> v) { LevelFramework = std::move(v); }
