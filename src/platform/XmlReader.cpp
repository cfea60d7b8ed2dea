/*
 * Copies pugixml's tree into XmlElement objects that own all their text, so nothing refers to the
 * pugixml document once Parse returns. LoadXmlFile and LoadXmlString differ in where the bytes
 * come from; both end in Parse, which picks the root and lets Convert copy it recursively.
 */
#include "platform/XmlReader.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Strings.h"

#include <pugixml.hpp>

namespace qv {

namespace {

// Attr returns a reference, so a missing attribute needs a string that outlives the call.
const std::string kEmpty;

// Far deeper than any description or effect file; a deeper file is refused
// rather than allowed to exhaust the stack.
constexpr int MaxDepth = 256;

std::unique_ptr<XmlElement> Convert(const pugi::xml_node& node, int depth)
{
    // The root is depth 1, so 256 levels pass and the 257th gives null. Each caller passes that
    // null up, and the whole tree is dropped.
    if (depth > MaxDepth) return nullptr;
    auto e = std::make_unique<XmlElement>();
    // Element names are folded but attribute names are not: Child needs a lower-case argument,
    // Attr the exact spelling.
    e->Name = LowerCase(node.name());
    for (const pugi::xml_attribute& a : node.attributes()) e->Attributes.emplace_back(a.name(), a.value());
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        auto child = Convert(c, depth + 1);
        if (!child) return nullptr;
        e->Children.push_back(std::move(child));
    }
    return e;
}

std::unique_ptr<XmlElement> Parse(const void* data, size_t size, const std::string& sourceName, std::string* error)
{
    const auto fail = [&](const std::string& why) -> std::unique_ptr<XmlElement> {
        LogError("XML error in " + sourceName + ": " + why);
        if (error) *error = why;
        return nullptr;
    };
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    // pugixml keeps a partial tree after an error; the game gets none.
    if (!r) return fail(std::string(r.description()) + " at offset " + std::to_string(r.offset));
    for (const pugi::xml_node& c : doc.children()) {
        if (c.type() != pugi::node_element) continue;
        auto root = Convert(c, 1);
        if (!root) return fail("elements nested deeper than " + std::to_string(MaxDepth));
        // Leaves at the first element; later top-level elements are ignored.
        return root;
    }
    if (error) *error = "No document element found";
    return nullptr;
}

} // namespace

const std::string& XmlElement::Attr(std::string_view name) const
{
    // With duplicate names the first in document order wins.
    for (const auto& a : Attributes)
        if (a.first == name) return a.second;
    return kEmpty;
}

bool XmlElement::HasAttr(std::string_view name) const
{
    for (const auto& a : Attributes)
        if (a.first == name) return true;
    return false;
}

const XmlElement* XmlElement::Child(std::string_view lowerName) const
{
    for (const auto& c : Children)
        if (c->Name == lowerName) return c.get();
    return nullptr;
}

std::unique_ptr<XmlElement> LoadXmlFile(const std::filesystem::path& path, std::string* error)
{
    // ReadFile gets the caller's error string; this function logs nothing itself.
    auto data = ReadFile(path, error);
    if (!data) return nullptr;
    return Parse(data->data(), data->size(), path.string(), error);
}

std::unique_ptr<XmlElement> LoadXmlString(std::string_view text, const std::string& sourceName, std::string* error)
{
    return Parse(text.data(), text.size(), sourceName, error);
}

} // namespace qv
