/*
 * Collects the names of images, fonts, files and sounds that the game looks up, and checks that a
 * built program folder holds them. GameNeeds assembles one static table from the qv::names lists,
 * using small helpers that turn arrays, room ids and puzzle years into string vectors.
 * CheckBuiltNames walks a table of that kind in order, tests images and fonts through the media
 * description and files and sounds through the path resolver, and throws EDataError at the first
 * failure. It changes nothing in the folder.
 */
#include "DataNames.h"

#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "game/hud/HudNames.h"
#include "game/minigames/MinigameNames.h"
#include "game/shell/HandlerNames.h"
#include "game/rooms/RoomNames.h"
#include "game/screens/ScreenNames.h"
#include "game/shell/ShellNames.h"
#include "platform/Files.h"

namespace qvdata {

namespace {

// Works for C arrays and containers alike through std::begin and std::end. The braces select the
// iterator-pair constructor, which holds as long as the iterators themselves do not convert to
// std::string, as with an array of const char*.
template <class List>
std::vector<std::string> Names(const List& list)
{
    return {std::begin(list), std::end(list)};
}

// The rope paths, the story dialogs and the puzzles of the two mini-games.
std::vector<std::string> RopePaths()
{
    // The regular rope is a single record and the themed ones are an array, so the vector starts
    // with the one and the loop appends the rest.
    std::vector<std::string> out{qv::names::RegularRope.PathFile};
    for (const auto& rope : qv::names::ThemedRopes) out.push_back(rope.PathFile);
    return out;
}
std::vector<std::string> MinigameDialogs()
{
    namespace n = qv::names;
    std::vector<std::string> out{n::WordWelcomeDialog, n::PotionWelcomeDialog};
    for (const char* d : n::WordEndDialogs) out.push_back(d);
    for (const char* d : n::PotionEndDialogs) out.push_back(d);
    return out;
}
std::vector<std::string> Puzzles()
{
    std::vector<std::string> out;
    // Years count from 1 and the last one is included, so a PuzzleYears of 3 would ask for the
    // files of years 1, 2 and 3.
    for (int32_t year = 1; year <= qv::names::PuzzleYears; ++year) out.push_back(qv::names::PuzzleFileName(year));
    return out;
}

// The first list is taken by value, so a temporary is extended in place instead of being copied.
// Duplicates stay in the result and are merely checked twice.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// False for an empty optional, for a directory and for a path that cannot be queried: the
// error_code overload reports such trouble through ec instead of throwing, so the caller can raise
// its own message.
bool IsFile(const std::optional<fs::path>& path)
{
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

bool TexturesPresent(const TImageDesc& desc)
{
    const auto spec = qv::ImageSpecFromDesc(desc);
    // An empty texture list has to fail here, because the loop below would run zero times and let
    // it pass as complete.
    if (!spec || spec->Textures.empty()) return false;
    for (const fs::path& t : spec->Textures)
        if (!IsFile(t)) return false;
    return true;
}

// Prefix + room id + Suffix for every room (but the astronomy room, whose
// background is its sky and frame, when Backgrounds is set).
std::vector<std::string> EveryRoom(const std::string& prefix, const std::string& suffix, bool backgrounds = false)
{
    std::vector<std::string> out;
    // Wrapping the id in std::string makes the comparison go by text and not by pointer. With an
    // empty prefix and suffix the result is the bare room ids, which is how the level files are
    // listed.
    for (const char* id : qv::names::RoomIds)
        if (!backgrounds || std::string(id) != qv::names::AstronomyRoom) out.push_back(prefix + id + suffix);
    return out;
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Rows are checked from top to bottom, which decides what is reported first when
// several things are missing. Prefix and Suffix matter only to File and Sound rows; Image and Font
// rows leave them empty because their names are looked up as uids.
const std::vector<TNeededNames>& GameNeeds()
{
    namespace n = qv::names;
    using K = TNeededNames;
    static const std::vector<TNeededNames> needs{
        {"an image the shell draws", K::Image, Names(n::ShellImages), "", ""},
        {"a font the shell writes with", K::Font, Names(n::ShellFonts), "", ""},
        {"the pattern list of a sheet the shell draws by cell", K::File, Names(n::ShellPatternLists),
         "\\data\\patterns\\", ".txt"},
        {"a motion path of the intro", K::File, Names(n::IntroPaths), "", ""},
        {"a particle effect of the shell", K::File, Names(n::ShellParticles), "", ""},
        {"the layout of the main menu", K::File, {n::MainMenuLayout}, "", ""},
        {"an image the HUD draws", K::Image, Join(Names(n::HudImages), Names(n::HudImagesOnly)), "", ""},
        {"the pattern list of a HUD sheet", K::File, Names(n::HudPatternLists), "\\data\\patterns\\", ".txt"},
        {"the font of the objects scroll", K::Font, Names(n::HudFonts), "", ""},
        {"a particle effect of the HUD", K::File, Names(n::HudParticles), "", ""},
        {"a sound the HUD plays", K::Sound, Names(n::HudSounds), n::MusicFolder, ""},
        {"an effect loaded at start-up", K::Sound, Names(n::PreloadedEffects), n::MusicFolder, ""},
        {"the music of the menu, the loading screen or the graduation", K::Sound,
         {n::MenuMusic, n::LoadingMusic, n::GraduationMusic}, n::MusicFolder, ""},
        {"a gameplay track", K::Sound, Names(n::GameplayTracks), n::MusicFolder, ""},
        {"a room's background", K::Image, EveryRoom(n::BackgroundPrefix, "", true), "", ""},
        {"a room's object sheet", K::Image, EveryRoom("", n::RoomSheetSuffix), "", ""},
        {"an image the rooms draw", K::Image, Names(n::RoomImages), "", ""},
        {"the pattern list of a sheet the rooms draw by name", K::File, Names(n::RoomPatternLists), "\\data\\patterns\\",
         ".txt"},
        {"a room's level file", K::File, EveryRoom("", ""), n::LevelFolder, n::LevelFileExt},
        {"a level file as the object catalogue names it", K::File, Names(n::CatalogueLevelFiles), n::LevelFolder,
         n::LevelFileExt},
        {"a room's pattern file", K::File, EveryRoom("", n::RoomSheetSuffix), n::LevelFolder, n::RoomPatternExt},
        {"the word list of the object catalogue", K::File, {n::WordListFile}, "", ""},
        {"a particle effect of the rooms", K::File, Names(n::RoomParticles), "", ""},
        {"a sound the rooms play", K::Sound, Names(n::RoomSounds), n::MusicFolder, ""},
        {"an image the main menu or the map draws", K::Image,
         {n::MenuBackground, n::MenuSheet, n::CloudImage, n::BatImage, n::MapBackground, n::MapSheet}, "", ""},
        {"the pattern list of a sheet the main menu or the map draws by name", K::File,
         {n::MenuSheet, n::CloudPatterns, n::BatPatterns, n::MapPatterns}, "\\data\\patterns\\", ".txt"},
        {"a path of the main menu's clouds", K::File, Names(n::CloudPaths), "", ""},
        {"a path of the main menu's bats", K::File, Names(n::BatPaths), "", ""},
        {"the layout of the map or of a room", K::File, {n::MapLayout, n::RoomLayout}, "", ""},
        {"the font of the map's buttons", K::Font, {n::MapFont}, "", ""},
        {"a loop the map plays, or a wrong click's sound", K::Sound,
         {n::CauldronLoop, n::FireLoop, n::FairyLoop, n::WrongClickSounds[0], n::WrongClickSounds[1], n::WrongClickSounds[2]},
         n::MusicFolder, ""},
        {"an image the mini-games draw", K::Image, Join(Names(n::MinigameSheets), Names(n::MinigameImagesOnly)), "", ""},
        {"the pattern list of a sheet the mini-games draw from", K::File, Names(n::MinigameSheets), "\\data\\patterns\\",
         ".txt"},
        {"a rope path of the mini-games", K::File, RopePaths(), n::RopePathFolder, ""},
        {"the layout of the mini-games", K::File, {n::MinigameLayout}, "", ""},
        {"the font of the mini-games' lists", K::Font, Names(n::MinigameFonts), "", ""},
        {"a particle effect of the mini-games", K::File, Names(n::MinigameParticles), "", ""},
        {"a story of the mini-games", K::File, MinigameDialogs(), n::DialogFolder, ""},
        {"a puzzle of the word game", K::File, Puzzles(), "", ""},
        {"a sound the mini-games play", K::Sound, Names(n::MinigameSounds), n::MusicFolder, ""},
    };
    return needs;
}

// Throws on the first miss and returns normally only when every checked name was found. With
// soundsBuilt false the Sound rows are passed over, since their files are written by a separate
// step.
void CheckBuiltNames(const fs::path& folder, const std::vector<TNeededNames>& needs, bool soundsBuilt)
{
    // Constructed before the media description is read and kept as a named local, so that it lives
    // until the function returns or throws.
    const TProgramFolderAt at(folder);
    TImageGroups images;
    TFontGroups fonts;
    // Both readers take the same media file. The images are needed for the font rows too, because
    // a font refers to its glyph picture by an image name.
    images.LoadDescriptions(qv::names::MediaFile);
    fonts.LoadDescriptions(qv::names::MediaFile);
    // Used only as the location given in image and font errors.
    const fs::path media = qv::DataPath(qv::names::MediaFile);
    for (const TNeededNames& need : needs) {
        if (need.Kind == TNeededNames::Sound && !soundsBuilt) continue;
        for (const std::string& name : need.Names) {
            // Yields messages such as: image "x" (a room's background) is not in the media
            // description.
            const std::string what = " (" + need.What + ")";
            switch (need.Kind) {
            case TNeededNames::Image: {
                // An undeclared image and a declared one whose texture files are absent get
                // different messages, as one is mended in the description and the other among the
                // files.
                const TImageDesc* d = images.FindImageDesc(name, "");
                if (!d) throw EDataError(media, "image \"" + name + "\"" + what + " is not in the media description");
                if (!TexturesPresent(*d))
                    throw EDataError(media, "image \"" + name + "\"" + what + ": a texture file it names is missing");
                break;
            }
            case TNeededNames::Font: {
                const TFontDesc* d = fonts.FindFontDesc(name, "");
                if (!d) throw EDataError(media, "font \"" + name + "\"" + what + " is not in the media description");
                // A font passes only if its glyph image is declared, the textures of that image
                // exist and the glyph count is positive. The three causes share one message.
                const TImageDesc* glyphs = images.FindImageDesc(d->GlyphImage, "");
                if (!glyphs || !TexturesPresent(*glyphs) || d->GlyphCount <= 0)
                    throw EDataError(media, "font \"" + name + "\"" + what + ": its glyph image or description is missing");
                break;
            }
            case TNeededNames::File:
            case TNeededNames::Sound: {
                // For a pattern list named x this gives \data\patterns\x.txt, which is resolved
                // below the built folder.
                const std::string relative = need.Prefix + name + need.Suffix;
                const std::optional<fs::path> path = qv::ResolvePath(folder, relative);
                // The error points at the resolved path if there is one that is not a regular
                // file, and otherwise at the folder itself, since an empty optional has no path to
                // show.
                if (!IsFile(path))
                    throw EDataError(path ? *path : folder, "\"" + relative + "\"" + what + " is missing from the built folder");
                break;
            }
            }
        }
    }
}

} // namespace qvdata
