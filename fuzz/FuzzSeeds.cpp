// Writes the starting inputs of every fuzz target from a built program folder:
// its own files where the folder has them, records made by the game's writers
// for the files the game writes itself, and the media files rejoined into the
// several-file inputs of the link-following readers.
//
//   fuzz_seeds <program folder> <output folder>
#include "DataSound.h"
#include "FuzzSupport.h"
#include "game/minigames/PuzzleFile.h"
#include "game/rooms/PlayerFile.h"
#include "game/shell/GameSettings.h"
#include "platform/Files.h"
#include "platform/Strings.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// Set once in main, before the first call of Seed, which puts each file in a subfolder named after
// its target.
fs::path Out;
// Counts the writes for each target. A second seed of the same target and name replaces the first
// file but still counts.
std::map<std::string, int> Written;

void Seed(const std::string& target, const std::string& name, const void* data, size_t size)
{
    fs::create_directories(Out / target);
    std::ofstream f(Out / target / name, std::ios::binary);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    ++Written[target];
}
void Seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& data)
{
    Seed(target, name, data.data(), data.size());
}
void Seed(const std::string& target, const std::string& name, const std::string& data)
{
    Seed(target, name, data.data(), data.size());
}

// A file that cannot be read gives an empty string, the same as an empty file; MediaInputs treats
// both alike.
std::string Text(const fs::path& file)
{
    const auto bytes = qv::ReadFile(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Which target reads a file of the program folder, by its folder and name.
std::string TargetOf(const fs::path& relative)
{
    // Both parts are lowered, so Data/Levels/Objects.txt matches as data/levels and objects.txt.
    const std::string name = qv::LowerCase(relative.filename().string());
    const std::string folder = qv::LowerCase(relative.parent_path().string());
    const auto ends = [&](std::string_view tail) { return name.ends_with(tail); };
    if (ends(".qvgui")) return "layout";
    if (ends(".lvl")) return "level";
    // A .txt file is told apart by its exact folder: one in a subfolder of data/levels, or in
    // another folder altogether, matches neither this line nor the next.
    if (ends("objects.txt") && folder == "data/levels") return "roompatterns";
    if (ends(".txt") && folder == "data/patterns") return "patternlist";
    if (ends(".dlg")) return "dialog";
    if (ends(".qvpth")) return "path";
    if (ends(".m1l")) return "puzzle";
    if (ends(".abt")) return "wordlist";
    if (ends(".xml") && folder == "particles") return "particles";
    // Empty means that no target reads the file, and GameFiles passes over it.
    return "";
}

// Seeds keep only the file name, not the folder, so files of one target that share a name in
// different folders end up as one seed.
void GameFiles(const fs::path& game)
{
    for (const auto& e : fs::recursive_directory_iterator(game)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), game);
        const std::string target = TargetOf(rel);
        if (target.empty()) continue;
        const auto bytes = qv::ReadFile(e.path());
        if (bytes) Seed(target, rel.filename().string(), *bytes);
    }
}

void Records()
{
    TGameSettings settings;
    settings.SetPlayerName("Player");
    settings.FullScreen = 1;
    settings.SFXVolume = 50;
    settings.MusicVolume = 70;
    settings.SetCurrentMusic("menu");
    Seed("settings", "settings.cfg", qv::SettingsToBytes(settings));

    TSaveRecord save;
    save.Name = "Player";
    Seed("save", "fresh.sav", qv::SaveToBytes(save));
    save.Hints = 3;
    save.TimeLeft = 412.5f;
    save.TotalTime = 1830.0f;
    save.CurrentLevel = 2;
    save.TutorialStep = -1;
    save.LevelFresh = false;
    save.RoomCount = 2;
    for (int r = 0; r < 2; ++r) {
        TRoomProgress& room = save.Levels[1].Rooms[static_cast<size_t>(r)];
        room.RoomIndex = static_cast<uint8_t>(r + 4);
        room.Objects[0] = {"Candle", "candle", "candles", 3, 1};
        room.UsedMatches[0] = "candle2";
    }
    save.Levels[0].Started = 1;
    save.Levels[0].TimeLeftAtEnd = 120;
    // Levels 25 to 30 have no limit.
    for (size_t i = 0; i < 24; ++i) save.TimeLimits[i] = 600.0f - 10.0f * static_cast<float>(i);
    Seed("save", "played.sav", qv::SaveToBytes(save));

    Seed("highscore", "highscore.dat", qv::HighScoresToBytes(qv::DefaultHighScores()));

    TMinigame1Puzzle puzzle;
    puzzle.BoardX = 120;
    puzzle.BoardY = 80;
    puzzle.SlotCount = 3;
    puzzle.Slots[0] = {100, 100, "owl", "o", 5, 1.0};
    puzzle.Slots[1] = {140, 100, "owl", "w", -5, 1.0};
    puzzle.Slots[2] = {180, 100, "owl", "l", 0, 0.0};
    Seed("puzzle", "made.m1l", qv::PuzzleToBytes(puzzle));
}

