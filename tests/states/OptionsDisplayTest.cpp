#include "states/OptionsState.hpp"

#include "audio/AudioComponent.hpp"
#include "audio/SoundEffects.hpp"
#include "core/InputNames.hpp"
#include "core/SettingsManager.hpp"
#include "objects/GameObject.hpp"
#include "support/ScreenFixture.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/CheckBox.hpp"
#include "ui/CheckBoxRenderer.hpp"
#include "ui/Group.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Slider.hpp"
#include "ui/SliderRenderer.hpp"
#include "ui/Texture.hpp"

#include <SFML/Audio/Music.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

template <class T> std::shared_ptr<T> child(const ui::Group& group, std::size_t index)
{
    if (index >= group.getWidgets().size())
        return nullptr;
    return std::dynamic_pointer_cast<T>(group.getWidgets()[index]);
}

template <class T> std::shared_ptr<T> top(const ui::Gui& gui, std::size_t index)
{
    if (index >= gui.getWidgets().size())
        return nullptr;
    return std::dynamic_pointer_cast<T>(gui.getWidgets()[index]);
}

// Top-level widgets in add order.
constexpr std::size_t backIndex = 0;
constexpr std::size_t fullscreenRowIndex = 1;
constexpr std::size_t volumeRowIndex = 2;
constexpr std::size_t effectsRowIndex = 3;
constexpr std::size_t playersAreaIndex = 4;
// Children of a player block in add order.
constexpr std::size_t controllerBoxIndex = 0;
constexpr std::size_t controllerLabelIndex = 1;
constexpr std::size_t keyboardPanelIndex = 2;
constexpr std::size_t controllerPanelIndex = 3;

void expectCapLabel(const ui::Label& label)
{
    EXPECT_TRUE(label.isBold());
    EXPECT_EQ(label.getTextColor(), sf::Color::Black);
    EXPECT_EQ(label.getHorizontalAlignment(), ui::Label::HorizontalAlignment::Center);
    EXPECT_EQ(label.getVerticalAlignment(), ui::Label::VerticalAlignment::Top);
}

class Options : public ScreenTest {
protected:
    std::shared_ptr<ui::Group> block(int player) const
    {
        const auto area = top<ui::Group>(*gui, playersAreaIndex);
        return area ? child<ui::Group>(*area, static_cast<std::size_t>(player - 1)) : nullptr;
    }
    std::shared_ptr<ui::CheckBox> fullscreenBox() const
    {
        const auto row = top<ui::Group>(*gui, fullscreenRowIndex);
        return row ? child<ui::CheckBox>(*row, 1) : nullptr;
    }
    std::shared_ptr<ui::Slider> slider() const
    {
        const auto row = top<ui::Group>(*gui, volumeRowIndex);
        return row ? child<ui::Slider>(*row, 1) : nullptr;
    }
    std::shared_ptr<ui::Label> volumeValue() const
    {
        const auto row = top<ui::Group>(*gui, volumeRowIndex);
        return row ? child<ui::Label>(*row, 2) : nullptr;
    }
    std::shared_ptr<ui::Slider> effectsSlider() const
    {
        const auto row = top<ui::Group>(*gui, effectsRowIndex);
        return row ? child<ui::Slider>(*row, 1) : nullptr;
    }
    std::shared_ptr<ui::Label> effectsValue() const
    {
        const auto row = top<ui::Group>(*gui, effectsRowIndex);
        return row ? child<ui::Label>(*row, 2) : nullptr;
    }
    std::shared_ptr<AudioComponent> jukebox() const
    {
        const auto owner = object("Jukebox");
        return owner ? owner->getComponent<AudioComponent>() : nullptr;
    }
    void expectTrackVolumes(float volume) const
    {
        const auto audio = jukebox();
        ASSERT_TRUE(audio);
        ASSERT_FALSE(audio->tracks.empty());
        for (std::size_t i = 0; i < audio->tracks.size(); ++i)
            EXPECT_NEAR(audio->tracks[i]->getVolume(), volume, 1e-3f) << "track " << i;
    }
};

}  // namespace

