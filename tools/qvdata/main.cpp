// qvdata: builds the game's program folder from content/.
//   qvdata [--content DIR] --out DIR        the whole folder
//   qvdata [--content DIR] --contact-sheet FILE.png [--out DIR]
#include "QvData.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    fs::path content = QV_CONTENT_DIR, out, contact;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--content" || a == "--out" || a == "--contact-sheet") && i + 1 < argc) {
            (a == "--content" ? content : a == "--out" ? out : contact) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: qvdata [--content DIR] [--out DIR] [--contact-sheet FILE.png]\n");
            return 2;
        }
    }
    if (out.empty() && contact.empty()) {
        std::fprintf(stderr, "qvdata: give --out or --contact-sheet\n");
        return 2;
    }
    fs::path folder = out;
    bool temporary = false;
    try {
        if (folder.empty()) {
            folder = fs::temp_directory_path() / ("qvdata-contact-" + std::to_string(::getpid()));
            temporary = true;
        }
        qvdata::TBuildOptions options;
        options.Sounds = !temporary;
        const qvdata::TBuildResult result = qvdata::BuildGameFolder(content, folder, options);
        if (!contact.empty()) qvdata::WriteContactSheet(result, folder, contact);
        if (temporary) fs::remove_all(folder);
        std::printf("qvdata: %zu pictures, %zu sounds written to %s\n", result.Pictures.size(), result.Sounds.size(),
                    folder.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qvdata: error: %s\n", e.what());
        std::error_code ignored;
        if (temporary) fs::remove_all(folder, ignored);
        return 1;
    }
    return 0;
}
