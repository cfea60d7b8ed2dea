/*
 * Holds one profile's progress and carries it between play, the save file and the best-times file.
 * A new game resets the counters and draws the objects of the rooms from the catalogue. That
 * catalogue is also what a loaded save is judged against, so it is built before any load. Both
 * directions go through a TSaveRecord, and a save is parsed and checked in full before a field of
 * the profile changes. Loading and saving share the set of refused paths and the name the progress
 * belongs to, which keep a file that was turned down from being overwritten.
 */
#include "game/rooms/uPlayer.h"

#include "game/hud/uCage.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/RecordIO.h"
#include "game/rooms/uLevel.h"
#include "game/screens/uExamScreen.h"
#include "game/shell/GameErrors.h"
#include "game/shell/uGame.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"

#include <algorithm>

TPlayer::TPlayer(TGfxDevice* device, TGame* game) : Device(device), Game(game)
{
    // Set before NewGame, which draws the rooms' objects through this pointer. Without a game it
    // keeps pointing at OwnRandom.
    if (game) Random = &game->Random;
    CurrentLevel = 1;
    ExamYear = 1;
    SetDefaultTimeLimits();
    TutorialStep = 0;
    TotalTime = 0.0f;
    Name.clear();
    LevelFresh = true;
    // Seeding has to come before NewGame, or the first draw of objects would not depend on the
    // seed.
    if (game) game->SeedRandom();
    if (!LevelFramework) LevelFramework = std::make_unique<TLevelFramework>(this);
    NewGame();
    LoadHighScores();
    // Only the name is taken here. The progress stays that of a new game until Activate or
    // LoadFromFile reads the file.
    if (game) Name = game->Settings.GetPlayerName();
}

TPlayer::~TPlayer()
{
    // The rooms' sprites live partly in the game's engine; release them first.
    if (LevelFramework) LevelFramework->FreeRooms();
}

void TPlayer::SetDefaultTimeLimits()
{
    // Levels count from 1 and the array from 0, so level 1 is stored at index 0. TimeLimits has 30
    // entries, and those past LevelCount are left as they are.
    for (int32_t level = 1; level <= qv::names::LevelCount; ++level)
        TimeLimits[static_cast<size_t>(level - 1)] = qv::BaseTimeLimit(level);
}

// Resets the progress but not the profile: Name, ProgressOwner, ExamYear, the best times and the
// refused saves stay. Nothing is written to disk.
void TPlayer::NewGame()
{
    CurrentLevel = 1;
    SetDefaultTimeLimits();
    // Read after the limits are reset, because a limit raised in the previous game would otherwise
    // carry over into level 1.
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
    // Built on the first call and kept for later new games, since reading all the room files again
    // would give the same lists. Without a game the language code is 0.
    if (!ObjectCatalogue)
        ObjectCatalogue = std::make_unique<TLevelObjectsFramework>(Game, Game ? Game->Language : uint8_t{0});
    for (int32_t level = 1; level <= qv::names::LevelCount; ++level)
        for (int32_t slot = 1; slot <= qv::names::SlotsPerLevel; ++slot) {
            const int8_t room = qv::names::LevelRooms[static_cast<size_t>(level - 1)][static_cast<size_t>(slot - 1)];
            if (room != qv::names::NoRoom) PickRoomObjects(level, slot, room);
        }
}