TEST_F(Options, BuildsTheWidgetTreeFromTheSettings)
{
    settings.volume = 64;
    settings.effects = 23;
    settings.useController = {false, false, true, false};
    activateEverything();
    enter("OptionsState");
    ASSERT_EQ(current(), "OptionsState");
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Options", "Jukebox"}));
    ASSERT_EQ(gui->getWidgets().size(), 5u);

    const auto back = top<ui::BitmapButton>(*gui, backIndex);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPosition(), sf::Vector2f(50.f, 50.f));
    EXPECT_EQ(back->getSize(), sf::Vector2f(194.f, 96.f));
    expectImageOnly(*back, guiTexture("backTexture"), guiTexture("backTextureHover"));

    {
        SCOPED_TRACE("fullscreen row");
        const auto row = top<ui::Group>(*gui, fullscreenRowIndex);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->getPosition(), sf::Vector2f(200.f, 300.f));
        EXPECT_EQ(row->getSize(), sf::Vector2f(500.f, 48.f));
        ASSERT_EQ(row->getWidgets().size(), 2u);
        const auto label = child<ui::Picture>(*row, 0);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getTexture(), guiTexture("fullscreenLabel"));
        EXPECT_EQ(label->getPosition(), sf::Vector2f(0.f, 0.f));
        EXPECT_EQ(label->getSize(), sf::Vector2f(guiTexture("fullscreenLabel")->getImageSize()));
        const auto box = child<ui::CheckBox>(*row, 1);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->getPosition(), sf::Vector2f(468.f, 8.f));
        EXPECT_EQ(box->getSize(), sf::Vector2f(32.f, 32.f));
        EXPECT_FALSE(box->isChecked());
    }
    {
        SCOPED_TRACE("volume row");
        const auto row = top<ui::Group>(*gui, volumeRowIndex);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->getPosition(), sf::Vector2f(200.f, 400.f));
        EXPECT_EQ(row->getSize(), sf::Vector2f(500.f, 48.f));
        ASSERT_EQ(row->getWidgets().size(), 3u);
        const auto label = child<ui::Picture>(*row, 0);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getTexture(), guiTexture("volumeLabel"));
        EXPECT_EQ(label->getPosition(), sf::Vector2f(0.f, 0.f));
        const auto volume = slider();
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->getPosition(), sf::Vector2f(215.f, 8.f));
        EXPECT_EQ(volume->getSize(), sf::Vector2f(200.f, 32.f));
        EXPECT_EQ(volume->getMinimum(), 0.f);
        EXPECT_EQ(volume->getMaximum(), 100.f);
        EXPECT_EQ(volume->getStep(), 1.f);
        EXPECT_EQ(volume->getValue(), 64.f);
        EXPECT_TRUE(volume->getChangeValueOnScroll());
        EXPECT_EQ(volume->getRenderer()->getTextureTrack(), guiTexture("sliderTrack"));
        EXPECT_EQ(volume->getRenderer()->getTextureThumb(), guiTexture("sliderThumb"));
        EXPECT_EQ(volume->getRenderer()->getBorderColor(false).a, 0);
        EXPECT_EQ(volume->getRenderer()->getBorderColor(true).a, 0);
        const auto value = volumeValue();
        ASSERT_TRUE(value);
        EXPECT_EQ(value->getPosition(), sf::Vector2f(495.f, 0.f));
        EXPECT_EQ(value->getText(), "64");
        EXPECT_EQ(value->getTextSize(), 35u);
        EXPECT_EQ(value->getHorizontalAlignment(), ui::Label::HorizontalAlignment::Right);
    }
    {
        SCOPED_TRACE("effects row");
        const auto row = top<ui::Group>(*gui, effectsRowIndex);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->getPosition(), sf::Vector2f(200.f, 500.f));
        EXPECT_EQ(row->getSize(), sf::Vector2f(500.f, 48.f));
        ASSERT_EQ(row->getWidgets().size(), 3u);
        const auto label = child<ui::Picture>(*row, 0);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getTexture(), guiTexture("effectsLabel"));
        const auto effects = effectsSlider();
        ASSERT_TRUE(effects);
        EXPECT_EQ(effects->getPosition(), sf::Vector2f(215.f, 8.f));
        EXPECT_EQ(effects->getSize(), sf::Vector2f(200.f, 32.f));
        EXPECT_EQ(effects->getMinimum(), 0.f);
        EXPECT_EQ(effects->getMaximum(), 100.f);
        EXPECT_EQ(effects->getStep(), 1.f);
        EXPECT_EQ(effects->getValue(), 23.f);
        EXPECT_EQ(effects->getRenderer()->getTextureThumb(), guiTexture("sliderThumb"));
        const auto value = effectsValue();
        ASSERT_TRUE(value);
        EXPECT_EQ(value->getText(), "23");
    }

    const auto area = top<ui::Group>(*gui, playersAreaIndex);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->getPosition(), sf::Vector2f(800.f, 200.f));
    EXPECT_EQ(area->getSize(), sf::Vector2f(2000.f, 1000.f));
    ASSERT_EQ(area->getWidgets().size(), 4u);
    const sf::Vector2f blockPositions[] = {{0.f, 0.f}, {500.f, 0.f}, {0.f, 250.f}, {500.f, 250.f}};
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        const bool pad = player == 3;
        const auto group = block(player);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->getPosition(), blockPositions[player - 1]);
        EXPECT_EQ(group->getSize(), sf::Vector2f(500.f, 250.f));
        ASSERT_EQ(group->getWidgets().size(), 4u);
        const auto box = child<ui::CheckBox>(*group, controllerBoxIndex);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->getPosition(), sf::Vector2f(5.f, 13.f));
        EXPECT_EQ(box->getSize(), sf::Vector2f(32.f, 32.f));
        EXPECT_EQ(box->isChecked(), pad);
        const auto label = child<ui::Picture>(*group, controllerLabelIndex);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getTexture(), guiTexture("controllerLabel"));
        EXPECT_EQ(label->getPosition(), sf::Vector2f(42.f, 5.f));
        EXPECT_EQ(label->getSize(), sf::Vector2f(170.f, 48.f));
        for (const std::size_t panelIndex : {keyboardPanelIndex, controllerPanelIndex}) {
            const auto panel = child<ui::Group>(*group, panelIndex);
            ASSERT_TRUE(panel);
            EXPECT_EQ(panel->getPosition(), sf::Vector2f(0.f, 0.f));
            EXPECT_EQ(panel->getSize(), sf::Vector2f(500.f, 250.f));
            EXPECT_EQ(panel->isVisible(), (panelIndex == controllerPanelIndex) == pad);
        }
    }
    // The flags themselves are only read.
    EXPECT_EQ(settings.useController, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(settings.volume, 64u);
}

