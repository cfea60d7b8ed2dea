/*
 * Drives the sound system against a fake library that records each call with its arguments, and
 * checks those records, the log lines and the state of the sounds. The fixture writes small files
 * into a temporary folder, because loading first checks that the file exists. The tests follow a
 * sound from start-up through loading, playing and sharing a sample to unloading and the teardown
 * of the system. Call counts run on through a test unless it clears the list, so the expected
 * numbers are totals up to that point.
 */
#include "engine/GameSound.h"
#include "platform/SoundLibFake.h"
#include "platform/Strings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A temporary folder whose path is all lower case: only such paths can share
// a sample, since the lookup compares the path as given with lower-cased names.
struct LowerCaseDir {
    qvtest::TempDir Unique;
    // Root is built from Unique, so Unique must be declared first. The suffix keeps the two
    // folders apart even when the unique name is lower case already. Root lies beside Unique, not
    // inside it, and so needs its own removal.
    std::filesystem::path Root =
        Unique.Path().parent_path() / qv::LowerCase(Unique.Path().filename().string() + "-lower");
    LowerCaseDir() { std::filesystem::create_directories(Root); }
    ~LowerCaseDir() { std::filesystem::remove_all(Root); }
    std::string Write(const std::string& name, std::string_view content) const
    {
        const auto path = Root / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the content is
        // written out before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
};

struct SoundFixture : ::testing::Test {
    LowerCaseDir Dir;
    TFakeSoundLib Lib;
    std::vector<std::string> Logged; // outlives the system, which logs as it goes
    // Declared last and therefore destroyed first: the system still calls the library while it
    // goes, so Lib has to outlive it.
    std::unique_ptr<TSoundSystem> System = std::make_unique<TSoundSystem>(Lib);

    SoundFixture()
    {
        System->OnLog = [this](const std::string& m) { Logged.push_back(m); };
    }
    // A file that exists; the fake does not decode it.
    std::string File(const std::string& name) { return Dir.Write(name, "OggS"); }
    // Gives the arguments of the latest call of that operation. If there was none the list is
    // empty, so a comparison fails cleanly instead of reading through a null pointer.
    std::vector<double> Args(const char* op)
    {
        const auto* c = Lib.Last(op);
        return c ? c->Args : std::vector<double>{};
    }
};

} // namespace

TEST_F(SoundFixture, InitializeSetsFactorsInOrderThenStarts)
{
    // Whatever the library's start returns, failure codes included, comes back unchanged and logs
    // nothing. The three factors are set before Init in each round.
    for (int32_t result : {1, 0, -3}) {
        Lib.Calls.clear();
        Lib.InitResult = result;
        EXPECT_EQ(System->Initialize(), result);
        ASSERT_EQ(Lib.Calls.size(), 4u);
        EXPECT_EQ(Lib.Calls[0].Op, "Listener_SetRolloffFactor");
        // The recorded arguments are doubles, and 0.003f widened to double is not 0.003, so the
        // comparison is made in float.
        EXPECT_FLOAT_EQ(static_cast<float>(Lib.Calls[0].Args[0]), 0.003f);
        EXPECT_EQ(Lib.Calls[1].Op, "Listener_SetDistanceFactor");
        EXPECT_FLOAT_EQ(static_cast<float>(Lib.Calls[1].Args[0]), 0.032f);
        EXPECT_EQ(Lib.Calls[2].Op, "Listener_SetDopplerFactor");
        EXPECT_EQ(Lib.Calls[2].Args[0], 1.0);
        EXPECT_EQ(Lib.Calls[3].Op, "Init");
    }
    EXPECT_TRUE(Logged.empty());

    // The fake refuses one factor and reports 0.5 for it. The other two keep the requested 2 and
    // 4, so one refusal does not stop the rest.
    Lib.RefusedFactors = {"Distance"};
    Lib.Reported = 0.5f;
    System->SetFactors(2, 3, 4);
    EXPECT_EQ(System->RolloffFactor, 2.0f);
    EXPECT_EQ(System->DistanceFactor, 0.5f); // read back from the library
    EXPECT_EQ(System->DopplerFactor, 4.0f);
    ASSERT_EQ(Logged.size(), 1u);
    EXPECT_EQ(Logged[0], "TSoundSystem: Unable to set DistanceFactor. ErrorCode: -6");
}

