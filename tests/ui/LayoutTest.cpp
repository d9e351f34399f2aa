/*
 * Checks how a layout value is read and resolved: a percentage is kept as a fraction of the
 * parent's length, a plain number as pixels, and text that is neither becomes 0 pixels with a
 * message on the error stream.
 */
#include "ui/Layout.hpp"

#include "support/CerrCapture.hpp"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    bool relative;
    float value;
    bool complains;
};

TEST(LayoutTest, ParsesPercentagesAndPixels)
{
    const ParseCase cases[] = {
        {"100%", true, 1.f, false},     {"50%", true, 0.5f, false}, {"12.5%", true, 0.125f, false},
        {" 25 % ", true, 0.25f, false}, {"0%", true, 0.f, false},   {"40", false, 40.f, false},
        {"-4", false, -4.f, false},     {"", false, 0.f, true},     {"abc", false, 0.f, true},
        {"%", false, 0.f, true},        {"50%%", false, 0.f, true}, {"10px", false, 0.f, true},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case, made before the layout is parsed, so that it holds this
        // case's message alone.
        CerrCapture errors;
        const ui::Layout layout(c.text);
        EXPECT_EQ(layout.isRelative(), c.relative);
        EXPECT_FLOAT_EQ(layout.getValue(), c.value);
        // The message has to quote the text as it was given; for the empty text that is a bare
        // pair of quotes.
        if (c.complains)
            EXPECT_NE(errors.text().find(std::string("\"") + c.text + "\""), std::string::npos) << errors.text();
        else
            EXPECT_EQ(errors.text(), "");
    }
}

TEST(LayoutTest, ResolvesAgainstTheParentLength)
{
    EXPECT_FLOAT_EQ(ui::Layout("50%").resolve(300.f), 150.f);
    EXPECT_FLOAT_EQ(ui::Layout(std::string("100%")).resolve(1920.f), 1920.f);
    // Numbers of any type are pixels and ignore the parent.
    EXPECT_FLOAT_EQ(ui::Layout(0).resolve(300.f), 0.f);
    EXPECT_FLOAT_EQ(ui::Layout(97).resolve(300.f), 97.f);
    // A double, 40 pixels.
    EXPECT_FLOAT_EQ(ui::Layout(1.25 * 32).resolve(300.f), 40.f);
    EXPECT_FLOAT_EQ(ui::Layout(2.5f).resolve(300.f), 2.5f);
}

}  // namespace
