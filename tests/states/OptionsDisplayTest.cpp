/*
 * Opens the options screen on a scripted screen fixture, drives it with synthetic mouse, wheel,
 * keyboard and gamepad input, and checks what comes of it. Widgets have no names here: helpers
 * find them by their place in the tree, so the index constants mirror the order in which the
 * screen adds its widgets and must change with it. Tests set the settings first, since the screen
 * builds its widgets from them on entry, then act and compare up to four places: the widgets, the
 * settings in memory, the audio or window, and the saved text.
 */
#include "states/GameStateManager.hpp"
#include "states/OptionsState.hpp"

#include "states/KeyCapText.hpp"
#include "ui/Fonts.hpp"
#include <SFML/Graphics/Text.hpp>

#include "audio/AudioComponent.hpp"
#include "audio/SoundEffects.hpp"
#include "core/BotLevel.hpp"
#include "core/InputNames.hpp"
#include "core/SettingsManager.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "support/ScreenFixture.hpp"
#include "support/ScriptedDevices.hpp"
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

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives null both for an index past the end and for a widget of another type, so a test can assert
// on the result instead of crashing when the tree's layout changes.
template <class T> std::shared_ptr<T> child(const ui::Group& group, std::size_t index)
{
    if (index >= group.getWidgets().size())
        return nullptr;
    return std::dynamic_pointer_cast<T>(group.getWidgets()[index]);
}

// The same lookup for the widgets directly in the gui. It is separate because it takes a ui::Gui,
// not a ui::Group.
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
constexpr std::size_t messageIndex = 5;
constexpr std::size_t versusRowIndex = 6;
// Children of a player block in add order.
constexpr std::size_t pilotChoiceIndex = 0;
constexpr std::size_t keyboardPanelIndex = 1;
constexpr std::size_t controllerPanelIndex = 2;
constexpr std::size_t botPanelIndex = 3;
// The buttons of the pilot choice, and the bot panel's level choice.
constexpr std::size_t keyboardChoice = 0;
constexpr std::size_t gamepadChoice = 1;
// The three choices run in the same order as the three panels, so a choice also indexes the vector
// that panelsShown returns: botChoice is 2, and element 2 there is the bot panel, child 3 of the
// block.
constexpr std::size_t botChoice = 2;
constexpr std::size_t levelChoiceIndex = 1;
constexpr std::size_t levelLineIndex = 2;

// Uses EXPECT throughout, so one wrong property doesn't hide the others and the caller goes on
// with its own checks.
void expectCapLabel(const ui::Label& label)
{
    EXPECT_TRUE(label.isBold());
    EXPECT_EQ(label.getTextColor(), sf::Color::Black);
    EXPECT_EQ(label.getHorizontalAlignment(), ui::Label::HorizontalAlignment::Center);
    EXPECT_EQ(label.getVerticalAlignment(), ui::Label::VerticalAlignment::Top);
}

// The helpers walk the gui's tree on each call and keep no widgets, so they still find the right
// ones after the screen has been entered again. A missing step on the way gives null, npos or a
// hidden panel.
class Options : public ScreenTest {
protected:
    // Players count from 1 but the area's children from 0. A player of 0 would wrap to a huge
    // index, which child turns into null.
    std::shared_ptr<ui::Group> block(int player) const
    {
        const auto area = top<ui::Group>(*gui, playersAreaIndex);
        return area ? child<ui::Group>(*area, static_cast<std::size_t>(player - 1)) : nullptr;
    }
    // Button `index` of player `player`'s pilot choice.
    std::shared_ptr<ui::BitmapButton> pilotButton(int player, std::size_t index) const
    {
        const auto group = block(player);
        const auto choice = group ? child<ui::Group>(*group, pilotChoiceIndex) : nullptr;
        return choice ? child<ui::BitmapButton>(*choice, index) : nullptr;
    }
    // Button `index` (easy, normal, hard) of the bot panel's level choice.
    std::shared_ptr<ui::BitmapButton> levelButton(int player, std::size_t index) const
    {
        const auto group = block(player);
        const auto panel = group ? child<ui::Group>(*group, botPanelIndex) : nullptr;
        const auto choice = panel ? child<ui::Group>(*panel, levelChoiceIndex) : nullptr;
        return choice ? child<ui::BitmapButton>(*choice, index) : nullptr;
    }
    // Which panels of the player's block show: keyboard, gamepad, bot.
    std::vector<bool> panelsShown(int player) const
    {
        // The result has three elements even if the block or a panel is missing. A missing panel
        // counts as hidden, so the comparison fails instead of crashing.
        const auto group = block(player);
        std::vector<bool> shown;
        for (const std::size_t index : {keyboardPanelIndex, controllerPanelIndex, botPanelIndex}) {
            const auto panel = group ? child<ui::Group>(*group, index) : nullptr;
            shown.push_back(panel && panel->isVisible());
        }
        return shown;
    }
    // The lit button of a choice (its renderer differs from the others'); npos if not exactly one.
    static std::size_t chosenOf(const ui::Group& choice)
    {
        // Compares renderer pointers, since a lit button has a renderer of its own while the unlit
        // ones share one.
        const auto& buttons = choice.getWidgets();
        for (std::size_t index = 0; index < buttons.size(); ++index) {
            const auto button = std::dynamic_pointer_cast<ui::BitmapButton>(buttons[index]);
            // The count includes the button itself, so 1 means that no other button shares its
            // renderer. With renderers A, A, B the counts are 2, 2 and 1, and index 2 is returned.
            std::size_t same = 0;
            for (const auto& other : buttons) {
                const auto otherButton = std::dynamic_pointer_cast<ui::BitmapButton>(other);
                if (button && otherButton && otherButton->getRenderer() == button->getRenderer())
                    ++same;
            }
            // At least three buttons are needed: of two buttons with different renderers each
            // would be unique, and nothing would tell the lit one from the other.
            if (button && same == 1 && buttons.size() > 2)
                return index;
        }
        return std::string::npos;
    }
    std::size_t chosenPilot(int player) const
    {
        const auto group = block(player);
        const auto choice = group ? child<ui::Group>(*group, pilotChoiceIndex) : nullptr;
        return choice ? chosenOf(*choice) : std::string::npos;
    }
    std::string savedSettings() const
    {
        // The settings are written out first, so the returned text reflects their state in memory
        // at the time of the call and not what the file held before.
        settings.save();
        std::ifstream in(folder->path("config/settings.txt"));
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    // The ASSERTs leave this helper, not the test that called it. They need a void function, which
    // is why this one returns nothing.
    void expectTrackVolumes(float volume) const
    {
        const auto audio = jukebox();
        ASSERT_TRUE(audio);
        // Without this check an empty track list would skip the loop and pass without comparing a
        // single volume.
        ASSERT_FALSE(audio->tracks.empty());
        for (std::size_t i = 0; i < audio->tracks.size(); ++i)
            EXPECT_NEAR(audio->tracks[i]->getVolume(), volume, 1e-3f) << "track " << i;
    }
};

}  // namespace

