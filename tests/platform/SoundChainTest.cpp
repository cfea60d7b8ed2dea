// Chained Ogg Vorbis files (several streams end to end), whole and cut short,
// through the SDL2_mixer backend on the dummy device.
#include "DataSound.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SoundLib.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// One stream: each channel a tone of its own pitch (0 is silence), so the
// channels can be told apart after the mix.
std::vector<uint8_t> Stream(int rate, const std::vector<double>& pitches, double seconds, uint32_t serial)
{
    std::vector<std::vector<float>> channels;
    // The product is cut to whole samples: half a second at 22050 Hz gives 11025, the length the
    // rate test counts on for each part.
    const auto length = static_cast<size_t>(seconds * rate);
    for (double pitch : pitches) {
        // Makes a channel of zeros and binds to it. The reference lasts only until the next
        // emplace_back, which may move the channels.
        auto& c = channels.emplace_back(length);
        for (size_t i = 0; i < length; ++i)
            c[i] = static_cast<float>(0.3 * std::sin(2 * 3.14159265358979 * pitch * static_cast<double>(i) / rate));
    }
    // Callers that join streams give each its own serial, since Ogg tells the streams of a chain
    // apart by that number.
    return qvdata::EncodeVorbis(channels, rate, 0.1f, serial);
}

std::vector<uint8_t> Join(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<uint8_t> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// Where each Ogg page of Bytes begins.
std::vector<size_t> PageStarts(const std::vector<uint8_t>& bytes)
{
    // Steps from page to page by the lengths in the headers and never looks for the capture
    // pattern, so the bytes must begin at a page and hold whole pages.
    std::vector<size_t> starts;
    for (size_t at = 0; at + 27 <= bytes.size();) {
        starts.push_back(at);
        // The last of a page header's 27 fixed bytes counts its segments; that many bytes follow,
        // each the length of one. With two segments of 255 and 10 bytes the page takes 27 + 2 +
        // 265 = 294 bytes.
        const size_t segments = bytes[at + 26];
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i) length += bytes[at + 27 + i];
        at += length;
    }
    return starts;
}

struct TCut {
    const char* What;
    std::vector<uint8_t> Second;
    size_t Keep; // bytes of the second stream kept
};

std::vector<TCut> CutsOfTheSecondStream()
{
    // Both second streams have serial 2, so neither clashes with First, which has serial 1.
    const auto same = Stream(22050, {660}, 1.0, 2);
    const auto other = Stream(44100, {660, 0}, 1.0, 2);
    // Keep is always less than the stream's size. 30 bytes end just past the 27 fixed bytes of the
    // first page header, and one byte short breaks the last page. A cut where the last page starts
    // leaves only whole pages, so no checksum fails and only the missing end of the stream can
    // tell.
    return {
        {"in its first header", same, 30},
        {"in its codebooks", same, 200},
        {"half way", same, same.size() / 2},
        {"in its last page", same, same.size() - 1},
        {"at the start of its last page", same, PageStarts(same).back()},
        {"half way, another rate and channels", other, other.size() / 2},
    };
}

struct SoundChain : testing::Test {
    void SetUp() override
    {
        // The final 0 keeps a driver that the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The sink holds this fixture's address, so TearDown has to take it away before the
        // fixture is destroyed.
        qv::SetLogSink([this](qv::LogLevel level, const std::string& m) {
            // Levels compare by their number: Warning and whatever is numbered below it are kept,
            // the rest dropped.
            if (level <= qv::LogLevel::Warning) Warnings.push_back(m);
        });
    }
    void TearDown() override { qv::SetLogSink(nullptr); }

    // The warnings that name File.
    size_t WarningsOf(const std::string& file) const
    {
        size_t n = 0;
        // Each comparison adds 0 or 1, so a warning that names the file twice still counts once.
        for (const auto& w : Warnings) n += w.find(file) != std::string::npos;
        return n;
    }

    qvtest::TempDir Dir;
    std::vector<std::string> Warnings;
    const std::vector<uint8_t> First = Stream(22050, {440}, 1.0, 1);
};

} // namespace

TEST_F(SoundChain, CutInItsSecondStreamLoadsPlaysAndSaysWhereItIsCut)
{
    const auto lib = qv::CreateSdlSoundLib();
    ASSERT_GT(lib->Init(), 0);
    for (const TCut& cut : CutsOfTheSecondStream()) {
        SCOPED_TRACE(cut.What);
        auto bytes = Join(First, cut.Second);
        // Cuts inside the second stream only; First stays whole in front of it.
        bytes.resize(First.size() + cut.Keep);
        const auto file = Dir.Path() / "cut.ogg";
        qv::WriteFileAtomic(file, bytes);
        // All cuts use the same file name, so a warning left from the pass before would be counted
        // again.
        Warnings.clear();
        const int32_t sample = lib->Sample_LoadFile(file.string(), true, 0);
        ASSERT_GT(sample, 0);
        // The play is looped, so it cannot run out before its status is read.
        const int32_t play = lib->Sample_PlayEx(sample, 1, 0, 1, 128, 80, 0, 50);
        ASSERT_GT(play, 0);
        EXPECT_EQ(lib->Channel_Status(play), slPlaying);
        // Exactly one: the damage is neither passed over in silence nor told again when the sample
        // is played.
        EXPECT_EQ(WarningsOf(file.string()), 1u);
        EXPECT_EQ(lib->Sample_Unload(sample), 0);
    }
    lib->Free();
}

