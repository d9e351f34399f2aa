#include "assets/tmx/XmlNestingScan.hpp"

#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::size_t> scan(const std::string& text, int limit)
{
    return XmlNestingScan(limit).firstTooDeep(text.c_str());
}

TEST(XmlNestingScanTest, ReportsTheFirstElementOpenedBeyondTheLimit)
{
    struct Case {
        const char* text;
        int limit;
        std::optional<std::size_t> tooDeepAt;
    };
    const Case cases[] = {
        {"<a><b><c>", 2, 6},
        {"<a><b><c>", 3, std::nullopt},
        {"<a>", 0, 0},
        {"", 0, std::nullopt},
        {"just text", 0, std::nullopt},
        // Closing tags give the level back; "/>" never takes one.
        {"<a></a><b><c>", 1, 10},
        {"<a><b></b ><c></c\t></a>", 1, 3},
        {"<a><b></b ><c></c\t></a>", 2, std::nullopt},
        {"<a><b/><c /><d x='1'/></a>", 1, std::nullopt},
        // ">" and "<" inside attribute values, in either quote.
        {"<a t=\"<b>\" u='>'><c>", 1, 17},
        {"<a t = \"1\"\nu\t=\t'2'><c>", 1, 19},
        // Attributes need no space between them, as in rapidxml.
        {"<a t=\"1\"u=\"2\"><c>", 1, 14},
        // rapidxml takes a quote or "<" as part of an element name.
        {"<a\"b><c<d>", 1, 5},
        // Markup inside comments, CDATA, instructions and DOCTYPE is text.
        {"<?xml version=\"1.0\"?><a><!-- <b><c> --><![CDATA[<d><e>]]><?p <f>?></a>", 1, std::nullopt},
        {"<!DOCTYPE a [<!ENTITY x \"<y>\"><!ELEMENT a ANY>]><a><b>", 1, 51},
        {"<a><!ELEMENT <b>><c>", 1, 17},
        {"<a><!--><b>--><c>", 1, 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.text, c.limit), c.tooDeepAt) << c.text << " with limit " << c.limit;
}

TEST(XmlNestingScanTest, StopsWhereRapidxmlWouldStopWithAnError)
{
    // Each text is malformed before its second level; rapidxml reports that,
    // so the scan counts nothing after it.
    const char* const texts[] = {
        "<a></a></a><b><c>",    // closing tag with nothing open
        "<a></a x><b><c>",      // attribute in a closing tag
        "<a>< b><c>",           // no element name
        "<a x><b><c>",          // attribute without "="
        "<a x=1><b><c>",        // unquoted value
        "<a x=\"1><b><c>",      // unterminated value
        "<a/ ><b><c>",          // "/" not followed by ">"
        "<a x=\v\"1\"><b><c>",  // vertical tab is not a space
        "<a><!-- <b><c>",       // unterminated comment
        "<a><![CDATA[<b><c>",   // unterminated CDATA
        "<a><?p <b><c>",        // unterminated instruction
        "<!DOCTYPE a [<b><c>",  // unterminated internal subset
        "<a><!ELEMENT <b<c",    // unterminated declaration
    };
    for (const char* text : texts)
        EXPECT_EQ(scan(text, 1), std::nullopt) << text;
}

// What rapidxml makes of a text, parsed with the parser's flags.
struct RapidxmlResult {
    std::optional<int> depth;  // the deepest level of elements; nothing when refused
    std::size_t errorAt = 0;   // offset of the refusal
};

RapidxmlResult rapidxmlRead(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_validate_closing_tags>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        return {std::nullopt, static_cast<std::size_t>(e.where<char>() - buffer.data())};
    }
    const auto depthBelow = [](const rapidxml::xml_node<char>* node, const auto& self) -> int {
        int deepest = 0;
        for (const auto* child = node->first_node(); child != nullptr; child = child->next_sibling())
            if (child->type() == rapidxml::node_element) {
                const int below = self(child, self);
                deepest = below + 1 > deepest ? below + 1 : deepest;
            }
        return deepest;
    };
    return {depthBelow(&document, depthBelow), 0};
}

// Every byte in every place of a tag where the character classes matter: the
// scan counts the second level exactly when rapidxml reads it, and never
// reports a text rapidxml refuses at that tag. The texts write no "/>", so
// each element rapidxml reads is one level the scan counts.
TEST(XmlNestingScanTest, ReadsEveryByteAsRapidxmlDoes)
{
    const char* const tagsWithX[] = {
        "<aXb>", "<aXb=\"1\">", "<a b=\"1\"Xc=\"2\">", "<a Xb=\"1\">", "<a bX=\"1\">", "<a b=X\"1\">", "<a b=\"1\"X>",
    };
    int read = 0;
    int refusedAtTheTag = 0;
    for (const char* tagWithX : tagsWithX)
        for (int code = 1; code < 256; ++code) {
            std::string tag = tagWithX;
            tag[tag.find('X')] = static_cast<char>(code);
            const std::string name = tag.substr(1, tag.find_first_of(" \t\n\r/>?", 1) - 1);
            const std::string text = "<r>" + tag + "<x></x></" + name + "></r>";
            const RapidxmlResult result = rapidxmlRead(text);
            if (result.depth) {
                ++read;
                EXPECT_EQ(scan(text, 1), 3u) << text;
                EXPECT_EQ(scan(text, *result.depth - 1), text.find("<x>")) << text;
                EXPECT_EQ(scan(text, *result.depth), std::nullopt) << text;
            } else if (result.errorAt < 3 + tag.size()) {
                ++refusedAtTheTag;
                EXPECT_EQ(scan(text, 1), std::nullopt) << text;
            }
        }
    // Both outcomes occur, so neither branch is vacuous.
    EXPECT_GT(read, 0);
    EXPECT_GT(refusedAtTheTag, 0);
}

}  // namespace
