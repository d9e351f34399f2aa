/*
 * Checks how the GUI passes mouse events to widgets, copes with callbacks that change the widget
 * tree, resolves positions and sizes, and finds and removes widgets. Each test builds its own
 * widgets, sends events at target pixels and compares return values, counters and drawn pixels.
 * Several tests run a few cases in a loop on the same GUI, so they clear the widgets or reset the
 * counter at the start of each case.
 */
#include "UiTestFixture.hpp"

#include "ui/BitmapButton.hpp"
#include "ui/Group.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Slider.hpp"

#include <SFML/Graphics/View.hpp>

namespace {

using ui::BitmapButton;
using ui::Group;

class GuiTest : public UiTest {
protected:
    // A 40 x 20 button at (x, y) counting its presses into `counter`.
    BitmapButton::Ptr makeButton(float x, float y, int& counter)
    {
        auto button = BitmapButton::create();
        button->setPosition(x, y);
        button->setSize(40, 20);
        // The counter is held by reference, so it must outlive any press the button can still
        // receive.
        button->onPress = [&counter] { ++counter; };
        return button;
    }
};

TEST_F(GuiTest, ReportsWhetherAWidgetUsedTheEvent)
{
    int presses = 0;
    gui.add(makeButton(10, 10, presses));
    EXPECT_TRUE(move(20, 20));
    EXPECT_FALSE(move(200, 200));
    EXPECT_TRUE(press(20, 20));
    EXPECT_TRUE(release(20, 20));
    EXPECT_FALSE(press(200, 200));
    EXPECT_FALSE(release(200, 200));

    // The button just pressed has no use for a letter key, so the event is reported as unused and
    // the press count stays at 1.
    sf::Event key;
    key.type = sf::Event::KeyPressed;
    key.key = {sf::Keyboard::A, false, false, false, false};
    EXPECT_FALSE(gui.handleEvent(key));
    EXPECT_EQ(presses, 1);
}

TEST_F(GuiTest, TheWidgetOnTopTakesTheClickAndIsDrawnOnTop)
{
    int below = 0;
    int above = 0;
    auto first = makeButton(10, 10, below);
    auto second = makeButton(30, 10, above);  // overlaps the first on x 30..49
    first->setImage(solidTexture(sf::Color::Red));
    second->setImage(solidTexture(sf::Color::Blue));
    gui.add(first);
    gui.add(second);

    // The first button covers x 10 to 49 and the second x 30 to 69. At x 35 both are hit and the
    // one added last wins; at x 15 only the first is there.
    click(35, 15);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(above, 1);
    click(15, 15);
    EXPECT_EQ(below, 1);
    // The overlap shows the second button's colour, so drawing follows the same order as clicking.
    EXPECT_EQ(render().getPixel(40, 20), sf::Color::Blue);
}

TEST_F(GuiTest, HiddenWidgetsAndEverythingInHiddenGroupsGetNothing)
{
    enum class Hide { Widget, Group, OuterGroup };
    for (Hide hide : {Hide::Widget, Hide::Group, Hide::OuterGroup}) {
        SCOPED_TRACE(static_cast<int>(hide));
        // The widgets of the previous case would otherwise still take events.
        gui.removeAllWidgets();
        int presses = 0;
        auto outer = Group::create();
        auto inner = Group::create();
        auto button = makeButton(10, 10, presses);
        auto slider = ui::Slider::create(0, 10);
        slider->setPosition(10, 50);
        slider->setSize(100, 20);
        inner->add(button);
        inner->add(slider);
        outer->add(inner);
        gui.add(outer);

        // Each case hides at one level: the button and slider themselves, the inner group around
        // them, or the outer group two levels up. In the last two cases the widgets' own visible
        // flags stay set, so the hidden group alone must keep events and drawing from them.
        if (hide == Hide::Widget) {
            button->setVisible(false);
            slider->setVisible(false);
        }
        (hide == Hide::Group ? inner : outer)->setVisible(hide == Hide::Widget);

        EXPECT_FALSE(move(20, 20));
        EXPECT_FALSE(button->isMouseHovering());
        EXPECT_FALSE(press(20, 20));
        EXPECT_FALSE(release(20, 20));
        // This point is near the right end of the slider, which spans x 10 to 109, so a slider
        // that still took the press would not stay at 0.
        EXPECT_FALSE(press(100, 60));
        EXPECT_FALSE(release(100, 60));
        EXPECT_FALSE(wheel(1.f, 50, 60));
        EXPECT_EQ(presses, 0);
        EXPECT_EQ(slider->getValue(), 0.f);
        EXPECT_EQ(inkBounds(render()), sf::IntRect());
    }
}

// The first release comes while the button is hidden and the second once it is back. Neither may
// complete the press, so hiding has to drop the held state and not merely put it off.
TEST_F(GuiTest, HidingAPressedButtonCancelsThePress)
{
    int presses = 0;
    auto button = makeButton(10, 10, presses);
    gui.add(button);
    move(20, 20);
    press(20, 20);
    button->setVisible(false);
    release(20, 20);
    button->setVisible(true);
    release(20, 20);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->isLeftMouseDown());
    EXPECT_FALSE(button->isMouseHovering());
}