TEST_F(Options, KeyLabelsNameTheBoundKeys)
{
    const sf::Keyboard::Key player1[] = {sf::Keyboard::W, sf::Keyboard::Space, sf::Keyboard::LShift, sf::Keyboard::A,
                                         sf::Keyboard::D};
    const char* const actions[] = {"up", "left", "down", "right", "dash"};
    for (std::size_t i = 0; i < 5; ++i)
        settings.keyBinding("player1", actions[i]) = player1[i];
    enter("OptionsState");

    struct Expected {
        const char* text;
        unsigned size;
        float topPadding;
        sf::Vector2f position;
    };
    const Expected shown[] = {
        {"W", 20u, 0.f, {63.f, 58.f}},   {"Space", 10u, 5.f, {10.f, 109.f}}, {"LShift", 10u, 5.f, {63.f, 109.f}},
        {"A", 20u, 0.f, {116.f, 109.f}}, {"D", 20u, 0.f, {260.f, 109.f}},
    };
    const auto firstBlock = block(1);
    ASSERT_TRUE(firstBlock);
    const auto panel = child<ui::Group>(*firstBlock, keyboardPanelIndex);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->getWidgets().size(), 10u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(actions[i]);
        const auto key = child<ui::Picture>(*panel, 2 * i);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->getTexture(), guiTexture("emptyKey"));
        EXPECT_EQ(key->getPosition(), shown[i].position);
        EXPECT_EQ(key->getSize(), sf::Vector2f(48.f, 46.f));
        const auto label = child<ui::Label>(*panel, 2 * i + 1);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getText(), shown[i].text);
        EXPECT_EQ(label->getTextSize(), shown[i].size);
        EXPECT_EQ(label->getPadding(), ui::Borders(0.f, shown[i].topPadding, 0.f, 0.f));
        EXPECT_EQ(label->getPosition(), shown[i].position);
        EXPECT_EQ(label->getSize(), sf::Vector2f(48.f, 46.f));
        expectCapLabel(*label);
    }

    // The other players show their own bindings from the settings file.
    for (int player = 2; player <= 4; ++player) {
        const std::string section = "player" + std::to_string(player);
        SCOPED_TRACE(section);
        const auto group = block(player);
        ASSERT_TRUE(group);
        const auto keys = child<ui::Group>(*group, keyboardPanelIndex);
        ASSERT_TRUE(keys);
        ASSERT_EQ(keys->getWidgets().size(), 10u);
        for (std::size_t i = 0; i < 5; ++i) {
            const auto label = child<ui::Label>(*keys, 2 * i + 1);
            ASSERT_TRUE(label);
            EXPECT_EQ(label->getText(), keyName(settings.keyBinding(section, actions[i]))) << actions[i];
        }
    }
}