TEST_F(Options, BuildsTheWidgetTreeFromTheSettings)
{
    // Set before the screen is entered, because the widgets take their first values from the
    // settings. Volume and effects differ so that swapped sliders would show up.
    settings.volume = 64;
    settings.effects = 23;
    // Elements count from 0, so players 3 and 4 have the gamepad flag. Player 4 is also made a bot
    // below, which lets the test see which of the two wins.
    settings.useController = {false, false, true, true};
    settings.bots[3] = BotLevel::Hard;
    activateEverything();
    enter("OptionsState");
    ASSERT_EQ(current(), "OptionsState");
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Options", "Jukebox"}));
    // The six rows and areas and the message line of the key caps.
    ASSERT_EQ(gui->getWidgets().size(), 7u);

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
    // Two columns of 500 and two rows of 250, filled row by row: player 3 starts the second row at
    // (0, 250).
    const sf::Vector2f blockPositions[] = {{0.f, 0.f}, {500.f, 0.f}, {0.f, 250.f}, {500.f, 250.f}};
    // Player 3 has a gamepad; player 4 is a hard bot, whatever its gamepad flag says.
    const char* const pilots[] = {"Keyboard", "Gamepad", "Bot"};
    const std::size_t expectedPilot[] = {keyboardChoice, keyboardChoice, gamepadChoice, botChoice};
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        const auto group = block(player);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->getPosition(), blockPositions[player - 1]);
        EXPECT_EQ(group->getSize(), sf::Vector2f(500.f, 250.f));
        ASSERT_EQ(group->getWidgets().size(), 4u);
        const auto choice = child<ui::Group>(*group, pilotChoiceIndex);
        ASSERT_TRUE(choice);
        ASSERT_EQ(choice->getWidgets().size(), 3u);
        float right = 0.f;
        for (std::size_t index = 0; index < 3; ++index) {
            const auto button = child<ui::BitmapButton>(*choice, index);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->getText(), pilots[index]);
            // Overwritten by each button, so after the loop it holds the right edge of the last
            // one, in absolute coordinates. The block's own position is taken off before the
            // comparison with 300.
            right = button->getAbsolutePosition().x + button->getSize().x;
            // The header strip above the grey tray, left of the player's name.
            EXPECT_GE(button->getAbsolutePosition().y, group->getAbsolutePosition().y);
            EXPECT_LE(button->getAbsolutePosition().y + button->getSize().y, group->getAbsolutePosition().y + 54.f);
        }
        EXPECT_LE(right - group->getAbsolutePosition().x, 300.f);
        EXPECT_EQ(chosenPilot(player), expectedPilot[player - 1]);
        // Exactly one panel may show, the one at the chosen pilot's index. For player 3 that gives
        // false, true, false.
        std::vector<bool> shown(3, false);
        shown[expectedPilot[player - 1]] = true;
        EXPECT_EQ(panelsShown(player), shown);
        // Hidden panels are checked as well. The three lie on top of each other and fill the
        // block, so switching pilots is a matter of visibility and moves nothing.
        for (const std::size_t panelIndex : {keyboardPanelIndex, controllerPanelIndex, botPanelIndex}) {
            const auto panel = child<ui::Group>(*group, panelIndex);
            ASSERT_TRUE(panel);
            EXPECT_EQ(panel->getPosition(), sf::Vector2f(0.f, 0.f));
            EXPECT_EQ(panel->getSize(), sf::Vector2f(500.f, 250.f));
        }
    }
    // A bot's panel lights its level; a player who is none yet would become a normal one.
    const auto hardChoice = child<ui::Group>(*child<ui::Group>(*block(4), botPanelIndex), levelChoiceIndex);
    ASSERT_TRUE(hardChoice);
    EXPECT_EQ(chosenOf(*hardChoice), 2u);
    EXPECT_EQ(child<ui::Label>(*child<ui::Group>(*block(4), botPanelIndex), levelLineIndex)->getText(),
              "Reacts at once, sees furthest");
    const auto normalChoice = child<ui::Group>(*child<ui::Group>(*block(1), botPanelIndex), levelChoiceIndex);
    ASSERT_TRUE(normalChoice);
    EXPECT_EQ(chosenOf(*normalChoice), 1u);
    // Player 1's panel lights Normal, yet the setting must still be None: building the panel may
    // not write its preset level back.
    EXPECT_EQ(settings.bots, (std::array<BotLevel, 4>{BotLevel::None, BotLevel::None, BotLevel::None, BotLevel::Hard}));
    // The flags themselves are only read.
    EXPECT_EQ(settings.useController, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(settings.volume, 64u);
}

