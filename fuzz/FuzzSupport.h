#pragma once
// What the fuzz targets share: a scratch program folder for readers that
// follow links between files, a texture factory that needs no files, and the
// split of one input into several files.
#include "platform/GfxImages.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The most files one input is split into.
inline constexpr size_t MaxParts = 8;

// The name of part Index in the scratch folder: "f0.xml", "f1.xml", ...
std::string PartName(size_t index);
// The link to it from the program folder's root: "/f0.xml", ...
std::string PartLink(size_t index);

// The parts of an input: its bytes split at every NUL byte (XML text holds
// none), at most MaxParts; the last part takes the rest.
std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size);
// The inverse, for the seeds.
std::string JoinParts(const std::vector<std::string>& parts);

// Makes a fresh temporary folder the program folder (once per process) and
// writes the parts of an input into it as f0.xml, f1.xml, ...; the files of
// earlier inputs are removed first. Returns the folder.
const std::filesystem::path& WriteParts(const uint8_t* data, size_t size);

// Writes one file below the scratch program folder (made as WriteParts makes
// it), over the one of the last input. Returns the file.
std::filesystem::path WriteProgramFile(const std::string& relative, const uint8_t* data, size_t size);

// Textures of a fixed size for any file name, so images described by a
// fuzzed file can be built without reading pictures.
class FakeTextureFactory : public TGfxTextureFactory {
public:
    std::shared_ptr<TGfxTexture> LoadTexture(const std::filesystem::path& file, uint32_t colorKey) override;
    std::shared_ptr<TGfxTexture> CreateTexture(int32_t width, int32_t height, bool renderTarget) override;
};

// Bytes as a vector, as the readers take them.
inline std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) { return {data, data + size}; }

// What Read gives, or none when it refuses the input with a Refusal.
template <class Refusal, class F>
auto Accepted(F&& read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const Refusal&) {
        return std::nullopt;
    }
}

// Stops the run with a message when a property of a reader does not hold; the
// fuzzer keeps the input that broke it.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what)
{
    if (!ok) Fail(what);
}

} // namespace fuzz
