#include "UiTestFixture.hpp"

#include "ui/Slider.hpp"

#include <limits>
#include <vector>

namespace {

using ui::Slider;

// The options screen's volume slider: 200 x 32, 0..100 in steps of 1. Its
// thumb is 16 wide, so the thumb's centre travels from x 8 to x 192.
class SliderTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        slider->setPosition(50, 100);
        slider->setSize(200, 32);
        slider->setMaximum(100);
        slider->onValueChange = [this](float value) { changes.push_back(value); };
        gui.add(slider);
    }

    // Target pixel x where the thumb's centre stands for `value`.
    static int xFor(float value) { return 50 + 8 + static_cast<int>(184.f * value / 100.f); }

    Slider::Ptr slider = Slider::create();
    std::vector<float> changes;
};

TEST(SliderValueTest, ClampsAndSnapsToTheStep)
{
    struct Case {
        float minimum, maximum, step, set, expected;
    };
    const Case cases[] = {
        {0, 100, 1, 37.4f, 37}, {0, 100, 1, 37.5f, 38},       {0, 100, 1, 150, 100},     {0, 100, 1, -5, 0},
        {0, 100, 10, 37, 40},   {0, 100, 0.5f, 37.3f, 37.5f}, {0, 100, 0, 37.3f, 37.3f}, {10, 20, 3, 20, 19},
        {10, 20, 3, 11.4f, 10}, {-50, 50, 25, 30, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + " step " + std::to_string(c.step)
                     + " set " + std::to_string(c.set));
        auto slider = Slider::create(c.minimum, c.maximum);
        slider->setStep(c.step);
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->getValue(), c.expected);
    }
}

TEST(SliderValueTest, RangeChangesKeepTheValueInside)
{
    auto slider = Slider::create(0, 100);
    slider->setValue(80);
    slider->setMaximum(50);
    EXPECT_EQ(slider->getValue(), 50.f);
    slider->setMinimum(70);  // above the maximum: the maximum follows
    EXPECT_EQ(slider->getMaximum(), 70.f);
    EXPECT_EQ(slider->getValue(), 70.f);
    slider->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider->getValue(), 70.f);
}

TEST_F(SliderTest, ReportsOnlyRealChanges)
{
    slider->setValue(5);
    slider->setValue(5);
    slider->setValue(5.2f);  // snaps back to 5
    slider->setValue(6);
    slider->setStep(4);     // snaps 6 to 8
    slider->setMaximum(7);  // clamps to 7
    EXPECT_EQ(changes, (std::vector<float>{5, 6, 8, 7}));
}

TEST_F(SliderTest, AClickOnTheTrackJumpsToThatPlace)
{
    struct Case {
        int x;
        float expected;
    };
    const Case cases[] = {{xFor(37), 37}, {xFor(50), 50}, {50, 0}, {249, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        slider->setValue(c.expected > 50 ? 0 : 100);  // keep the thumb away from the click
        changes.clear();
        click(c.x, 116);
        EXPECT_FLOAT_EQ(slider->getValue(), c.expected);
        EXPECT_EQ(changes, (std::vector<float>{c.expected}));
    }
    // Clicks beside the slider do nothing.
    click(xFor(20), 99);
    click(xFor(20), 132);
    EXPECT_FLOAT_EQ(slider->getValue(), 100);
}

TEST_F(SliderTest, DraggingTheThumbFollowsTheMouseUntilRelease)
{
    // Grabbed 4 pixels right of its centre: no jump, the grab point is kept.
    move(xFor(0) + 4, 116);
    press(xFor(0) + 4, 116);
    EXPECT_TRUE(changes.empty());
    move(xFor(50) + 4, 116);
    EXPECT_FLOAT_EQ(slider->getValue(), 50);
    // Far outside the slider the value is clamped, and the drag goes on.
    move(600, 250);
    EXPECT_FLOAT_EQ(slider->getValue(), 100);
    move(xFor(25) + 4, 10);
    EXPECT_FLOAT_EQ(slider->getValue(), 25);
    release(xFor(25) + 4, 10);
    move(xFor(75), 116);
    EXPECT_FLOAT_EQ(slider->getValue(), 25);
    EXPECT_EQ(changes, (std::vector<float>{50, 100, 25}));
}

TEST_F(SliderTest, TheWheelMovesOneStepPerNotch)
{
    slider->setValue(50);
    changes.clear();
    EXPECT_TRUE(wheel(1.f, 100, 116));
    EXPECT_TRUE(wheel(-3.f, 100, 116));
    EXPECT_FLOAT_EQ(slider->getValue(), 48);
    EXPECT_FALSE(wheel(1.f, 100, 200));  // not over the slider
    EXPECT_FALSE(wheel(1.f, 100, 116, sf::Mouse::HorizontalWheel));
    EXPECT_FLOAT_EQ(slider->getValue(), 48);

    slider->setValue(100);
    changes.clear();
    wheel(2.f, 100, 116);
    EXPECT_TRUE(changes.empty());  // already at the maximum

    slider->setChangeValueOnScroll(false);
    EXPECT_FALSE(wheel(-1.f, 100, 116));
    EXPECT_FLOAT_EQ(slider->getValue(), 100);
}

TEST_F(SliderTest, DrawsTheTextureTrackAndThumb)
{
    slider->getRenderer()->setTextureTrack(solidTexture(sf::Color::Blue, 20, 4));
    slider->getRenderer()->setTextureThumb(solidTexture(sf::Color::Red, 8, 16));  // 16 x 32 on a 32 high slider
    slider->getRenderer()->setBorderColor(sf::Color::Transparent);
    slider->getRenderer()->setBorderColorHover(sf::Color::Transparent);
    slider->setValue(50);

    const sf::Image image = render();
    EXPECT_EQ(image.getPixel(50, 100), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(249, 131), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(static_cast<unsigned>(xFor(50)), 116), sf::Color::Red);
    EXPECT_EQ(image.getPixel(static_cast<unsigned>(xFor(50) - 9), 116), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(250, 116), sf::Color::Black);
}

}  // namespace
