/*
 * Checks how a label measures its text, anchors itself and paints. Measuring tests read sizes
 * straight from the label; the others add it to the fixture's gui, draw a frame with render() and
 * look at single pixels or at the ink bounds of the picture. Labels share the font faces held by
 * ui::Fonts, whose folder is global state: tests that point it elsewhere rely on the fixture to
 * set it back.
 */
#include "UiTestFixture.hpp"

#include "ui/Label.hpp"

#include "support/CerrCapture.hpp"
#include "support/TempDir.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

using ui::Label;
using HAlign = Label::HorizontalAlignment;
using VAlign = Label::VerticalAlignment;

class LabelTest : public UiTest {
protected:
    // The folder set in ui::Fonts outlives a test, so it is put back here, where it also happens
    // after a failed ASSERT has left the test body early.
    void TearDown() override { ui::Fonts::setFolder(fontFolder()); }
};

TEST_F(LabelTest, SelfSizedLabelsAnchorByTheirAlignment)
{
    for (HAlign align : {HAlign::Left, HAlign::Center, HAlign::Right}) {
        SCOPED_TRACE(static_cast<int>(align));
        auto label = Label::create();
        label->setHorizontalAlignment(align);
        label->setTextSize(30);
        label->setPosition(1910, 100);
        gui.add(label);

        // Each text is wider than the one before, so every step resizes the label and would show
        // an anchor that drifts with the width.
        float previousWidth = 0.f;
        for (const char* text : {"1", "1324", "1234567890"}) {
            label->setText(text);
            const float width = label->getSize().x;
            EXPECT_GT(width, previousWidth) << text;
            previousWidth = width;
            const float left = label->getAbsolutePosition().x;
            // Without a fixed box only Right moves the label: its right edge stays at 1910 and the
            // left edge is 1910 minus the width. Center keeps its left edge at 1910, just as Left
            // does.
            if (align == HAlign::Right)
                EXPECT_FLOAT_EQ(left + width, 1910.f) << text;
            else
                EXPECT_FLOAT_EQ(left, 1910.f) << text;
            // The position stays the anchor that was set, even when the right-aligned label's
            // absolute left edge is elsewhere.
            EXPECT_EQ(label->getPosition(), sf::Vector2f(1910.f, 100.f));
        }
    }
}

TEST_F(LabelTest, ARightAlignedLabelIsDrawnLeftOfItsPosition)
{
    auto label = Label::create("1324");
    label->setTextColor(sf::Color::White);
    label->setHorizontalAlignment(HAlign::Right);
    label->setPosition(390, 10);
    gui.add(label);
    const sf::IntRect ink = inkBounds(render());
    ASSERT_GT(ink.width, 0);
    EXPECT_LE(ink.left + ink.width, 390);
    // The ink may end a few pixels short of the anchor, because a glyph need not fill its advance
    // width.
    EXPECT_GE(ink.left + ink.width, 385);
}

TEST_F(LabelTest, SizeIsTheTextPlusPadding)
{
    auto label = Label::create("Space");
    const sf::Vector2f bare = label->getSize();
    EXPECT_GT(bare.x, 0.f);
    EXPECT_GT(bare.y, 0.f);
    label->setPadding(1, 5, 3, 7);
    // The padding is left, top, right, bottom: 1 + 3 adds 4 to the width and 5 + 7 adds 12 to the
    // height.
    EXPECT_EQ(label->getSize(), bare + sf::Vector2f(4.f, 12.f));

    // An empty label is one line high, so screens can place it before it has text.
    auto empty = Label::create();
    EXPECT_EQ(empty->getSize(), sf::Vector2f(0.f, bare.y));

    auto twoLines = Label::create("Left\nStick");
    EXPECT_FLOAT_EQ(twoLines->getSize().y, 2.f * bare.y);

    label->setBold(true);
    auto regular = Label::create("Space");
    // The same padding as on the bold label, so that only the weight can make the widths differ.
    regular->setPadding(1, 5, 3, 7);
    EXPECT_GT(label->getSize().x, regular->getSize().x);  // the bold face is wider

    // An explicit size ends the self-sizing: the longer text set next must not stretch the box.
    label->setSize(48, 46);
    label->setText("A much longer text");
    EXPECT_EQ(label->getSize(), sf::Vector2f(48.f, 46.f));
}

