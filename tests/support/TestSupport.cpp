#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace qvtest {

TempDir::TempDir()
{
    // mkdtemp replaces the six X in the string itself, so Root is taken from tmpl only after the
    // call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    Root = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
}

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view content) const
{
    const std::filesystem::path p = Root / std::filesystem::path(std::string(relative));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return p;
}

void LinkFolderWith(const std::filesystem::path& from, const std::filesystem::path& to,
                    const std::filesystem::path& changed, const std::optional<std::vector<uint8_t>>& bytes)
{
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::filesystem::path name = entry.path().filename();
        if (name != *changed.begin()) {
            std::filesystem::create_symlink(entry.path(), to / name);
        } else if (changed != name) {
            // For images/psplash.png, images becomes a real folder and the inner call looks for
            // psplash.png.
            LinkFolderWith(entry.path(), to / name, changed.lexically_relative(name), bytes);
        } else if (bytes) {
            std::ofstream(to / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        }
    }
}

std::filesystem::path TestDataDir()
{
    const char* d = std::getenv("QV_TEST_DATA");
    return d ? std::filesystem::path(d) : std::filesystem::path(QV_SOURCE_DIR) / "tests" / "data";
}

} // namespace qvtest