TEST_F(Options, ControllerPanelShowsTheGamepadControls)
{
    enter("OptionsState");
    struct Expected {
        const char* texture;  // a picture; null for a label
        const char* text;
        sf::Vector2f size;
        sf::Vector2f position;
    };
    const Expected shown[] = {
        {"emptyStick", nullptr, {48.f, 46.f}, {20.f, 109.f}},   {nullptr, "Left Stick", {96.f, 92.f}, {-4.f, 155.f}},
        {"emptyButton", nullptr, {48.f, 46.f}, {212.f, 109.f}}, {nullptr, "X", {48.f, 46.f}, {212.f, 109.f}},
        {"emptyButton", nullptr, {48.f, 46.f}, {255.f, 63.f}},  {"emptyButton", nullptr, {48.f, 46.f}, {303.f, 109.f}},
        {"emptyButton", nullptr, {48.f, 46.f}, {255.f, 155.f}},
    };
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        const auto group = block(player);
        ASSERT_TRUE(group);
        const auto panel = child<ui::Group>(*group, controllerPanelIndex);
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->getWidgets().size(), std::size(shown));
        for (std::size_t i = 0; i < std::size(shown); ++i) {
            SCOPED_TRACE(i);
            const ui::Widget& widget = *panel->getWidgets()[i];
            EXPECT_EQ(widget.getPosition(), shown[i].position);
            EXPECT_EQ(widget.getSize(), shown[i].size);
            if (shown[i].texture) {
                const auto picture = child<ui::Picture>(*panel, i);
                ASSERT_TRUE(picture);
                EXPECT_EQ(picture->getTexture(), guiTexture(shown[i].texture));
            } else {
                const auto label = child<ui::Label>(*panel, i);
                ASSERT_TRUE(label);
                EXPECT_EQ(label->getText(), shown[i].text);
                EXPECT_EQ(label->getTextSize(), 20u);
                expectCapLabel(*label);
            }
        }
    }
}