// A screen change from a press callback: the old buttons go, new ones take
// their places, all within the event that fired the callback.
TEST_F(GuiTest, ACallbackMayReplaceEveryWidget)
{
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "button in a group" : "top-level button");
        gui.removeAllWidgets();
        int oldPresses = 0;
        int otherPresses = 0;
        int newPresses = 0;
        // This button would catch the release if the GUI went on to the next widget after the
        // callback had emptied it.
        auto other = makeButton(10, 10, otherPresses);  // lies under the pressed one
        auto pressed = makeButton(10, 10, oldPresses);
        auto replacement = makeButton(10, 10, newPresses);
        pressed->onPress = [&] {
            ++oldPresses;
            // The GUI lets go of the pressed button while its callback is still running. The
            // test's own pointer keeps the widget alive, so its state can be checked afterwards.
            gui.removeAllWidgets();
            gui.add(replacement);
        };
        gui.add(other);
        if (nested) {
            auto group = Group::create();
            group->add(pressed);
            gui.add(group);
        } else {
            gui.add(pressed);
        }

        move(20, 20);
        press(20, 20);
        release(20, 20);
        ASSERT_EQ(oldPresses, 1);
        // ASSERT stops the test here if the list has another size, so the index below stays in
        // range.
        ASSERT_EQ(gui.getWidgets().size(), 1u);
        EXPECT_EQ(gui.getWidgets()[0], replacement);
        // Nobody else saw the release: the old buttons are out, the new one was not pressed.
        EXPECT_EQ(otherPresses, 0);
        EXPECT_EQ(newPresses, 0);
        EXPECT_FALSE(pressed->isLeftMouseDown());

        // Later events reach only the new button.
        move(21, 21);
        EXPECT_FALSE(pressed->isMouseHovering());
        EXPECT_FALSE(other->isMouseHovering());
        EXPECT_TRUE(replacement->isMouseHovering());
        // A full click counts on the new button, so the 0 above was due to the missing press and
        // not to a dead widget.
        click(20, 20);
        EXPECT_EQ(oldPresses, 1);
        EXPECT_EQ(otherPresses, 0);
        EXPECT_EQ(newPresses, 1);
    }
}

TEST_F(GuiTest, ACallbackMayClearTheGuiWhileASliderIsDragged)
{
    auto slider = ui::Slider::create(0, 100);
    slider->setPosition(0, 0);
    slider->setSize(200, 20);
    int changes = 0;
    slider->onValueChange = [&](float) {
        ++changes;
        // The slider is removed from inside its own callback, in the middle of a drag. The local
        // pointer keeps the object alive until the test ends.
        gui.removeAllWidgets();
    };
    gui.add(slider);
    move(5, 10);
    press(5, 10);  // on the thumb: no change yet
    EXPECT_EQ(changes, 0);
    move(100, 10);
    EXPECT_EQ(changes, 1);
    // The slider is out of the GUI, so neither the further drag nor the release may call back
    // again, and the count stays at 1.
    move(150, 10);
    release(150, 10);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(gui.getWidgets().empty());
}

