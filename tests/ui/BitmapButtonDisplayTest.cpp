/*
 * Sends mouse events to a button and compares its press count, its state and the pixels it draws.
 * The fixture puts an 80 x 40 button at (100, 50), so it covers x 100 to 179 and y 50 to 89, and
 * counts its presses. Tests that look for image colours first make the background and border
 * transparent, since these would otherwise mix with the image at the sampled points. The size test
 * at the end sends no events and draws nothing, so it does without the fixture.
 */
#include "UiTestFixture.hpp"

#include "support/StartUp.hpp"
#include "ui/BitmapButton.hpp"

namespace {

using ui::BitmapButton;
using ui::ButtonState;

// A state left out here would keep its default colours after makeTransparent and could show up in
// the pixel tests.
constexpr ButtonState allStates[] = {ButtonState::Normal,       ButtonState::Hover,      ButtonState::Down,
                                     ButtonState::Disabled,     ButtonState::Focused,    ButtonState::DownHover,
                                     ButtonState::DownDisabled, ButtonState::DownFocused};

// What the menu screens do to every button: nothing but the images shows.
void makeTransparent(BitmapButton& button)
{
    for (ButtonState state : allStates) {
        button.getRenderer()->setBackgroundColor(state, sf::Color::Transparent);
        button.getRenderer()->setBorderColor(state, sf::Color::Transparent);
    }
}

// GoogleTest builds a new fixture object for each test, so each one starts with a fresh button and
// presses at 0.
class BitmapButtonTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        button->setPosition(100, 50);
        button->setSize(80, 40);
        button->onPress = [this] { ++presses; };
        gui.add(button);
    }

    BitmapButton::Ptr button = BitmapButton::create();
    int presses = 0;
};

