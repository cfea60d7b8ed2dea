/*
 * Drives the sound library that CreateSdlSoundLib returns, with tones encoded on the spot and
 * written to a temporary folder. The calls go in a fixed order: Init, load a file for a sample
 * number, play that for a channel number, ask its status, then stop or unload, and Free last.
 * Before Init and after Free, calls on samples are expected to answer slErrNotStarted. Numbers
 * above zero are handles and are not given out twice, so one that has ended goes on answering as
 * stopped. The distance rule is checked alone, without a device.
 */
#include "DataSound.h"
#include "platform/Files.h"
#include "platform/SoundLib.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A second of a 440 Hz tone as Ogg Vorbis, through the data builder's encoder.
std::vector<uint8_t> EncodeTone(int rate = 0)
{
    // A rate of 0 leaves the rate that TWave starts with; the length follows the rate, so it is
    // one second either way.
    qvdata::TWave wave;
    if (rate) wave.Rate = rate;
    wave.Samples.resize(static_cast<size_t>(wave.Rate));
    for (size_t i = 0; i < wave.Samples.size(); ++i)
        wave.Samples[i] = 0.3f * std::sin(static_cast<float>(i) * 2.0f * 3.14159265f * 440 / wave.Rate);
    return qvdata::EncodeVorbis(wave, 0.1f);
}

} // namespace

TEST(SdlSoundLib, LoadPlayStatusStopUnloadOnTheDummyDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0); // ctest sets it; a bare run needs it too
    qvtest::TempDir dir;
    const auto ogg = EncodeTone();
    ASSERT_GT(ogg.size(), 100u);
    const auto file = dir.Path() / "tone.ogg";
    qv::WriteFileAtomic(file, ogg);
    const auto notSound = dir.Write("text.ogg", "not a sound");

    const auto lib = qv::CreateSdlSoundLib();
    // Asked before Init on purpose: the file is good, so only the library's state can be the
    // reason.
    EXPECT_EQ(lib->Sample_LoadFile(file.string(), true, 0), slErrNotStarted);
    ASSERT_GT(lib->Init(), 0);

    // A file that is not there and a file that holds no sound give different errors.
    EXPECT_EQ(lib->Sample_LoadFile((dir.Path() / "missing.ogg").string(), true, 0), slErrFile);
    EXPECT_EQ(lib->Sample_LoadFile(notSound.string(), true, 0), slErrDecode);
    const int32_t sample = lib->Sample_LoadFile(file.string(), true, 0);
    ASSERT_GT(sample, 0);
    // Loading the same file again makes a second sample, whose plays must outlast the stop of the
    // first.
    const int32_t other = lib->Sample_LoadFile(file.string(), false, 0);
    ASSERT_GT(other, 0);
    EXPECT_NE(other, sample);

    // Looped plays cannot end while the test looks at them.
    const float pos[3] = {1000, 0, 0}, vel[3] = {0, 0, 0};
    const int32_t flat = lib->Sample_PlayEx(sample, 1, 0, 1, 128, 80, 0, 50);
    const int32_t spaced = lib->Sample_Play3DEx(sample, 1, 0, 1, pos, vel, 50, 80, 0, 400, 4000);
    // The second 1 starts this play paused.
    const int32_t paused = lib->Sample_PlayEx(other, 1, 1, 1, 128, 80, 0, 50);
    ASSERT_GT(flat, 0);
    ASSERT_GT(spaced, 0);
    ASSERT_GT(paused, 0);
    EXPECT_NE(flat, spaced);
    EXPECT_EQ(lib->Channel_Status(flat), slPlaying);
    EXPECT_EQ(lib->Channel_Status(spaced), slPlaying);
    EXPECT_EQ(lib->Channel_Status(paused), slPaused);
    // A number not given out yet is an unknown channel, unlike the number of a play that has
    // ended, which answers slStopped.
    EXPECT_EQ(lib->Channel_Status(paused + 1000), slErrNoChannel);
    // Same call as the spaced play but for the near distance, 0 instead of 400, which is refused.
    EXPECT_EQ(lib->Sample_Play3DEx(sample, 0, 0, 1, pos, vel, 50, 80, 0, 0, 4000), slErrArgument);

    // Stopping a sample stops all of its plays and no other.
    EXPECT_EQ(lib->Sample_Stop(sample), 0);
    EXPECT_EQ(lib->Channel_Status(flat), slStopped);
    EXPECT_EQ(lib->Channel_Status(spaced), slStopped);
    EXPECT_EQ(lib->Channel_Status(paused), slPaused);

    // The mixer reuses its channels; our handles stay dead.
    const int32_t again = lib->Sample_PlayEx(sample, 1, 0, 1, 0, 100, 0, 50);
    ASSERT_GT(again, paused);
    EXPECT_EQ(lib->Channel_Status(flat), slStopped);
    EXPECT_EQ(lib->Channel_Status(again), slPlaying);

    // Unloading a sample that still plays stops the play first; from then on the sample's number
    // is unknown.
    EXPECT_EQ(lib->Sample_Unload(sample), 0);
    EXPECT_EQ(lib->Channel_Status(again), slStopped);
    EXPECT_EQ(lib->Sample_Unload(sample), slErrNoSample);
    EXPECT_EQ(lib->Sample_PlayEx(sample, 0, 0, 1, 128, 80, 0, 50), slErrNoSample);
    // A sample's number is held against a channel's here, so both kinds must come from one rising
    // count.
    const int32_t third = lib->Sample_LoadFile(file.string(), true, 0);
    EXPECT_GT(third, again); // never an old number

    float factor = 0;
    EXPECT_EQ(lib->Listener_SetRolloffFactor(0.003f), 0);
    // The refused distance factor must not disturb the rolloff set just before.
    EXPECT_LT(lib->Listener_SetDistanceFactor(-1), 0);
    EXPECT_EQ(lib->Listener_GetRolloffFactor(&factor), 0);
    EXPECT_FLOAT_EQ(factor, 0.003f);
    lib->Free();
    // This sample was not unloaded by hand; after Free the answer is about the library, not about
    // the sample.
    EXPECT_EQ(lib->Sample_Stop(other), slErrNotStarted);
}

