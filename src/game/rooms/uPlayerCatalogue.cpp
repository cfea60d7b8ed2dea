// The object catalogue and the draw of a new game's objects.
#include "game/rooms/LevelFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/RoomPatternFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameText.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Strings.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The texts of the progress records hold 20 characters.
constexpr size_t ProgressText = 20;

// Ignores case, while AddRoom compares exactly with MatchName. A kind spelt in another case can
// therefore be listed in Kinds, but it is not drawn.
bool IsMatchKind(const std::string& name) { return qv::LowerCase(name) == "match"; }

} // namespace

TLevelObjectsFramework::TLevelObjectsFramework(TGame* game, uint8_t language) : Game(game), Language(language)
{
    // The word table has to be loaded first, because AddRoom looks up the texts of each record in
    // it.
    WordTable = qv::LoadWordList(qv::DataPath(qv::names::WordListFile));
    for (size_t k = 0; k < Rooms.size(); ++k) AddRoom(k);
}

void TLevelObjectsFramework::LookUpTexts(const std::string& name, std::string& singular, std::string& plural) const
{
    singular.clear();
    plural.clear();
    // Codes 1 to 4 pick their own column. Any other code, 0 included, uses column 0.
    const bool other = Language >= 1 && Language <= 4;
    for (const TWordEntry& e : WordTable) {
        if (e.Name != name) continue;
        // The table may hold a name twice. Clearing here keeps the plural of an earlier entry from
        // being paired with the singular of a later one.
        plural.clear();
        // A translated entry ends the search, while an untranslated one is only remembered. In
        // language 2, if the first of two entries has just column 0 and the second has column 2,
        // the second wins.
        if (other && !e.Singular[Language].empty()) {
            singular = e.Singular[Language];
            if (!e.Plural[Language].empty()) plural = e.Plural[Language];
            return;
        }
        singular = e.Singular[0];
        if (!e.Plural[0].empty()) plural = e.Plural[0];
    }
}

// One index selects the room id, the level file and the place in Rooms, so the three tables must
// keep the same order.
void TLevelObjectsFramework::AddRoom(size_t index)
{
    TRoomKinds& room = Rooms[index];
    room.RoomIndex = static_cast<uint8_t>(index);
    room.Kinds.clear();
    const char* roomId = qv::names::RoomIds[index];
    const qv::fs::path levelFile = qv::DataPath(qv::LevelFileName(qv::names::CatalogueLevelFiles[index]));
    const qv::fs::path patternFile = qv::DataPath(qv::RoomPatternFileName(roomId));
    const auto records = qv::LoadLevelFile(levelFile);
    // Only records the room will make into objects may count: one without its
    // rectangle is skipped when the room is built.
    std::unordered_set<std::string> rects;
    for (const TPatternRect& r : qv::LoadRoomPatterns(patternFile)) rects.insert(r.Name);

    std::string singular, plural;
    room.Matches = 0;
    for (const TLevelFileRecord& rec : records) {
        const std::string d = PrettyName(rec.Name);
        LookUpTexts(d, singular, plural);
        // Every match a room can make bounds the time its level can gain.
        if (d == qv::names::MatchName) ++room.Matches;
        if (rec.Findable == 0 || d == qv::names::MatchName) continue;
        // Rectangles are looked up by the raw name of the file, whereas kinds are grouped by the
        // display name.
        if (!rects.count(rec.Name)) {
            qv::LogWarning(std::string("Room ") + roomId + ": \"" + rec.Name +
                           "\" has no rectangle and is not counted");
            continue;
        }
        // The progress keeps 20 characters of a name; a longer one could never
        // be matched with the room's objects again.
        if (d.size() > ProgressText) {
            qv::LogWarning(std::string("Room ") + roomId + ": the name \"" + d +
                           "\" is longer than 20 characters and is not asked for");
            continue;
        }
        auto kind = std::find_if(room.Kinds.begin(), room.Kinds.end(),
                                 [&](const TLevelObjectsList& k) { return k.Name == d; });
        if (kind != room.Kinds.end()) {
            // Records that share a display name become one kind. Three of them give a single entry
            // with Count 3, at the place of the first.
            ++kind->Count;
        } else {
            room.Kinds.push_back({d, singular, plural, 1});
        }
    }

    // Eight distinct kinds are drawn for every room: fewer would never end the draw.
    const auto drawable = std::count_if(room.Kinds.begin(), room.Kinds.end(),
                                        [](const TLevelObjectsList& k) { return !IsMatchKind(k.Name); });
    // Kinds named as matches do not count. A room with eight kinds, one of them a match, has 7 to
    // draw from and is turned down.
    if (drawable < 8)
        throw qv::DataFileError(levelFile, std::string("The room ") + roomId + " has " + std::to_string(drawable) +
                                               " kinds of objects to find with a rectangle in " +
                                               qv::DataFileName(patternFile) + "; every room needs at least 8.");
}

void TPlayer::PickRoomObjects(int32_t level, int32_t slot, int32_t roomIndex)
{
    TLevelProgress& l = Level(level);
    TRoomProgress& room = l.Rooms.at(static_cast<size_t>(slot - 1));
    l.Started = 0;
    for (std::string& m : room.UsedMatches) m.clear();

    const std::vector<TLevelObjectsList>& kinds = ObjectCatalogue->Rooms.at(static_cast<size_t>(roomIndex)).Kinds;
    const int32_t n = static_cast<int32_t>(kinds.size());
    std::array<int32_t, 8> picked{};
    for (size_t i = 0; i < picked.size(); ++i) {
        int32_t p;
        // Draws again until the kind is new and not a match. Only the first i entries are
        // searched, because the rest still hold 0 and would make kind 0 look taken. The loop can
        // end because AddRoom guarantees eight kinds to draw.
        do {
            p = Random->Random(n);
        } while (std::find(picked.begin(), picked.begin() + static_cast<std::ptrdiff_t>(i), p) !=
                     picked.begin() + static_cast<std::ptrdiff_t>(i) ||
                 IsMatchKind(kinds[static_cast<size_t>(p)].Name));
        picked[i] = p;
    }

    room.RoomIndex = static_cast<uint8_t>(roomIndex);
    for (size_t i = 0; i < picked.size(); ++i) {
        const TLevelObjectsList& kind = kinds[static_cast<size_t>(picked[i])];
        // The cut leaves Name whole, as AddRoom admits no longer one, and UnplayableRoom relies on
        // that when it compares names. Singular and Plural were not tested for length and may be
        // shortened.
        room.Objects[i] = {kind.Name.substr(0, ProgressText), kind.Singular.substr(0, ProgressText),
                           kind.Plural.substr(0, ProgressText), kind.Count, 0};
    }
    l.TimeLeftAtEnd = 0;
}
