/*
 * Reads an XML text with libxml2 into an owned tree of XmlElement values, then searches that tree.
 * ParseXml parses the text, and Convert copies the root element recursively: its namespace URI,
 * local name, prefixed attribute names and concatenated direct text. The libxml2 document is freed
 * before ParseXml returns, so no libxml2 pointer outlives the call. Child, Attribute and All then
 * search the copy by exact string comparison.
 */
#include "core/common/XmlTree.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <mutex>

namespace quendaris {
namespace {

// A null libxml2 string becomes empty text, as for an element with no namespace.
std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

XmlElement Convert(const xmlNode* node)
{
    XmlElement e;
    if (node->ns) e.ns = Text(node->ns->href);
    e.name = Text(node->name);
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        const std::string prefix = a->ns && a->ns->prefix ? Text(a->ns->prefix) + ":" : "";
        // The value is joined from the attribute's child nodes with entity references substituted
        // (last argument 1); the buffer libxml2 returns is released with xmlFree.
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        e.attributes.emplace_back(prefix + Text(a->name), Text(value));
        xmlFree(value);
    }
    for (const xmlNode* c = node->children; c; c = c->next) {
        // Only text and CDATA directly under the element join its text, in document order; text
        // inside child elements goes to those children, and other node types are dropped.
        if (c->type == XML_ELEMENT_NODE) e.children.push_back(Convert(c));
        else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) e.text += Text(c->content);
    }
    return e;
}

}  // namespace

const XmlElement* XmlElement::Child(std::string_view n, std::string_view local) const
{
    for (const XmlElement& c : children)
        if (c.ns == n && c.name == local) return &c;
    return nullptr;
}

std::string XmlElement::Attribute(std::string_view n) const
{
    for (const auto& [name, value] : attributes)
        if (name == n) return value;
    return {};
}

std::vector<const XmlElement*> XmlElement::All(std::string_view n, std::string_view local) const
{
    std::vector<const XmlElement*> out;
    for (const XmlElement& c : children) {
        // Depth-first: each match comes before the matches nested inside it. The pointers point
        // into `children` and hold only while the tree is unchanged.
        if (c.ns == n && c.name == local) out.push_back(&c);
        for (const XmlElement* d : c.All(n, local)) out.push_back(d);
    }
    return out;
}

std::optional<XmlElement> ParseXml(std::string_view text)
{
    // xmlReadMemory takes an int length, so a longer text is refused rather than truncated.
    if (text.size() > size_t(INT_MAX)) return std::nullopt;
    // Answers are read on worker threads; the library is set up once, before any of them.
    static std::once_flag ready;
    std::call_once(ready, [] { xmlInitParser(); });
    // A server's answer is outside input: nothing is fetched from the network,
    // no entity a document declares is expanded, and nothing is printed.
    xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return std::nullopt;
    std::optional<XmlElement> root;
    // A document without a root element yields nullopt, as a parse failure does.
    if (const xmlNode* top = xmlDocGetRootElement(doc)) root = Convert(top);
    xmlFreeDoc(doc);
    return root;
}

}  // namespace quendaris
