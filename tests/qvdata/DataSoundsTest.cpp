// The generated sounds: each loads through the game's sound system on SDL's
// dummy audio driver, and decodes to the length its kind calls for.
#include "DataSound.h"
#include "DataTestSupport.h"

#include "engine/GameSound.h"
#include "platform/SoundLib.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;
using qvdatatest::GameDir;

namespace {

fs::path SoundFile(const std::string& name) { return GameDir() / "musicsfx" / name; }

// The whole file as mono floats, and its rate.
std::vector<float> Decode(const fs::path& file, long& rate)
{
    OggVorbis_File vf;
    std::vector<float> out;
    // Set before opening, so a file that cannot be opened gives rate 0 and no samples, which the
    // length test checks for first.
    rate = 0;
    if (ov_fopen(file.c_str(), &vf) != 0) return out;
    rate = ov_info(&vf, -1)->rate;
    const int channels = ov_info(&vf, -1)->channels;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // 4096 is only an upper limit; n is the number of samples per channel really delivered.
        // The buffers belong to the decoder and last until the next read, so they are copied out
        // at once.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        // Zero is the end of the file and a negative value an error; both end the loop with what
        // was decoded so far.
        if (n <= 0) break;
        for (long i = 0; i < n; ++i) {
            float v = 0;
            for (int c = 0; c < channels; ++c) v += pcm[c][i];
            // The mean of the channels: 0.5 and -0.1 in stereo give 0.2.
            out.push_back(v / channels);
        }
    }
    // Also closes the file that ov_fopen opened.
    ov_clear(&vf);
    return out;
}

TEST(GeneratedSounds, EveryFileTheGameLoadsLoadsThroughTheSoundSystem)
{
    // Declared before the sound system, which takes a reference to it, and so destroyed after it.
    auto lib = qv::CreateSdlSoundLib();
    TSoundSystem system(*lib);
    ASSERT_GT(system.Initialize(), 0) << "no audio on the dummy driver";
    std::vector<std::string> names = qvdata::RequiredEffects();
    for (const std::string& m : qvdata::RequiredMusic()) names.push_back(m);
    for (const std::string& name : names) {
        const TSound* s = system.LoadSound(SoundFile(name).string(), skSound2D, 1);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->Loaded) << name;
    }
}

enum class TLength { Effect, Loop, Music };

struct TSoundCase {
    std::string Name;
    TLength Kind;
    friend void PrintTo(const TSoundCase& c, std::ostream* os) { *os << c.Name; }
};

std::vector<TSoundCase> AllSounds()
{
    std::vector<TSoundCase> cases;
    // The kind follows from the name alone: fire_loop.ogg is a loop, typing.ogg an effect.
    for (const std::string& n : qvdata::RequiredEffects())
        cases.push_back({n, n.find("_loop.ogg") != std::string::npos ? TLength::Loop : TLength::Effect});
    for (const std::string& n : qvdata::RequiredMusic()) cases.push_back({n, TLength::Music});
    return cases;
}

class SoundLengthTest : public ::testing::TestWithParam<TSoundCase> {};

TEST_P(SoundLengthTest, HasTheLengthOfItsKindAndEndsCleanly)
{
    const TSoundCase& c = GetParam();
    long rate = 0;
    const std::vector<float> s = Decode(SoundFile(c.Name), rate);
    ASSERT_GT(rate, 0);
    ASSERT_FALSE(s.empty());
    const double seconds = static_cast<double>(s.size()) / rate;
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.2f) << "nearly silent";
    EXPECT_LE(peak, 1.0f) << "clipped";
    auto tailPeak = [&](size_t n) {
        float p = 0;
        // The min keeps the unsigned subtraction from wrapping when the sound has fewer than n
        // samples; the whole sound is then scanned.
        for (size_t i = s.size() - std::min(n, s.size()); i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
        return p;
    };
    switch (c.Kind) {
    case TLength::Effect:
        EXPECT_GT(seconds, 0.05);
        EXPECT_LE(seconds, 4.0);
        EXPECT_LT(tailPeak(32), 0.05f) << "the effect stops with a click";
        break;
    case TLength::Music:
        // Tracks with "Sting" in their name may be as short as 4 seconds.
        EXPECT_GE(seconds, c.Name.find("Sting") != std::string::npos ? 4.0 : 15.0);
        EXPECT_LE(seconds, 90.0);
        EXPECT_LT(tailPeak(256), 0.02f) << "the track does not fade out";
        break;
    case TLength::Loop: {
        EXPECT_GE(seconds, 1.0);
        EXPECT_LE(seconds, 20.0);
        // Looping plays sample 0 right after the last one: that step must be
        // no larger than the steps inside the sound.
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile, so a few sharp jumps do not loosen the limit. With 8000 samples
        // there are 7999 steps, and the one at index 7919 is taken.
        const float typical = steps[steps.size() * 99 / 100];
        // The floor of 0.01 keeps very smooth sounds from failing over a tiny step.
        EXPECT_LE(std::abs(s.front() - s.back()), std::max(typical, 0.01f)) << "the loop clicks at its seam";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, SoundLengthTest, ::testing::ValuesIn(AllSounds()), [](const auto& info) {
    std::string n = info.param.Name;
    // GoogleTest refuses dots and spaces in test names: "Qz_Gameplay_1.ogg" becomes
    // "Qz_Gameplay_1_ogg". Names must still differ after this.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

} // namespace
