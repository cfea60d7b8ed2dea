#pragma once
#include "platform/XmlReader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Links between media files, the loader of media description files and the
// parsers of their attribute values.

// Raised for a link of the archive form: no archive format is registered.
class EMediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace qv {

inline constexpr const char* kArchiveNotSupported = "The specified archive format is not supported";
} // namespace qv


// A "|" at the second character or later that is not the last one, in a text
// of at least three characters: an entry inside an archive.
bool IsArchiveLink(std::string_view link);

// The file behind a plain link, below the program folder: everything from the
// first "|" is dropped, "/" counts as "\", blanks around it are trimmed and
// one leading separator is dropped; each component is then matched without
// regard to case. None, logged, when the link would leave the program folder
// (an absolute path or a ".." component).
std::optional<std::filesystem::path> MediaLinkToPath(std::string_view link);

// The root element of the XML file behind a link, or none (a missing file,
// a refused link and a parse error are logged, and kept among the media file
// problems). Throws EMediaError for a link of the archive form.
std::unique_ptr<qv::XmlElement> LoadMediaXml(std::string_view link);

// Value parsers; malformed text gives the default.
int32_t ParseInt(std::string_view text, int32_t def); // decimal, or hexadecimal after "$"
int32_t ParseIndex(std::string_view text);            // an integer, or -1
bool ParseBool(std::string_view text, bool def);       // yes/true, no/false, any case
double ParseFloat(std::string_view text, double def);  // "." always separates decimals
// "source", "auto", "none": the default; "#hex": alpha forced to 255;
// "$hex": as written; anything else: 0xFFFFFFFF.
uint32_t ParseColorKey(std::string_view text, uint32_t def);
// The pixel format code of a format name (any case); 0 when unknown.
int32_t ParseFormatName(std::string_view name);
// "surface" 1, "draft" 2, anything else 0.
uint8_t ParseImageType(std::string_view text);
bool IsBitmapFontType(std::string_view text);

namespace qv {

// A media description file (the start-up file, one it includes, a font
// description file) that was missing or damaged when it was last read.
struct TMediaFileProblem {
    std::string File; // as the player is told it (DataFileName), or the link
    std::string What; // "is missing", "cannot be read: ...", "is damaged: ..."
};
// The problems of the files as they were last read, in the order first met:
// a file read whole since is not among them. They tell the player why an
// image or font cannot be resolved when it has no description.
std::vector<TMediaFileProblem> MediaFileProblems();
// Keeps (or, with an empty What, drops) the problem of a file whose root
// element is not the one its reader takes.
void NoteMediaFileProblem(const std::filesystem::path& file, const std::string& what);

// Reads the media description file behind Link: each child of its "media"
// root named GroupElement goes to Group, and each "resource" child is read
// the same way at once, before the next child. Each file is read at most
// once per call: a resource naming a file already met (one still being read,
// or one read before) is skipped and logged. An archive link raises
// EMediaError naming the file that holds it.
void ReadMediaDescriptions(std::string_view link, std::string_view groupElement,
                           const std::function<void(const XmlElement&)>& group);

} // namespace qv
