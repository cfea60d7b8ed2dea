// The rooms' music played through the harness: the gameplay tracks one after
// another from the first room on, 5 s of silence between them in the rooms
// and none after a track elsewhere, the ambience loop by room, and silence
// at music volume 0.
#include "PlaySupport.h"

#include "engine/GameSound.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gametest::TGameHarness;
using playtest::EnterRoom;
using playtest::OnTheMap;

namespace {

// How many of Sounds are the file Name, in any case.
int Plays(const std::vector<std::string>& sounds, const std::string& name)
{
    int n = 0;
    for (const std::string& s : sounds) n += qv::LowerCase(s) == qv::LowerCase(name) ? 1 : 0;
    return n;
}

// The rooms' ambience loops.
const char* const Ambiences[] = {"kitchen_sounds_loop.ogg", "dark_forest_loop.ogg", "library_sounds_loop.ogg",
                                 "lab_sounds_loop.ogg", "piano_room_loop.ogg"};

int GameplayTracks(const std::vector<std::string>& sounds)
{
    int n = 0;
    for (const std::string& s : sounds) n += qv::LowerCase(s).rfind("qz_gameplay_", 0) == 0 ? 1 : 0;
    return n;
}

// The music stream comes to its end.
void EndTheTrack(TGameHarness& h) { h.SoundLib.Status[h.Game().Music->Channel] = 0; }

gametest::THarnessOptions Player(int32_t musicVolume = 100)
{
    gametest::THarnessOptions o = gametest::Windowed("Anna");
    (*o.Settings)[28] = static_cast<uint8_t>(musicVolume);
    return o;
}

} // namespace

TEST(RoomMusic, TheFirstRoomStartsTrackOneAndTheNextRoomTrackTwoAtOnce)
{
    TGameHarness h(Player());
    TGame& g = h.Game();
    g.Player->TutorialStep = -1;
    ASSERT_EQ(g.Settings.GetCurrentMusic(), "") << "a fresh install";
    OnTheMap(h);
    h.NewSounds();
    EnterRoom(h, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(g.Settings.GetCurrentMusic(), "qz_gameplay_1.ogg") << "the first one is written in lower case";
    std::vector<std::string> sounds = h.NewSounds();
    EXPECT_EQ(Plays(sounds, "Qz_Gameplay_1.ogg"), 1);
    EXPECT_EQ(GameplayTracks(sounds), 1);
    ASSERT_EQ(g.Music->Status(), 1);

    // Back on the map as a finished room goes, and into the next room.
    g.Map->Show();
    h.Ticks(1);
    ASSERT_EQ(g.Music->Status(), 1) << "track 1 still plays";
    EnterRoom(h, 2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(g.Settings.GetCurrentMusic(), "Qz_Gameplay_2.ogg");
    sounds = h.NewSounds();
    EXPECT_EQ(Plays(sounds, "Qz_Gameplay_2.ogg"), 1);
    EXPECT_EQ(GameplayTracks(sounds), 1);
}

TEST(RoomMusic, InARoomFiveSecondsOfSilenceComeBeforeTheNextTrackAndElsewhereNoneFollows)
{
    TGameHarness h(Player());
    TGame& g = h.Game();
    g.Player->TutorialStep = -1;
    OnTheMap(h);
    EnterRoom(h, 1);
    ASSERT_FALSE(HasFatalFailure());
    g.MusicPause = 0.0;
    EndTheTrack(h);
    h.NewSounds();
    int ticks = 0;
    while (GameplayTracks(h.NewSounds()) == 0 && ticks < 600) {
        h.FastTicks(1);
        ++ticks;
    }
    // 300 ticks of 1/60 s make the 5 s; the tick that finds them starts the track.
    EXPECT_GE(ticks, 301);
    EXPECT_LE(ticks, 302);
    EXPECT_EQ(g.Settings.GetCurrentMusic(), "Qz_Gameplay_2.ogg");

    g.Map->Show();
    EndTheTrack(h);
    h.NewSounds();
    h.FastTicks(600);
    EXPECT_EQ(GameplayTracks(h.NewSounds()), 0) << "on the map a finished track is not followed";
    EXPECT_EQ(g.Settings.GetCurrentMusic(), "Qz_Gameplay_2.ogg");
}

TEST(RoomMusic, TheAmbienceFollowsTheRoomIndexAndStaysAsItWasForARoomWithout)
{
    TGameHarness h(Player());
    TGame& g = h.Game();
    g.Player->TutorialStep = -1;
    const struct {
        int32_t index;
        const char* plays;    // the loop started, if any
        const char* loaded;   // the ambience loaded after the entry
    } cases[] = {
        {2, "kitchen_sounds_loop.ogg", "kitchen_sounds_loop.ogg"},
        {3, nullptr, "kitchen_sounds_loop.ogg"},
        {24, "piano_room_loop.ogg", "piano_room_loop.ogg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        OnTheMap(h);
        g.Player->CurrentLevelProgress().Rooms[0].RoomIndex = c.index;
        h.NewSounds();
        EnterRoom(h, 1);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<std::string> sounds = h.NewSounds();
        int loops = 0;
        for (const char* loop : Ambiences) loops += Plays(sounds, loop);
        EXPECT_EQ(loops, c.plays ? 1 : 0);
        if (c.plays) {
            EXPECT_EQ(Plays(sounds, c.plays), 1);
        }
        EXPECT_TRUE(g.Ambient->FileName.ends_with(c.loaded)) << g.Ambient->FileName;
        EXPECT_EQ(g.Ambient->Loop, true);
    }
}

TEST(RoomMusic, AtMusicVolumeZeroARoomStartsNeitherAmbienceNorMusic)
{
    TGameHarness h(Player(0));
    TGame& g = h.Game();
    ASSERT_EQ(g.Settings.MusicVolume, 0);
    g.Player->TutorialStep = -1;
    OnTheMap(h);
    g.Player->CurrentLevelProgress().Rooms[0].RoomIndex = 2; // the kitchen's loop
    h.NewSounds();
    EnterRoom(h, 1);
    ASSERT_FALSE(HasFatalFailure());
    h.FastTicks(600);
    const std::vector<std::string> sounds = h.NewSounds();
    EXPECT_EQ(GameplayTracks(sounds), 0);
    EXPECT_EQ(Plays(sounds, "kitchen_sounds_loop.ogg"), 0);
    EXPECT_EQ(g.Settings.GetCurrentMusic(), "");
}
