#include "Files.h"
#include "SoundLib.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A second of a 440 Hz tone as Ogg Vorbis.
std::vector<uint8_t> EncodeTone()
{
    constexpr int Rate = 22050;
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, Rate, 0.1f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_page og;
    ogg_packet op;
    auto put = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &og)) put(og);

    int written = 0;
    bool done = false;
    while (!done) {
        const int n = written < Rate ? 1024 : 0;
        if (n) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) buffer[0][i] = 0.3f * std::sin((written + i) * 2.0f * 3.14159265f * 440 / Rate);
            written += n;
        }
        vorbis_analysis_wrote(&vd, n);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) done = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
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

    const auto lib = CreateSdlSoundLib();
    EXPECT_EQ(lib->Sample_LoadFile(file.string(), true, 0), slErrNotStarted);
    ASSERT_GT(lib->Init(), 0);

    EXPECT_EQ(lib->Sample_LoadFile((dir.Path() / "missing.ogg").string(), true, 0), slErrFile);
    EXPECT_EQ(lib->Sample_LoadFile(notSound.string(), true, 0), slErrDecode);
    const int32_t sample = lib->Sample_LoadFile(file.string(), true, 0);
    ASSERT_GT(sample, 0);
    const int32_t other = lib->Sample_LoadFile(file.string(), false, 0);
    ASSERT_GT(other, 0);
    EXPECT_NE(other, sample);

    // Looped plays cannot end while the test looks at them.
    const float pos[3] = {1000, 0, 0}, vel[3] = {0, 0, 0};
    const int32_t flat = lib->Sample_PlayEx(sample, 1, 0, 1, 128, 80, 0, 50);
    const int32_t spaced = lib->Sample_Play3DEx(sample, 1, 0, 1, pos, vel, 50, 80, 0, 400, 4000);
    const int32_t paused = lib->Sample_PlayEx(other, 1, 1, 1, 128, 80, 0, 50);
    ASSERT_GT(flat, 0);
    ASSERT_GT(spaced, 0);
    ASSERT_GT(paused, 0);
    EXPECT_NE(flat, spaced);
    EXPECT_EQ(lib->Channel_Status(flat), slPlaying);
    EXPECT_EQ(lib->Channel_Status(spaced), slPlaying);
    EXPECT_EQ(lib->Channel_Status(paused), slPaused);
    EXPECT_EQ(lib->Channel_Status(paused + 1000), slErrNoChannel);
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

    EXPECT_EQ(lib->Sample_Unload(sample), 0);
    EXPECT_EQ(lib->Channel_Status(again), slStopped);
    EXPECT_EQ(lib->Sample_Unload(sample), slErrNoSample);
    EXPECT_EQ(lib->Sample_PlayEx(sample, 0, 0, 1, 128, 80, 0, 50), slErrNoSample);
    const int32_t third = lib->Sample_LoadFile(file.string(), true, 0);
    EXPECT_GT(third, again); // never an old number

    float factor = 0;
    EXPECT_EQ(lib->Listener_SetRolloffFactor(0.003f), 0);
    EXPECT_LT(lib->Listener_SetDistanceFactor(-1), 0);
    EXPECT_EQ(lib->Listener_GetRolloffFactor(&factor), 0);
    EXPECT_FLOAT_EQ(factor, 0.003f);
    lib->Free();
    EXPECT_EQ(lib->Sample_Stop(other), slErrNotStarted);
}

TEST(SdlSoundLib, DistanceRuleOnTheMixersScale)
{
    const std::pair<double, int> cases[] = {
        {0, 0}, {400, 0}, {800, 128}, {1600, 191}, {4000, 230}, {100000, 230}, // 127.5 goes to the even 128
    };
    for (const auto& [distance, mixer] : cases) EXPECT_EQ(MixerDistance(distance, 400, 4000), mixer) << distance;
    EXPECT_EQ(MixerDistance(std::nan(""), 400, 4000), 0);
}
