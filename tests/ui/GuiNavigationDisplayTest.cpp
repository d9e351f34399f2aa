#include "UiTestFixture.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/CheckBox.hpp"
#include "ui/Group.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Slider.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::BitmapButton;
using ui::CheckBox;
using ui::Group;
using ui::Slider;
using ui::Widget;

// A small screen in the shape of the options screen: a button top left, two
// rows in a left column, and two side-by-side groups of caps on the right
// whose declared boxes overlap the rows.
class GuiNavigationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        back = button(10, 10, "back");
        gui.add(back);
        auto row = Group::create(100, 30);
        row->setPosition(10, 80);
        box = CheckBox::create();
        box->setPosition(70, 3);
        row->add(box);
        gui.add(row);
        auto sliderRow = Group::create(100, 30);
        sliderRow->setPosition(10, 120);
        slider = Slider::create(0, 100);
        slider->setPosition(0, 5);
        slider->setSize(90, 20);
        slider->setValue(50);
        sliderRow->add(slider);
        gui.add(sliderRow);

        auto area = Group::create(300, 300);
        area->setPosition(150, 60);
        for (int block = 0; block < 2; ++block) {
            auto panel = Group::create("100%", "100%");
            panel->setPosition(static_cast<float>(block) * 120.f, 0);
            // A cap above two caps, as the arrows are placed.
            panel->add(button(30, 20, "up" + std::to_string(block)));
            panel->add(button(0, 50, "left" + std::to_string(block)));
            panel->add(button(30, 50, "right" + std::to_string(block)));
            // A label lets the mouse through and is no stop.
            panel->add(ui::Label::create("caption"));
            area->add(panel);
        }
        gui.add(area);
    }

    BitmapButton::Ptr button(float x, float y, const std::string& name)
    {
        auto made = BitmapButton::create(name);
        made->setPosition(x, y);
        made->setSize(25, 25);
        made->onPress = [this, name] { pressed.push_back(name); };
        return made;
    }

    bool key(sf::Keyboard::Key code, sf::Event::EventType type = sf::Event::KeyPressed)
    {
        sf::Event event;
        event.type = type;
        event.key = {code, false, false, false, false};
        return gui.handleEvent(event);
    }

    bool padButton(unsigned which)
    {
        sf::Event event;
        event.type = sf::Event::JoystickButtonPressed;
        event.joystickButton = {1, which};
        return gui.handleEvent(event);
    }

    void padAxis(sf::Joystick::Axis axis, float position, unsigned pad = 1)
    {
        sf::Event event;
        event.type = sf::Event::JoystickMoved;
        event.joystickMove = {pad, axis, position};
        gui.handleEvent(event);
    }

    std::string focusedName()
    {
        const auto focused = std::dynamic_pointer_cast<BitmapButton>(gui.getFocused());
        if (focused)
            return focused->getText();
        if (gui.getFocused() == box)
            return "box";
        if (gui.getFocused() == slider)
            return "slider";
        return gui.getFocused() ? "?" : "";
    }

    BitmapButton::Ptr back;
    CheckBox::Ptr box;
    Slider::Ptr slider;
    std::vector<std::string> pressed;
};

const std::vector<std::string> readingOrder = {"back",   "box", "slider", "up0",   "left0",
                                               "right0", "up1", "left1",  "right1"};

TEST_F(GuiNavigationTest, UpAndDownWalkTheReadingOrderAndWrap)
{
    std::vector<std::string> order;
    for (const auto& widget : gui.getFocusOrder()) {
        if (const auto asButton = std::dynamic_pointer_cast<BitmapButton>(widget))
            order.push_back(asButton->getText());
        else
            order.push_back(widget == box ? "box" : "slider");
    }
    EXPECT_EQ(order, readingOrder);

    // The first control has the focus as soon as the screen is there.
    EXPECT_EQ(focusedName(), "back");
    for (std::size_t i = 1; i <= readingOrder.size(); ++i) {
        EXPECT_TRUE(key(sf::Keyboard::Down));
        EXPECT_EQ(focusedName(), readingOrder[i % readingOrder.size()]);
    }
    EXPECT_TRUE(key(sf::Keyboard::Up));
    EXPECT_EQ(focusedName(), readingOrder.back());

    // A hidden group drops out of the order.
    gui.getWidgets()[3]->setVisible(false);
    EXPECT_EQ(gui.getFocusOrder().size(), 3u);
    EXPECT_EQ(focusedName(), "");
    EXPECT_TRUE(key(sf::Keyboard::Down));
    EXPECT_EQ(focusedName(), "back");
}

