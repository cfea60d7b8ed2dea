#include "platform/XmlReader.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Strings.h"

#include <pugixml.hpp>

namespace qv {

namespace {

const std::string kEmpty;

// Far deeper than any description or effect file; a deeper file is refused
// rather than allowed to exhaust the stack.
constexpr int MaxDepth = 256;

std::unique_ptr<XmlElement> Convert(const pugi::xml_node& node, int depth)
{
    if (depth > MaxDepth) return nullptr;
    auto e = std::make_unique<XmlElement>();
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

std::unique_ptr<XmlElement> Parse(const void* data, size_t size, const std::string& sourceName)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!r) {
        // pugixml keeps a partial tree after an error; the game gets none.
        LogError("XML error in " + sourceName + ": " + r.description() + " at offset " + std::to_string(r.offset));
        return nullptr;
    }
    for (const pugi::xml_node& c : doc.children()) {
        if (c.type() != pugi::node_element) continue;
        auto root = Convert(c, 1);
        if (!root) LogError("XML error in " + sourceName + ": elements nested deeper than " + std::to_string(MaxDepth));
        return root;
    }
    return nullptr;
}

} // namespace

const std::string& XmlElement::Attr(std::string_view name) const
{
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

std::unique_ptr<XmlElement> LoadXmlFile(const std::filesystem::path& path)
{
    auto data = ReadFile(path);
    if (!data) return nullptr;
    return Parse(data->data(), data->size(), path.string());
}

std::unique_ptr<XmlElement> LoadXmlString(std::string_view text, const std::string& sourceName)
{
    return Parse(text.data(), text.size(), sourceName);
}

} // namespace qv