TEST_F(BitmapButtonTest, PressesOnlyWhenPressAndReleaseAreBothOnTheButton)
{
    struct Case {
        const char* name;
        sf::Vector2i down;
        sf::Vector2i up;
        int presses;
    };
    const sf::Vector2i inside(140, 70);
    const sf::Vector2i corner(100, 50);
    const sf::Vector2i outside(181, 70);  // first pixel right of the button
    const Case cases[] = {
        {"inside, inside", inside, inside, 1},     {"top-left pixel, inside", corner, inside, 1},
        {"inside, outside", inside, outside, 0},   {"outside, inside", outside, inside, 0},
        {"outside, outside", outside, outside, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one button, so the count starts over for each.
        presses = 0;
        // The pointer travels to each place before the press or release there, as a real mouse
        // would, so hovering is up to date when the button event arrives.
        move(c.down.x, c.down.y);
        press(c.down.x, c.down.y);
        move(c.up.x, c.up.y);
        release(c.up.x, c.up.y);
        EXPECT_EQ(presses, c.presses);
        // A release outside must clear the held flag too, or the next case would start with a
        // button that is still down.
        EXPECT_FALSE(button->isLeftMouseDown());
    }
}

TEST_F(BitmapButtonTest, IgnoresOtherButtonsAndDisabledState)
{
    press(140, 70, sf::Mouse::Right);
    release(140, 70, sf::Mouse::Right);
    EXPECT_EQ(presses, 0);

    button->setEnabled(false);
    click(140, 70);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(button->getState(), ButtonState::Disabled);

    // This click counts, which shows that the zeros above come from the wrong mouse button and the
    // disabled state and not from a callback that is never called.
    button->setEnabled(true);
    click(140, 70);
    EXPECT_EQ(presses, 1);
}

// Walks through Normal, Hover, DownHover, DownFocused, Focused and back to Normal. The return
// values tell whether the button used the event: on the button they are true, off it false, even
// while the button is held.
TEST_F(BitmapButtonTest, StatesFollowTheMouse)
{
    EXPECT_EQ(button->getState(), ButtonState::Normal);
    EXPECT_TRUE(move(140, 70));
    EXPECT_EQ(button->getState(), ButtonState::Hover);
    EXPECT_TRUE(press(140, 70));
    EXPECT_EQ(button->getState(), ButtonState::DownHover);
    // Dragged off while held: still down, and focused by the press.
    EXPECT_FALSE(move(300, 200));
    EXPECT_EQ(button->getState(), ButtonState::DownFocused);
    EXPECT_FALSE(release(300, 200));
    // Letting go outside ends the down part of the state but keeps the focus that the press gave.
    EXPECT_EQ(button->getState(), ButtonState::Focused);
    // A press elsewhere takes the focus away.
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(button->getState(), ButtonState::Normal);
    EXPECT_EQ(presses, 0);
}

TEST_F(BitmapButtonTest, HoverSwapsTheImage)
{
    makeTransparent(*button);
    button->setImage(solidTexture(sf::Color::Red));
    button->setHoverImage(solidTexture(sf::Color::Blue));

    // The only button takes the focus, and with it the hover look.
    EXPECT_EQ(render().getPixel(140, 70), sf::Color::Blue);
    gui.setFocus(nullptr);
    EXPECT_EQ(render().getPixel(140, 70), sf::Color::Red);
    move(140, 70);
    EXPECT_EQ(render().getPixel(140, 70), sf::Color::Blue);
    // Moving off leaves the focus, so the look stays until the focus goes.
    move(10, 10);
    EXPECT_EQ(render().getPixel(140, 70), sf::Color::Blue);
    gui.setFocus(nullptr);
    EXPECT_EQ(render().getPixel(140, 70), sf::Color::Red);
    // Here the focus goes first, with the pointer still on the button, so mouseLeft has to end the
    // hover look by itself.
    move(140, 70);
    gui.setFocus(nullptr);
    mouseLeft();
    EXPECT_EQ(render().getPixel(140, 70), sf::Color::Red);
}

TEST_F(BitmapButtonTest, AHoverImageThatFailedToLoadFallsBackToTheImage)
{
    makeTransparent(*button);
    button->setImage(solidTexture(sf::Color::Red));
    // The texture object exists but its load failed, so the button cannot rely on a null pointer
    // to know that there is no hover image.
    auto broken = std::make_shared<ui::Texture>();
    EXPECT_FALSE(loadGuiFile(*broken, "/nonexistent/hover.png"));
    EXPECT_NE(broken->getError().find("/nonexistent/hover.png"), std::string::npos);
    button->setHoverImage(broken);
    move(140, 70);
    EXPECT_EQ(render().getPixel(140, 70), sf::Color::Red);
}

TEST_F(BitmapButtonTest, AStyledButtonShowsOnlyItsImage)
{
    makeTransparent(*button);
    button->setImage(solidTexture(sf::Color::Green, 4, 2));  // stretched over 80 x 40
    // At x 10 the pointer is off the button, at x 140 on it. No hover image is set, so both passes
    // must give the same picture.
    for (bool hovered : {false, true}) {
        SCOPED_TRACE(hovered ? "hovered" : "not hovered");
        move(hovered ? 140 : 10, 70);
        const sf::Image image = render();
        EXPECT_EQ(image.getPixel(100, 50), sf::Color::Green);  // corner, under the (transparent) frame
        EXPECT_EQ(image.getPixel(179, 89), sf::Color::Green);
        EXPECT_EQ(image.getPixel(140, 70), sf::Color::Green);
        // One pixel beyond the left, right and bottom edges must stay black: 100 - 1 = 99, 100 +
        // 80 = 180 and 50 + 40 = 90.
        EXPECT_EQ(image.getPixel(99, 50), sf::Color::Black);
        EXPECT_EQ(image.getPixel(180, 89), sf::Color::Black);
        EXPECT_EQ(image.getPixel(140, 90), sf::Color::Black);
    }
}

TEST_F(BitmapButtonTest, ADefaultButtonHasAVisibleFaceAndFrame)
{
    // The look of a button without the focus (the focus adds an outline outside).
    gui.setFocus(nullptr);
    const sf::Image image = render();
    const sf::Color face = image.getPixel(140, 70);
    // The top-left pixel belongs to the frame, while the centre sampled above lies on the face.
    const sf::Color frame = image.getPixel(100, 50);
    EXPECT_EQ(face, button->getRenderer()->getBackgroundColor(ButtonState::Normal));
    EXPECT_EQ(frame, button->getRenderer()->getBorderColor(ButtonState::Normal));
    EXPECT_GT(face.r, 100);   // a light grey face
    EXPECT_LT(frame.r, 100);  // and a darker frame
    EXPECT_NE(face, frame);

    // Renderer changes show on the next draw.
    button->getRenderer()->setBackgroundColor(sf::Color::Yellow);
    EXPECT_EQ(render().getPixel(140, 70), sf::Color::Yellow);
}

// Until setSize is called the button follows its image, here 97 x 48. Afterwards the chosen size
// wins, so the later 10 x 10 image leaves it at 194 x 96.
TEST(BitmapButtonSizeTest, TakesTheImageSizeUntilSized)
{
    auto button = BitmapButton::create();
    button->setImage(solidTexture(sf::Color::Red, 97, 48));
    EXPECT_EQ(button->getSize(), sf::Vector2f(97.f, 48.f));
    button->setSize(194, 96);
    EXPECT_EQ(button->getSize(), sf::Vector2f(194.f, 96.f));
    button->setImage(solidTexture(sf::Color::Red, 10, 10));
    EXPECT_EQ(button->getSize(), sf::Vector2f(194.f, 96.f));
}

}  // namespace
