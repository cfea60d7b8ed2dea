/*
 * Turns JSON sources into what the game uses: particle effects become XML text and motion paths
 * become TQVPath objects. Values are read through TSource, and a bad one is reported with its
 * Fail. The code relies on Fail not returning, since the lines after a check use the checked value
 * directly. The effect writer builds its text in a TXml, whose Open and Close calls must pair up
 * in nesting order.
 */
#include "DataEffects.h"

#include "platform/Strings.h"

#include <cstdio>
#include <sstream>

namespace qvdata {

const std::vector<std::string>& RequiredEffectFiles()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<std::string> names{"Fire",     "FireLevels", "FireMatch",    "CalderonSmoke",
                                                "Water",    "OpenDialog", "fairie-spark", "intro"};
    return names;
}

namespace {

// Keeps six significant digits and drops trailing zeros: 0.50 gives "0.5", while 1234567 gives
// "1.23457e+06".
std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Colours are written "#aarrggbb" in the source and "$AARRGGBB" in the file.
std::string ColourValue(const TSource& src, const json& obj, const char* key)
{
    const std::string text = src.Str(obj, key);
    unsigned v = 0;
    int used = 0;
    // %n stores how many characters were read and does not count towards the result of sscanf, so
    // success is 1. For "#ff80zz00" the scan stops after "ff80" with used at 4, and the colour is
    // refused.
    if (text.size() != 9 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%x%n", &v, &used) != 1 || used != 8)
        src.Fail(std::string("colour \"") + key + "\" must be #aarrggbb (alpha first)");
    char buf[16];
    // Padding to eight digits keeps a zero alpha: "#00ff8040" becomes "$00FF8040".
    std::snprintf(buf, sizeof buf, "$%08X", v);
    return buf;
}

// Builds indented XML by appending to Text, two spaces for each level of Depth. Only attribute
// values are escaped, so element and attribute names must already be valid XML. An element opened
// with empty set is complete at once and must not be closed; any other needs a Close with the same
// name.
class TXml {
public:
    void Open(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attrs, bool empty)
    {
        Text += std::string(Depth * 2, ' ') + "<" + name;
        for (const auto& [k, v] : attrs) Text += " " + k + "=\"" + XmlEscape(v) + "\"";
        Text += empty ? "/>\r\n" : ">\r\n";
        if (!empty) ++Depth;
    }
    void Close(const std::string& name)
    {
        // Depth drops before the tag is written, so the closing tag lines up with its opening one.
        --Depth;
        Text += std::string(Depth * 2, ' ') + "</" + name + ">\r\n";
    }
    std::string Text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    int Depth = 0;
};

// Returns a reference into the effect, so it is valid only while that JSON object lives. The
// reason in why ends the message for a missing section.
const json& Section(const TSource& src, const json& effect, const char* key, const char* why)
{
    if (!effect.contains(key)) src.Fail(std::string("\"") + key + "\" is missing: " + why);
    const json& s = effect.at(key);
    if (!s.is_object()) src.Fail(std::string("\"") + key + "\" must be an object");
    return s;
}

std::pair<std::string, std::string> A(const char* k, const std::string& v) { return {k, v}; }

// A force that is absent from the source gets no element at all. The key serves both as the JSON
// name and as the element name.
void MinMax(const TSource& src, TXml& x, const json& forces, const char* key)
{
    if (!forces.contains(key)) return;
    const json& f = forces.at(key);
    x.Open(key, {A("min", Num(src.Num(f, "min"))), A("max", Num(src.Num(f, "max")))}, true);
}

} // namespace

// Nearly all limits are checked before writing starts, but colours, scale steps, forces and points
// are read while the text grows. A failure there leaves nothing half written for the caller,
// because the text is handed over only at the end.
std::string ParticleEffectXml(const TSource& src, const json& e, const std::map<std::string, int32_t>& images)
{
    static const std::set<std::string> blends{"fxuadd",   "fxuaddna", "fxublend", "fxushadow", "fxumultiply", "fxuinvmultiply",
                                              "fxublendna", "fxusub", "fxurevsub", "fxumax",   "fxumin"};
    src.Only(e, {"system", "texture", "particle", "color", "anim", "emission", "scale", "spin", "forces", "emitters"},
             "the effect");
    const json& system = Section(src, e, "system", "it gives the emission time");
    const json& texture = Section(src, e, "texture", "it names the picture");
    const json& particle = Section(src, e, "particle", "it gives the particles' life");
    const json& color = Section(src, e, "color", "it gives the particles' colours");
    const json& emission = Section(src, e, "emission", "it gives the rate and direction");
    const json& threads = Section(src, emission, "threads", "without it every particle shares one direction");
    const json& scale = Section(src, e, "scale", "without it every particle is drawn at size 0");

    src.Only(system, {"uid", "lifetime", "backwardrender"}, "\"system\"");
    src.Only(texture, {"image", "pattern", "drawfx"}, "\"texture\"");
    src.Only(particle, {"lifemin", "lifemax", "middle"}, "\"particle\"");
    src.Only(color, {"start", "mid", "end", "rnd"}, "\"color\"");
    src.Only(emission, {"rate", "direction", "relative", "spread", "threads"}, "\"emission\"");
    src.Only(threads, {"count", "indexed"}, "\"threads\"");
    src.Only(scale, {"rnd", "start", "mid", "end"}, "\"scale\"");
    if (e.contains("forces")) src.Only(e.at("forces"), {"velocity", "gravity", "accel", "tangaccel"}, "\"forces\"");
    const double lifetime = src.Num(system, "lifetime");
    if (lifetime <= 0) src.Fail("\"lifetime\" must be above 0: a system without one never emits");
    const std::string image = src.Str(texture, "image");
    // The map's keys are lower case, so the lookup lowers the name too. The XML still gets the
    // spelling from the source.
    const auto found = images.find(qv::LowerCase(image));
    if (found == images.end()) src.Fail("image \"" + image + "\" is not in the media description");
    // A cell beyond the picture's last draws nothing.
    const int pattern = src.Int(texture, "pattern");
    // "anim" may be left out: the empty object then yields -1, which passes the check below for
    // every picture. With 16 cells, both numbers may go up to 15.
    const int frameEnd = src.Int(e.value("anim", json::object()), "frameend", -1);
    if (pattern < 0 || pattern >= found->second || frameEnd >= found->second)
        src.Fail("image \"" + image + "\" has cells 0 to " + std::to_string(found->second - 1) +
                 ": \"pattern\" and \"frameend\" must lie among them");
    const std::string drawfx = qv::LowerCase(src.Str(texture, "drawfx"));
    if (!blends.count(drawfx)) src.Fail("drawfx \"" + drawfx + "\" is not one of the blend names (fxuadd, fxublend, ...)");
    const double lifeMin = src.Num(particle, "lifemin"), lifeMax = src.Num(particle, "lifemax");
    // Equal limits are allowed and give every particle the same life.
    if (lifeMin <= 0 || lifeMax < lifeMin) src.Fail("particle life must be above 0 with lifemin <= lifemax");
    // Colour and scale steps divide by the time to the middle and from it.
    const double middle = src.Num(particle, "middle");
    if (!(middle > 0 && middle < 1)) src.Fail("\"middle\" must lie strictly between 0 and 1");
    const int rate = src.Int(emission, "rate");
    if (rate <= 0) src.Fail("emission \"rate\" must be above 0");
    const json& points = src.Get(e, "emitters");
    if (!points.is_array() || points.empty()) src.Fail("\"emitters\" must list at least one point");

    TXml x;
    x.Open("xparticles", {}, false);
    x.Open("xsettings", {}, false);
    x.Open("system", {A("uid", src.Str(system, "uid")), A("lifetime", Num(lifetime)),
                      A("backwardrender", src.Bool(system, "backwardrender", false) ? "true" : "false")}, true);
    x.Open("texture", {A("image", image), A("pattern", std::to_string(pattern)), A("drawfx", drawfx)},
           true);
    x.Open("particle", {A("lifemin", Num(lifeMin)), A("lifemax", Num(lifeMax)),
                        A("middle", Num(middle))}, true);
    x.Open("color", {A("start", ColourValue(src, color, "start")), A("mid", ColourValue(src, color, "mid")),
                     A("end", ColourValue(src, color, "end")), A("rnd", Num(src.Num(color, "rnd", 0)))}, true);
    // Written even when the source has no "anim", then with frameend -1.
    x.Open("anim", {A("frameend", std::to_string(frameEnd))}, true);
    // Left open because "threads" is nested inside it, as in the source.
    x.Open("emission", {A("rate", std::to_string(rate)), A("direction", Num(src.Num(emission, "direction"))),
                        A("relative", src.Bool(emission, "relative", false) ? "true" : "false"),
                        A("spread", Num(src.Num(emission, "spread")))}, false);
    x.Open("threads", {A("count", std::to_string(src.Int(threads, "count"))),
                       A("indexed", src.Bool(threads, "indexed", false) ? "true" : "false")}, true);
    x.Close("emission");
    x.Open("scale", {A("rnd", Num(src.Num(scale, "rnd", 0)))}, false);
    for (const char* k : {"start", "mid", "end"}) {
        const json& s = src.Get(scale, k);
        x.Open(k, {A("x", Num(src.Num(s, "x"))), A("y", Num(src.Num(s, "y")))}, true);
    }
    x.Close("scale");
    if (e.contains("spin")) {
        const json& s = e.at("spin");
        x.Open("spin", {A("min", Num(src.Num(s, "min"))), A("max", Num(src.Num(s, "max")))}, true);
    }
    // An empty "forces" object still produces the opening and closing tags, while a missing one
    // produces nothing.
    if (e.contains("forces")) {
        const json& f = e.at("forces");
        x.Open("forces", {}, false);
        for (const char* k : {"velocity", "gravity", "accel", "tangaccel"}) MinMax(src, x, f, k);
        x.Close("forces");
    }
    x.Open("emitters", {}, false);
    for (const json& p : points) x.Open("point", {A("x", Num(src.Num(p, "x"))), A("y", Num(src.Num(p, "y")))}, true);
    x.Close("emitters");
    x.Close("xsettings");
    x.Close("xparticles");
    return x.Text;
}

std::unique_ptr<TQVPath> ReadPathSource(const TSource& src, const json& path)
{
    auto p = std::make_unique<TQVPath>();
    p->Name = src.Str(path, "name");
    p->Looped = src.Bool(path, "looped", false);
    const json& keys = src.Get(path, "keys");
    // Checking the size before the loop means AddKey is never called more than MaxKeys times. The
    // message spells out 1024, so it must change along with MaxKeys.
    if (!keys.is_array() || keys.empty() || keys.size() > TQVPath::MaxKeys) src.Fail("a path holds 1 to 1024 keys");
    for (const json& k : keys) {
        TQVPathKey key;
        key.Time = static_cast<float>(src.Num(k, "time"));
        key.X = static_cast<float>(src.Num(k, "x", 0));
        // Left-out values fall back to these defaults and are not carried over from the key
        // before. A key with only a time therefore sits at 0, 0 with no turn, at full size and
        // fully opaque.
        key.Y = static_cast<float>(src.Num(k, "y", 0));
        key.Angle = static_cast<float>(src.Num(k, "angle", 0));
        key.Scale = static_cast<float>(src.Num(k, "scale", 1));
        key.Alpha = static_cast<float>(src.Num(k, "alpha", 1));
        if (key.Alpha < 0 || key.Alpha > 1) src.Fail("a key's alpha must lie in 0..1");
        // Equal times pass, so two keys may share one moment. The comparison uses the times after
        // rounding to float.
        if (p->KeyCount > 0 && key.Time < p->Keys[static_cast<size_t>(p->KeyCount - 1)].Time)
            src.Fail("key times must not go back");
        p->AddKey(key);
    }
    // The list is known to hold at least one key here. Together with the order check, a first time
    // of 0 also rules out negative times later on.
    if (p->Keys[0].Time != 0) src.Fail("the first key must be at time 0");
    return p;
}

} // namespace qvdata