TEST_F(SoundChain, CutInItsSecondStreamKeepsTheFirstWhole)
{
    const qv::TMixerSound first = qv::DecodeVorbis(First);
    ASSERT_EQ(first.Damage, "");
    // Pcm holds left and right in turn, so one second at the mixer's 22050 Hz is 44100 values.
    ASSERT_GE(first.Pcm.size(), 2u * 22050);
    for (const TCut& cut : CutsOfTheSecondStream()) {
        SCOPED_TRACE(cut.What);
        auto bytes = Join(First, cut.Second);
        bytes.resize(First.size() + cut.Keep);
        const qv::TMixerSound sound = qv::DecodeVorbis(bytes);
        // This has to stop the test on failure, because std::equal below reads as many values from
        // the cut sound as the first one has.
        ASSERT_GE(sound.Pcm.size(), first.Pcm.size());
        EXPECT_TRUE(std::equal(first.Pcm.begin(), first.Pcm.end(), sound.Pcm.begin()));
        EXPECT_NE(sound.Damage.find("is damaged from byte "), std::string::npos) << sound.Damage;
        // The total named is the size of the file as cut, not of the two whole streams.
        EXPECT_NE(sound.Damage.find(" of " + std::to_string(bytes.size()) + ";"), std::string::npos) << sound.Damage;
    }
}

TEST_F(SoundChain, EachStreamReachesTheMixerFromItsOwnRateAndChannels)
{
    // Half a second each: mono at the mixer's rate, stereo at 44100 Hz with
    // a silent right side, mono at 8000 Hz, mono at the mixer's rate again.
    const std::vector<uint8_t> parts[] = {
        Stream(22050, {440}, 0.5, 1),
        Stream(44100, {440, 0}, 0.5, 2),
        Stream(8000, {440}, 0.5, 3),
        Stream(22050, {440}, 0.5, 4),
    };
    std::vector<uint8_t> bytes;
    for (const auto& p : parts) bytes = Join(bytes, p);
    const qv::TMixerSound sound = qv::DecodeVorbis(bytes);
    EXPECT_EQ(sound.Damage, "");
    constexpr size_t Part = 11025;
    const size_t frames = sound.Pcm.size() / 2;
    // Four parts of 11025 frames make 44100. The 64 frames of leeway allow for lengths that change
    // a little when a rate is converted.
    ASSERT_NEAR(static_cast<double>(frames), 4.0 * Part, 64.0);

    // The loudness of one side over the middle of a part.
    const auto rms = [&](size_t part, size_t side) {
        double sum = 0;
        // Leaves out 1000 frames at both ends, so that the joins and small shifts in length do not
        // count: part 1 is measured from frame 12025 up to 21050.
        const size_t from = part * Part + 1000, to = (part + 1) * Part - 1000;
        for (size_t i = from; i < to; ++i) sum += std::pow(sound.Pcm[i * 2 + side] / 32768.0, 2);
        return std::sqrt(sum / static_cast<double>(to - from));
    };
    for (size_t part : {0u, 2u, 3u}) {
        SCOPED_TRACE(part);
        // A sine of height 0.3 has an RMS of about 0.21, so 0.1 leaves room for the losses of
        // coding.
        EXPECT_GT(rms(part, 0), 0.1);
        EXPECT_NEAR(rms(part, 1), rms(part, 0), 1e-9); // mono heard on both sides
    }
    EXPECT_GT(rms(1, 0), 0.1);
    // The right side was encoded silent. It would be as loud as the left if this stream were taken
    // for mono like the one before it.
    EXPECT_LT(rms(1, 1), 0.01);
}

TEST_F(SoundChain, ADamagedPageIsLeftOutAndWhatFollowsItPlays)
{
    const auto longer = Stream(22050, {440}, 4.0, 1);
    const auto second = Stream(22050, {660}, 1.0, 2);
    const std::vector<size_t> pages = PageStarts(longer);
    ASSERT_GE(pages.size(), 4u); // its first header, the other two, two pages of sound or more
    // These offsets also hold in the joined bytes, because the longer stream comes first there.
    const size_t page = pages[pages.size() - 2], next = pages.back(); // audio, not the stream's last
    const qv::TMixerSound whole = qv::DecodeVorbis(Join(longer, second));
    EXPECT_EQ(whole.Damage, "");
    // Counted in values, not frames, as the comparison of the two ends below needs it.
    const size_t tail = qv::DecodeVorbis(second).Pcm.size();

    struct TDamage {
        const char* What;
        std::function<void(std::vector<uint8_t>&)> Do;
    };
    // Both changes act at the same offset. With the page erased, the page after it begins there
    // instead, so one expected byte number serves both cases.
    const TDamage damages[] = {
        {"a byte changed", [&](std::vector<uint8_t>& b) { b[page + 40] ^= 0x55; }}, // its checksum fails
        {"a page missing", [&](std::vector<uint8_t>& b) { b.erase(b.begin() + page, b.begin() + next); }},
    };
    for (const TDamage& damage : damages) {
        SCOPED_TRACE(damage.What);
        auto bytes = Join(longer, second);
        damage.Do(bytes);
        const qv::TMixerSound sound = qv::DecodeVorbis(bytes);
        // Position 0 means that the message starts with these words; text in front of them would
        // fail.
        EXPECT_EQ(sound.Damage.find("is damaged from byte " + std::to_string(page) + " of "), 0u) << sound.Damage;
        // Less than the whole, and the second stream to its end.
        EXPECT_LT(sound.Pcm.size(), whole.Pcm.size());
        // Without this, stepping back by tail from the end could leave the buffer.
        ASSERT_GE(sound.Pcm.size(), tail);
        // Compared from the ends, since the lost page makes everything after it come earlier than
        // in the whole sound.
        EXPECT_TRUE(std::equal(whole.Pcm.end() - static_cast<ptrdiff_t>(tail), whole.Pcm.end(),
                               sound.Pcm.end() - static_cast<ptrdiff_t>(tail)));
    }
}
