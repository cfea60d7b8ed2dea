/*
 * Loads particle effect files, from the test data or written on the spot, into a TXParticleSystem
 * and checks the settings, emitters, image binding and log messages that result. The EffectFile
 * fixture redirects the program folder and the log for the length of a test and supplies one image
 * for files to bind. The tests go from a complete file through defaults, emitter sources and
 * rejected files to the single-value parsers and the error texts of LoadDataFile.
 */
#include "platform/Files.h"
#include "platform/GfxImages.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"
#include "TestSupport.h"
#include "engine/XParticles.h"
#include "platform/XmlReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Sources of "emitters" are names below the program folder: point it at the
// test data while a test runs.
class EffectFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be read before the folder is changed, or TearDown would restore the test folder.
        Saved = qv::ProgramFolder();
        qv::SetProgramFolder(qvtest::TestDataDir());
        // The sink captures this fixture, so it must be removed before the fixture is destroyed;
        // TearDown does that.
        qv::SetLogSink([this](const std::string& m) { Logged.push_back(m); });
        auto image = std::make_unique<TGfxImage>();
        image->Name = "spark";
        image->PatternSize = {16, 16};
        Images.Add(std::move(image));
    }
    void TearDown() override
    {
        qv::SetLogSink(nullptr);
        qv::SetProgramFolder(Saved);
    }

    std::filesystem::path Data(const char* name) const { return qvtest::TestDataDir() / "particles" / name; }
    // Dir.Write gives back the path of the file it wrote, so text can be loaded as a file in one
    // step. The name is the same for each call in a test.
    bool Load(std::string_view xml) { return System.LoadFromFile(Dir.Write("p.xml", xml)); }
    // EXPECT_EQ cannot compare with a bare braced list; passing the list through a function gives
    // it a type.
    TEmitters Points(std::vector<TPoint2> p) const { return p; }

    std::filesystem::path Saved;
    std::vector<std::string> Logged;
    qvtest::TempDir Dir;
    // A fixed seed keeps the particles the same from run to run.
    qv::TRandom Random{7};
    TRecordingCanvas Canvas;
    TGfxImages Images{nullptr};
    // Members are built in declaration order and destroyed in reverse. Device points at Canvas and
    // Images, and System at Device, so they must stay in this order. 640 x 480 is the size that
    // clip edges missing from a file fall back to.
    TXParticleDevice Device{&Canvas, &Images, {640, 480}};
    TXParticleSystem System{5000, Random, &Device};
};

} // namespace

