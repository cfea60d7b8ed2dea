/*
 * Resolves media links to paths below the program folder, loads the XML behind them and converts
 * attribute texts to values. ReadMediaDescriptions walks a description file and its includes depth
 * first and hands each matching group element to a callback. Loading also keeps a shared list of
 * file problems, where a later successful load of a file removes its entry. The converters fall
 * back to a default or fixed value on bad text, whereas loading an archive link throws
 * EMediaError.
 */
#include "engine/MediaUtils.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Strings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Packs the first character into the lowest byte: "DXT1" gives 0x31545844. Going through unsigned
// char keeps a character above 127 from spreading its sign bit into the other bytes.
constexpr int32_t FourCC(const char (&s)[5])
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(s[0])) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 8) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(s[3])) << 24));
}

// Names must be lower case, as ParseFormatName lowers its input before comparing. The stated size
// must match the rows: a larger one would compile and pad the table with empty names of code 0.
constexpr std::array<std::pair<std::string_view, int32_t>, 48> kFormats = {{
    {"r8g8b8", 20},         {"a8r8g8b8", 21},      {"x8r8g8b8", 22},       {"r5g6b5", 23},
    {"x1r5g5b5", 24},       {"a1r5g5b5", 25},      {"a4r4g4b4", 26},       {"r3g3b2", 27},
    {"a8", 28},             {"a8r3g3b2", 29},      {"x4r4g4b4", 30},       {"a2b10g10r10", 31},
    {"a8b8g8r8", 32},       {"x8b8g8r8", 33},      {"g16r16", 34},         {"a2r10g10b10", 35},
    {"a16b16g16r16", 36},   {"a8p8", 40},          {"p8", 41},             {"l8", 50},
    {"a8l8", 51},           {"a4l4", 52},          {"v8u8", 60},           {"l6v5u5", 61},
    {"x8l8v8u8", 62},       {"q8w8v8u8", 63},      {"v16u16", 64},         {"a2w10v10u10", 67},
    {"a8x8v8u8", 68},       {"l8x8v8u8", 69},      {"q16w16v16u16", 110},  {"r16f", 111},
    {"g16r16f", 112},       {"a16b16g16r16f", 113}, {"r32f", 114},         {"g32r32f", 115},
    {"a32b32g32r32f", 116}, {"cxv8u8", 117},       {"uyvy", FourCC("UYVY")}, {"rgbg", FourCC("RGBG")},
    {"yuy2", FourCC("YUY2")}, {"grgb", FourCC("GRGB")}, {"dxt1", FourCC("DXT1")}, {"dxt2", FourCC("DXT2")},
    {"dxt3", FourCC("DXT3")}, {"dxt4", FourCC("DXT4")}, {"dxt5", FourCC("DXT5")}, {"multi2_argb8", FourCC("MET1")},
}};

} // namespace

// True for a bar with text on both sides: "a|b" passes, "ab|" has nothing behind the bar, and in
// "|ab" the search starts past it.
bool IsArchiveLink(std::string_view link)
{
    if (link.size() < 3) return false;
    const size_t bar = link.find('|', 1);
    return bar != std::string_view::npos && bar + 1 < link.size();
}

std::optional<fs::path> MediaLinkToPath(std::string_view link)
{
    // "/data/x.png" becomes "data\x.png": what follows a bar is cut, slashes are turned, blanks
    // trimmed and one leading backslash dropped. Trimming has to come before the root and drive
    // tests, or a leading blank would hide what they look for.
    std::string text(link.substr(0, link.find('|')));
    std::replace(text.begin(), text.end(), '/', '\\');
    text = qv::Trim(text);
    if (!text.empty() && text[0] == '\\') text.erase(0, 1);
    // Still rooted, or a drive: a name outside the program folder.
    const bool absolute = (!text.empty() && text[0] == '\\') || (text.size() >= 2 && text[1] == ':');
    std::optional<fs::path> path;
    if (!absolute) path = qv::ResolvePath(qv::ProgramFolder(), text);
    // Reports a rooted link and one that ResolvePath turns down alike, quoting the link as it was
    // given.
    if (!path) qv::LogWarning("Media link refused, it leads outside the program folder: " + std::string(link));
    return path;
}

namespace {

std::vector<qv::TMediaFileProblem>& Problems()
{
    // Created on the first call, so it is ready even for a load that runs while other globals are
    // being initialized.
    static std::vector<qv::TMediaFileProblem> problems;
    return problems;
}

// Keeps at most one entry per file: an empty text removes it, a new text replaces the old one in
// place.
void NoteProblem(const std::string& file, const std::string& what)
{
    auto& problems = Problems();
    const auto it = std::find_if(problems.begin(), problems.end(),
                                 [&](const qv::TMediaFileProblem& p) { return p.File == file; });
    if (what.empty()) {
        if (it != problems.end()) problems.erase(it);
    } else if (it != problems.end()) {
        it->What = what;
    } else {
        problems.push_back({file, what});
    }
}

} // namespace

// Returns a copy, which later loads do not change.
std::vector<qv::TMediaFileProblem> qv::MediaFileProblems() { return Problems(); }

void qv::NoteMediaFileProblem(const fs::path& file, const std::string& what) { NoteProblem(DataFileName(file), what); }

