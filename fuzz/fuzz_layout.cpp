// A GUI layout file: refused with the toolkit's errors, or a GUI that draws,
// takes the mouse and keys, and writes back as read.
#include "FuzzSupport.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePatternFile.h"
#include "gui/QVComponents.h"
#include "platform/BinaryStream.h"
#include "platform/Files.h"
#include "platform/GfxFonts.h"
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>

namespace {

// Every image and font a layout names exists: skins of 256 x 256, and one
// glyph sheet of 96 cells.
struct Scene {
    fuzz::FakeTextureFactory Factory;
    TRecordingCanvas Canvas;
    TGfxImages Images{&Factory};
    TGfxFonts Fonts{&Images, &Canvas};
    TSpriteEngine Sprites;

    Scene()
    {
        Images.Source = [](const std::string&) {
            GfxImageSpec spec;
            spec.Textures.push_back("skin.png");
            return std::optional<GfxImageSpec>(spec);
        };
        Fonts.Source = [](const std::string&) {
            GfxFontSpec spec;
            spec.GlyphImage = "glyphs";
            spec.PatternSize = {12, 26};
            spec.GlyphCount = 96;
            spec.FirstLetter = 32;
            spec.Space = 0.3f;
            return std::optional<GfxFontSpec>(spec);
        };
        Sprites.Canvas = &Canvas;
        Sprites.Images = &Images;
    }
};

// The skins the sample layouts name have pattern lists; other names have none.
void WriteSkins(const std::filesystem::path& folder)
{
    std::string list = "4\n";
    for (int i = 0; i < 4; ++i) list += "cell" + std::to_string(i) + "\n" + std::to_string(i * 32) + "\n0\n32\n32\n";
    std::filesystem::create_directories(folder / "data" / "patterns");
    for (const char* skin : {"guiskin", "menuskin", "editfield", "listfield", "exam_objects", "volume"})
        std::ofstream(folder / "data" / "patterns" / (std::string(skin) + ".txt")) << list;
}

// The errors a layout, and the pattern lists of the skins it names, are
// refused with.
bool Load(TQVComponentEngine& gui, const std::vector<uint8_t>& bytes)
{
    try {
        qv::BinaryReader r(bytes);
        gui.LoadFromStream(r);
        return true;
    } catch (const EQVGuiError&) {
    } catch (const qv::EReadError&) {
    } catch (const qv::EFileError&) {
    } catch (const EConvertError&) {
    } catch (const EPatternListError&) {
    }
    return false;
}

std::vector<uint8_t> Save(const TQVComponentEngine& gui)
{
    qv::BinaryWriter w;
    gui.SaveToStream(w);
    return std::move(w.Data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* scene = [] {
        WriteSkins(fuzz::WriteParts(nullptr, 0));
        return new Scene;
    }();
    scene->Canvas.Calls.clear();
    // The controls of the last input marked their sprites dead.
    scene->Sprites.FreeDeadSprites();
    TQVComponentEngine gui(&scene->Sprites);
    gui.Fonts = &scene->Fonts;
    if (!Load(gui, fuzz::Bytes(data, size))) return 0;

    gui.Render();
    for (size_t i = 0; i < gui.Root->Components.size(); ++i) {
        const TQVComponent& c = *gui.Root->Components[i];
        // Middle of the control, in int64: the file's numbers may be anything.
        const auto mid = [](int32_t a, int32_t b) {
            return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b / 2, INT32_MIN, INT32_MAX));
        };
        const int32_t x = mid(c.Left, c.Width);
        const int32_t y = mid(c.Top, c.Height);
        gui.MouseMove(x, y);
        gui.MouseDown(x, y, 0);
        gui.KeyPress('a');
        gui.KeyDown(8);
        gui.MouseUp(x, y, 0);
    }
    gui.Render();

    const auto bytes = Save(gui);
    TQVComponentEngine again(&scene->Sprites);
    again.Fonts = &scene->Fonts;
    fuzz::Check(Load(again, bytes), "a written layout is refused");
    fuzz::Check(Save(again) == bytes, "layout does not read back as written");
    return 0;
}
