// The particle effect file reader: "xparticles" with "xsettings" and "emitters".
#include "engine/XParticles.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "engine/MediaUtils.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "platform/XmlReader.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Values as the media descriptions write them (MediaUtils); a float beyond
// the 32-bit range counts as malformed too.
float ReadFloat(std::string_view text, float def)
{
    const double v = ParseFloat(text, def);
    // The comparison is false for NaN as well, so NaN, infinity and a value such as 1e39 all give
    // def instead of reaching the cast.
    return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : def;
}

// Effect files give angles in degrees, the settings hold radians: 90 becomes pi/2. The sum is done
// in double and narrowed once.
float Radians(float degrees) { return static_cast<float>(static_cast<double>(degrees) / 180.0 * std::numbers::pi); }

// Accepts a null element, so callers can read from an absent one and get their defaults without
// testing for it. The fallback is static because a reference to it is returned.
const std::string& Attr(const qv::XmlElement* e, std::string_view name)
{
    static const std::string none;
    return e ? e->Attr(name) : none;
}

int32_t IntAttr(const qv::XmlElement* e, std::string_view name, int32_t def = 0) { return ParseInt(Attr(e, name), def); }
float FloatAttr(const qv::XmlElement* e, std::string_view name, float def = 0.0f) { return ReadFloat(Attr(e, name), def); }
// The default has to be false here: XMLReadBool lets a true default win over whatever the text
// says.
bool BoolAttr(const qv::XmlElement* e, std::string_view name) { return XMLReadBool(Attr(e, name), false); }
const qv::XmlElement* Child(const qv::XmlElement* e, std::string_view name) { return e ? e->Child(name) : nullptr; }

// A file whose root is "xparticles", or none (logged by the XML reader when
// it does not parse); Why, when given, says why there is none.
std::unique_ptr<qv::XmlElement> LoadParticleXml(const fs::path& file, std::string* why = nullptr)
{
    auto root = qv::LoadXmlFile(file, why);
    if (root && root->Name != "xparticles") {
        if (why) *why = "Not a particle effect file: its root element is \"" + root->Name + "\", not \"xparticles\".";
        root.reset();
    }
    return root;
}

// A name that identifies a file however it was written.
fs::path Identity(const fs::path& file)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(file, ec);
    return ec ? file.lexically_normal() : p;
}

} // namespace

int32_t StrToDrawFx(std::string_view name)
{
    // The position in this table is added to fxAdd, so the order must follow the effect constants:
    // "fxublend", at index 2, gives fxAdd + 2.
    static constexpr std::string_view names[] = {"fxuadd",   "fxuaddna",  "fxublend",       "fxushadow",
                                                 "fxumultiply", "fxuinvmultiply", "fxublendna", "fxusub",
                                                 "fxurevsub", "fxumax",    "fxumin"};
    const std::string lower = qv::LowerCase(name);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(names)); ++i)
        if (lower == names[i]) return static_cast<int32_t>(fxAdd) + i;
    return static_cast<int32_t>(fxNoBlend);
}

bool XMLReadBool(std::string_view text, bool def)
{
    const std::string lower = qv::LowerCase(text);
    return def || lower == "true" || lower == "yes";
}

TPointF XMLReadPoint(const qv::XmlElement* element, TPointF def)
{
    if (!element) return def;
    return {FloatAttr(element, "x", def.X), FloatAttr(element, "y", def.Y)};
}

bool TXParticleSystem::LoadFromFile(const fs::path& file)
{
    std::string why;
    return LoadFromFile(file, why);
}