TEST_F(Options, KeyCapsNameTheBoundKeysAndFitThem)
{
    // Listed in the order of SettingsManager::actionNames, since the loop below pairs element i
    // with action i. Both fours are bound, so the cap texts have to tell the number pad from the
    // digit row.
    const sf::Keyboard::Key player1[] = {sf::Keyboard::W, sf::Keyboard::Space,   sf::Keyboard::LShift,
                                         sf::Keyboard::A, sf::Keyboard::Numpad4, sf::Keyboard::Num4};
    for (std::size_t i = 0; i < 6; ++i)
        settings.keyBinding("player1", SettingsManager::actionNames[i]) = player1[i];
    enter("OptionsState");

    // One row per action, holding the short text the cap must show and its place inside the
    // keyboard panel.
    struct Expected {
        const char* text;
        sf::Vector2f position;
    };
    // In action order: up, left, down, right, deflect, dash. The digit row's
    // 4 shows as a bare digit, so "Np4" is the number pad's alone.
    const Expected shown[] = {
        {"W", {63.f, 58.f}},   {"Spc", {10.f, 109.f}},  {"LShf", {63.f, 109.f}},
        {"A", {116.f, 109.f}}, {"Np4", {190.f, 109.f}}, {"4", {260.f, 109.f}},
    };
    const auto firstBlock = block(1);
    ASSERT_TRUE(firstBlock);
    const auto panel = child<ui::Group>(*firstBlock, keyboardPanelIndex);
    ASSERT_TRUE(panel);
    // Six caps, then the captions Move, Deflect, Dash.
    ASSERT_EQ(panel->getWidgets().size(), 9u);
    const sf::Font* bold = ui::Fonts::bold();
    // The font is dereferenced for measuring below, so the test can't go on without it.
    ASSERT_TRUE(bold);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(SettingsManager::actionNames[i]);
        const auto cap = child<ui::BitmapButton>(*panel, i);
        ASSERT_TRUE(cap);
        EXPECT_EQ(cap->getImage(), guiTexture("emptyKey"));
        EXPECT_EQ(cap->getPosition(), shown[i].position);
        EXPECT_EQ(cap->getSize(), sf::Vector2f(48.f, 46.f));
        EXPECT_EQ(cap->getText(), shown[i].text);
        EXPECT_TRUE(cap->isTextBold());
        const std::string text = cap->getText();
        // Measures the text apart from the button, with the same font and size. SFML's local
        // bounds may start right of the origin, so the offset is added to the width: an offset of
        // 2 and a width of 37 reach 39, which fits the limit of 40 on a cap 48 wide.
        const sf::Text probe(text, *bold, cap->getTextSize());
        const sf::FloatRect bounds = probe.getLocalBounds();
        EXPECT_LE(bounds.left + bounds.width, 40.f) << "size " << cap->getTextSize();
        // One size for every cap, whether it shows "W" or "LShf".
        EXPECT_EQ(cap->getTextSize(), KeyCapText::sizeFor(40.f, *bold));
    }
    const char* const captions[] = {"Move", "Deflect", "Dash"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The captions follow the six caps, so they are children 6, 7 and 8.
        const auto caption = child<ui::Label>(*panel, 6 + i);
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->getText(), captions[i]);
    }
    // Each caption sits under its caps: Move under the four arrows.
    EXPECT_LT(child<ui::Label>(*panel, 6)->getPosition().x, 11.f);
    // The leftmost arrow cap starts at x 10, so Move has to start there or further left. The
    // deflect cap starts at 190 and is 48 wide, so its middle is 214, and the Deflect caption has
    // to reach past that point.
    EXPECT_GT(child<ui::Label>(*panel, 7)->getPosition().x + child<ui::Label>(*panel, 7)->getSize().x, 190.f + 24.f);

    // The other players show their own bindings from the settings file.
    for (int player = 2; player <= 4; ++player) {
        const std::string section = "player" + std::to_string(player);
        SCOPED_TRACE(section);
        const auto group = block(player);
        ASSERT_TRUE(group);
        const auto keys = child<ui::Group>(*group, keyboardPanelIndex);
        ASSERT_TRUE(keys);
        for (std::size_t i = 0; i < 6; ++i) {
            const auto cap = child<ui::BitmapButton>(*keys, i);
            ASSERT_TRUE(cap);
            // The expected key is read from the settings, not written down here, so the check
            // holds for whatever bindings the settings contain. It also catches a block that shows
            // another player's keys.
            const sf::Keyboard::Key key = settings.keyBinding(section, SettingsManager::actionNames[i]);
            EXPECT_EQ(cap->getText(), KeyCapText::of(key));
            EXPECT_EQ(cap->getTextSize(), KeyCapText::sizeFor(40.f, *bold));
        }
    }
}

