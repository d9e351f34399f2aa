/*
 * Checks when a check box toggles, when it reports a change and what it draws. The fixture puts a
 * 32 x 32 box at (20, 20), so it covers pixels 20 to 51 both ways. Each onChange call appends the
 * reported state to a list, which lets tests compare the order of the reports as well as their
 * number.
 */
#include "UiTestFixture.hpp"

#include "ui/CheckBox.hpp"

#include <vector>

namespace {

using ui::CheckBox;

class CheckBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        box->setPosition(20, 20);
        box->setSize(32, 32);
        box->onChange = [this](bool checked) { changes.push_back(checked); };
        gui.add(box);
    }

    CheckBox::Ptr box = CheckBox::create();
    std::vector<bool> changes;
};

TEST_F(CheckBoxTest, AClickTogglesAndReportsTheNewState)
{
    click(30, 30);
    EXPECT_TRUE(box->isChecked());
    // The last pixel inside the box: 20 + 32 - 1 = 51.
    click(51, 51);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // A press that ends elsewhere changes nothing.
    move(30, 30);
    press(30, 30);
    move(100, 100);
    release(100, 100);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(CheckBoxTest, SetCheckedReportsOnlyChanges)
{
    // The box starts unchecked, so this call and the second setChecked(true) change nothing; two
    // of the four calls are reported.
    box->setChecked(false);
    box->setChecked(true);
    box->setChecked(true);
    box->setChecked(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Set before connecting, as the options screen does: no report.
    auto fresh = CheckBox::create();
    fresh->setChecked(true);
    int calls = 0;
    fresh->onChange = [&calls](bool) { ++calls; };
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fresh->isChecked());
}

TEST_F(CheckBoxTest, TheDefaultLookIsAFramedBoxWithATick)
{
    // Without the focus the box is in its Normal state, whose border colour is compared below.
    gui.setFocus(nullptr);
    const sf::Image unticked = render();
    EXPECT_EQ(unticked.getPixel(20, 20), box->getRenderer()->getBorderColor(ui::CheckBoxState::Normal));
    EXPECT_EQ(unticked.getPixel(36, 36), sf::Color::White);

    box->setChecked(true);
    const sf::Image ticked = render();
    // Halfway along the tick's long stroke.
    EXPECT_EQ(ticked.getPixel(20 + 19, 20 + 15), box->getRenderer()->getCheckColor());
    // This point is inside the box but off the tick, so the face still shows.
    EXPECT_EQ(ticked.getPixel(20 + 8, 20 + 8), sf::Color::White);
}

TEST_F(CheckBoxTest, BoxesShareOneRenderer)
{
    auto renderer = std::make_shared<ui::CheckBoxRenderer>();
    renderer->setTextureUnchecked(solidTexture(sf::Color::Red));
    renderer->setTextureChecked(solidTexture(sf::Color::Green));
    // The casts rely on the states being numbered from 0 without gaps.
    for (int i = 0; i < static_cast<int>(ui::checkBoxStateCount); ++i) {
        renderer->setBackgroundColor(static_cast<ui::CheckBoxState>(i), sf::Color::Transparent);
        renderer->setBorderColor(static_cast<ui::CheckBoxState>(i), sf::Color::Transparent);
    }
    auto other = CheckBox::create();
    other->setPosition(100, 20);
    other->setSize(32, 32);
    // One box is checked and the other not, so a single renderer has to supply both textures in
    // one picture.
    other->setChecked(true);
    gui.add(other);
    box->setRenderer(renderer);
    other->setRenderer(renderer);

    sf::Image image = render();
    EXPECT_EQ(image.getPixel(20, 20), sf::Color::Red);
    EXPECT_EQ(image.getPixel(51, 51), sf::Color::Red);
    EXPECT_EQ(image.getPixel(100, 20), sf::Color::Green);
    EXPECT_EQ(image.getPixel(131, 51), sf::Color::Green);

    // Hovering shows the same texture, and a change to the renderer shows in both boxes.
    move(30, 30);
    renderer->setTextureChecked(solidTexture(sf::Color::Blue));
    // The click checks the first box, so both now show the checked texture, which was swapped
    // after the renderer had been assigned.
    click(30, 30);
    image = render();
    EXPECT_EQ(image.getPixel(36, 36), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(116, 36), sf::Color::Blue);
}

}  // namespace