TEST_F(Options, AllBoxesShareOneTransparentTexturedRenderer)
{
    enter("OptionsState");
    std::vector<std::shared_ptr<ui::CheckBox>> boxes{fullscreenBox()};
    for (int player = 1; player <= 4; ++player) {
        const auto group = block(player);
        ASSERT_TRUE(group);
        boxes.push_back(child<ui::CheckBox>(*group, controllerBoxIndex));
    }
    ASSERT_TRUE(boxes[0]);
    const auto renderer = boxes[0]->getRenderer();
    for (const auto& box : boxes) {
        ASSERT_TRUE(box);
        EXPECT_EQ(box->getRenderer(), renderer);
    }
    EXPECT_EQ(renderer->getTextureUnchecked(), guiTexture("checkbox_unchecked"));
    EXPECT_EQ(renderer->getTextureChecked(), guiTexture("checkbox_checked"));
    const ui::CheckBoxState all[] = {ui::CheckBoxState::Normal,       ui::CheckBoxState::Hover,
                                     ui::CheckBoxState::Disabled,     ui::CheckBoxState::Checked,
                                     ui::CheckBoxState::CheckedHover, ui::CheckBoxState::CheckedDisabled};
    for (const ui::CheckBoxState state : all) {
        SCOPED_TRACE(static_cast<int>(state));
        EXPECT_EQ(renderer->getBackgroundColor(state).a, 0);
        EXPECT_EQ(renderer->getBorderColor(state).a, 0);
    }
}

TEST_F(Options, OpeningLeavesTheWindowAndTheMusicAlone)
{
    const auto audio = jukebox();
    ASSERT_TRUE(audio);
    ASSERT_FALSE(audio->tracks.empty());
    // Playing quieter than the settings say: opening must not "correct" it.
    audio->setVolume(20.f);
    const sf::WindowHandle handle = game.window.getSystemHandle();
    const sf::Vector2u size = game.window.getSize();

    enter("OptionsState");

    expectTrackVolumes(20.f);
    EXPECT_EQ(settings.volume, 50u);
    EXPECT_TRUE(game.window.isOpen());
    EXPECT_EQ(game.window.getSystemHandle(), handle);
    EXPECT_EQ(game.window.getSize(), size);
    EXPECT_FALSE(settings.fullscreen);
}

TEST_F(Options, ControllerBoxSwapsThePanelsAndSetsTheFlag)
{
    settings.useController = {false, true, false, false};
    enter("OptionsState");
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        const std::size_t index = static_cast<std::size_t>(player - 1);
        const auto group = block(player);
        ASSERT_TRUE(group);
        const auto box = child<ui::CheckBox>(*group, controllerBoxIndex);
        const auto keyboard = child<ui::Group>(*group, keyboardPanelIndex);
        const auto pad = child<ui::Group>(*group, controllerPanelIndex);
        ASSERT_TRUE(box && keyboard && pad);
        const bool before = settings.usesController(index);
        std::vector<bool> others = settings.useController;

        for (const bool expected : {!before, before}) {
            clickCentre(*box);
            EXPECT_EQ(box->isChecked(), expected);
            EXPECT_EQ(settings.usesController(index), expected);
            EXPECT_EQ(pad->isVisible(), expected);
            EXPECT_EQ(keyboard->isVisible(), !expected);
            others[index] = expected;
            EXPECT_EQ(settings.useController, others);
        }
    }
}

