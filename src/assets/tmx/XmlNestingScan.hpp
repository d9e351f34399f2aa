#pragma once

#include <cstddef>
#include <optional>

// Bounds the element nesting of an XML text before rapidxml, which recurses
// once per level, parses it: a deep enough file would otherwise exhaust the
// stack.
//
// The scan follows rapidxml's lexical rules (its whitespace, element name and
// attribute name characters; comments, CDATA, processing instructions and
// DOCTYPE skipped as rapidxml skips them) and counts open elements. Where
// rapidxml would stop with a syntax error the scan stops too and reports
// nothing, leaving that error to rapidxml.
class XmlNestingScan {
public:
    // limit: the deepest level allowed; the root element is level 1.
    explicit XmlNestingScan(int limit);

    // The byte offset of the "<" of the first element opened one level deeper
    // than the limit in the zero-terminated text; nothing when none is.
    std::optional<std::size_t> firstTooDeep(const char* text) const;

private:
    int limit;
};