TEST_F(GuiNavigationTest, LeftAndRightAdjustASliderOrMoveAlongTheLine)
{
    gui.setFocus(slider);
    EXPECT_TRUE(key(sf::Keyboard::Right));
    EXPECT_EQ(slider->getValue(), 55.f);
    EXPECT_TRUE(key(sf::Keyboard::Left));
    EXPECT_TRUE(key(sf::Keyboard::Left));
    EXPECT_EQ(slider->getValue(), 45.f);
    EXPECT_EQ(focusedName(), "slider");

    struct Case {
        const char* from;
        sf::Keyboard::Key key;
        const char* to;
    };
    const Case cases[] = {
        {"left0", sf::Keyboard::Right, "right0"}, {"right0", sf::Keyboard::Right, "left1"},
        {"left1", sf::Keyboard::Left, "right0"},  {"up0", sf::Keyboard::Right, "up1"},
        {"up1", sf::Keyboard::Right, "up1"},      {"back", sf::Keyboard::Left, "back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        gui.setFocus(gui.get(c.from) ? gui.get(c.from) : nullptr);
        for (const auto& widget : gui.getFocusOrder()) {
            const auto asButton = std::dynamic_pointer_cast<BitmapButton>(widget);
            if (asButton && asButton->getText() == c.from)
                gui.setFocus(widget);
        }
        ASSERT_EQ(focusedName(), c.from);
        key(c.key);
        EXPECT_EQ(focusedName(), c.to);
    }
}

TEST_F(GuiNavigationTest, ReturnSpaceAndPadAActivateEscapeAndPadBGoBack)
{
    int backs = 0;
    gui.setBackAction([&backs] { ++backs; });
    EXPECT_TRUE(key(sf::Keyboard::Enter));
    EXPECT_TRUE(padButton(0));
    EXPECT_EQ(pressed, (std::vector<std::string>{"back", "back"}));
    key(sf::Keyboard::Down);
    EXPECT_TRUE(key(sf::Keyboard::Space));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(padButton(0));
    EXPECT_FALSE(box->isChecked());

    EXPECT_TRUE(key(sf::Keyboard::Escape));
    EXPECT_TRUE(padButton(1));
    EXPECT_EQ(backs, 2);
    // Other keys and buttons are left to the game.
    EXPECT_FALSE(key(sf::Keyboard::A));
    EXPECT_FALSE(padButton(5));

    // A new screen has no back action until it sets one, and focuses its first control.
    key(sf::Keyboard::Escape, sf::Event::KeyReleased);
    gui.removeAllWidgets();
    EXPECT_FALSE(key(sf::Keyboard::Escape));
    EXPECT_EQ(backs, 2);
    auto only = button(100, 100, "only");
    gui.add(only);
    EXPECT_EQ(gui.getFocused(), only);
}

TEST_F(GuiNavigationTest, APadDirectionMovesOnceThenRepeatsWhileHeld)
{
    struct Case {
        const char* name;
        sf::Joystick::Axis axis;
        float down;  // position that means Down on this axis
    };
    // The d-pad's Y axis grows downwards on Linux, like the stick's.
    const Case cases[] = {{"stick", sf::Joystick::Y, 100.f}, {"d-pad", sf::Joystick::PovY, 100.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui.setFocus(back);
        padAxis(c.axis, 30.f);  // inside the dead zone
        EXPECT_EQ(focusedName(), "back");
        padAxis(c.axis, c.down);
        EXPECT_EQ(focusedName(), "box");
        padAxis(c.axis, c.down * 0.9f);  // still held: no new step
        gui.update(ui::Gui::repeatDelay - 0.05f);
        EXPECT_EQ(focusedName(), "box");
        gui.update(0.1f);
        EXPECT_EQ(focusedName(), "slider");
        gui.update(ui::Gui::repeatInterval + 0.01f);
        EXPECT_EQ(focusedName(), "up0");
        // A long frame is one step, not several.
        gui.update(1.f);
        EXPECT_EQ(focusedName(), "left0");
        padAxis(c.axis, 0.f);
        gui.update(1.f);
        EXPECT_EQ(focusedName(), "left0");
        padAxis(c.axis, -c.down);
        EXPECT_EQ(focusedName(), "up0");
        padAxis(c.axis, 0.f);
    }
    // Left on the stick adjusts the focused slider.
    gui.setFocus(slider);
    padAxis(sf::Joystick::X, -100.f);
    EXPECT_EQ(slider->getValue(), 45.f);
    padAxis(sf::Joystick::X, 0.f);
}

TEST_F(GuiNavigationTest, HoverMovesTheFocusAndHooksReportMovesAndPresses)
{
    int moves = 0;
    int activations = 0;
    gui.onFocusMoved = [&moves] { ++moves; };
    gui.onActivated = [&activations] { ++activations; };
    EXPECT_EQ(focusedName(), "back");
    EXPECT_EQ(moves, 0);  // the first focus of a screen is no move

    // Over the caption label, then the cap below it: the label lets the mouse through.
    move(150 + 30 + 5, 60 + 20 + 5);
    EXPECT_EQ(focusedName(), "up0");
    EXPECT_EQ(moves, 1);
    move(5, 300);  // off every control: the focus stays
    EXPECT_EQ(focusedName(), "up0");
    EXPECT_EQ(moves, 1);
    key(sf::Keyboard::Down);
    EXPECT_EQ(moves, 2);
    key(sf::Keyboard::Enter);
    EXPECT_EQ(activations, 1);
    click(20, 20);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(pressed, (std::vector<std::string>{"left0", "back"}));
}

TEST_F(GuiNavigationTest, TheFocusedControlHasAnOutline)
{
    gui.setFocus(nullptr);
    const sf::Image plain = render();
    gui.setFocus(back);
    const sf::Image outlined = render();
    // Just outside the button's 25 x 25 box, on each side.
    const sf::Vector2u around[] = {{5, 20}, {39, 20}, {20, 5}, {20, 39}};
    for (const sf::Vector2u at : around) {
        EXPECT_EQ(plain.getPixel(at.x, at.y), sf::Color::Black);
        const sf::Color ring = outlined.getPixel(at.x, at.y);
        EXPECT_GT(ring.r, 200);
        EXPECT_GT(ring.g, 150);
    }
}

TEST_F(GuiNavigationTest, AKeyCaptureTakesTheNextKeyUntilItIsAccepted)
{
    std::vector<sf::Keyboard::Key> offered;
    int cancels = 0;
    const auto start = [&] {
        gui.captureKey(
            [&offered](sf::Keyboard::Key code) {
                offered.push_back(code);
                return code != sf::Keyboard::K;  // K is refused: keep waiting
            },
            [&cancels] { ++cancels; });
    };
    back->onPress = start;

    // Started by Return: Return's own repeats are skipped until it is released.
    key(sf::Keyboard::Enter);
    ASSERT_TRUE(gui.isCapturingKey());
    key(sf::Keyboard::Enter);
    EXPECT_TRUE(offered.empty());
    key(sf::Keyboard::Enter, sf::Event::KeyReleased);
    // Navigation keys are keys like any other while it waits.
    EXPECT_TRUE(key(sf::Keyboard::K));
    EXPECT_TRUE(gui.isCapturingKey());
    EXPECT_TRUE(key(sf::Keyboard::Down));
    EXPECT_FALSE(gui.isCapturingKey());
    EXPECT_EQ(offered, (std::vector<sf::Keyboard::Key>{sf::Keyboard::K, sf::Keyboard::Down}));
    EXPECT_EQ(focusedName(), "back");
    EXPECT_EQ(cancels, 0);

    // Escape, pad B and a mouse press cancel.
    start();
    key(sf::Keyboard::Escape);
    start();
    padButton(1);
    start();
    press(390, 290);
    release(390, 290);
    EXPECT_EQ(cancels, 3);
    EXPECT_FALSE(gui.isCapturingKey());
    EXPECT_EQ(offered.size(), 2u);
}

}  // namespace

// A key held when a screen opens (a player's arrow key still down as the
// results appear) does nothing on it, repeats included, until it is let go;
// the same for a gamepad direction. Keys pressed afresh act at once.
TEST_F(GuiNavigationTest, KeysHeldWhenAScreenOpensWaitForTheirRelease)
{
    const auto rebuild = [this] {
        gui.removeAllWidgets();
        SetUp();  // the same screen again, built anew
    };
    key(sf::Keyboard::Down);  // down in the match before; its press event came then
    ASSERT_EQ(focusedName(), "box");
    padAxis(sf::Joystick::Y, 100.f);
    rebuild();
    EXPECT_EQ(focusedName(), "back");

    // The held key's repeats and the held stick move nothing, for as long as they stay.
    for (int i = 0; i < 5; ++i) {
        key(sf::Keyboard::Down);
        gui.update(1.f);
    }
    EXPECT_EQ(focusedName(), "back");
    // Another key acts at once.
    EXPECT_TRUE(key(sf::Keyboard::Up));
    EXPECT_EQ(focusedName(), readingOrder.back());
    key(sf::Keyboard::Up, sf::Event::KeyReleased);

    // Let go, the key works again; so does the stick once centred.
    key(sf::Keyboard::Down, sf::Event::KeyReleased);
    EXPECT_TRUE(key(sf::Keyboard::Down));
    EXPECT_EQ(focusedName(), "back");
    padAxis(sf::Joystick::Y, 0.f);
    padAxis(sf::Joystick::Y, 100.f);
    EXPECT_EQ(focusedName(), "box");

    // Return held over a screen change does not press the new screen's button.
    gui.setFocus(back);
    key(sf::Keyboard::Enter);
    ASSERT_EQ(pressed.size(), 1u);
    rebuild();
    key(sf::Keyboard::Enter);
    EXPECT_EQ(pressed.size(), 1u);
    key(sf::Keyboard::Enter, sf::Event::KeyReleased);
    key(sf::Keyboard::Enter);
    EXPECT_EQ(pressed.size(), 2u);

    // Keys let go while the window had no focus are no longer held.
    key(sf::Keyboard::Down);
    sf::Event lost;
    lost.type = sf::Event::LostFocus;
    gui.handleEvent(lost);
    rebuild();
    EXPECT_TRUE(key(sf::Keyboard::Down));
    EXPECT_EQ(focusedName(), "box");
}