TEST_F(SoundFixture, LoadingPassesThePathAndLogs)
{
    const std::string path = File("Music/Theme.ogg");
    struct Case {
        uint8_t kind;
        double memory;
    };
    // The first argument after the path is 1 for the two sample kinds and 0 for the stream. The
    // stored FileName is lower-cased, while the library and the log get the path as written.
    for (const Case c : {Case{skSound3D, 1}, Case{skSound2D, 1}, Case{skStream2D, 0}}) {
        TSound* s = System->LoadSound(path, c.kind, 7);
        ASSERT_TRUE(s->Loaded);
        EXPECT_EQ(Lib.Last("Sample_LoadFile")->Text, path); // not lower-cased
        EXPECT_EQ(Args("Sample_LoadFile"), (std::vector<double>{c.memory, 0}));
        EXPECT_EQ(s->FileName, qv::LowerCase(path));
        EXPECT_EQ(s->Tag, 7);
        EXPECT_EQ(s->Kind, c.kind);
    }
    EXPECT_EQ(Logged.back(), "Sound loaded: " + path);

    Logged.clear();
    const std::string missing = (Dir.Root / "none.ogg").string();
    TSound* m = System->LoadSound(missing, skSound2D, 1);
    EXPECT_FALSE(m->Loaded);
    // Still the three loads from the loop above: a missing file is noticed before the library is
    // asked. The caller gets a sound object either way and must look at Loaded.
    EXPECT_EQ(Lib.Count("Sample_LoadFile"), 3);
    EXPECT_EQ(Logged.back(), "Sound not loaded: File \"" + missing + "\" doesnt exists");

    const std::string bad = File("bad.ogg");
    Lib.Undecodable = {bad};
    TSound* b = System->LoadSound(bad, skSound2D, 1);
    EXPECT_FALSE(b->Loaded);
    EXPECT_EQ(Logged.back(), "Sound not loaded: " + bad + ". ErrorCode: -3");
    // A sound that did not load plays nothing.
    EXPECT_EQ(b->Play(false, 80), 0);
    EXPECT_EQ(Lib.Count("Sample_PlayEx"), 0);
}

TEST_F(SoundFixture, PlaysPassTheirArgumentsInOrder)
{
    const std::string path = File("click.ogg");
    TSound* flat = System->LoadSound(path, skSound2D, 1);
    const int32_t ch = flat->Play(false, 70);
    EXPECT_GT(ch, 0);
    EXPECT_EQ(flat->Channel, ch);
    EXPECT_EQ(flat->Volume, 70);
    // The two plays show the places by what changes: loop goes from 0 to 1, volume from 70 to 10
    // and frequency from 0 to 22050, while the other values stay fixed.
    EXPECT_EQ(Args("Sample_PlayEx"), (std::vector<double>{double(flat->SampleId), 0, 0, 1, 128, 70, 0, 50}));
    flat->Frequency = 22050;
    flat->Play(true, 10);
    EXPECT_EQ(Args("Sample_PlayEx"), (std::vector<double>{double(flat->SampleId), 1, 0, 1, 128, 10, 22050, 50}));

    TSound* space = System->LoadSound(path, skSound3D, 1);
    space->Volume = 55;
    space->PlayAt({1, 2, 3}, {4, 5, 6}, true);
    // PlayAt takes no volume, so the 55 set in the field beforehand is what arrives. Both triples
    // are passed on in the order given.
    EXPECT_EQ(Args("Sample_Play3DEx"), (std::vector<double>{double(space->SampleId), 1, 0, 1, 1, 2, 3, 4, 5, 6, 50, 55,
                                                           0, 400, 4000}));
    EXPECT_EQ(space->Position, (std::array<float, 3>{1, 2, 3}));
    EXPECT_TRUE(space->Loop);

    // An unknown kind plays nothing and keeps the previous channel.
    const int32_t before = space->Channel;
    const size_t calls = Lib.Calls.size();
    space->Kind = 3;
    EXPECT_EQ(space->PlayAt({0, 0, 0}, {0, 0, 0}, false), before);
    EXPECT_EQ(Lib.Calls.size(), calls);
}

TEST_F(SoundFixture, FindSoundTakesTheLastCreated)
{
    const std::string path = File("fx/bell.ogg");
    const std::string lower = qv::LowerCase(path);
    TSound* a = System->LoadSound(path, skSound2D, 1);
    TSound* b = System->LoadSound(path, skSound3D, 1); // other kind: its own sample
    EXPECT_EQ(Lib.Count("Sample_LoadFile"), 2);
    EXPECT_NE(a->SampleId, b->SampleId);
    EXPECT_EQ(System->FindSound(lower), b);
    // If the temporary path has capitals, searching for it unchanged must fail, because the stored
    // name is lower-cased. If it has none, an added x makes a name that no sound has.
    EXPECT_EQ(System->FindSound(path == lower ? path + "x" : path), nullptr); // compared unchanged
    EXPECT_EQ(System->FindSound("nothing"), nullptr);
}