TEST_F(LabelTest, AlignsTheTextInsideAFixedBox)
{
    struct Case {
        HAlign horizontal;
        VAlign vertical;
        // 0 puts the ink flush with the left or top edge, 1 with the right or bottom edge, and 0.5
        // in the middle.
        float expectedX;  // where the ink's centre should be, in box fractions
        float expectedY;
    };
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0.f, 0.f},    {HAlign::Center, VAlign::Top, 0.5f, 0.f},
        {HAlign::Right, VAlign::Top, 1.f, 0.f},   {HAlign::Center, VAlign::Center, 0.5f, 0.5f},
        {HAlign::Left, VAlign::Bottom, 0.f, 1.f}, {HAlign::Right, VAlign::Bottom, 1.f, 1.f},
    };
    const sf::Vector2f boxPosition(100, 50);
    const sf::Vector2f boxSize(200, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.horizontal)) + "/"
                     + std::to_string(static_cast<int>(c.vertical)));
        // The label of the previous case has to go, or its ink would be part of the bounds
        // measured below.
        gui.removeAllWidgets();
        auto label = Label::create("H");
        label->setTextSize(40);
        label->setTextColor(sf::Color::White);
        label->setHorizontalAlignment(c.horizontal);
        label->setVerticalAlignment(c.vertical);
        label->setPosition(boxPosition);
        label->setSize(boxSize);
        gui.add(label);

        const sf::IntRect ink = inkBounds(render());
        ASSERT_GT(ink.width, 0);
        // The ink's centre may sit anywhere between the box's edges inset by the glyph.
        const float glyphW = static_cast<float>(ink.width);
        const float glyphH = static_cast<float>(ink.height);
        const float centreX = static_cast<float>(ink.left) + glyphW / 2.f - boxPosition.x;
        const float centreY = static_cast<float>(ink.top) + glyphH / 2.f - boxPosition.y;
        // The centre can travel only the box length minus the glyph length. A glyph 30 wide in the
        // 200 wide box would have its centre at 15 for Left, 15 + 0.5 * 170 = 100 for Center and
        // 185 for Right.
        const float wantX = glyphW / 2.f + c.expectedX * (boxSize.x - glyphW);
        const float wantY = glyphH / 2.f + c.expectedY * (boxSize.y - glyphH);
        // Line spacing and side bearings leave a few pixels around the glyph.
        EXPECT_NEAR(centreX, wantX, 6.f);
        EXPECT_NEAR(centreY, wantY, 14.f);
    }
}

TEST_F(LabelTest, DrawsItsBackgroundAndBorder)
{
    auto label = Label::create("x");
    label->setPosition(10, 10);
    label->setSize(50, 30);
    label->getRenderer()->setBackgroundColor(sf::Color::Blue);
    label->getRenderer()->setBorderColor(sf::Color::Red);
    label->getRenderer()->setBorders(2);
    gui.add(label);
    const sf::Image image = render();
    // The border lies inside the label's size. The box covers x 10 to 59, so with a border of 2
    // the background ends at 57, columns 58 and 59 are border, and 60 is already outside.
    EXPECT_EQ(image.getPixel(10, 10), sf::Color::Red);
    EXPECT_EQ(image.getPixel(57, 20), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(58, 20), sf::Color::Red);
    EXPECT_EQ(image.getPixel(59, 20), sf::Color::Red);
    EXPECT_EQ(image.getPixel(60, 20), sf::Color::Black);
}