bool TXParticleSystem::LoadFromFile(const fs::path& file, std::string& why)
{
    const auto root = LoadParticleXml(file, &why);
    if (!root) return false;
    // The effect file itself opens the list, so an emitter source that names it again is refused
    // instead of recursing.
    std::vector<fs::path> reading{Identity(file)};
    const qv::XmlElement* settings = root->Child("xsettings");
    const qv::XmlElement* emitters = root->Child("emitters");
    if (settings) LoadSettingsGuarded(settings, reading);
    // Comes after the settings on purpose: reading an "emitters" element clears the list first, so
    // this one replaces both the points nested in "xsettings" and the default point added there.
    if (emitters) LoadEmittersGuarded(emitters, reading);
    if (!settings && !emitters) why = "The effect holds neither \"xsettings\" nor \"emitters\".";
    return settings || emitters;
}

void TXParticleSystem::LoadDataFile(const fs::path& file)
{
    // This text is reported only for an empty path, where the test below stops before LoadFromFile
    // is called; otherwise a refusal supplies its own reason.
    std::string why = "Cannot open file: its name leads outside the program folder.";
    if (file.empty() || !LoadFromFile(file, why)) throw qv::DataFileError(file, why);
}

void TXParticleSystem::LoadSettings(const qv::XmlElement* x)
{
    std::vector<fs::path> reading;
    LoadSettingsGuarded(x, reading);
}

// Collects everything in a local record and hands it over at the end. Absent elements are read
// through null pointers and give defaults, so a partial effect is valid. An element of another
// name leaves the system unchanged.
void TXParticleSystem::LoadSettingsGuarded(const qv::XmlElement* x, std::vector<fs::path>& reading)
{
    if (!x || x->Name != "xsettings") return;
    TXParticleSettings s; // every field 0, false or empty

    const qv::XmlElement* system = x->Child("system");
    s.Uid = Attr(system, "uid");
    s.Lifetime = FloatAttr(system, "lifetime");
    s.BackwardRender = BoolAttr(system, "backwardrender");

    // Without "texture" the drawing effect stays 0: only a present element
    // turns a missing blend name into "blending off".
    if (const qv::XmlElement* texture = x->Child("texture")) {
        s.ImageName = Attr(texture, "image");
        s.Pattern = IntAttr(texture, "pattern");
        s.DrawFx = StrToDrawFx(Attr(texture, "drawfx"));
    }

    const qv::XmlElement* particle = x->Child("particle");
    s.LifeMin = FloatAttr(particle, "lifemin");
    s.LifeMax = FloatAttr(particle, "lifemax");
    s.Middle = FloatAttr(particle, "middle");

    const qv::XmlElement* color = x->Child("color");
    // Colours go through the integer parser, so "$" hexadecimal works, and the cast keeps the bit
    // pattern: "-1" becomes 0xFFFFFFFF.
    s.ColorStart = static_cast<uint32_t>(IntAttr(color, "start"));
    s.ColorMid = static_cast<uint32_t>(IntAttr(color, "mid"));
    s.ColorEnd = static_cast<uint32_t>(IntAttr(color, "end"));
    s.ColorRnd = FloatAttr(color, "rnd");

    s.FrameEnd = IntAttr(x->Child("anim"), "frameend");

    const qv::XmlElement* emission = x->Child("emission");
    s.EmissionRate = IntAttr(emission, "rate");
    s.Direction = Radians(FloatAttr(emission, "direction"));
    s.Relative = BoolAttr(emission, "relative");
    s.Spread = Radians(FloatAttr(emission, "spread"));
    // An absent element leaves the count at 0, while one without a "count" means 1.
    if (const qv::XmlElement* threads = Child(emission, "threads")) {
        s.ThreadCount = IntAttr(threads, "count", 1);
        s.ThreadsIndexed = BoolAttr(threads, "indexed");
    }

    // Without this element all scales stay 0; once it is present, each missing point or coordinate
    // counts as 1. A "start" holding only x="2" gives {2, 1}.
    if (const qv::XmlElement* scale = x->Child("scale")) {
        s.ScaleRnd = FloatAttr(scale, "rnd");
        s.ScaleStart = XMLReadPoint(scale->Child("start"), {1.0f, 1.0f});
        s.ScaleMid = XMLReadPoint(scale->Child("mid"), {1.0f, 1.0f});
        s.ScaleEnd = XMLReadPoint(scale->Child("end"), {1.0f, 1.0f});
    }

    const qv::XmlElement* spin = x->Child("spin");
    s.SpinMin = Radians(FloatAttr(spin, "min"));
    s.SpinMax = Radians(FloatAttr(spin, "max"));

    const qv::XmlElement* forces = x->Child("forces");
    const auto range = [&](std::string_view name, float& lo, float& hi) {
        const qv::XmlElement* e = Child(forces, name);
        lo = FloatAttr(e, "min");
        hi = FloatAttr(e, "max");
    };
    range("velocity", s.VelocityMin, s.VelocityMax);
    range("gravity", s.GravityMin, s.GravityMax);
    range("accel", s.AccelMin, s.AccelMax);
    range("tangaccel", s.TangAccelMin, s.TangAccelMax);

    const qv::XmlElement* clip = x->Child("cliprect");
    s.ClipRect = {IntAttr(clip, "left"), IntAttr(clip, "top"), IntAttr(clip, "right"), IntAttr(clip, "bottom")};

    if (const qv::XmlElement* emitters = x->Child("emitters")) LoadEmittersGuarded(emitters, reading);
    // Settings without emitters of their own keep the points already loaded; only an empty list
    // gets one point at the system's position, since emitting needs at least one.
    if (Emitters.empty()) AddEmitter({0, 0});

    ApplySettings(s);
    BindImage();
}