TEST_F(Options, SliderSetsTheVolumeEverywhereAtOnce)
{
    enter("OptionsState");
    const auto volume = slider();
    const auto value = volumeValue();
    ASSERT_TRUE(volume && value);
    const auto audio = jukebox();
    ASSERT_TRUE(audio);
    ASSERT_FALSE(audio->tracks.empty());

    // Grab the slider at its left end and drag right until it shows 37.
    const sf::Vector2f corner = volume->getAbsolutePosition();
    const int y = static_cast<int>(corner.y + volume->getSize().y / 2.f);
    int x = static_cast<int>(corner.x);
    move(x, y);
    press(x, y);
    while (volume->getValue() < 37.f && x < static_cast<int>(corner.x + volume->getSize().x))
        move(++x, y);
    release(x, y);
    ASSERT_EQ(volume->getValue(), 37.f);

    EXPECT_EQ(settings.volume, 37u);
    expectTrackVolumes(37.f);
    EXPECT_EQ(value->getText(), "37");

    // The wheel goes one step per notch and stops at the top of the range.
    const sf::Vector2i middle = centreOf(*volume);
    for (int notch = 0; notch < 70; ++notch) {
        sf::Event event;
        event.type = sf::Event::MouseWheelScrolled;
        event.mouseWheelScroll = {sf::Mouse::VerticalWheel, 1.f, middle.x, middle.y};
        gui->handleEvent(event);
    }
    EXPECT_EQ(settings.volume, 100u);
    expectTrackVolumes(100.f);
    EXPECT_EQ(value->getText(), "100");
}

// The effects slider sets the effects volume alone; the music keeps its own.
TEST_F(Options, EffectsSliderSetsTheEffectsVolumeAtOnce)
{
    settings.volume = 50;
    settings.effects = 70;
    enter("OptionsState");
    const auto effects = effectsSlider();
    const auto value = effectsValue();
    ASSERT_TRUE(effects && value);
    const sf::Vector2i middle = centreOf(*effects);
    const auto turn = [&](float notches, int times) {
        for (int i = 0; i < times; ++i) {
            sf::Event event;
            event.type = sf::Event::MouseWheelScrolled;
            event.mouseWheelScroll = {sf::Mouse::VerticalWheel, notches, middle.x, middle.y};
            gui->handleEvent(event);
        }
    };

    turn(-1.f, 33);
    EXPECT_EQ(settings.effects, 37u);
    EXPECT_FLOAT_EQ(SoundEffects::instance()->getVolume(), 37.f);
    EXPECT_EQ(value->getText(), "37");
    EXPECT_EQ(settings.volume, 50u);
    expectTrackVolumes(50.f);

    turn(-1.f, 50);
    EXPECT_EQ(settings.effects, 0u);
    EXPECT_FLOAT_EQ(SoundEffects::instance()->getVolume(), 0.f);
    EXPECT_EQ(value->getText(), "0");
}

TEST_F(Options, FullscreenBoxRecreatesTheWindow)
{
    enter("OptionsState");
    const auto box = fullscreenBox();
    ASSERT_TRUE(box);
    const sf::WindowHandle windowed = game.window.getSystemHandle();

    clickCentre(*box);

    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(settings.fullscreen);
    ASSERT_TRUE(game.window.isOpen());
    const sf::WindowHandle fullscreen = game.window.getSystemHandle();
    EXPECT_NE(fullscreen, windowed);
    // The virtual display's only mode may differ from the settings' size.
    EXPECT_GT(game.window.getSize().x, 0u);

    clickCentre(*box);

    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(settings.fullscreen);
    ASSERT_TRUE(game.window.isOpen());
    EXPECT_NE(game.window.getSystemHandle(), fullscreen);
    EXPECT_EQ(game.window.getSize(), sf::Vector2u(settings.width, settings.height));
    EXPECT_EQ(current(), "OptionsState");
}

TEST_F(Options, BackReturnsToTheMainMenu)
{
    enter("MainMenuState");
    ASSERT_EQ(gui->getWidgets().size(), 4u);
    // The options button, added third.
    clickCentre(*gui->getWidgets()[2]);
    ASSERT_EQ(current(), "OptionsState");
    const auto back = top<ui::BitmapButton>(*gui, backIndex);
    ASSERT_TRUE(back);

    clickCentre(*back);

    EXPECT_EQ(current(), "MainMenuState");
    EXPECT_EQ(gui->getWidgets().size(), 4u);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
}
