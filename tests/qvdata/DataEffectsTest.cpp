// The generated particle effects and motion paths, read back through the
// game's own readers and run.
#include "DataEffects.h"
#include "DataTestSupport.h"

#include "platform/Files.h"
#include "platform/GfxFonts.h"
#include "engine/MediaSources.h"
#include "engine/QVPaths.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"
#include "engine/XParticles.h"
#include "game/shell/ShellNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace fs = std::filesystem;
using qvdatatest::GameDir;

namespace {

enum class TMotion { Rises, Falls, Spreads };

struct TEffectCase {
    const char* Name;
    TMotion Motion;
    bool Additive; // glows (fire, sparks) rather than covers (smoke, water)
    friend void PrintTo(const TEffectCase& c, std::ostream* os) { *os << c.Name; }
};

const TEffectCase EffectCases[] = {
    {"Fire", TMotion::Rises, true},          {"FireLevels", TMotion::Rises, true},
    {"FireMatch", TMotion::Rises, true},     {"CalderonSmoke", TMotion::Rises, false},
    {"Water", TMotion::Falls, false},        {"OpenDialog", TMotion::Spreads, true},
    {"fairie-spark", TMotion::Spreads, true}, {"intro", TMotion::Spreads, true},
};

class EffectTest : public ::testing::TestWithParam<TEffectCase>, protected qvdatatest::TGameMedia {
protected:
    void SetUp() override
    {
        // The particle generator is shared by every system: start each case
        // from the state the game starts from, whatever ran before.
        ParticleRandSeed = 0;
        LoadGameMedia();
        Device.Canvas = &Canvas;
        Device.Images = &Media->Images;
    }
    void TearDown() override { RestoreProgramFolder(); }