TEST_F(Options, KeyCapTextsShareOneReadableSize)
{
    const sf::Font* bold = ui::Fonts::bold();
    ASSERT_TRUE(bold);
    // The widest text decides the size of all; a new short form that is too
    // wide would shrink every cap, so the size must stay readable at 1280 x 720.
    const unsigned size = KeyCapText::sizeFor(40.f, *bold);
    // Guards the readable minimum: sizeFor returns one size for all texts, so the longest one sets
    // it.
    EXPECT_GE(size, 14u);
    // Runs over SFML's key codes from 0 up to KeyCount. Unknown is -1 in SFML's enumeration and so
    // is left out.
    for (int value = 0; value < sf::Keyboard::KeyCount; ++value) {
        const auto key = static_cast<sf::Keyboard::Key>(value);
        const std::string text = KeyCapText::of(key);
        const sf::FloatRect bounds = sf::Text(text, *bold, size).getLocalBounds();
        // The failing key is named in the message, because with this many keys the numbers alone
        // wouldn't say which short form is too wide.
        EXPECT_LE(bounds.left + bounds.width, 40.f) << keyName(key) << " as " << text;
        EXPECT_FALSE(text.empty()) << keyName(key);
    }
    // A narrower cap gets a smaller size, never a text that spills over.
    EXPECT_LT(KeyCapText::sizeFor(30.f, *bold), size);

    // Pairs a key with the exact short form its cap must show.
    struct Case {
        sf::Keyboard::Key key;
        const char* text;
    };
    // Samples each kind of key: a letter, both fours, arrows, left and right modifiers, a function
    // key and punctuation. The backslash is escaped in the source, so its text is a single
    // character.
    const Case cases[] = {
        {sf::Keyboard::W, "W"},           {sf::Keyboard::Num4, "4"},       {sf::Keyboard::Numpad4, "Np4"},
        {sf::Keyboard::Up, "Up"},         {sf::Keyboard::Down, "Dn"},      {sf::Keyboard::Left, "Lt"},
        {sf::Keyboard::Right, "Rt"},      {sf::Keyboard::LShift, "LShf"},  {sf::Keyboard::RControl, "RCtrl"},
        {sf::Keyboard::Space, "Spc"},     {sf::Keyboard::LAlt, "LAlt"},    {sf::Keyboard::F12, "F12"},
        {sf::Keyboard::PageDown, "PgDn"}, {sf::Keyboard::Backslash, "\\"}, {sf::Keyboard::Tab, "Tab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCapText::of(c.key), c.text) << keyName(c.key);
}

TEST_F(Options, ControllerPanelShowsTheGamepadControls)
{
    // No gamepad is set up here: the panel is built for each player, shown or not, so its children
    // can be checked while it is hidden.
    enter("OptionsState");
    struct Expected {
        const char* texture;  // a picture; null for a label
        const char* text;
        sf::Vector2f size;
        sf::Vector2f position;
    };
    // Rows follow the order of the panel's children. A letter has the same place and size as the
    // button picture before it, so it lies on top. The stick's caption is centred under its
    // picture: 46 + 48 / 2 = 70 and 10 + 120 / 2 = 70.
    const Expected shown[] = {
        {"emptyStick", nullptr, {48.f, 46.f}, {46.f, 109.f}},   {nullptr, "Left Stick", {120.f, 92.f}, {10.f, 155.f}},
        {"emptyButton", nullptr, {48.f, 46.f}, {212.f, 109.f}}, {nullptr, "X", {48.f, 46.f}, {212.f, 109.f}},
        {"emptyButton", nullptr, {48.f, 46.f}, {255.f, 63.f}},  {"emptyButton", nullptr, {48.f, 46.f}, {303.f, 109.f}},
        {"emptyButton", nullptr, {48.f, 46.f}, {255.f, 155.f}}, {nullptr, "A", {48.f, 46.f}, {255.f, 155.f}},
    };
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        const auto group = block(player);
        ASSERT_TRUE(group);
        const auto panel = child<ui::Group>(*group, controllerPanelIndex);
        ASSERT_TRUE(panel);
        // And the gamepad line last (below).
        ASSERT_EQ(panel->getWidgets().size(), std::size(shown) + 1);
        for (std::size_t i = 0; i < std::size(shown); ++i) {
            SCOPED_TRACE(i);
            const ui::Widget& widget = *panel->getWidgets()[i];
            EXPECT_EQ(widget.getPosition(), shown[i].position);
            EXPECT_EQ(widget.getSize(), shown[i].size);
            // The row decides the widget's type. Looking it up as that type gives null for the
            // wrong kind, so a label in a picture's place fails the assertion.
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
                // Centred text wider than its label would spill past the
                // grey tray's left edge, which the keys' left column marks.
                const sf::FloatRect bounds
                    = sf::Text(label->getText(), *ui::Fonts::bold(), label->getTextSize()).getLocalBounds();
                EXPECT_LE(bounds.left + bounds.width, label->getSize().x) << label->getText();
                EXPECT_GE(label->getPosition().x, 10.f);
            }
        }
    }
}

TEST_F(Options, AllBoxesShareOneTransparentTexturedRenderer)
{
    enter("OptionsState");
    const auto versusRow = top<ui::Group>(*gui, versusRowIndex);
    ASSERT_TRUE(versusRow);
    // Built before its elements are checked, so either may be null. The first is asserted at once
    // because its renderer is needed, the rest inside the loop.
    const std::vector<std::shared_ptr<ui::CheckBox>> boxes{fullscreenBox(), child<ui::CheckBox>(*versusRow, 1)};
    ASSERT_TRUE(boxes[0]);
    const auto renderer = boxes[0]->getRenderer();
    for (const auto& box : boxes) {
        ASSERT_TRUE(box);
        // Compares pointers, not looks: the boxes must hold the same renderer object, which is why
        // checking the textures and colours once below covers both.
        EXPECT_EQ(box->getRenderer(), renderer);
    }
    EXPECT_EQ(renderer->getTextureUnchecked(), guiTexture("checkbox_unchecked"));
    EXPECT_EQ(renderer->getTextureChecked(), guiTexture("checkbox_checked"));
    const ui::CheckBoxState all[] = {ui::CheckBoxState::Normal,       ui::CheckBoxState::Hover,
                                     ui::CheckBoxState::Disabled,     ui::CheckBoxState::Checked,
                                     ui::CheckBoxState::CheckedHover, ui::CheckBoxState::CheckedDisabled};
    // An alpha of 0 in each of these states leaves the textures without a coloured fill or frame,
    // also while the mouse is over the box or the box is disabled.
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
    // The handle identifies the system window. If opening the screen created the window anew, the
    // handle would be expected to change even though the size stayed the same.
    const sf::WindowHandle handle = game.window.getSystemHandle();
    const sf::Vector2u size = game.window.getSize();

    enter("OptionsState");

    expectTrackVolumes(20.f);
    // The mismatch has to survive in both directions: the tracks stay at 20 and the setting stays
    // at 50.
    EXPECT_EQ(settings.volume, 50u);
    EXPECT_TRUE(game.window.isOpen());
    EXPECT_EQ(game.window.getSystemHandle(), handle);
    EXPECT_EQ(game.window.getSize(), size);
    EXPECT_FALSE(settings.fullscreen);
}