TEST_F(LabelTest, AFaceOfItsOwnLooksTheSameAndKeepsItsGlyphsOutOfTheSharedFace)
{
    // A size no other test draws in, so the shared face's texture for it is
    // this test's alone.
    constexpr unsigned size = 181;
    // Draws one text alone in a frame and takes the label away again, so that pictures made with
    // and without an own face differ in nothing but that setting.
    const auto picture = [this](const char* text, bool ownFace) {
        auto label = Label::create();
        label->setOwnFace(ownFace);
        label->setTextSize(size);
        label->setBold(true);
        label->setTextColor(sf::Color(255, 228, 150));
        label->setSize(static_cast<float>(targetWidth), static_cast<float>(targetHeight));
        label->setHorizontalAlignment(HAlign::Center);
        label->setVerticalAlignment(VAlign::Center);
        label->setText(text);
        gui.add(label);
        const sf::Image image = render();
        gui.removeAllWidgets();
        return image;
    };
    const auto same = [](const sf::Image& a, const sf::Image& b) {
        const std::size_t bytes = static_cast<std::size_t>(a.getSize().x) * a.getSize().y * 4;
        // The sizes are compared first: with unequal ones, std::equal could read past the end of
        // the second picture. Each pixel is 4 bytes.
        return a.getSize() == b.getSize() && std::equal(a.getPixelsPtr(), a.getPixelsPtr() + bytes, b.getPixelsPtr());
    };
    const std::vector<const char*> count = {"3", "2", "1", "GO"};
    // A font's texture for a character size grows when its glyphs no longer fit, so the texture's
    // size tells whether glyphs this large were added to the shared face.
    const sf::Vector2u sharedBefore = ui::Fonts::bold()->getTexture(size).getSize();
    // All own-face pictures are made before the shared texture is checked again. The comparison
    // loop further down draws in the shared face and makes that texture grow, so it must come
    // after the check.
    std::vector<sf::Image> own;
    for (const char* text : count)
        own.push_back(picture(text, true));
    EXPECT_EQ(ui::Fonts::bold()->getTexture(size).getSize(), sharedBefore);
    for (std::size_t i = 0; i < count.size(); ++i) {
        SCOPED_TRACE(count[i]);
        // Two blank pictures would also be equal, so the text must have left some ink.
        ASSERT_NE(inkBounds(own[i]), sf::IntRect());
        EXPECT_TRUE(same(own[i], picture(count[i], false)));
    }
    // Drawn in the shared face, the same glyphs stayed there.
    EXPECT_GT(ui::Fonts::bold()->getTexture(size).getSize().y, sharedBefore.y);
}

TEST_F(LabelTest, AMissingFontIsReportedOnceAndDrawsNothing)
{
    // Starts before the folder changes, so that the report is caught whether it comes when a label
    // is created, measured or drawn.
    CerrCapture errors;
    ui::Fonts::setFolder("/nonexistent/Fonts");
    auto first = Label::create("1324");
    auto second = Label::create("Space");
    auto own = Label::create("GO");
    own->setOwnFace(true);
    first->setTextColor(sf::Color::White);
    second->setTextColor(sf::Color::White);
    own->setTextColor(sf::Color::White);
    gui.add(first);
    gui.add(second);
    gui.add(own);
    EXPECT_EQ(inkBounds(render()), sf::IntRect());
    // A second frame, because a load tried again on each draw would repeat the message.
    render();

    const std::string text = errors.text();
    const std::string file = "/nonexistent/Fonts/DejaVuSans.ttf";
    const auto at = text.find(file);
    ASSERT_NE(at, std::string::npos) << text;
    // Searching on from just after the first match finds a second report, if there is one. Three
    // labels and two frames may name the file only once.
    EXPECT_EQ(text.find(file, at + 1), std::string::npos) << text;

    // Once the fonts are there again the labels pick them up.
    ui::Fonts::setFolder(fontFolder());
    EXPECT_NE(inkBounds(render()), sf::IntRect());
    // The labels were made while the font was missing, so a width above 0 means they have measured
    // their text again.
    EXPECT_GT(first->getSize().x, 0.f);
    EXPECT_GT(own->getSize().x, 0.f);
}

TEST_F(LabelTest, LoadsTheFontsFromTheRuntimeFolderByDefault)
{
    // Declared first because the fonts are copied into it, and the relative folder set below has
    // to lead to those copies.
    TempRuntimeFolder folder;
    folder.copyIn(fontFolder() + "/DejaVuSans.ttf", "assets/Fonts/DejaVuSans.ttf");
    folder.copyIn(fontFolder() + "/DejaVuSans-Bold.ttf", "assets/Fonts/DejaVuSans-Bold.ttf");
    CerrCapture errors;
    ui::Fonts::setFolder("../assets/Fonts");
    ASSERT_NE(ui::Fonts::regular(), nullptr);
    ASSERT_NE(ui::Fonts::bold(), nullptr);
    EXPECT_EQ(errors.text(), "");
}

}  // namespace