TEST(SdlSoundLib, SoundsAtAnyRateLoadAndPlay)
{
    // Every rate is decoded on other threads and converted to the mixer's.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    qvtest::TempDir dir;
    const auto lib = qv::CreateSdlSoundLib();
    ASSERT_GT(lib->Init(), 0);
    // The mixer's own rate, twice it and half of it.
    for (int rate : {22050, 44100, 11025}) {
        const auto file = dir.Path() / ("tone" + std::to_string(rate) + ".ogg");
        qv::WriteFileAtomic(file, EncodeTone(rate));
        const int32_t sample = lib->Sample_LoadFile(file.string(), true, 0);
        ASSERT_GT(sample, 0) << rate;
        const int32_t play = lib->Sample_PlayEx(sample, 1, 0, 1, 128, 80, 0, 50);
        ASSERT_GT(play, 0) << rate;
        EXPECT_EQ(lib->Channel_Status(play), slPlaying) << rate;
        // Unloaded while its looped play is still going.
        EXPECT_EQ(lib->Sample_Unload(sample), 0) << rate;
    }
    // A sample unloaded before anything played it is let go whole.
    const auto file = dir.Path() / "unplayed.ogg";
    qv::WriteFileAtomic(file, EncodeTone());
    EXPECT_EQ(lib->Sample_Unload(lib->Sample_LoadFile(file.string(), true, 0)), 0);
    lib->Free();
}

// The scale runs from 0 to 255 and follows 255 * (1 - near / distance), with the distance held
// between near and far. At 1600 that is 255 * 0.75 = 191.25, so 191; at 4000 it is 229.5, which
// goes to the even 230, and 100000 counts as 4000.
TEST(SdlSoundLib, DistanceRuleOnTheMixersScale)
{
    const std::pair<double, int> cases[] = {
        {0, 0}, {400, 0}, {800, 128}, {1600, 191}, {4000, 230}, {100000, 230}, // 127.5 goes to the even 128
    };
    for (const auto& [distance, mixer] : cases) EXPECT_EQ(qv::MixerDistance(distance, 400, 4000), mixer) << distance;
    // NaN needs an answer of its own: it fails ordered comparisons, and turning it into an integer
    // is undefined.
    EXPECT_EQ(qv::MixerDistance(std::nan(""), 400, 4000), 0);
}