TEST_F(Options, PilotChoiceSwapsThePanelsAndSetsTheSettings)
{
    // Player 2 starts on the gamepad and the others on the keyboard, so the steps below run from
    // both starting points.
    settings.useController = {false, true, false, false};
    enter("OptionsState");
    // From each pilot to each other one: the settings the match reads and
    // the panel shown follow at once; the other players keep theirs.
    struct Step {
        std::size_t press;
        BotLevel bot;
        bool pad;
    };
    // Starting from the keyboard, these six presses take each of the six possible changes between
    // two pilots once. The last one ends on the keyboard again.
    const Step steps[] = {
        {botChoice, BotLevel::Normal, false},  {gamepadChoice, BotLevel::None, true},
        {botChoice, BotLevel::Normal, true},   {keyboardChoice, BotLevel::None, false},
        {gamepadChoice, BotLevel::None, true}, {keyboardChoice, BotLevel::None, false},
    };
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        const auto index = static_cast<std::size_t>(player - 1);
        // Copies of the whole lists, of which only this player's element is changed below.
        // Comparing complete lists then shows at once if a press touched another player.
        std::vector<bool> pads = settings.useController;
        std::array<BotLevel, 4> bots = settings.bots;
        // Starts from the real flag because the value in a bot row isn't used: the first row says
        // false, but player 2's flag is true and has to stay true when Bot is pressed.
        bool pad = settings.usesController(index);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.press);
            const auto button = pilotButton(player, step.press);
            ASSERT_TRUE(button);
            clickCentre(*button);
            // Bot leaves the gamepad flag alone: it has no say while a bot flies.
            if (step.press != botChoice)
                pad = step.pad;
            pads[index] = pad;
            bots[index] = step.bot;
            EXPECT_EQ(settings.useController, pads);
            EXPECT_EQ(settings.bots, bots);
            // Flag and outcome can differ. After the third step the gamepad flag is still true,
            // but a bot flies, so the player must not count as a gamepad player.
            EXPECT_EQ(settings.gamepadPlayers()[index], step.press == gamepadChoice);
            EXPECT_EQ(chosenPilot(player), step.press);
            std::vector<bool> shown(3, false);
            shown[step.press] = true;
            EXPECT_EQ(panelsShown(player), shown);
        }
    }
}

TEST_F(Options, BotLevelIsChosenOnItsPanelAndKeptInTheFile)
{
    enter("OptionsState");
    // Kept for a second click further down, which works because switching pilots changes the
    // panels' visibility and doesn't rebuild the screen.
    const auto bot = pilotButton(2, botChoice);
    ASSERT_TRUE(bot);
    clickCentre(*bot);
    EXPECT_EQ(settings.bots[1], BotLevel::Normal);
    // Held across the level changes below, so its text has to be updated in place. A label
    // replaced by a new one would leave this pointer with the old text.
    const auto line = child<ui::Label>(*child<ui::Group>(*block(2), botPanelIndex), levelLineIndex);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getText(), "Quick to react, a little unsteady");

    struct Case {
        std::size_t button;
        BotLevel level;
        const char* line;
    };
    // The level starts at Normal, so in this order each press is a real change. Ending on Normal
    // also makes the next click on Hard a change.
    const Case cases[] = {
        {0, BotLevel::Easy, "Reacts late, sometimes holds still"},
        {2, BotLevel::Hard, "Reacts at once, sees furthest"},
        {1, BotLevel::Normal, "Quick to react, a little unsteady"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto level = levelButton(2, c.button);
        ASSERT_TRUE(level);
        clickCentre(*level);
        EXPECT_EQ(settings.bots[1], c.level);
        EXPECT_EQ(line->getText(), c.line);
        const auto choice = child<ui::Group>(*child<ui::Group>(*block(2), botPanelIndex), levelChoiceIndex);
        EXPECT_EQ(chosenOf(*choice), c.button);
    }
    // Keyboard and back to Bot: the level chosen last comes back.
    clickCentre(*levelButton(2, 2));
    clickCentre(*pilotButton(2, keyboardChoice));
    // While the player is on the keyboard the setting holds None, so the Hard that returns below
    // has to be remembered outside settings.bots.
    EXPECT_EQ(settings.bots[1], BotLevel::None);
    clickCentre(*bot);
    EXPECT_EQ(settings.bots[1], BotLevel::Hard);

    // The file gets the bot's line; the players left alone get none.
    const std::string text = savedSettings();
    // The line breaks on both sides make this match a whole line, so neither a longer key nor a
    // longer value can pass for it.
    EXPECT_NE(text.find("\nplayer2.bot = hard\n"), std::string::npos) << text;
    for (const char* untouched : {"player1.bot", "player3.bot", "player4.bot"})
        EXPECT_EQ(text.find(untouched), std::string::npos) << untouched;
    // Choosing Bot leaves the gamepad flag as it was, and the file must say so too.
    EXPECT_NE(text.find("\nplayer2.useController = FALSE\n"), std::string::npos);
}