void TXParticleSystem::LoadEmitters(const qv::XmlElement* element)
{
    std::vector<fs::path> reading;
    LoadEmittersGuarded(element, reading);
}

bool TXParticleSystem::LoadEmittersFromFile(const fs::path& file)
{
    std::vector<fs::path> reading;
    return LoadEmittersFromFileGuarded(file, reading);
}

bool TXParticleSystem::LoadEmittersFromFileGuarded(const fs::path& file, std::vector<fs::path>& reading)
{
    const fs::path id = Identity(file);
    // The list holds just the chain of files now open, so A to B to A is stopped, while a file
    // already finished may be read again.
    for (const fs::path& open : reading) {
        if (open == id) {
            qv::LogError("Particle emitters source \"" + file.string() + "\" leads back to a file being read; skipped.");
            return false;
        }
    }
    const auto root = LoadParticleXml(file);
    const qv::XmlElement* emitters = root ? root->Child("emitters") : nullptr;
    if (!emitters) return false;
    // Pushed before the nested read, so deeper sources can see this file, and popped after it. The
    // root must stay alive until then because it owns the emitters element.
    reading.push_back(id);
    LoadEmittersGuarded(emitters, reading);
    reading.pop_back();
    return true;
}

void TXParticleSystem::LoadEmittersGuarded(const qv::XmlElement* element, std::vector<fs::path>& reading)
{
    if (!element || element->Name != "emitters") return;
    // Each nested source clears the list again, so the source has to be read before this element's
    // own points are added. A source with 3 points and 2 points here give 5, the source's first.
    Emitters.clear();
    const std::string& source = element->Attr("source");
    if (!source.empty()) {
        // Sources are names below the program folder; one that would lead
        // outside it is refused like a missing one.
        if (const auto path = qv::ResolvePath(qv::ProgramFolder(), source)) {
            std::error_code ec;
            // With the error code a missing file yields false rather than an exception. A source
            // that fails in any way is passed over, and this element's own points are still read.
            if (fs::is_regular_file(*path, ec)) {
                // Its points come first; this element's are appended.
                LoadEmittersFromFileGuarded(*path, reading);
            }
        }
    }
    for (const auto& child : element->Children) {
        if (child->Name != "point") continue;
        const TPointF p = XMLReadPoint(child.get(), {0.0f, 0.0f});
        // Emitters sit on whole numbers, so fractions are rounded; a missing or malformed
        // coordinate counts as 0.
        AddEmitter({qv::Round32(p.X), qv::Round32(p.Y)});
    }
}
