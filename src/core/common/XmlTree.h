#pragma once
// The answers of WebDAV servers as a tree: elements with their namespace
// and local name, their text and their children, read by libxml2 without
// network access or declared entities. Texts are UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendaris {

struct XmlElement {
    std::string ns;    // the namespace's URI ("DAV:"), empty for none
    std::string name;  // the local name, without a prefix
    std::string text;  // the text directly inside, entities resolved
    std::vector<std::pair<std::string, std::string>> attributes;  // as written (with a prefix), values resolved
    std::vector<XmlElement> children;

    // The first child with this namespace and name, or null.
    const XmlElement* Child(std::string_view ns, std::string_view name) const;
    // An attribute's value by its name as written; empty when it is not there.
    std::string Attribute(std::string_view name) const;
    // Every element under this one (at any depth) with this namespace and name.
    std::vector<const XmlElement*> All(std::string_view ns, std::string_view name) const;
};

// The document's root element; nullopt when the text is not well-formed XML.
std::optional<XmlElement> ParseXml(std::string_view text);

}  // namespace quendaris
