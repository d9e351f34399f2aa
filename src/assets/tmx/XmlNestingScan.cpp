#include "assets/tmx/XmlNestingScan.hpp"

#include <cstring>

namespace {
// The character classes of rapidxml's lexer.
bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c)
{
    return c != '\0' && !isXmlSpace(c) && c != '/' && c != '>' && c != '?';
}

bool isAttributeNameChar(char c)
{
    return isNameChar(c) && c != '<' && c != '=' && c != '!';
}

// Past "<!DOCTYPE " up to its closing ">", skipping a bracketed internal
// subset; null when the text ends first.
const char* skipDoctype(const char* p)
{
    while (*p != '>') {
        if (*p == '\0')
            return nullptr;
        if (*p == '[') {
            ++p;
            int brackets = 1;
            while (brackets > 0) {
                if (*p == '\0')
                    return nullptr;
                if (*p == '[')
                    ++brackets;
                else if (*p == ']')
                    --brackets;
                ++p;
            }
        } else
            ++p;
    }
    return p + 1;
}

// p is just past "<!"; returns the position after the construct, null when
// the text ends inside it.
const char* skipBang(const char* p)
{
    if (p[0] == '-' && p[1] == '-') {
        const char* end = std::strstr(p + 2, "-->");
        return end == nullptr ? nullptr : end + 3;
    }
    if (std::strncmp(p, "[CDATA[", 7) == 0) {
        const char* end = std::strstr(p + 7, "]]>");
        return end == nullptr ? nullptr : end + 3;
    }
    if (std::strncmp(p, "DOCTYPE", 7) == 0 && isXmlSpace(p[7]))
        return skipDoctype(p + 8);
    const char* end = std::strchr(p, '>');
    return end == nullptr ? nullptr : end + 1;
}

// p is at the first attribute name (or at the tag's end); returns the
// position after the attributes, null on a syntax error.
const char* skipAttributes(const char* p)
{
    while (isAttributeNameChar(*p)) {
        while (isAttributeNameChar(*p))
            ++p;
        while (isXmlSpace(*p))
            ++p;
        if (*p != '=')
            return nullptr;
        ++p;
        while (isXmlSpace(*p))
            ++p;
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return nullptr;
        const char* end = std::strchr(p + 1, quote);
        if (end == nullptr)
            return nullptr;
        p = end + 1;
        while (isXmlSpace(*p))
            ++p;
    }
    return p;
}
}  // namespace

XmlNestingScan::XmlNestingScan(int limit)
    : limit(limit)
{
}

std::optional<std::size_t> XmlNestingScan::firstTooDeep(const char* text) const
{
    const char* p = text;
    int depth = 0;
    for (;;) {
        p = std::strchr(p, '<');
        if (p == nullptr)
            return std::nullopt;
        const char* const tagStart = p;
        ++p;
        if (*p == '/') {
            if (depth == 0)
                return std::nullopt;
            ++p;
            while (isNameChar(*p))
                ++p;
            while (isXmlSpace(*p))
                ++p;
            if (*p != '>')
                return std::nullopt;
            ++p;
            --depth;
            continue;
        }
        if (*p == '?') {
            p = std::strstr(p + 1, "?>");
            if (p == nullptr)
                return std::nullopt;
            p += 2;
            continue;
        }
        if (*p == '!') {
            p = skipBang(p + 1);
            if (p == nullptr)
                return std::nullopt;
            continue;
        }
        // An element: name, attributes, then ">" (opens a level) or "/>".
        const char* const name = p;
        while (isNameChar(*p))
            ++p;
        if (p == name)
            return std::nullopt;
        while (isXmlSpace(*p))
            ++p;
        p = skipAttributes(p);
        if (p == nullptr)
            return std::nullopt;
        if (*p == '>') {
            if (++depth > limit)
                return static_cast<std::size_t>(tagStart - text);
            ++p;
        } else if (p[0] == '/' && p[1] == '>')
            p += 2;
        else
            return std::nullopt;
    }
}
