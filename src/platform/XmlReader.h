#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// One element of an XML tree: its name in lower case, its attributes by exact
// name, its child elements in document order. Text content is not kept.
class XmlElement {
public:
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::vector<std::unique_ptr<XmlElement>> Children;

    // The attribute of exactly this name; empty text when there is none.
    const std::string& Attr(std::string_view name) const;
    bool HasAttr(std::string_view name) const;
    // The first child of this (lower-case) name, or none.
    const XmlElement* Child(std::string_view lowerName) const;
};

// The root element (the first element of the document), or none when the
// file cannot be opened or does not parse; a parse error is logged. Error,
// when given, then says why ("Start-end tags mismatch at offset 520").
std::unique_ptr<XmlElement> LoadXmlFile(const std::filesystem::path& path, std::string* error = nullptr);
std::unique_ptr<XmlElement> LoadXmlString(std::string_view text, const std::string& sourceName = "memory",
                                          std::string* error = nullptr);

} // namespace qv
