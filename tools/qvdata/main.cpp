// qvdata: builds the game's program folder from content/.
//   qvdata [--content DIR] --out DIR        the whole folder
//   qvdata [--content DIR] --contact-sheet FILE.png [--out DIR]
//   qvdata [--content DIR] --icons DIR      the desktop icons, hicolor layout
#include "QvData.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

// Returns 0 on success, 1 when writing the icons or building fails, and 2 when the command line is
// not usable.
int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    fs::path content = QV_CONTENT_DIR, out, contact, icons;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without its value, fails this test and ends in the usage text. A
        // repeated option keeps its last value.
        if ((a == "--content" || a == "--out" || a == "--contact-sheet" || a == "--icons") && i + 1 < argc) {
            (a == "--content" ? content : a == "--out" ? out : a == "--icons" ? icons : contact) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: qvdata [--content DIR] [--out DIR] [--contact-sheet FILE.png] [--icons DIR]\n");
            return 2;
        }
    }
    if (out.empty() && contact.empty() && icons.empty()) {
        std::fprintf(stderr, "qvdata: give --out, --contact-sheet or --icons\n");
        return 2;
    }
    if (!icons.empty()) {
        try {
            qvdata::WriteIcons(content, icons);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qvdata: error: %s\n", e.what());
            return 1;
        }
        std::printf("qvdata: icons written to %s\n", icons.c_str());
        // Icons alone need no build; together with --out or --contact-sheet the run goes on.
        if (out.empty() && contact.empty()) return 0;
    }
    fs::path folder = out;
    bool temporary = false;
    try {
        if (folder.empty()) {
            folder = fs::temp_directory_path() / ("qvdata-contact-" + std::to_string(::getpid()));
            // Set only once folder holds the scratch path, since both removals below depend on it.
            // The process id in the name keeps runs at the same time apart.
            temporary = true;
        }
        qvdata::TBuildOptions options;
        options.Sounds = !temporary;
        const qvdata::TBuildResult result = qvdata::BuildGameFolder(content, folder, options);
        // The sheet is made from the folder just built, so a scratch folder may be removed only
        // afterwards.
        if (!contact.empty()) qvdata::WriteContactSheet(result, folder, contact);
        if (temporary) fs::remove_all(folder);
        std::printf("qvdata: %zu pictures, %zu sounds written to %s\n", result.Pictures.size(), result.Sounds.size(),
                    folder.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qvdata: error: %s\n", e.what());
        // With an error code remove_all reports a failed removal without throwing a filesystem
        // error out of this handler, so the run still returns 1.
        std::error_code ignored;
        if (temporary) fs::remove_all(folder, ignored);
        return 1;
    }
    return 0;
}