TEST_F(GuiTest, MouseCoordinatesGoThroughTheCurrentView)
{
    int presses = 0;
    auto button = makeButton(50, 50, presses);
    button->setImage(solidTexture(sf::Color::Red));
    // Without borders the image colour reaches the edges of the button.
    button->getRenderer()->setBorders(0);
    gui.add(button);

    struct Case {
        const char* name;
        sf::FloatRect view;
        sf::Vector2i hit;   // target pixel on the button
        sf::Vector2i miss;  // target pixel beside it
    };
    // The button covers GUI x 50 to 89 and y 50 to 69. The stretched view is half as wide and high
    // as the target, so pixel 110 becomes 55, a hit, and pixel 60 becomes 30, a miss. In the moved
    // view pixel (60, 60) is world point (360, 260); less the view's corner (300, 200) that is
    // (60, 60) again, the same as with the identity view.
    const Case cases[] = {
        {"identity", {0, 0, 400, 300}, {60, 60}, {45, 60}},
        // The window grew to twice the size without a view reset: everything is stretched.
        {"stretched", {0, 0, 200, 150}, {110, 110}, {60, 60}},
        // The view shows another part of the world: the GUI stays at the view's corner.
        {"moved", {300, 200, 400, 300}, {60, 60}, {45, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is set on the target alone; the GUI has to take it from there when the next
        // event or draw comes.
        target.setView(sf::View(c.view));
        presses = 0;
        click(c.miss.x, c.miss.y);
        EXPECT_EQ(presses, 0);
        click(c.hit.x, c.hit.y);
        EXPECT_EQ(presses, 1);
        // Drawn where it is hit (without the focus outline around it).
        move(0, 0);
        gui.setFocus(nullptr);
        const sf::Image image = render();
        EXPECT_EQ(image.getPixel(static_cast<unsigned>(c.hit.x), static_cast<unsigned>(c.hit.y)), sf::Color::Red);
        EXPECT_EQ(image.getPixel(static_cast<unsigned>(c.miss.x), static_cast<unsigned>(c.miss.y)), sf::Color::Black);
    }
}

TEST_F(GuiTest, RelativeSizesResolveAgainstTheParent)
{
    auto group = Group::create(200, 100);
    group->setPosition(10, 20);
    auto child = Group::create();  // "100%" x "100%" by default
    auto half = BitmapButton::create();
    // Against the 200 x 100 parent this gives a size of 100 x 25 and a position of (100, 100). The
    // absolute position adds the group's (10, 20), which makes (110, 120).
    half->setSize("50%", "25%");
    half->setPosition("50%", "100%");
    child->add(half);
    group->add(child);
    gui.add(group);

    EXPECT_EQ(child->getSize(), sf::Vector2f(200.f, 100.f));
    EXPECT_EQ(half->getSize(), sf::Vector2f(100.f, 25.f));
    EXPECT_EQ(half->getPosition(), sf::Vector2f(100.f, 100.f));
    EXPECT_EQ(half->getAbsolutePosition(), sf::Vector2f(110.f, 120.f));

    // Resizing the parent re-resolves the whole subtree.
    group->setSize(400, 40);
    EXPECT_EQ(half->getSize(), sf::Vector2f(200.f, 10.f));
    EXPECT_EQ(half->getAbsolutePosition(), sf::Vector2f(210.f, 60.f));

    // Top-level widgets resolve against the view, which follows a resized window.
    auto full = Group::create();
    gui.add(full);
    EXPECT_EQ(full->getSize(), sf::Vector2f(400.f, 300.f));
    target.setView(sf::View(sf::FloatRect(0, 0, 800, 600)));
    // An event follows the change of view before the size is read, so the GUI has had the chance
    // to notice the new view.
    move(0, 0);
    EXPECT_EQ(full->getSize(), sf::Vector2f(800.f, 600.f));
}

TEST_F(GuiTest, FindsWidgetsByNameAndKeepsTheirOrder)
{
    auto group = Group::create();
    auto label = ui::Label::create("x");
    auto picture = ui::Picture::create();
    group->add(label, "volume value");
    gui.add(picture, "background");
    gui.add(group, "volume row");

    EXPECT_EQ(gui.get("background"), picture);
    EXPECT_EQ(gui.get("volume row"), group);
    // The label sits inside the group, so the search by name goes below the top level. Asking for
    // the wrong type gives null, just like an unknown name.
    EXPECT_EQ(gui.get<ui::Label>("volume value"), label);
    EXPECT_EQ(gui.get<ui::Slider>("volume value"), nullptr);
    EXPECT_EQ(gui.get("missing"), nullptr);
    ASSERT_EQ(gui.getWidgets().size(), 2u);
    EXPECT_EQ(gui.getWidgets()[0], picture);
    EXPECT_EQ(label->getParent(), group.get());

    // Adding a widget to another parent moves it.
    gui.add(label);
    EXPECT_TRUE(group->getWidgets().empty());
    // The picture, the group and now the label are at the top level.
    EXPECT_EQ(gui.getWidgets().size(), 3u);

    EXPECT_TRUE(gui.remove(picture));
    // A second removal finds nothing and says so.
    EXPECT_FALSE(gui.remove(picture));
    EXPECT_EQ(picture->getParent(), nullptr);
    gui.removeAllWidgets();
    EXPECT_TRUE(gui.getWidgets().empty());
    // Clearing the GUI also resets the parent of widgets that live on through other pointers, so
    // none is left pointing at a container it has left.
    EXPECT_EQ(group->getParent(), nullptr);
}

TEST_F(GuiTest, DecorationsLetTheMouseThrough)
{
    int presses = 0;
    gui.add(makeButton(10, 10, presses));
    auto label = ui::Label::create("Play");
    label->setPosition(10, 10);
    auto picture = ui::Picture::create(solidTexture(sf::Color::White, 40, 20));
    picture->setPosition(10, 10);
    // Both are added after the button and so lie above it, and the picture covers all of its 40 x
    // 20 pixels. The click counts only if neither of them takes it.
    gui.add(picture);
    gui.add(label);
    click(20, 20);
    EXPECT_EQ(presses, 1);
}

}  // namespace