    TRecordingCanvas Canvas;
    TXParticleDevice Device;
    qv::TRandom Random{1};
};

// Loaded as the game loads it, each effect emits, draws visible quads of its
// picture and moves the way its name says.
TEST_P(EffectTest, EmitsAndShowsAndMovesLikeItsName)
{
    const TEffectCase& c = GetParam();
    TXParticleSystem system(5000, Random, &Device);
    ASSERT_TRUE(system.LoadFromFile(GameDir() / "Particles" / (std::string(c.Name) + ".xml")));
    EXPECT_TRUE(Media->Failed.empty());
    const TXParticleSettings& s = system.Settings;
    ASSERT_NE(system.Image, nullptr) << "no picture bound";
    EXPECT_GT(s.Lifetime, 0);
    EXPECT_GT(s.EmissionRate, 0);
    EXPECT_GT(s.ScaleStart.X, 0);
    EXPECT_GT(s.ScaleMid.X, 0);
    EXPECT_GE(system.EmitterCount(), 1);
    EXPECT_EQ(s.DrawFx == 256, c.Additive) << s.DrawFx;

    const TPointF start{400, 300};
    system.StartAt(start);
    for (int tick = 0; tick < 40; ++tick) system.Update(1.0f / 60);
    ASSERT_GT(system.Count(), 5);

    double dy = 0;
    bool left = false, right = false, up = false, down = false;
    for (int i = 0; i < system.Count(); ++i) {
        const TPointF p = system.Particle(i).Position;
        dy += p.Y - start.Y;
        left = left || p.X < start.X - 8;
        right = right || p.X > start.X + 8;
        up = up || p.Y < start.Y - 8;
        down = down || p.Y > start.Y + 8;
    }
    dy /= system.Count();
    switch (c.Motion) {
    case TMotion::Rises: EXPECT_LT(dy, -4); break;
    case TMotion::Falls: EXPECT_GT(dy, 4); break;
    case TMotion::Spreads: EXPECT_TRUE(left && right && up && down); break;
    }

    system.Render(0, 0);
    ASSERT_FALSE(Canvas.Calls.empty());
    int visible = 0;
    for (const auto& call : Canvas.Calls) {
        ASSERT_EQ(call.What, TRecordingCanvas::Kind::TexQuad);
        const double w = std::hypot(call.Points[1].X - call.Points[0].X, call.Points[1].Y - call.Points[0].Y);
        if (w >= 2 && (call.Colors[0] >> 24) > 0) ++visible;
    }
    EXPECT_GT(visible, system.Count() / 2) << "most particles are too small or transparent to see";
}

INSTANTIATE_TEST_SUITE_P(Generated, EffectTest, ::testing::ValuesIn(EffectCases),
                         [](const auto& info) {
                             std::string n = info.param.Name;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

TEST(GeneratedPaths, DialogOpeningPathGrowsTheWindowToRest)
{
    TQVPath path;
    path.LoadFromFile(GameDir() / "paths" / "dialogopen.qvpth");
    ASSERT_GE(path.KeyCount, 2);
    EXPECT_FALSE(path.Looped);
    const TQVPathKey first = path.GetKey(0), last = path.GetKey(path.KeyCount - 1);
    EXPECT_EQ(first.Time, 0.0f);
    EXPECT_LT(first.Scale, 0.2f);
    EXPECT_EQ(last.Scale, 1.0f);
    EXPECT_EQ(last.Angle, 0.0f);
    EXPECT_EQ(last.Alpha, 1.0f);
    // Run a cursor as the pop-up animator does: it ends, and soon.
    TQVPathState state;
    path.Reset(state);
    int ticks = 0;
    while (state.Active && ticks < 600) {
        path.Update(state, 1.0f / 60);
        ++ticks;
    }
    EXPECT_FALSE(state.Active);
    EXPECT_LT(ticks, 60) << "the window takes over a second to open";
    EXPECT_FLOAT_EQ(state.Scale, 1.0f);
}

// The intro's eight paths, run as the intro runs them (a cursor stepped every
// tick until it stops): the fairy flies in from off the screen to the logo in
// about 3 s and out again in about 2 s, and six falls of dust start where it
// arrives and drift down over the logo; the first to end sends the fairy out,
// and that is dustfall1.
TEST(GeneratedPaths, IntroFairyArrivesAtTheLogoAndTheDustFallsOverIt)
{
    struct TRun {
        TQVPathKey First, Last;
        double Seconds = 0;
    };
    std::vector<TRun> runs;
    for (const char* name : qv::names::IntroPaths) {
        SCOPED_TRACE(name);
        TQVPath path;
        path.LoadFromFile(qv::ResolvePath(GameDir(), name).value());
        ASSERT_GE(path.KeyCount, 2);
        TQVPathState state;
        path.Reset(state);
        int ticks = 0;
        while (state.Active && ticks < 1200) {
            path.Update(state, 1.0f / 60);
            ++ticks;
        }
        ASSERT_FALSE(state.Active) << "the path never ends";
        runs.push_back({path.GetKey(0), path.GetKey(path.KeyCount - 1), ticks / 60.0});
    }
    auto onScreen = [](const TQVPathKey& k) { return k.X >= 0 && k.X <= 800 && k.Y >= 0 && k.Y <= 600; };
    const TRun& in = runs[0];
    const TRun& out = runs[1];
    EXPECT_FALSE(onScreen(in.First));
    EXPECT_TRUE(in.First.X < 0 || in.First.Y < 0) << "the fairy comes in from the left or the top";
    EXPECT_NEAR(in.Seconds, 3.0, 0.5);
    // It ends over the logo, drawn at (267, 158) to (533, 442).
    EXPECT_GT(in.Last.X, 300);
    EXPECT_LT(in.Last.X, 500);
    EXPECT_GT(in.Last.Y, 158);
    EXPECT_LT(in.Last.Y, 300);
    EXPECT_NEAR(out.First.X, in.Last.X, 1);
    EXPECT_NEAR(out.First.Y, in.Last.Y, 1);
    EXPECT_FALSE(onScreen(out.Last));
    EXPECT_NEAR(out.Seconds, 2.0, 0.4);
    std::set<std::pair<int, int>> ends;
    for (size_t i = 2; i < runs.size(); ++i) {
        SCOPED_TRACE(qv::names::IntroPaths[i]);
        const TRun& dust = runs[i];
        EXPECT_LT(std::hypot(dust.First.X - in.Last.X, dust.First.Y - in.Last.Y), 30);
        EXPECT_GT(dust.Last.Y - dust.First.Y, 120) << "it does not fall";
        EXPECT_LT(dust.Last.Y, 480);
        EXPECT_GT(dust.Last.X, 240);
        EXPECT_LT(dust.Last.X, 560);
        EXPECT_GE(dust.Seconds, 1.9);
        EXPECT_LE(dust.Seconds, 3.1);
        EXPECT_LE(runs[2].Seconds, dust.Seconds) << "a fall ends before dustfall1";
        ends.insert({static_cast<int>(dust.Last.X / 10), static_cast<int>(dust.Last.Y / 10)});
    }
    EXPECT_EQ(ends.size(), 6u) << "two falls end in one place";
}

// The builder's source form and the game's file agree key for key.
TEST(GeneratedPaths, SourceAndFileHoldTheSameKeys)
{
    const fs::path source = qvdatatest::ContentDir() / "paths" / "dialogopen.json";
    const auto fromSource = qvdata::ReadPathSource({source}, qvdata::LoadJson(source));
    TQVPath fromFile;
    fromFile.LoadFromFile(GameDir() / "paths" / "dialogopen.qvpth");
    ASSERT_EQ(fromFile.KeyCount, fromSource->KeyCount);
    EXPECT_EQ(fromFile.Name, fromSource->Name);
    for (int32_t i = 0; i < fromFile.KeyCount; ++i) EXPECT_EQ(fromFile.GetKey(i), fromSource->GetKey(i)) << i;
}

} // namespace

namespace {

// The effect files say what their sources say: the reader's settings match
// the source values, angles in radians and colours in ARGB.
TEST(GeneratedEffects, ReaderSettingsMatchTheSources)
{
    constexpr double pi = 3.14159265358979323846;
    for (const std::string& name : qvdata::RequiredEffectFiles()) {
        SCOPED_TRACE(name);
        const qvdata::json j = qvdata::LoadJson(qvdatatest::ContentDir() / "particles" / (name + ".json"));
        qv::TRandom random(1);
        TXParticleSystem system(16, random, nullptr);
        ASSERT_TRUE(system.LoadFromFile(GameDir() / "Particles" / (name + ".xml")));
        const TXParticleSettings& s = system.Settings;
        EXPECT_FLOAT_EQ(s.Lifetime, j["system"]["lifetime"].get<float>());
        EXPECT_EQ(s.Uid, j["system"]["uid"].get<std::string>());
        EXPECT_EQ(s.Pattern, j["texture"]["pattern"].get<int>());
        EXPECT_EQ(s.DrawFx, StrToDrawFx(j["texture"]["drawfx"].get<std::string>()));
        EXPECT_FLOAT_EQ(s.LifeMin, j["particle"]["lifemin"].get<float>());
        EXPECT_FLOAT_EQ(s.LifeMax, j["particle"]["lifemax"].get<float>());
        EXPECT_EQ(s.EmissionRate, j["emission"]["rate"].get<int>());
        EXPECT_NEAR(s.Direction, j["emission"]["direction"].get<double>() * pi / 180, 1e-5);
        EXPECT_NEAR(s.Spread, j["emission"]["spread"].get<double>() * pi / 180, 1e-5);
        EXPECT_EQ(s.ThreadCount, j["emission"]["threads"]["count"].get<int>());
        EXPECT_EQ(s.FrameEnd, -1);
        auto argb = [](const qvdata::json& text) { return static_cast<uint32_t>(std::stoul(text.get<std::string>().substr(1), nullptr, 16)); };
        EXPECT_EQ(s.ColorStart, argb(j["color"]["start"]));
        EXPECT_EQ(s.ColorMid, argb(j["color"]["mid"]));
        EXPECT_EQ(s.ColorEnd, argb(j["color"]["end"]));
        EXPECT_FLOAT_EQ(s.ScaleMid.Y, j["scale"]["mid"]["y"].get<float>());
        EXPECT_FLOAT_EQ(s.ScaleEnd.X, j["scale"]["end"]["x"].get<float>());
        ASSERT_EQ(system.EmitterCount(), static_cast<int32_t>(j["emitters"].size()));
        EXPECT_EQ(system.Emitters.back().X, j["emitters"].back()["x"].get<int>());
        EXPECT_EQ(system.Emitters.back().Y, j["emitters"].back()["y"].get<int>());
    }
}

} // namespace
