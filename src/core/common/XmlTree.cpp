#include "core/common/XmlTree.h"

#include <cstdlib>
#include <map>

namespace quendaris {
namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void AppendUtf8(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Text with its entities resolved; an entity not known stays as written.
std::string Unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(';', i);
        if (end == std::string_view::npos || end - i > 12) {
            out += '&';
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        static const std::map<std::string_view, char> named = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        if (auto it = named.find(name); it != named.end()) {
            out += it->second;
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits(name.substr(hex ? 2 : 1));
            char* stop = nullptr;
            const unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (digits.empty() || *stop) {
                out += '&';
                continue;
            }
            AppendUtf8(out, cp);
        } else {
            out += '&';
            continue;
        }
        i = end;
    }
    return out;
}

struct Open {
    XmlElement element;
    std::string qname;
    std::map<std::string, std::string> ns;  // prefix ("" the default) -> URI, as seen here
};

// Splits "prefix:local" and finds the prefix's namespace.
bool Resolve(const std::string& qname, const std::map<std::string, std::string>& ns, XmlElement& e)
{
    const size_t colon = qname.find(':');
    const std::string prefix = colon == std::string::npos ? "" : qname.substr(0, colon);
    e.name = colon == std::string::npos ? qname : qname.substr(colon + 1);
    const auto it = ns.find(prefix);
    if (it == ns.end()) {
        if (!prefix.empty()) return false;
        e.ns.clear();
    } else {
        e.ns = it->second;
    }
    return true;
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
        if (c.ns == n && c.name == local) out.push_back(&c);
        for (const XmlElement* d : c.All(n, local)) out.push_back(d);
    }
    return out;
}

std::optional<XmlElement> ParseXml(std::string_view text)
{
    std::vector<Open> stack;
    std::optional<XmlElement> root;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            const size_t next = text.find('<', i);
            const std::string_view run = text.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i);
            if (!stack.empty()) stack.back().element.text += Unescape(run);
            if (next == std::string_view::npos) break;
            i = next;
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (rest.rfind("<!--", 0) == 0 || rest.rfind("<?", 0) == 0 || rest.rfind("<!DOCTYPE", 0) == 0) {
            const char* close = rest[1] == '!' && rest[2] == '-' ? "-->" : rest[1] == '?' ? "?>" : ">";
            const size_t end = text.find(close, i);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + std::string_view(close).size();
            continue;
        }
        if (rest.rfind("<![CDATA[", 0) == 0) {
            const size_t end = text.find("]]>", i);
            if (end == std::string_view::npos) return std::nullopt;
            if (!stack.empty()) stack.back().element.text += text.substr(i + 9, end - i - 9);
            i = end + 3;
            continue;
        }
        // A tag: find its end outside quoted values.
        size_t end = i + 1;
        char quote = 0;
        while (end < text.size() && (quote || text[end] != '>')) {
            if (quote && text[end] == quote)
                quote = 0;
            else if (!quote && (text[end] == '"' || text[end] == '\''))
                quote = text[end];
            ++end;
        }
        if (end >= text.size()) return std::nullopt;
        std::string_view tag = text.substr(i + 1, end - i - 1);
        i = end + 1;
        if (!tag.empty() && tag[0] == '/') {
            std::string qname(tag.substr(1));
            while (!qname.empty() && Space(qname.back())) qname.pop_back();
            if (stack.empty() || stack.back().qname != qname) return std::nullopt;
            XmlElement done = std::move(stack.back().element);
            stack.pop_back();
            if (stack.empty()) {
                if (root) return std::nullopt;
                root = std::move(done);
            } else {
                stack.back().element.children.push_back(std::move(done));
            }
            continue;
        }
        const bool empty = !tag.empty() && tag.back() == '/';
        if (empty) tag.remove_suffix(1);
        size_t at = 0;
        while (at < tag.size() && !Space(tag[at])) ++at;
        Open open;
        open.qname = std::string(tag.substr(0, at));
        if (open.qname.empty()) return std::nullopt;
        open.ns = stack.empty() ? std::map<std::string, std::string>{} : stack.back().ns;
        // Attributes: only the namespace declarations matter here.
        while (at < tag.size()) {
            while (at < tag.size() && Space(tag[at])) ++at;
            if (at >= tag.size()) break;
            const size_t eq = tag.find('=', at);
            if (eq == std::string_view::npos) return std::nullopt;
            std::string name(tag.substr(at, eq - at));
            while (!name.empty() && Space(name.back())) name.pop_back();
            size_t v = eq + 1;
            while (v < tag.size() && Space(tag[v])) ++v;
            if (v >= tag.size() || (tag[v] != '"' && tag[v] != '\'')) return std::nullopt;
            const size_t vend = tag.find(tag[v], v + 1);
            if (vend == std::string_view::npos) return std::nullopt;
            const std::string value = Unescape(tag.substr(v + 1, vend - v - 1));
            if (name == "xmlns") open.ns[""] = value;
            else if (name.rfind("xmlns:", 0) == 0) open.ns[name.substr(6)] = value;
            else open.element.attributes.emplace_back(name, value);
            at = vend + 1;
        }
        if (!Resolve(open.qname, open.ns, open.element)) return std::nullopt;
        if (empty) {
            if (stack.empty()) {
                if (root) return std::nullopt;
                root = std::move(open.element);
            } else {
                stack.back().element.children.push_back(std::move(open.element));
            }
        } else {
            stack.push_back(std::move(open));
        }
    }
    if (!stack.empty()) return std::nullopt;
    return root;
}

}  // namespace quendaris