TEST_F(Options, ABotFromTheFileTurnedBackIntoAPersonIsWrittenAsNone)
{
    // Read from the file, so only a change is written.
    {
        // Opened for appending so the lines already in the file stay. The braces close the stream,
        // which flushes the line to disk before the settings are loaded.
        std::ofstream out(folder->path("config/settings.txt"), std::ios::app);
        out << "player3.bot = easy\n";
    }
    // The file was changed behind the settings' back, so they must be read again before the screen
    // is entered and builds its choices.
    ASSERT_TRUE(settings.load());
    enter("OptionsState");
    EXPECT_EQ(chosenPilot(3), botChoice);
    EXPECT_EQ(chosenOf(*child<ui::Group>(*child<ui::Group>(*block(3), botPanelIndex), levelChoiceIndex)), 0u);
    clickCentre(*pilotButton(3, keyboardChoice));
    const std::string text = savedSettings();
    // The change has to be written out as none. The old value must also be gone, or the file would
    // hold two lines for the same player.
    EXPECT_NE(text.find("\nplayer3.bot = none\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("player3.bot = easy"), std::string::npos);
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
    // The middle of the slider's height, so the pointer stays on it during the whole drag.
    const int y = static_cast<int>(corner.y + volume->getSize().y / 2.f);
    int x = static_cast<int>(corner.x);
    move(x, y);
    press(x, y);
    // Moves one pixel at a time. The slider is 200 pixels wide for 100 steps, so a pixel is
    // roughly half a step and 37 isn't jumped over. The second condition ends the loop at the
    // right edge if the value never gets there.
    while (volume->getValue() < 37.f && x < static_cast<int>(corner.x + volume->getSize().x))
        move(++x, y);
    release(x, y);
    // The checks below compare with exactly 37, so they mean nothing if the drag stopped
    // elsewhere.
    ASSERT_EQ(volume->getValue(), 37.f);

    EXPECT_EQ(settings.volume, 37u);
    expectTrackVolumes(37.f);
    EXPECT_EQ(value->getText(), "37");

    // The wheel goes one step per notch and stops at the top of the range.
    const sf::Vector2i middle = centreOf(*volume);
    // From 37 it takes 63 notches to reach 100. The remaining 7 must leave the value at the top.
    for (int notch = 0; notch < 70; ++notch) {
        sf::Event event;
        // An sf::Event is a union of event data, and the type says which member is valid, so it
        // has to match the wheel data filled in next.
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
    // Both volumes are set to known, different values, so the wheel's effect on one and the
    // other's staying put can both be checked.
    settings.volume = 50;
    settings.effects = 70;
    enter("OptionsState");
    const auto effects = effectsSlider();
    const auto value = effectsValue();
    ASSERT_TRUE(effects && value);
    const sf::Vector2i middle = centreOf(*effects);
    // Sends the given number of separate wheel events at the slider's middle. A negative amount
    // turns the value down.
    const auto turn = [&](float notches, int times) {
        for (int i = 0; i < times; ++i) {
            sf::Event event;
            event.type = sf::Event::MouseWheelScrolled;
            event.mouseWheelScroll = {sf::Mouse::VerticalWheel, notches, middle.x, middle.y};
            gui->handleEvent(event);
        }
    };

    // 33 notches down from 70 give 37.
    turn(-1.f, 33);
    EXPECT_EQ(settings.effects, 37u);
    EXPECT_FLOAT_EQ(SoundEffects::instance()->getVolume(), 37.f);
    EXPECT_EQ(value->getText(), "37");
    EXPECT_EQ(settings.volume, 50u);
    expectTrackVolumes(50.f);

    // 37 of these 50 notches reach 0 and the other 13 must have no effect. The setting is an
    // unsigned number, so stepping below 0 would wrap round to a huge volume.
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
    // Taken before the click, since the handle is the evidence that the window was created anew
    // and not merely resized.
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
    // The window is replaced a second time on the way back, so it must be open before its handle
    // and size are compared.
    ASSERT_TRUE(game.window.isOpen());
    EXPECT_NE(game.window.getSystemHandle(), fullscreen);
    EXPECT_EQ(game.window.getSize(), sf::Vector2u(settings.width, settings.height));
    // Replacing the window twice must leave the game on the same screen.
    EXPECT_EQ(current(), "OptionsState");
}

TEST_F(Options, VersusBoxSetsTheSetting)
{
    // Set explicitly, so that the first click has to turn it on.
    settings.versus = false;
    enter("OptionsState");
    const auto row = top<ui::Group>(*gui, versusRowIndex);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getPosition(), sf::Vector2f(200.f, 600.f));
    ASSERT_EQ(row->getWidgets().size(), 2u);
    const auto label = child<ui::Picture>(*row, 0);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getTexture(), guiTexture("versusLabel"));
    const auto box = child<ui::CheckBox>(*row, 1);
    ASSERT_TRUE(box);
    // The same renderer object as the fullscreen box, so both boxes look alike without being
    // styled twice.
    EXPECT_EQ(box->getRenderer(), fullscreenBox()->getRenderer());
    EXPECT_FALSE(box->isChecked());

    clickCentre(*box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(settings.versus);
    // Shown as set when the screen opens again.
    enter("OptionsState");
    // Entering again builds new widgets, so the box is looked up afresh. The earlier pointer would
    // still show the old box, whose tick says nothing about the new one.
    const auto again = child<ui::CheckBox>(*top<ui::Group>(*gui, versusRowIndex), 1);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isChecked());
    clickCentre(*again);
    EXPECT_FALSE(settings.versus);
}

TEST_F(Options, BackReturnsToTheMainMenu)
{
    // Comes in through the menu and its button instead of entering the options directly, so the
    // way there is tested along with the way back.
    enter("MainMenuState");
    ASSERT_EQ(gui->getWidgets().size(), 5u);
    // The options button, added third.
    clickCentre(*gui->getWidgets()[2]);
    ASSERT_EQ(current(), "OptionsState");
    const auto back = top<ui::BitmapButton>(*gui, backIndex);
    ASSERT_TRUE(back);

    clickCentre(*back);

    EXPECT_EQ(current(), "MainMenuState");
    // The same count as before the visit: the options screen has seven top-level widgets, and one
    // left behind would show here.
    EXPECT_EQ(gui->getWidgets().size(), 5u);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
}

TEST_F(Options, EveryControlIsReachableInReadingOrder)
{
    enter("OptionsState");
    const std::vector<ui::Widget::Ptr> order = gui->getFocusOrder();
    // Back, fullscreen, volume, effects, then per player the three pilot
    // buttons and six caps; the versus row, below the players' line, comes last.
    ASSERT_EQ(order.size(), 5u + 4u * 9u);
    EXPECT_EQ(order[0], top<ui::BitmapButton>(*gui, backIndex));
    EXPECT_EQ(order[1], fullscreenBox());
    EXPECT_EQ(order[2], slider());
    EXPECT_EQ(order[3], effectsSlider());
    EXPECT_EQ(order.back(), child<ui::CheckBox>(*top<ui::Group>(*gui, versusRowIndex), 1));
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE(player);
        const auto group = block(player);
        ASSERT_TRUE(group);
        // Four controls come before the players. Player 3 starts at 4 + 9 * 2 = 22, with the
        // pilots at 22 to 24 and the caps at 25 to 30. Player 4 ends at 39, which leaves 40 for
        // the versus box.
        const std::size_t first = 4u + 9u * static_cast<std::size_t>(player - 1);
        for (const std::size_t pilot : {keyboardChoice, gamepadChoice, botChoice})
            EXPECT_EQ(order[first + pilot], pilotButton(player, pilot));
        const auto keys = child<ui::Group>(*group, keyboardPanelIndex);
        ASSERT_TRUE(keys);
        // The caps are the first six children of the keyboard panel, so a child's index is also
        // its action's index.
        for (std::size_t cap = 0; cap < 6; ++cap)
            EXPECT_EQ(order[first + 3 + cap], keys->getWidgets()[cap]) << SettingsManager::actionNames[cap];
    }
    EXPECT_EQ(gui->getFocused(), order[0]);

    // Right on the volume slider turns it up by 5; Return ticks the focused box.
    key(sf::Keyboard::Down);
    // Two steps down from Back: past the fullscreen box to the volume slider.
    key(sf::Keyboard::Down);
    key(sf::Keyboard::Right);
    EXPECT_EQ(settings.volume, 55u);
    // Remembered before the key press, so the check tests the step of 5 and doesn't depend on the
    // starting value.
    const std::uint32_t effects = settings.effects;
    key(sf::Keyboard::Down);
    key(sf::Keyboard::Left);
    EXPECT_EQ(settings.effects, effects - 5);
    // Right along player 1's choice to Bot; Return makes player 1 a bot,
    // and Down goes on to the level choice of its panel.
    key(sf::Keyboard::Down);
    EXPECT_EQ(gui->getFocused(), pilotButton(1, keyboardChoice));
    key(sf::Keyboard::Right);
    key(sf::Keyboard::Right);
    key(sf::Keyboard::Enter);
    // The arrow keys only move the focus. The setting changes with Return, not on the way across
    // Gamepad.
    EXPECT_EQ(settings.bots[0], BotLevel::Normal);
    key(sf::Keyboard::Down);
    // With the bot panel shown in place of the caps, two steps down from Bot pass Easy and stop at
    // Normal. Right then goes on to Hard.
    key(sf::Keyboard::Down);
    key(sf::Keyboard::Right);
    EXPECT_EQ(gui->getFocused(), levelButton(1, 2));
    key(sf::Keyboard::Enter);
    EXPECT_EQ(settings.bots[0], BotLevel::Hard);
    // Then player 2's Gamepad, two steps on.
    key(sf::Keyboard::Down);
    key(sf::Keyboard::Down);
    EXPECT_EQ(gui->getFocused(), pilotButton(2, gamepadChoice));
    key(sf::Keyboard::Enter);
    // Counts from 0, so 1 is player 2.
    EXPECT_TRUE(settings.usesController(1));
}

