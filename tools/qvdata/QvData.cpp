/*
 * Reads JSON sources, checks their members and writes the built files. LoadJson and the TSource
 * getters report trouble as an EDataError, which names the file and the rule it broke. A getter's
 * fallback covers only an absent member; one that is present with the wrong type still fails. The
 * writers create the parent folder before they hand the bytes to WriteFileAtomic. TProgramFolderAt
 * changes the program folder, which is shared state, for as long as it lives.
 */
#include "QvData.h"

#include "platform/Files.h"

#include <fstream>
#include <sstream>

namespace qvdata {

EDataError::EDataError(const fs::path& file, const std::string& rule)
    : std::runtime_error(file.string() + ": " + rule), File(file), Rule(rule)
{
}

json LoadJson(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EDataError(file, "the source cannot be read");
    try {
        return json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        throw EDataError(file, std::string("not valid JSON: ") + e.what());
    }
}

void TSource::Fail(const std::string& rule) const { throw EDataError(File, rule); }

// Turns a misspelt optional member into an error, where a getter would quietly use its fallback.
void TSource::Only(const json& obj, std::initializer_list<const char*> keys, const std::string& where) const
{
    if (!obj.is_object()) Fail(where + " must be an object");
    for (const auto& [key, value] : obj.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) Fail(where + ": \"" + key + "\" is not a member it takes");
    }
}

// The reference points into obj, so obj must outlive it.
const json& TSource::Get(const json& obj, const char* key) const
{
    if (!obj.is_object() || !obj.contains(key)) Fail(std::string("\"") + key + "\" is missing");
    return obj.at(key);
}

std::string TSource::Str(const json& obj, const char* key) const
{
    const json& v = Get(obj, key);
    if (!v.is_string()) Fail(std::string("\"") + key + "\" must be a text");
    return v.get<std::string>();
}

double TSource::Num(const json& obj, const char* key) const
{
    const json& v = Get(obj, key);
    if (!v.is_number()) Fail(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

double TSource::Num(const json& obj, const char* key, double fallback) const
{
    return obj.is_object() && obj.contains(key) ? Num(obj, key) : fallback;
}

int TSource::Int(const json& obj, const char* key) const
{
    const json& v = Get(obj, key);
    // A number written with a fraction fails even when whole: 2 passes, 2.0 does not.
    if (!v.is_number_integer()) Fail(std::string("\"") + key + "\" must be a whole number");
    return v.get<int>();
}

int TSource::Int(const json& obj, const char* key, int fallback) const
{
    return obj.is_object() && obj.contains(key) ? Int(obj, key) : fallback;
}

bool TSource::Bool(const json& obj, const char* key, bool fallback) const
{
    if (!obj.is_object() || !obj.contains(key)) return fallback;
    const json& v = obj.at(key);
    if (!v.is_boolean()) Fail(std::string("\"") + key + "\" must be true or false");
    return v.get<bool>();
}

// The single quote is left as it is, so attribute values must stand in double quotes.
std::string XmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(file.parent_path());
    qv::WriteFileAtomic(file, bytes);
}

void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    qv::WriteFileAtomic(file, text.data(), text.size());
}

// Saved takes the old folder before the body sets the new one. Nested objects must end in reverse
// order for the first folder to come back.
TProgramFolderAt::TProgramFolderAt(const fs::path& folder) : Saved(qv::ProgramFolder())
{
    qv::SetProgramFolder(folder);
    qv::ForgetFolderListings();
}

TProgramFolderAt::~TProgramFolderAt() { qv::SetProgramFolder(Saved); }

} // namespace qvdata