TEST_F(SoundFixture, SharingCountsItsUsers)
{
    const std::string path = File("shared.ogg"); // lower case: can share
    TSound* a = System->LoadSound(path, skSound2D, 1);
    Logged.clear();
    TSound* b = System->LoadSound(path, skSound2D, 2);
    EXPECT_EQ(Lib.Count("Sample_LoadFile"), 1);
    EXPECT_EQ(b->SampleId, a->SampleId);
    EXPECT_EQ(b->Tag, 2);
    EXPECT_TRUE(Logged.empty());
    EXPECT_EQ(System->SampleUsers(a->SampleId), 2);

    // A path with capitals never finds the lower-cased name.
    const std::string upper = File("Upper.ogg");
    System->LoadSound(upper, skSound2D, 1);
    System->LoadSound(upper, skSound2D, 1);
    EXPECT_EQ(Lib.Count("Sample_LoadFile"), 3);

    // Stop of one sharer silences the other.
    a->Play(true, 80);
    b->Play(true, 80);
    b->Stop();
    EXPECT_EQ(b->Channel, 0);
    EXPECT_EQ(a->Status(), 0);

    // Unloading one sharer leaves the other playable.
    a->Unload();
    // The sample had two users and has one left, so the library is not told to free it, though the
    // sound's own unloading is logged.
    EXPECT_EQ(Lib.Count("Sample_Unload"), 0);
    EXPECT_EQ(Logged.back(), "Sound unloaded: " + path);
    EXPECT_GT(b->Play(false, 80), 0);
    EXPECT_EQ(b->Status(), 1);
    // A play of the unloaded sharer plays nothing.
    const int32_t plays = Lib.Count("Sample_PlayEx");
    a->Play(false, 80);
    EXPECT_EQ(Lib.Count("Sample_PlayEx"), plays);

    // The last user frees the sample; no sound shares it afterwards.
    const int32_t sample = b->SampleId;
    b->Unload();
    EXPECT_EQ(Lib.Count("Sample_Unload"), 1);
    EXPECT_EQ(Args("Sample_Unload"), (std::vector<double>{double(sample)}));
    TSound* c = System->LoadSound(path, skSound2D, 1);
    EXPECT_EQ(Lib.Count("Sample_LoadFile"), 4);
    EXPECT_NE(c->SampleId, sample);
    EXPECT_TRUE(c->Loaded);

    // Reloading a sound never shares its own sample it just gave up.
    c->LoadFromFile(path, skSound2D, 1);
    EXPECT_EQ(Lib.Count("Sample_LoadFile"), 5);
    EXPECT_EQ(Lib.Count("Sample_Unload"), 2);
    EXPECT_EQ(System->SampleUsers(c->SampleId), 1);
}

TEST_F(SoundFixture, StatusMapsOnlyPlayingAndPaused)
{
    TSound* s = System->LoadSound(File("s.ogg"), skSound2D, 1);
    EXPECT_EQ(s->Status(), 0); // never played: channel 0
    const int32_t ch = s->Play(false, 80);
    // Each pair is the library's answer and the status the sound reports. Anything but 1 and 2,
    // negative codes included, becomes 0.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-5, 0}};
    for (const auto& [library, status] : cases) {
        Lib.Status[ch] = library;
        EXPECT_EQ(s->Status(), status) << library;
        EXPECT_EQ(Args("Channel_Status"), (std::vector<double>{double(ch)}));
    }
}

TEST_F(SoundFixture, DestructionUnloadsLastFirstThenFreesAndManagersForget)
{
    TSoundManager* manager = TSoundManager::Create(System.get());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(TSoundManager::Create(nullptr), nullptr);
    EXPECT_EQ(TSound::Create(nullptr), nullptr);
    TSound* space = System->LoadSound(File("a.ogg"), skSound3D, 1);
    manager->Sound = space;
    // Unloading clears the manager's pointer to the sound, although the sound object itself lives
    // until DestroySound.
    space->Unload();
    EXPECT_EQ(manager->Sound, nullptr);

    TSound* first = System->LoadSound(File("b.ogg"), skSound2D, 1);
    TSound* second = System->LoadSound(File("c.ogg"), skSound2D, 1);
    // The ids are copied now because the sounds are gone once the system is reset.
    const double idFirst = first->SampleId, idSecond = second->SampleId;
    System->DestroySound(space);
    EXPECT_EQ(System->Sounds.size(), 2u);
    Lib.Calls.clear();
    System.reset();
    // Two sample unloads and the final Free. The destroyed sound adds no call, having given up its
    // sample before the list was cleared.
    ASSERT_EQ(Lib.Calls.size(), 3u);
    EXPECT_EQ(Lib.Calls[0].Args[0], idSecond);
    EXPECT_EQ(Lib.Calls[1].Args[0], idFirst);
    EXPECT_EQ(Lib.Calls[2].Op, "Free");
}