// The start-up media file alone, and with part of it moved into included files.
void MediaInputs(const fs::path& game)
{
    const std::string media = Text(game / "quorvale.xml");
    // Without this file neither media nor fonts gets a seed, and main then ends with 1.
    if (media.empty()) return;
    Seed("media", "quorvale.xml", media);
    // The order in JoinParts gives the names: this text becomes f0.xml, the media file f1.xml and
    // the last one f2.xml. The second link spells its target with a slash and capitals, and f2.xml
    // links to f1.xml again, so that file is reached twice.
    const std::string include = R"(<media><resource source="f1.xml"/><resource source="/F2.XML"/></media>)";
    const std::string back = R"(<media><image-group name="more"><image uid="x"><pattern width="16" height="16" )"
                             R"(count="4" padx="2" pady="2"/><textures count="1"><t num="0" source="a.png"/>)"
                             R"(</textures></image></image-group><resource source="f1.xml"/></media>)";
    Seed("media", "included.xml", fuzz::JoinParts({include, media, back}));

    // Each font's description file becomes a part, its link the part's name.
    std::vector<std::string> parts{""};
    const std::string key = "desc=\"";
    std::string rewritten;
    size_t from = 0;
    // Part 0 is held back for the rewritten media text, which leaves MaxParts - 1 = 7
    // descriptions; later links keep their original paths.
    for (size_t at; (at = media.find(key, from)) != std::string::npos && parts.size() < fuzz::MaxParts;) {
        const size_t first = at + key.size();
        const size_t end = media.find('"', first);
        if (end == std::string::npos) break;
        const auto file = qv::ResolvePath(game, media.substr(first, end - first));
        // Copies up to and including the opening quote, then puts the part's name in place of the
        // path: the first desc="a.xml" becomes desc="f1.xml". The name must be taken before
        // push_back, while parts.size() is still the index of the new part.
        rewritten += media.substr(from, first - from) + fuzz::PartName(parts.size());
        // A link that does not resolve still adds an empty part, so names and positions stay in
        // step.
        parts.push_back(file ? Text(*file) : std::string());
        // The closing quote is copied with the next piece, or with the tail after the loop.
        from = end;
    }
    rewritten += media.substr(from);
    parts[0] = rewritten;
    Seed("fonts", "quorvale.xml", fuzz::JoinParts(parts));
}

// A fifth of a second of a tone in each channel, as one Ogg Vorbis stream.
std::string Tone(int rate, size_t channels, uint32_t serial)
{
    std::vector<std::vector<float>> samples(channels, std::vector<float>(static_cast<size_t>(rate / 5)));
    for (size_t c = 0; c < channels; ++c)
        for (size_t i = 0; i < samples[c].size(); ++i)
            samples[c][i] = 0.3f * std::sin(static_cast<float>(i * (c + 1)) * 2.0f * 3.14159265f * 440 / rate);
    const auto ogg = qvdata::EncodeVorbis(samples, rate, 0.1f, serial);
    return {ogg.begin(), ogg.end()};
}

// The names of the objects scroll, and the smallest picture and sound of the
// folder behind the media files' first byte (even: a picture, odd: a sound).
// The game's sounds are all of one rate and channel: sounds of others, alone
// and chained one after another, reach the conversion to the mixer's.
void ObjectsAndMediaFiles(const fs::path& game)
{
    Seed("objects", "names.txt", std::string("Book\r\nCandle\n\nBaston\rlast"));
    Seed("objects", "empty.txt", std::string());
    auto smallest = [&](const char* folder, const char* ext) {
        fs::path best;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(game / folder, ec))
            if (e.path().extension() == ext && (best.empty() || e.file_size() < fs::file_size(best))) best = e.path();
        return best;
    };
    const std::pair<const char*, const char*> kinds[] = {{"images", ".png"}, {"musicsfx", ".ogg"}};
    for (size_t k = 0; k < 2; ++k) {
        const fs::path file = smallest(kinds[k].first, kinds[k].second);
        if (file.empty()) continue;
        Seed("mediafiles", file.filename().string(), std::string(1, static_cast<char>(k)) + Text(file));
    }
    const std::string sound(1, '\1');
    Seed("mediafiles", "stereo-44100.ogg", sound + Tone(44100, 2, 1));
    Seed("mediafiles", "mono-8000.ogg", sound + Tone(8000, 1, 1));
    Seed("mediafiles", "chained.ogg", sound + Tone(22050, 1, 1) + Tone(44100, 2, 2) + Tone(8000, 1, 3));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <program folder> <output folder>\n");
        return 2;
    }
    const fs::path game = argv[1];
    Out = argv[2];
    std::error_code ec;
    fs::remove_all(Out, ec);
    GameFiles(game);
    Records();
    MediaInputs(game);
    ObjectsAndMediaFiles(game);
    for (const char* t : {"settings", "save", "highscore", "level", "roompatterns", "wordlist", "puzzle", "dialog",
                          "layout", "path", "patternlist", "particles", "media", "fonts", "objects", "mediafiles"}) {
        std::printf("%-13s %d seeds\n", t, Written[t]);
        if (!Written[t]) {
            std::fprintf(stderr, "no seeds for %s in %s\n", t, game.c_str());
            return 1;
        }
    }
    return 0;
}