void TPlayer::LoadLevelRooms()
{
    // Finishing the last level leaves CurrentLevel at 25, which has no row in LevelRooms. The
    // rooms already built then stay in place.
    if (CurrentLevel < 1 || CurrentLevel > qv::names::LevelCount) return;
    std::array<std::string, 4> ids;
    for (size_t slot = 0; slot < ids.size(); ++slot) {
        const int8_t room = qv::names::LevelRooms[static_cast<size_t>(CurrentLevel - 1)][slot];
        // An id left empty marks a slot without a room. CreateRooms still frees whatever stood in
        // that slot and leaves it null.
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
        // The old room goes before the new one is made. Assigning the new room directly would keep
        // the old one alive until the new constructor had finished, so both would exist at once.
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
    // The limits and the current level go into the record before TimeLeft, because TimeLeftLimit
    // is handed this partly filled record to find the upper bound.
    s.TimeLimits = TimeLimits;
    s.CurrentLevel = CurrentLevel;
    // The clock runs on past 0 until the time-over form opens, and the
    // gargoyle's penalty can take more than is left: a save holds what its
    // reader accepts.
    s.TimeLeft = std::clamp(TimeLeft, 0.0f, qv::TimeLeftLimit(s));
    s.TotalTime = TotalTime;
    s.SpareFlag = SpareFlag;
    s.TutorialStep = TutorialStep;
    s.Levels = Levels;
    s.LevelFresh = LevelFresh;
    // The condition groups as (LevelFresh || !LevelFramework), so a missing framework is never
    // asked for its count. A level not yet begun is stored with 0 rooms.
    s.RoomCount = LevelFresh || !LevelFramework ? 0 : LevelFramework->RoomCount();
    return s;
}

// Copies the values unchecked, so the caller must have validated the record. It builds no rooms,
// and RoomCount has no counterpart in the profile and is dropped.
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

namespace {

// The largest file a save with the longest stored name can be.
constexpr size_t MaxSaveFile = qv::SaveFileSize(UINT16_MAX);

} // namespace

std::string TPlayer::UnplayableRoom(const TSaveRecord& save) const
{
    // Without a catalogue there is nothing to compare with, and an empty answer means the save is
    // accepted.
    if (!ObjectCatalogue) return {};
    for (int32_t level = 1; level <= qv::names::LevelCount; ++level) {
        // Matches raise a limit only so far (see the landing of a match).
        const float limit = save.TimeLimits[static_cast<size_t>(level - 1)];
        if (limit > MaxTimeLimit(level))
            return "the time limit of level " + std::to_string(level) + ", " + std::to_string(limit) +
                   ", is above the " + std::to_string(MaxTimeLimit(level)) + " its base and its rooms' matches give";
        for (int32_t slot = 1; slot <= qv::names::SlotsPerLevel; ++slot) {
            const int8_t room = qv::names::LevelRooms[static_cast<size_t>(level - 1)][static_cast<size_t>(slot - 1)];
            if (room == qv::names::NoRoom) continue;
            const auto& kinds = ObjectCatalogue->Rooms.at(static_cast<size_t>(room)).Kinds;
            const std::string where = "level " + std::to_string(level) + " slot " + std::to_string(slot) + " (" +
                                      qv::names::RoomIds[static_cast<size_t>(room)] + ")";
            for (const TRoomObjectProgress& o :
                 save.Levels[static_cast<size_t>(level - 1)].Rooms[static_cast<size_t>(slot - 1)].Objects) {
                // The room could never be cleared.
                const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                               [&](const TLevelObjectsList& k) { return k.Name == o.Name; });
                // Whole names can be compared because AddRoom leaves out kinds whose names would
                // not fit the 20 characters of a progress record.
                if (kind == kinds.end()) return where + " asks for \"" + o.Name + "\", which the room does not hold";
                // Asking for fewer than the room holds is accepted. With 3 in the room, a save
                // asking for 3 or 2 passes and one asking for 4 is refused.
                if (o.Count > kind->Count)
                    return where + " asks for " + std::to_string(o.Count) + " of \"" + o.Name + "\"; the room holds " +
                           std::to_string(kind->Count);
            }
        }
    }
    return {};
}

void TPlayer::Tell(const std::string& line1, const std::string& line2)
{
    if (Game) Game->Notices.Add({Name, line1, line2});
}