std::unique_ptr<qv::XmlElement> LoadMediaXml(std::string_view link)
{
    // An archive link throws, while the failures below are noted and return null.
    if (IsArchiveLink(link)) throw EMediaError(qv::kArchiveNotSupported);
    const auto path = MediaLinkToPath(link);
    if (!path) {
        NoteProblem(std::string(link), "leads outside the program folder");
        return nullptr;
    }
    const qv::TFileRead file = qv::ReadRegularFile(*path);
    if (file.Status != qv::TFileRead::TStatus::Read) {
        const bool missing = file.Status == qv::TFileRead::TStatus::Missing;
        qv::LogWarning(missing ? "Media file not found: " + path->string() : path->string() + " is not read: " + file.Why);
        qv::NoteMediaFileProblem(*path, missing ? "is missing" : "cannot be read: " + file.Why);
        return nullptr;
    }
    std::string error;
    auto root = qv::LoadXmlString(std::string_view(reinterpret_cast<const char*>(file.Data.data()), file.Data.size()),
                                  path->string(), &error);
    // A good parse passes an empty text, which clears the entry of an earlier attempt. A caller
    // that rejects the root element must therefore note its problem after this call.
    qv::NoteMediaFileProblem(*path, root ? std::string() : "is damaged: " + error);
    return root;
}

int32_t ParseInt(std::string_view text, int32_t def) { return qv::ParseInt32(qv::Trim(text), true).value_or(def); }

// Unreadable text gives -1, which ParseImage drops with its range test instead of overwriting
// texture 0.
int32_t ParseIndex(std::string_view text) { return ParseInt(text, -1); }

bool ParseBool(std::string_view text, bool def)
{
    const std::string t = qv::LowerCase(text);
    if (t == "yes" || t == "true") return true;
    if (t == "no" || t == "false") return false;
    return def;
}

double ParseFloat(std::string_view text, double def)
{
    const std::string t = qv::Trim(text);
    std::string_view s = t;
    // from_chars accepts a leading minus but no plus, so one plus is removed by hand. Without the
    // next test "+-5" would then read as -5.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || (t[0] == '+' && s[0] == '-') || s[0] == '+') return def;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole text must be used, so "1.5x" gives def. from_chars also reads "inf" and "nan",
    // which the last test turns away.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return def;
    return v;
}

// With '#' the top byte is forced to FF: "#FF00FF" gives 0xFFFF00FF, and bad digits give opaque
// black. With '$' the value is taken as written, and bad digits give 0. Any other text, empty
// included, gives 0xFFFFFFFF, not def.
uint32_t ParseColorKey(std::string_view text, uint32_t def)
{
    const std::string t = qv::LowerCase(text);
    if (t == "source" || t == "auto" || t == "none") return def;
    if (t.size() > 1 && t[0] == '#') {
        const auto v = qv::ParseHex32(std::string_view(t).substr(1));
        return v ? (*v | 0xFF000000u) : 0xFF000000u;
    }
    if (t.size() > 1 && t[0] == '$') return qv::ParseHex32(std::string_view(t).substr(1)).value_or(0u);
    return 0xFFFFFFFFu;
}

int32_t ParseFormatName(std::string_view name)
{
    const std::string t = qv::LowerCase(name);
    for (const auto& [n, code] : kFormats)
        if (n == t) return code;
    // Unknown names get the same code as no format at all, which an image description takes as the
    // format stored in each file.
    return 0;
}

uint8_t ParseImageType(std::string_view text)
{
    const std::string t = qv::LowerCase(text);
    if (t == "surface") return 1;
    if (t == "draft") return 2;
    // Any other text means an image of texture files, so a misspelt type still has its links
    // checked.
    return 0;
}

bool IsBitmapFontType(std::string_view text) { return qv::LowerCase(text) == "bitmap"; }

namespace qv {

namespace {

// Read holds every file met in this load: an include that leads back to a
// file being read, or fans out to files read already, reads nothing more.
void ReadMediaFile(std::string_view link, std::string_view groupElement,
              const std::function<void(const XmlElement&)>& group, std::set<fs::path>& read)
{
    // Stays empty only for an archive link, and LoadMediaXml throws on that, so the code after the
    // load may dereference it.
    std::optional<fs::path> path;
    if (!IsArchiveLink(link)) {
        path = MediaLinkToPath(link);
        if (!path) return;
        // Normalized so that "a\..\b.xml" and "b.xml" count as one file.
        const fs::path key = path->lexically_normal();
        if (!read.insert(key).second) {
            LogWarning("Media include skipped, the file is read once per load: " + key.string());
            return;
        }
    }
    const auto root = LoadMediaXml(link);
    if (root && root->Name == "media") {
        // An archive link names no file that can be read: the message names
        // the file that holds it.
        const auto refused = [&](const EMediaError& e) { return EMediaError(DataFileName(*path) + ": " + e.what()); };
        // An include is read at the place where it stands, so its groups come before those that
        // follow it. Lookups take the first match, which makes this order decide between duplicate
        // uids.
        for (const auto& child : root->Children) {
            if (child->Name == groupElement) {
                try {
                    group(*child); // a font's description file
                } catch (const EMediaError& e) {
                    throw refused(e);
                }
            } else if (child->Name == "resource") {
                const std::string& source = child->Attr("source");
                // Tested here so that the message names the including file; LoadMediaXml would
                // throw without any file name.
                if (IsArchiveLink(source)) throw refused(EMediaError(kArchiveNotSupported));
                // Called outside the try block: an error from the nested file already carries that
                // file's name and gets no second prefix.
                if (!source.empty()) ReadMediaFile(source, groupElement, group, read);
            }
        }
    } else if (root) {
        LogWarning("Not a media description file: " + std::string(link));
        // Follows LoadMediaXml, which cleared the entry because the file parsed as XML.
        NoteMediaFileProblem(*path, "is damaged: its root element is \"" + root->Name + "\", not \"media\"");
    }
}

} // namespace

void ReadMediaDescriptions(std::string_view link, std::string_view groupElement,
                           const std::function<void(const XmlElement&)>& group)
{
    // A fresh set for each call, so a second call can read the same files again for another group
    // element.
    std::set<fs::path> read;
    ReadMediaFile(link, groupElement, group, read);
}

} // namespace qv
