/*
 * Turns a fuzz input in memory into files that path-based readers can open. Both writers go
 * through ScratchFolder, which makes one temporary folder per process and sets it as the program
 * folder, so files written earlier stay visible unless removed or overwritten. Each writer ends by
 * dropping the remembered folder listings. Any failure to set up or write ends the process through
 * Fail.
 */
#include "FuzzSupport.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// The game logs every file it misses or refuses: writing that out for each
// input took most of a run's time. QV_FUZZ_LOG=1 keeps it, to look into an input.
[[maybe_unused]] const bool QuietLog = [] {
    const char* keep = std::getenv("QV_FUZZ_LOG");
    qv::SetLogQuiet(!(keep && *keep && std::string(keep) != "0"));
    return true;
}();

// Removed when the process ends normally; a crashed run leaves it for a look.
struct Scratch {
    fs::path Folder;
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "quorvale-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the pattern holds the real folder name
        // only after this call.
        if (!mkdtemp(pattern.data())) Fail("cannot make the scratch folder");
        Folder = pattern;
        qv::SetProgramFolder(Folder);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }
};

} // namespace

std::string PartName(size_t index)
{
    std::string name = "f";
    name += std::to_string(index);
    name += ".xml";
    return name;
}

std::string PartLink(size_t index)
{
    std::string link = "/";
    link += PartName(index);
    return link;
}

std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Stops one short of MaxParts to leave room for the final push below: with ten NULs, seven
    // parts are cut and the eighth keeps the other three NULs. Empty input gives one empty part.
    // The views point into data, which must outlive them.
    while (parts.size() + 1 < MaxParts) {
        const size_t nul = all.find('\0', start);
        if (nul == std::string_view::npos) break;
        parts.push_back(all.substr(start, nul - start));
        start = nul + 1;
    }
    parts.push_back(all.substr(start));
    return parts;
}

std::string JoinParts(const std::vector<std::string>& parts)
{
    std::string all;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) all += '\0';
        all += parts[i];
    }
    return all;
}

namespace {

Scratch& ScratchFolder()
{
    static Scratch scratch;
    return scratch;
}

} // namespace

// The path must not start with a slash, or the path operator would discard the scratch folder.
fs::path WriteProgramFile(const std::string& relative, const uint8_t* data, size_t size)
{
    const fs::path file = ScratchFolder().Folder / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write a file into the scratch folder");
    qv::ForgetFolderListings();
    return file;
}

const fs::path& WriteParts(const uint8_t* data, size_t size)
{
    Scratch& scratch = ScratchFolder();
    std::error_code ec;
    // Clears all the part names, since a two-part input after a five-part one would otherwise
    // still find the old f2.xml to f4.xml.
    for (size_t i = 0; i < MaxParts; ++i) fs::remove(scratch.Folder / PartName(i), ec);
    const auto parts = SplitParts(data, size);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::ofstream out(scratch.Folder / PartName(i), std::ios::binary);
        out.write(parts[i].data(), static_cast<std::streamsize>(parts[i].size()));
        if (!out) Fail("cannot write a part into the scratch folder");
    }
    qv::ForgetFolderListings();
    return scratch.Folder;
}

std::shared_ptr<TGfxTexture> FakeTextureFactory::LoadTexture(const fs::path&, uint32_t)
{
    return CreateTexture(256, 256, false);
}

std::shared_ptr<TGfxTexture> FakeTextureFactory::CreateTexture(int32_t width, int32_t height, bool)
{
    auto tex = std::make_shared<TGfxTexture>();
    tex->Width = width;
    tex->Height = height;
    return tex;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    // Abort runs no static destructors, so the scratch folder stays on disk.
    std::abort();
}

} // namespace fuzz