TEST_F(Options, ACapRebindsItsKeyAndRefusesOneThatIsTaken)
{
    enter("OptionsState");
    const auto keys = child<ui::Group>(*block(2), keyboardPanelIndex);
    ASSERT_TRUE(keys);
    const auto dash = child<ui::BitmapButton>(*keys, 5);
    ASSERT_TRUE(dash);
    const auto message = top<ui::Label>(*gui, messageIndex);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->getText(), "");
    // Return acts on the focused widget, and the screen opens with the focus on Back, so the cap
    // must be focused first.
    gui->setFocus(dash);

    key(sf::Keyboard::Enter, KeyAction::Press);
    EXPECT_EQ(dash->getText(), "?");
    EXPECT_EQ(message->getText(), "Player 2 Dash: press a key (Escape cancels)");
    // Press and release are sent apart because the capture starts on the press. The release of
    // that same key must not end it or be taken as the new binding.
    key(sf::Keyboard::Enter, KeyAction::Release);

    // K is player 3's: refused, and the cap still waits.
    key(sf::Keyboard::K);
    EXPECT_EQ(message->getText(), "K is already Player 3's Down: press another key");
    EXPECT_EQ(dash->getText(), "?");
    // A refusal must leave the old binding in place, not clear it while the cap waits for another
    // key.
    EXPECT_EQ(settings.keyBinding("player2", "dash"), sf::Keyboard::RShift);
    // A key of another action of the same player is refused too.
    key(sf::Keyboard::Up);
    EXPECT_EQ(message->getText(), "Up is already Player 2's Up: press another key");
    // The match's own keys are nobody's to bind.
    const struct {
        sf::Keyboard::Key key;
        const char* message;
    } reserved[] = {
        {sf::Keyboard::Space, "Space is reserved for Player 1: press another key"},
        {sf::Keyboard::P, "P is reserved for pausing the match: press another key"},
    };
    // Runs inside the capture that is still open: each refusal must leave it waiting, or the next
    // key would act on the screen as usual.
    for (const auto& c : reserved) {
        key(c.key);
        EXPECT_EQ(message->getText(), c.message);
        EXPECT_EQ(dash->getText(), "?");
        EXPECT_TRUE(gui->isCapturingKey());
    }
    EXPECT_EQ(settings.keyBinding("player2", "dash"), sf::Keyboard::RShift);

    // N is bound to nobody and not reserved, so it ends the capture, and setting, cap and message
    // change together.
    key(sf::Keyboard::N);
    EXPECT_EQ(settings.keyBinding("player2", "dash"), sf::Keyboard::N);
    EXPECT_EQ(dash->getText(), "N");
    EXPECT_EQ(message->getText(), "Player 2 Dash is now N");
    EXPECT_FALSE(gui->isCapturingKey());

    // A click starts it as well; Escape cancels and the cap shows its key again.
    clickCentre(*dash);
    EXPECT_EQ(dash->getText(), "?");
    // During a capture Escape belongs to the cap alone. If it also reached the screen, the state
    // checked below would already be the main menu.
    key(sf::Keyboard::Escape);
    EXPECT_EQ(dash->getText(), "N");
    EXPECT_EQ(message->getText(), "");
    EXPECT_EQ(current(), "OptionsState");
    // Escape again is Back.
    key(sf::Keyboard::Escape);
    EXPECT_EQ(current(), "MainMenuState");

    settings.save();
    // Opened after the save, so it sees the new binding. The last three checks look for the
    // changed line, for the K that player 3 kept after the refusal, and for a comment line that
    // saving must preserve.
    std::ifstream in(folder->path("config/settings.txt"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nplayer2.dash = N\n"), std::string::npos);
    EXPECT_NE(text.find("\nplayer3.down = K\n"), std::string::npos);
    EXPECT_NE(text.find("# Player 2\n"), std::string::npos);
}

TEST_F(Options, GamepadLinesSayWhichPadEachPlayerGets)
{
    // Declared before the scope object that takes it. C++ destroys locals in reverse order, so the
    // devices outlive that object.
    ScriptedDevices devices;
    ScopedDevices scoped(devices);
    InputManager& input = *InputManager::instance();
    // With three players in the match, player 4's gamepad flag must not claim a pad.
    settings.players = 3;
    settings.useController = {true, false, true, true};
    // Devices count from 0 and the texts from 1, so this one appears as gamepad 3.
    devices.connect(2);
    enter("OptionsState");
    // Reads the panel's last child, where the gamepad line sits. The substitute text makes a
    // missing label show up as a plain mismatch in the comparisons.
    const auto line = [this](int player) {
        const auto panel = child<ui::Group>(*block(player), controllerPanelIndex);
        const auto label = panel ? child<ui::Label>(*panel, panel->getWidgets().size() - 1) : nullptr;
        return label ? label->getText() : std::string("(no label)");
    };
    // Leaves out player 2, who is on the keyboard at first and is asked about separately below.
    const auto lines = [&line] { return std::vector<std::string>{line(1), line(3), line(4)}; };
    EXPECT_EQ(lines(), (std::vector<std::string>{"Gets gamepad 3", "All gamepads taken", "Not in the match"}));
    // Child 8 is the last one, after the eight pictures and labels of the controls.
    const auto label = child<ui::Label>(*child<ui::Group>(*block(1), controllerPanelIndex), 8);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getPosition(), sf::Vector2f(100.f, 205.f));

    // A pad plugged in while the screen is open, as the frame loop reports it.
    devices.connect(0);
    // The device has to be there before the input manager hears of it, and the update comes last
    // because that is when the screen refreshes its lines.
    input.controllerConnected(0);
    states.current->update(0.f);
    // Pads go out in ascending order to those who want one: player 1 gets device 0, player 2 is
    // passed over, and player 3 gets device 2.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Gets gamepad 1", "Gets gamepad 3", "Not in the match"}));

    // Player 2 taking a pad moves player 3 down the line at once.
    const auto gamepad = pilotButton(2, gamepadChoice);
    ASSERT_TRUE(gamepad);
    // No update follows, so the lines must change with the click itself. Player 2 comes before
    // player 3 and takes the second pad.
    clickCentre(*gamepad);
    EXPECT_EQ(line(2), "Gets gamepad 3");
    EXPECT_EQ(line(3), "All gamepads taken");
    // Player 1 handed to a bot frees its pad for them.
    clickCentre(*pilotButton(1, botChoice));
    EXPECT_EQ(line(2), "Gets gamepad 1");
    EXPECT_EQ(line(3), "Gets gamepad 3");
    // Player 1 goes back to the gamepad, so the last check asks about someone who wants a pad
    // again.
    clickCentre(*pilotButton(1, gamepadChoice));

    devices.disconnect(0);
    devices.disconnect(2);
    input.controllerDisconnected(0);
    input.controllerDisconnected(2);
    states.current->update(0.f);
    // With no pad at all the text differs from the one for pads that are all in use. Player 4's
    // line stays the same, since being outside the match counts first.
    EXPECT_EQ(lines(), (std::vector<std::string>{"No gamepad connected", "No gamepad connected", "Not in the match"}));
}
