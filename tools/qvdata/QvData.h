#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The sample data builder: turns the sources in content/ into the program
// folder the game reads.
namespace qvdata {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A source that breaks a rule the game relies on. The message names the file
// and the rule, so the build log says what to mend.
class EDataError : public std::runtime_error {
public:
    EDataError(const fs::path& file, const std::string& rule);
    fs::path File;
    std::string Rule;
};

// A JSON source; a parse error is reported as a data error of that file.
json LoadJson(const fs::path& file);

// Small typed readers over a source object: a missing or mistyped member is a
// data error naming the file and the member.
struct TSource {
    fs::path File;
    const json& Get(const json& obj, const char* key) const;
    std::string Str(const json& obj, const char* key) const;
    double Num(const json& obj, const char* key) const;
    double Num(const json& obj, const char* key, double fallback) const;
    int Int(const json& obj, const char* key) const;
    int Int(const json& obj, const char* key, int fallback) const;
    bool Bool(const json& obj, const char* key, bool fallback) const;
    [[noreturn]] void Fail(const std::string& rule) const;
    // Refuses members other than the listed ones, so a misspelt optional
    // member does not silently fall back to its default.
    void Only(const json& obj, std::initializer_list<const char*> keys, const std::string& where) const;
};

// One picture written to the program folder, for the contact sheet.
struct TPicture {
    std::string Name;     // uid in the media description
    fs::path File;        // below the program folder
};

// Runs Work on one source; a member of the wrong JSON type met on the way is
// reported as a data error of that file.
template <class F>
auto WithSource(const fs::path& file, F&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const json::exception& e) {
        throw EDataError(file, std::string("a member has the wrong type: ") + e.what());
    }
}

// Text made safe for an XML attribute value.
std::string XmlEscape(std::string_view text);

// Writes a file atomically, creating its folders; throws on failure.
void WriteText(const fs::path& file, const std::string& text);
void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes);

// What a build wrote.
struct TBuildResult {
    std::vector<TPicture> Pictures;
    std::vector<std::string> Sounds; // file names below musicsfx/
};

struct TBuildOptions {
    bool Sounds = true; // the contact sheet needs only the pictures
};

TBuildResult BuildGameFolder(const fs::path& content, const fs::path& out, const TBuildOptions& options = {});

// The desktop icon "quorvale.png" in each size, below Folder as a hicolor
// icon theme lays them out ("48x48/apps/quorvale.png").
inline constexpr int IconSizes[] = {48, 64, 128, 256};
void WriteIcons(const fs::path& content, const fs::path& folder);

// One PNG showing every picture of a build, each with its name.
void WriteContactSheet(const TBuildResult& build, const fs::path& gameFolder, const fs::path& png);

// While it lives, the game's readers look below Folder, a built folder the
// builder has just written: its listings are read afresh.
class TProgramFolderAt {
public:
    explicit TProgramFolderAt(const fs::path& folder);
    ~TProgramFolderAt();
    TProgramFolderAt(const TProgramFolderAt&) = delete;
    TProgramFolderAt& operator=(const TProgramFolderAt&) = delete;

private:
    fs::path Saved;
};

} // namespace qvdata