void TPlayer::RefuseSave(const std::filesystem::path& path, const std::string& why, const std::string& line1,
                         const std::string& line2)
{
    qv::WriteErrorLog("Save file " + path.string() + " refused: " + why + "; the profile in play is kept");
    // SaveToFile looks this path up and stops before writing. Only EraseSaveFile takes an entry
    // out again.
    RefusedSaves.insert(path.string());
    // Has to run before Name is put back, because Tell puts the current Name in the notice and the
    // player should read the refused one.
    Tell(line1, line2);
    // ProgressOwner is empty if no profile was read or written in this run. Name then becomes
    // empty too, and SaveToFile treats that as no profile chosen.
    Name = ProgressOwner;
}

bool TPlayer::LoadFromFile()
{
    bool loaded = false;
    const auto path = qv::SaveFilePath(Name);
    if (!path) {
        // An empty name is the ordinary state before a profile is chosen, so it is passed over
        // without an error in the log.
        if (!Name.empty()) qv::LogError("No save file is read for \"" + Name + "\": not a player name");
    } else {
        // Only a clean "does not exist" is no save; anything else in the way
        // keeps the profile from being read and written.
        const qv::TFileRead file = qv::ReadRegularFile(*path, MaxSaveFile);
        if (file.Status == qv::TFileRead::TStatus::Refused) {
            RefuseSave(*path, "it cannot be reached: " + file.Why, "cannot be reached and was not loaded;",
                       "nothing is written under its name.");
        } else if (file.Status == qv::TFileRead::TStatus::Read) {
            try {
                std::vector<std::string> mended;
                // Parsed into a local record, so an exception here or in the check below leaves
                // the profile in play untouched.
                const TSaveRecord save = qv::SaveFromBytes(file.Data, &mended);
                // A well-formed save that does not fit the rooms is thrown as a record error, so
                // it takes the same refusal path as a damaged one.
                if (const std::string why = UnplayableRoom(save); !why.empty()) throw qv::ERecordError(why);
                for (const std::string& m : mended) qv::LogWarning("Save file " + path->string() + ": " + m);
                if (save.Name != Name)
                    qv::LogWarning("Save file " + path->string() + " names \"" + save.Name + "\"; kept as \"" +
                                   Name + "\"");
                FromSaveRecord(save);
                SaveLoaded = true;
                // From now on the progress in memory belongs to this name, and a later refused
                // load falls back to it. A missing file does not get here, so the owner then
                // changes only with the first successful save.
                ProgressOwner = Name;
                loaded = true;
                qv::LogInfo("Profile \"" + Name + "\" loaded");
            } catch (const qv::ERecordError& e) {
                RefuseSave(*path, e.what(), "is damaged and was not loaded;", "the file is kept.");
            }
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
    // Checked before the place is probed or anything is written, so a refused file keeps its
    // content for the whole run unless the player erases it.
    if (RefusedSaves.count(path->string())) {
        qv::WriteErrorLog("Progress of \"" + Name + "\" not saved: its refused file " + path->string() + " is kept");
        Tell("was not saved: its damaged file", "is kept as it is.");
        return false;
    }
    if (std::string why; !qv::WritablePlace(*path, &why)) {
        qv::WriteErrorLog("Progress of \"" + Name + "\" not saved: " + path->string() + " cannot be written: " + why);
        Tell("could not be saved:", "its file cannot be reached.");
        return false;
    }
    try {
        std::error_code ec;
        // The return value is false for a folder that already exists, so only the error code tells
        // a failure from the normal case.
        qv::fs::create_directories(qv::SaveFolderPath(), ec);
        if (ec)
            throw qv::EFileError("Cannot create folder \"" + qv::SaveFolderPath().string() + "\". " + ec.message(),
                                 ec.value());
        qv::WriteFileAtomic(*path, qv::SaveToBytes(ToSaveRecord()));
    } catch (const std::exception& e) {
        // Once per cause, and the game goes on as if it had been saved.
        const auto* file = dynamic_cast<const qv::EFileError*>(&e);
        // The cast gives null for an exception that is not a file error, such as one from building
        // the bytes. The words for the player are then chosen with code 0.
        qv::WriteErrorLog("Progress of \"" + Name + "\" not saved: " + e.what());
        Tell("could not be saved:", qv::WriteFailureWords(file ? file->Code : 0));
        return false;
    }
    // Set only after the write has succeeded. After a failed write a refused load still returns to
    // the last name that really has a file.
    ProgressOwner = Name;
    qv::LogInfo("Profile \"" + Name + "\" saved");
    return true;
}

// Works on the file alone. The progress in memory and Name stay, so a later SaveToFile under the
// same name writes the file again.
bool TPlayer::EraseSaveFile(const std::string& name)
{
    const auto file = qv::SaveFilePath(name);
    if (!file) return false;
    std::string why;
    const bool erased = qv::RemovePlainFile(*file, &why);
    if (erased)
        qv::LogInfo("Profile " + name + " erased");
    else if (!why.empty())
        qv::LogWarning("The profile " + name + " could not be erased: " + why);
    // The folder's listing may still spell the name the erased file had.
    qv::ForgetFolderListing(file->parent_path());
    if (erased) {
        // Lifts the refusal along with the file, otherwise a new profile of the same name could
        // not be saved in this run.
        RefusedSaves.erase(file->string());
        ErasedSaves.insert(qv::LowerCase(name));
    }
    return erased;
}

bool TPlayer::SaveRefused(const std::string& name) const
{
    const auto file = qv::SaveFilePath(name);
    return file && RefusedSaves.count(file->string()) > 0;
}

bool TPlayer::SaveErased(const std::string& name) const { return ErasedSaves.count(qv::LowerCase(name)) > 0; }

void TPlayer::Activate()
{
    // Loading comes before the label is filled, because a refused save puts Name back to the
    // earlier profile and the label must show the one really in play.
    if (!Name.empty()) LoadFromFile();
    if (!Game || !Game->GuiEngine) return;
    if (auto* label = dynamic_cast<TQVCustomLabel*>(Game->GuiEngine->FindComponent(qv::names::ActivePlayerLabel)))
        label->Caption = Name;
}

// Exceptions end here, so neither the constructor, through LoadHighScores, nor the end of a game
// is broken off by a failed write.
void TPlayer::WriteHighScores()
{
    try {
        qv::WriteFileAtomic(qv::HighScoreFilePath(), qv::HighScoresToBytes(HighScores));
    } catch (const std::exception& e) {
        // The table in memory stays right; the next write tries again.
        qv::WriteErrorLog(std::string("Best times not written: ") + e.what());
        if (Game) Game->Notices.Add(qv::WriteFailedNotice(qv::BestTimesNoticeName, e));
    }
}

void TPlayer::LoadHighScores()
{
    // The defaults go in first, so each path that fails to read the file still ends with a usable
    // table. If parsing throws, the assignment below does not happen and they remain.
    HighScores = qv::DefaultHighScores();
    const std::filesystem::path path = qv::HighScoreFilePath();
    // Much larger than the record: not the table, and not worth reading.
    const qv::TFileRead file = qv::ReadRegularFile(path, 64 * 1024);
    if (file.Status == qv::TFileRead::TStatus::Read) {
        try {
            HighScores = qv::HighScoresFromBytes(file.Data);
            return;
        } catch (const qv::ERecordError& e) {
            qv::LogError("Best times file " + path.string() + " refused: " + e.what() + "; written again with the defaults");
        }
    } else if (file.Status == qv::TFileRead::TStatus::Refused) {
        qv::LogError("Best times file " + path.string() + " is not read: " + file.Why +
                     "; written again with the defaults");
    }
    // Must come before WriteHighScores, which writes to the same path. A missing file skips this
    // step and simply gets the defaults written.
    if (file.Status != qv::TFileRead::TStatus::Missing) qv::KeepDamagedFile(path);
    WriteHighScores();
}

void TPlayer::AddHighScore()
{
    for (size_t p = 0; p < HighScores.Times.size(); ++p) {
        // Shorter times rank higher, and the strict comparison puts a tie below the older entry.
        // With rows 10, 20, 30 and a new time of 20, the first row beaten is 30 and the result is
        // 10, 20, 20.
        if (HighScores.Times[p] > TotalTime) {
            // Moves rows down from the bottom up, so each is copied before it is overwritten. The
            // last row drops out.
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
    // Advanced before the first save, so the file already names the next level. The finished level
    // is reached through the local copy from here on.
    CurrentLevel = completed + 1;
    // A level ends below 0 when time fell while a form was open; only the
    // debug keys take it as far as the range's ends.
    const qv::TTimeRange range = qv::TimeLeftAtEndRange(GetTimeLimit(completed));
    // Must be taken before TimeLeft is replaced by the next level's limit further down.
    Level(completed).TimeLeftAtEnd = std::clamp(qv::Round32(TimeLeft), range.Least, range.Most);
    // Tops the hints up to 3. A player who holds more keeps them.
    if (Hints < 3) Hints = 3;
    // Secures the finished level before the ending or the exam begins. On the way to the ending it
    // is the only save made here.
    SaveToFile();
    // Level 25 means that level 24, the last, has just been completed. The ending is started only
    // when no other transition is running.
    if (CurrentLevel == 25 && (!Game || Game->Transition == gsNone)) {
        AddHighScore();
        if (Game) Game->StartEnding();
        return;
    }
    // This is the year of the level just finished, not of the next one. After level 6 CurrentLevel
    // is 7 and the result is 1, where Year() would already give 2.
    ExamYear = CurrentLevel <= 7 ? 1 : CurrentLevel <= 13 ? 2 : CurrentLevel <= 19 ? 3 : 4;
    TimeLeft = GetTimeLimit(CurrentLevel);
    LevelFresh = true;
    // The second save replaces the first with the new level's full time and its fresh mark, so
    // loading it starts that level from the beginning.
    SaveToFile();
    if (Game && Game->ExamScreen) Game->ExamScreen->ShowAfterLevel();
}

float TPlayer::GetTimeLimit(int32_t level) const
{
    // The bound is the size of TimeLimits, not the number of playable levels, so level 25 is a
    // valid question here.
    if (level < 1 || level > 30) return 0.0f;
    return TimeLimits[static_cast<size_t>(level - 1)];
}

float TPlayer::MaxTimeLimit(int32_t level) const
{
    if (level < 1 || level > qv::names::LevelCount) return 0.0f;
    if (!ObjectCatalogue) return qv::MaxSavedTimeLimit;
    // Summed over all rooms of the level. If two rooms hold 2 and 3 matches, the result is the
    // base limit plus 5 times MatchSeconds, cut off at MaxSavedTimeLimit.
    double most = qv::BaseTimeLimit(level);
    for (const int8_t room : qv::names::LevelRooms[static_cast<size_t>(level - 1)])
        if (room != qv::names::NoRoom)
            most += double(qv::MatchSeconds) * ObjectCatalogue->Rooms.at(static_cast<size_t>(room)).Matches;
    return static_cast<float>(std::min<double>(most, qv::MaxSavedTimeLimit));
}

std::string TPlayer::GetUsedMatch(int32_t level, int32_t slot, int32_t k) const
{
    if (level < 1 || level > 24 || slot < 1 || slot > 4 || k < 1 || k > 5) return {};
    return Levels[static_cast<size_t>(level - 1)].Rooms[static_cast<size_t>(slot - 1)].UsedMatches[static_cast<size_t>(k - 1)];
}

TRoomProgress* TPlayer::CurrentRoomProgress(int32_t slot)
{
    if (slot < 1 || slot > 4) return nullptr;
    // Points into Levels, so a new game or a load changes what the pointer shows. After the last
    // level CurrentLevelProgress clamps 25 to 24, and the rooms of level 24 are returned.
    return &CurrentLevelProgress().Rooms[static_cast<size_t>(slot - 1)];
}

void TPlayer::SetLevelFramework(std::unique_ptr<TLevelFramework> v) { LevelFramework = std::move(v); }