TEST_F(EffectFile, ReadsEveryElement)
{
    // Asserted, because the checks below mean nothing if the file was not read.
    ASSERT_TRUE(System.LoadFromFile(Data("full.xml")));
    const TXParticleSettings& s = System.Settings;
    EXPECT_EQ(s.Uid, "Fire");
    EXPECT_FLOAT_EQ(s.Lifetime, 2.5f);
    EXPECT_TRUE(s.BackwardRender);
    EXPECT_EQ(s.ImageName, "spark"); // bound: the image's own name
    EXPECT_EQ(System.Image, Images.Find("spark"));
    // The settings and the system must refer to the same image after binding.
    EXPECT_EQ(s.Image, System.Image);
    EXPECT_EQ(s.Pattern, 2);
    EXPECT_EQ(s.DrawFx, 256);
    EXPECT_FLOAT_EQ(s.LifeMin, 0.5f);
    EXPECT_FLOAT_EQ(s.LifeMax, 1.5f);
    EXPECT_FLOAT_EQ(s.Middle, 0.25f);
    // Alpha is the top byte, then red, green and blue.
    EXPECT_EQ(s.ColorStart, 0x80FF0000u); // half-transparent red
    EXPECT_EQ(s.ColorMid, 0x00FFFFFFu);   // transparent white
    EXPECT_EQ(s.ColorEnd, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(s.ColorRnd, 0.3f);
    EXPECT_EQ(s.FrameEnd, 7);
    EXPECT_EQ(s.EmissionRate, 120);
    EXPECT_FLOAT_EQ(s.Direction, Pi / 2);
    EXPECT_TRUE(s.Relative);
    EXPECT_FLOAT_EQ(s.Spread, Pi / 6);
    EXPECT_EQ(s.ThreadCount, 4);
    EXPECT_TRUE(s.ThreadsIndexed);
    EXPECT_FLOAT_EQ(s.ScaleRnd, 0.5f);
    EXPECT_EQ(s.ScaleStart, (TPointF{0.5f, 0.75f}));
    EXPECT_EQ(s.ScaleMid, (TPointF{2, 1})); // a missing y keeps 1
    EXPECT_EQ(s.ScaleEnd, (TPointF{1, 1})); // a missing child gives 1, 1
    EXPECT_FLOAT_EQ(s.SpinMin, -Pi);
    EXPECT_FLOAT_EQ(s.SpinMax, 2 * Pi);
    EXPECT_FLOAT_EQ(s.VelocityMin, 10);
    EXPECT_FLOAT_EQ(s.VelocityMax, 20.5f);
    EXPECT_FLOAT_EQ(s.GravityMin, -1);
    EXPECT_FLOAT_EQ(s.GravityMax, 1);
    EXPECT_FLOAT_EQ(s.AccelMin, 3);
    EXPECT_FLOAT_EQ(s.AccelMax, 4);
    EXPECT_FLOAT_EQ(s.TangAccelMin, -5);
    EXPECT_FLOAT_EQ(s.TangAccelMax, 6);
    EXPECT_EQ(s.ClipRect, (TIntRect{10, 20, 300, 480})); // bottom from the back buffer
    EXPECT_FLOAT_EQ(s.AlphaRnd, 0);
    EXPECT_EQ(System.Emitters, Points({{2, 0}, {4, 7}})); // halves to even
}

TEST_F(EffectFile, DefaultsOfAFileAreItsOwn)
{
    // Nothing but a lifetime: no scale means scales 0, no threads means a
    // random spread, and the emitter list gets its single (0, 0).
    System.ClearEmitters();
    // The load succeeds although each bad value here reads as 0: "x" and "1e3x" are not numbers,
    // "$" has no digits, nine hexadecimal digits exceed 32 bits, "12.5" is not an integer,
    // infinity is refused, and 1e39 is past the largest float, about 3.4e38.
    ASSERT_TRUE(Load("<xparticles><xsettings><system lifetime='1'/><texture/>"
                     "<particle lifemin='x' lifemax='1,5' middle=''/><color start='$' mid='$123456789' end='1e3x'/>"
                     "<emission rate='12.5' direction='inf'/><spin min='1e39' max='-1e40'/></xsettings></xparticles>"));
    const TXParticleSettings& s = System.Settings;
    EXPECT_EQ(s.ScaleStart, (TPointF{0, 0}));
    EXPECT_EQ(s.ScaleEnd, (TPointF{0, 0}));
    EXPECT_EQ(s.ThreadCount, 0);
    // The "texture" element is there but names no blend. This is the code StrToDrawFx gives for an
    // empty or unknown name.
    EXPECT_EQ(s.DrawFx, 271);
    EXPECT_EQ(s.ImageName, "");
    EXPECT_EQ(System.Image, nullptr);
    EXPECT_FLOAT_EQ(s.LifeMin, 0);
    EXPECT_FLOAT_EQ(s.LifeMax, 0); // the decimal separator is "."
    EXPECT_FLOAT_EQ(s.Middle, 0);
    EXPECT_EQ(s.ColorStart, 0u);
    EXPECT_EQ(s.ColorMid, 0u);
    EXPECT_EQ(s.ColorEnd, 0u);
    EXPECT_EQ(s.EmissionRate, 0);
    EXPECT_FLOAT_EQ(s.Direction, 0);
    EXPECT_FLOAT_EQ(s.SpinMin, 0); // beyond a 32-bit float
    EXPECT_FLOAT_EQ(s.SpinMax, 0);
    EXPECT_EQ(s.ClipRect, (TIntRect{0, 0, 640, 480}));
    // The list was cleared before the load, so this point comes from loading a file without
    // emitters.
    EXPECT_EQ(System.Emitters, Points({{0, 0}}));

    ASSERT_TRUE(Load("<xparticles><xsettings><emission><threads/></emission><scale/></xsettings></xparticles>"));
    // An empty element differs from a missing one: "threads" gives 1 here and 0 above, and "scale"
    // gives 1, 1 here and 0, 0 above.
    EXPECT_EQ(System.Settings.ThreadCount, 1);
    EXPECT_FALSE(System.Settings.ThreadsIndexed);
    EXPECT_EQ(System.Settings.ScaleMid, (TPointF{1, 1}));
    // The file before set 1. Settings absent from a file do not carry over from the last load.
    EXPECT_FLOAT_EQ(System.Settings.Lifetime, 0);
    EXPECT_EQ(System.Settings.DrawFx, 0); // no "texture": not even "blending off"
}

TEST_F(EffectFile, EmitterListsAndSources)
{
    struct Case {
        const char* what;
        const char* xml;
        std::vector<TPoint2> emitters;
    };
    // A source's points go in before the points of the element naming it, so in the cycle case the
    // list ends with the outermost point, 3, 3. The first two cases differ in where the empty
    // element stands: at the root it means no emitters, in "xsettings" it means the single 0, 0.
    const Case cases[] = {
        {"empty root emitters win over xsettings points",
         "<xparticles><xsettings><emitters><point x='1' y='1'/></emitters></xsettings><emitters/></xparticles>", {}},
        {"xsettings emitters without points", "<xparticles><xsettings><emitters/></xsettings></xparticles>", {{0, 0}}},
        {"a source comes first, then the element's points",
         "<xparticles><emitters source='Particles\\Points.XML'><point x='9' y='9'/></emitters></xparticles>",
         {{-4, 4}, {6, 0}, {9, 9}}},
        {"a missing source is skipped",
         "<xparticles><emitters source='particles/none.xml'><point x='1'/></emitters></xparticles>", {{1, 0}}},
        {"a source outside the program folder is refused",
         "<xparticles><emitters source='../data/particles/points.xml'/></xparticles>", {}},
        {"a source that does not parse is skipped",
         "<xparticles><emitters source='particles/broken.xml'/></xparticles>", {}},
        {"an include cycle is cut where it closes",
         "<xparticles><emitters source='particles/cycle-a.xml'><point x='3' y='3'/></emitters></xparticles>",
         {{2, 2}, {1, 1}, {3, 3}}},
    };
    for (const Case& c : cases) {
        System.ClearEmitters();
        // A marker that no expected list contains, so a load that appends to the old emitters, or
        // leaves them alone, fails.
        System.AddEmitter({42, 42});
        // A source that is missing, refused or broken does not fail the load; the element's own
        // points still count.
        EXPECT_TRUE(Load(c.xml)) << c.what;
        EXPECT_EQ(System.Emitters, c.emitters) << c.what;
    }

    // A file that includes itself keeps its own points once.
    Logged.clear();
    EXPECT_TRUE(System.LoadFromFile(Data("self.xml")));
    EXPECT_EQ(System.Emitters, Points({{5, 5}}));
    // One message, for the refused inclusion. Asserted, since Logged[0] is read next.
    ASSERT_EQ(Logged.size(), 1u);
    EXPECT_NE(Logged[0].find("self.xml"), std::string::npos);

    // The same from the settings' emitters: the file has no root emitters, so
    // the source adds nothing, and it is not read a second time.
    Logged.clear();
    EXPECT_TRUE(System.LoadFromFile(Data("self-settings.xml")));
    EXPECT_EQ(System.Emitters, Points({{1, 0}}));
    EXPECT_EQ(Logged.size(), 1u);

    EXPECT_TRUE(System.LoadEmittersFromFile(Data("points.xml")));
    EXPECT_EQ(System.Emitters, Points({{-4, 4}, {6, 0}}));
    // A missing file asked for directly is a failure, unlike a missing source named inside a file.
    EXPECT_FALSE(System.LoadEmittersFromFile(Data("missing.xml")));
}

TEST_F(EffectFile, UnreadableFilesChangeNothing)
{
    // 33 is a marker: a rejected file that had already written settings would change it.
    System.Settings.EmissionRate = 33;
    System.Settings.Lifetime = 10;
    System.MoveTo({10, 20}, false);
    System.Start();
    // Puts one particle into the system, which the Count check at the end expects to outlive a
    // successful load.
    System.Emit();
    // In turn: not well-formed, a wrong root element, and the right root with neither settings nor
    // emitters.
    const char* files[] = {"<xparticles><xsettings>", "<other><xsettings/></other>", "<xparticles><x/></xparticles>"};
    for (const char* xml : files) {
        EXPECT_FALSE(Load(xml)) << xml;
        EXPECT_EQ(System.Settings.EmissionRate, 33) << xml;
        EXPECT_EQ(System.Emitters, Points({{0, 0}})) << xml;
    }
    EXPECT_FALSE(System.LoadFromFile(Data("missing.xml")));

    // A good file replaces settings and emitters only.
    EXPECT_TRUE(Load("<xparticles><xsettings><emission rate='5'/></xsettings></xparticles>"));
    EXPECT_EQ(System.Settings.EmissionRate, 5);
    EXPECT_EQ(System.Count(), 1);
    // The clock, the live particle and the position belong to the running system, not to the file.
    EXPECT_EQ(System.EmissionClock, 0.0f);
    EXPECT_EQ(System.Position, (TPointF{10, 20}));
}

TEST(EffectValues, BlendNamesBooleansAndPoints)
{
    const std::pair<const char*, int32_t> blends[] = {
        {"FXUADD", 256},     {"fxuaddna", 257},  {"fxublend", 258}, {"FxuShadow", 259},  {"fxumultiply", 260},
        {"fxuinvmultiply", 261}, {"fxublendna", 262}, {"fxusub", 263}, {"fxurevsub", 264}, {"fxumax", 265},
        {"fxumin", 266},     {"add", 271},       {"", 271},         {"fxuadd ", 271}};
    // Names match in either case but must match whole: the trailing blank in "fxuadd " makes it
    // unknown, which gives 271.
    for (const auto& [name, code] : blends) EXPECT_EQ(StrToDrawFx(name), code) << name;

    const std::pair<const char*, bool> bools[] = {{"Yes", true}, {"TRUE", true}, {"1", false},
                                                  {"on", false}, {"", false},    {"yes ", false}};
    for (const auto& [text, value] : bools) EXPECT_EQ(XMLReadBool(text, false), value) << text;
    // "no" is not read as false. Text other than "yes" or "true" returns the default, here true.
    EXPECT_TRUE(XMLReadBool("no", true));

    auto root = qv::LoadXmlString("<p x='2.5' y='oops'/>");
    // The coordinates fall back separately: x is read as 2.5, while the unreadable y keeps the
    // default 8.
    EXPECT_EQ(XMLReadPoint(root.get(), {7, 8}), (TPointF{2.5f, 8}));
    // A null element gives the default point, so the result of Child can be passed on untested.
    EXPECT_EQ(XMLReadPoint(nullptr, {7, 8}), (TPointF{7, 8}));
}

TEST_F(EffectFile, AnEffectTheGameCannotShowNamesItsFileAndWhy)
{
    // The messages name files relative to the program folder, so it has to be the folder the files
    // are written to. TearDown restores the first one.
    qv::SetProgramFolder(Dir.Path());
    System.Settings.EmissionRate = 33;
    // The unclosed text is 23 characters long, so offset 22 is its last character. The path is
    // given with a backslash below but reported with a forward slash.
    const struct {
        const char* Xml; // none: no file
        const char* Message;
    } cases[] = {
        {nullptr, "Particles/Fire.xml: Cannot open file: it does not exist."},
        {"<xparticles><xsettings>", "Particles/Fire.xml: Start-end tags mismatch at offset 22"},
        {"<other><xsettings/></other>",
         "Particles/Fire.xml: Not a particle effect file: its root element is \"other\", not \"xparticles\"."},
        {"<xparticles><x/></xparticles>", "Particles/Fire.xml: The effect holds neither \"xsettings\" nor \"emitters\"."},
    };
    for (const auto& c : cases) {
        // Takes away the file of the case before. Removing a file that does not exist is no error,
        // so the first case passes here too.
        std::filesystem::remove(Dir.Path() / "Particles" / "Fire.xml");
        if (c.Xml) Dir.Write("Particles/Fire.xml", c.Xml);
        try {
            System.LoadDataFile(qv::DataPath("Particles\\Fire.xml"));
            // Reached when LoadDataFile does not throw. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "read: " << c.Message;
        } catch (const qv::EDataFileError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_EQ(System.Settings.EmissionRate, 33) << "left as it was";
    }
    Dir.Write("Particles/Fire.xml", "<xparticles><xsettings><emission rate='5'/></xsettings></xparticles>");
    // The same call and path now succeed, so the exceptions above came from the file's absence or
    // content.
    System.LoadDataFile(qv::DataPath("Particles\\Fire.xml"));
    EXPECT_EQ(System.Settings.EmissionRate, 5);
}
