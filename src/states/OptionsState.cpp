#include "states/OptionsState.hpp"

#include "assets/AssetManager.hpp"
#include "audio/AudioComponent.hpp"
#include "audio/SoundEffects.hpp"
#include "core/BotLevel.hpp"
#include "core/InputNames.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "scene/StartupScene.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/KeyCapText.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/ButtonRenderer.hpp"
#include "ui/CheckBox.hpp"
#include "ui/CheckBoxRenderer.hpp"
#include "ui/Fonts.hpp"
#include "ui/Group.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Slider.hpp"
#include "ui/SliderRenderer.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float rowWidth = 500.f;
constexpr float rowHeight = 48.f;
constexpr float boxSize = 32.f;
constexpr float sliderWidth = 200.f;
constexpr float keyWidth = 48.f;
constexpr float keyHeight = 46.f;
// The strip above the grey tray where the player's pilot is chosen.
constexpr float pilotChoiceHeight = 48.f;

std::shared_ptr<ui::Texture> guiTexture(const std::string& name)
{
    return AssetManager::instance()->getGuiTexture(name);
}

std::shared_ptr<ui::Group> makeGroup(float x, float y, float width, float height)
{
    auto group = ui::Group::create("100%", "100%");
    group->setSize(width, height);
    group->setPosition(x, y);
    return group;
}

// Black, bold, centred text on a key or button picture of the same box.
std::shared_ptr<ui::Label> makeCapLabel(const std::string& text, unsigned size, float x, float y, float width,
                                        float height)
{
    auto label = ui::Label::create(text);
    label->setSize(width, height);
    label->setPosition(x, y);
    label->setBold(true);
    label->setTextColor(sf::Color::Black);
    label->setTextSize(size);
    label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Top);
    return label;
}

std::shared_ptr<ui::Picture> makePicture(const std::string& texture, float x, float y, float width, float height)
{
    auto picture = ui::Picture::create(guiTexture(texture));
    picture->setSize(width, height);
    picture->setPosition(x, y);
    return picture;
}

// Key caps of a keyboard panel, in the order of SettingsManager::actionNames.
struct CapSlot {
    const char* action;
    sf::Vector2f position;
};
const CapSlot capSlots[] = {
    {"up", {keyWidth + 15.f, pilotChoiceHeight + 10.f}},
    {"left", {10.f, keyHeight + pilotChoiceHeight + 15.f}},
    {"down", {keyWidth + 15.f, keyHeight + pilotChoiceHeight + 15.f}},
    {"right", {2.f * keyWidth + 20.f, keyHeight + pilotChoiceHeight + 15.f}},
    {"deflect", {4.f * keyWidth - 2.f, keyHeight + pilotChoiceHeight + 15.f}},
    {"dash", {5.f * keyWidth + 20.f, keyHeight + pilotChoiceHeight + 15.f}},
};

// Captions under the caps: the four arrows, deflect, dash.
struct CapCaption {
    const char* text;
    float left;
    float right;
};
const CapCaption capCaptions[] = {
    {"Move", 10.f, 3.f * keyWidth + 20.f},
    {"Deflect", 4.f * keyWidth - 18.f, 5.f * keyWidth + 14.f},
    {"Dash", 5.f * keyWidth + 16.f, 6.f * keyWidth + 24.f},
};
constexpr float captionTop = 2.f * keyHeight + pilotChoiceHeight + 20.f;
constexpr unsigned captionSize = 15;
const sf::Color captionColor(22, 32, 48);

// Room for a cap's text, inside the key's rim.
constexpr float capTextWidth = keyWidth - 8.f;
const sf::Color capTextColor = sf::Color::Black;
const sf::Color waitingTextColor(196, 36, 36);

std::string displayAction(const std::string& action)
{
    std::string shown = action;
    if (!shown.empty())
        shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
    return shown;
}

std::string displayPlayer(std::size_t player)
{
    return "Player " + std::to_string(player + 1);
}

// The one text size of every key cap; without the bold font the caps show
// nothing readable anyway, so any size does.
unsigned capTextSize()
{
    const sf::Font* font = ui::Fonts::bold();
    return font ? KeyCapText::sizeFor(capTextWidth, *font) : 14u;
}

void showKey(ui::BitmapButton& cap, sf::Keyboard::Key key, unsigned textSize)
{
    cap.setText(KeyCapText::of(key));
    cap.setTextSize(textSize);
    cap.getRenderer()->setTextColor(capTextColor);
}

void showWaiting(ui::BitmapButton& cap)
{
    cap.setText("?");
    cap.setTextSize(22);
    cap.getRenderer()->setTextColor(waitingTextColor);
}

// Keys the match itself listens to, whoever is bound: Space is player 1's
// reserved key (PlayerController) and P pauses (PlayState). Escape, which
// closes the game, cancels a capture before it could be bound.
struct ReservedKey {
    sf::Keyboard::Key key;
    const char* purpose;
};
constexpr ReservedKey reservedKeys[] = {
    {sf::Keyboard::Space, "reserved for Player 1"},
    {sf::Keyboard::P, "reserved for pausing the match"},
};

// What the key caps of all four panels share while the screen is open: the
// message line under the players and the capture in progress. It holds the
// widgets weakly, since they own the callbacks that hold it.
struct Rebinding : std::enable_shared_from_this<Rebinding> {
    std::weak_ptr<ui::Gui> gui;
    std::weak_ptr<ui::Label> message;
    unsigned capTextSize = 0;

    void say(const std::string& text) const
    {
        if (const auto label = message.lock())
            label->setText(text);
    }

    void start(const std::shared_ptr<ui::BitmapButton>& cap, std::size_t player, const std::string& action)
    {
        const auto shared = gui.lock();
        if (!shared)
            return;
        const std::weak_ptr<ui::BitmapButton> waiting = cap;
        const std::string who = displayPlayer(player) + " " + displayAction(action);
        showWaiting(*cap);
        say(who + ": press a key (Escape cancels)");
        const std::shared_ptr<Rebinding> self = shared_from_this();
        const auto accept = [self, waiting, player, action, who](sf::Keyboard::Key key) {
            SettingsManager* settings = SettingsManager::instance();
            const std::string section = "player" + std::to_string(player + 1);
            for (const ReservedKey& reserved : reservedKeys) {
                if (key == reserved.key) {
                    self->say(keyName(key) + " is " + reserved.purpose + ": press another key");
                    return false;
                }
            }
            const auto owner = settings->findBinding(key);
            const bool own = owner && owner->player == player && owner->action == action;
            if (owner && !own) {
                self->say(keyName(key) + " is already " + displayPlayer(owner->player) + "'s "
                          + displayAction(owner->action) + ": press another key");
                return false;
            }
            settings->keyBinding(section, action) = key;
            if (const auto shown = waiting.lock())
                showKey(*shown, key, self->capTextSize);
            self->say(who + " is now " + keyName(key));
            return true;
        };
        const auto cancel = [self, waiting, player, action] {
            const std::string section = "player" + std::to_string(player + 1);
            if (const auto shown = waiting.lock())
                showKey(*shown, SettingsManager::instance()->keyBinding(section, action), self->capTextSize);
            self->say("");
        };
        // A capture still running for another cap ends first, restoring it.
        shared->cancelKeyCapture();
        shared->captureKey(accept, cancel);
    }
};

std::shared_ptr<ui::BitmapButton> makeKeyCap(const std::shared_ptr<Rebinding>& rebinding, std::size_t player,
                                             const CapSlot& slot)
{
    SettingsManager* settings = SettingsManager::instance();
    auto cap = ui::BitmapButton::create("");
    cap->setImage(guiTexture("emptyKey"));
    styleButton(cap);
    cap->setTextBold(true);
    cap->setSize(keyWidth, keyHeight);
    cap->setPosition(slot.position.x, slot.position.y);
    showKey(*cap, settings->keyBinding("player" + std::to_string(player + 1), slot.action), rebinding->capTextSize);
    const std::weak_ptr<ui::BitmapButton> self = cap;
    const std::string action = slot.action;
    cap->onPress = [rebinding, self, player, action] {
        if (const auto shown = self.lock())
            rebinding->start(shown, player, action);
    };
    return cap;
}

std::shared_ptr<ui::Label> makeCaption(const CapCaption& caption)
{
    auto label = ui::Label::create(caption.text);
    label->setSize(caption.right - caption.left, 20.f);
    label->setPosition(caption.left, captionTop);
    label->setBold(true);
    label->setTextSize(captionSize);
    label->setTextColor(captionColor);
    label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Center);
    return label;
}

std::shared_ptr<ui::Group> makeKeyboardPanel(const std::shared_ptr<Rebinding>& rebinding, std::size_t player)
{
    auto panel = ui::Group::create("100%", "100%");
    panel->setPosition(0.f, 0.f);
    for (const CapSlot& slot : capSlots)
        panel->add(makeKeyCap(rebinding, player, slot));
    for (const CapCaption& caption : capCaptions)
        panel->add(makeCaption(caption));
    return panel;
}

std::shared_ptr<ui::Group> makeControllerPanel()
{
    auto panel = ui::Group::create("100%", "100%");
    panel->setPosition(0.f, 0.f);
    // The label is wider than the stick and centred under it; the stick sits
    // far enough in that the label starts at the keys' left column, inside
    // the grey tray.
    const float stickLabelWidth = 120.f;
    const float stickLabelLeft = 10.f;
    const sf::Vector2f stick(stickLabelLeft + 0.5f * (stickLabelWidth - keyWidth), 109.f);
    panel->add(makePicture("emptyStick", stick.x, stick.y, keyWidth, keyHeight));
    panel->add(makeCapLabel("Left Stick", 20u, stickLabelLeft, stick.y + keyHeight, stickLabelWidth, 92.f));
    const sf::Vector2f left(4.f * keyWidth + 20.f, 109.f);
    panel->add(makePicture("emptyButton", left.x, left.y, keyWidth, keyHeight));
    panel->add(makeCapLabel("X", 20u, left.x, left.y, keyWidth, keyHeight));
    panel->add(makePicture("emptyButton", 5.f * keyWidth + 15.f, keyWidth + 15.f, keyWidth, keyHeight));
    panel->add(makePicture("emptyButton", 6.f * keyWidth + 15.f, 109.f, keyWidth, keyHeight));
    // X dashes, A (the bottom one) deflects.
    const sf::Vector2f bottom(5.f * keyWidth + 15.f, 2.f * keyHeight + keyWidth + 15.f);
    panel->add(makePicture("emptyButton", bottom.x, bottom.y, keyWidth, keyHeight));
    panel->add(makeCapLabel("A", 20u, bottom.x, bottom.y, keyWidth, keyHeight));
    return panel;
}

std::shared_ptr<ui::CheckBox> makeCheckBox(const std::shared_ptr<ui::CheckBoxRenderer>& renderer, float x, float y,
                                           bool checked)
{
    auto box = ui::CheckBox::create();
    box->setRenderer(renderer);
    box->setSize(boxSize, boxSize);
    box->setPosition(x, y);
    box->setChecked(checked);
    return box;
}

std::shared_ptr<ui::CheckBoxRenderer> makeCheckBoxRenderer()
{
    auto renderer = std::make_shared<ui::CheckBoxRenderer>();
    renderer->setTextureUnchecked(guiTexture("checkbox_unchecked"));
    renderer->setTextureChecked(guiTexture("checkbox_checked"));
    const ui::CheckBoxState states[] = {
        ui::CheckBoxState::Normal,  ui::CheckBoxState::Hover,        ui::CheckBoxState::Disabled,
        ui::CheckBoxState::Checked, ui::CheckBoxState::CheckedHover, ui::CheckBoxState::CheckedDisabled,
    };
    for (const ui::CheckBoxState state : states) {
        renderer->setBackgroundColor(state, sf::Color::Transparent);
        renderer->setBorderColor(state, sf::Color::Transparent);
    }
    return renderer;
}

// The text of player `player` (from 0) in its controller panel.
std::string plannedGamepadText(std::size_t player)
{
    const SettingsManager& settings = *SettingsManager::instance();
    if (player >= settings.players)
        return "Not in the match";
    const std::vector<unsigned int> connected = InputManager::instance()->connectedControllers();
    const int pad = InputManager::plannedControllers(settings.gamepadPlayers(), settings.players, connected)[player];
    if (pad != InputManager::noController)
        return "Gets gamepad " + std::to_string(pad + 1);
    return connected.empty() ? "No gamepad connected" : "All gamepads taken";
}

// Sits in the free corner of the controller panel, under the buttons.
std::shared_ptr<ui::Label> makeGamepadLabel()
{
    auto label = ui::Label::create("");
    label->setPosition(100.f, 205.f);
    label->setTextSize(18);
    label->setBold(true);
    label->setTextColor(sf::Color::Black);
    return label;
}

void recreateWindow()
{
    if (sf::RenderWindow* window = GuiContext::instance()->window)
        GuiContext::createWindow(*window, *SettingsManager::instance());
}

std::shared_ptr<ui::BitmapButton> makeBackButton()
{
    return makeButton("backTexture", "backTextureHover", 50.f, 50.f,
                      [] { GameStateManager::instance()->changeState(StateName::mainMenu); });
}

std::shared_ptr<ui::Group> makeFullscreenRow(const std::shared_ptr<ui::CheckBoxRenderer>& renderer)
{
    auto row = makeGroup(200.f, 300.f, rowWidth, rowHeight);
    auto label = ui::Picture::create(guiTexture("fullscreenLabel"));
    label->setPosition(0.f, 0.f);
    auto box = makeCheckBox(renderer, rowWidth - boxSize, rowHeight - 1.25f * boxSize,
                            SettingsManager::instance()->fullscreen);
    box->onChange = [](bool checked) {
        SettingsManager::instance()->fullscreen = checked;
        recreateWindow();
    };
    row->add(label);
    row->add(box);
    return row;
}

// Versus: deflected bullets and turret shots put other players out.
std::shared_ptr<ui::Group> makeVersusRow(const std::shared_ptr<ui::CheckBoxRenderer>& renderer)
{
    auto row = makeGroup(200.f, 600.f, rowWidth, rowHeight);
    auto label = ui::Picture::create(guiTexture("versusLabel"));
    label->setPosition(0.f, 0.f);
    auto box = makeCheckBox(renderer, rowWidth - boxSize, rowHeight - 1.25f * boxSize,
                            SettingsManager::instance()->versus);
    box->onChange = [](bool checked) { SettingsManager::instance()->versus = checked; };
    row->add(label);
    row->add(box);
    return row;
}

// A row of a label picture, a 0..100 slider and the value in digits, at
// `y`; onChange receives the new value as a whole number after the digits
// are updated.
std::shared_ptr<ui::Group> makeSliderRow(const std::string& labelTexture, float y, std::uint32_t value,
                                         std::function<void(std::uint32_t)> onChange)
{
    auto row = makeGroup(200.f, y, rowWidth, rowHeight);
    auto label = ui::Picture::create(guiTexture(labelTexture));
    label->setPosition(0.f, 0.f);
    auto slider = ui::Slider::create(0.f, 100.f);
    slider->setSize(sliderWidth, boxSize);
    slider->setPosition(rowWidth - sliderWidth - 85.f, rowHeight - 1.25f * boxSize);
    slider->setStep(1.f);
    slider->setChangeValueOnScroll(true);
    slider->setValue(static_cast<float>(value));
    slider->getRenderer()->setTextureTrack(guiTexture("sliderTrack"));
    slider->getRenderer()->setTextureThumb(guiTexture("sliderThumb"));
    slider->getRenderer()->setBorderColor(sf::Color::Transparent);
    slider->getRenderer()->setBorderColorHover(sf::Color::Transparent);
    auto digits = ui::Label::create(std::to_string(value));
    digits->setTextSize(35);
    // The screen is dark; the label's default black would not be seen.
    digits->setTextColor(sf::Color::White);
    digits->setHorizontalAlignment(ui::Label::HorizontalAlignment::Right);
    digits->setPosition(rowWidth - 5.f, 0.f);
    row->add(label);
    row->add(slider);
    row->add(digits);

    // The label is owned by its row; a weak reference keeps the slider from
    // holding it alive in a cycle.
    const std::weak_ptr<ui::Label> shown = digits;
    slider->onValueChange = [shown, onChange = std::move(onChange)](float changed) {
        const auto whole = static_cast<std::uint32_t>(changed);
        if (const auto target = shown.lock())
            target->setText(std::to_string(whole));
        if (onChange)
            onChange(whole);
    };
    return row;
}

// Who flies a player's ship: a person at the keys, a person with a gamepad
// (useController), or a computer pilot (playerN.bot).
enum class Pilot { Keyboard, Gamepad, Bot };

Pilot pilotOf(const SettingsManager& settings, std::size_t player)
{
    if (settings.isBot(player))
        return Pilot::Bot;
    return settings.usesController(player) ? Pilot::Gamepad : Pilot::Keyboard;
}

// The two looks of a choice's buttons, shared by every choice on the screen:
// the chosen one lit in the screen's cyan, the others dark.
struct ChoiceLooks {
    std::shared_ptr<ui::ButtonRenderer> open;
    std::shared_ptr<ui::ButtonRenderer> chosen;
};

std::shared_ptr<ui::ButtonRenderer> makeChoiceRenderer(sf::Color face, sf::Color frame, sf::Color hoverFrame,
                                                       sf::Color text)
{
    auto renderer = std::make_shared<ui::ButtonRenderer>();
    for (const ui::ButtonState state : ui::allButtonStates) {
        renderer->setBackgroundColor(state, face);
        renderer->setBorderColor(state, frame);
    }
    renderer->setBorderColor(ui::ButtonState::Hover, hoverFrame);
    renderer->setBorderColor(ui::ButtonState::Focused, hoverFrame);
    renderer->setBorderColor(ui::ButtonState::DownHover, hoverFrame);
    renderer->setTextColor(text);
    return renderer;
}

ChoiceLooks makeChoiceLooks()
{
    const sf::Color cyan(56, 225, 255);
    return {makeChoiceRenderer(sf::Color(16, 24, 36), sf::Color(80, 98, 122), cyan, sf::Color(214, 226, 240)),
            makeChoiceRenderer(cyan, sf::Color(200, 246, 255), sf::Color::White, sf::Color(6, 18, 30))};
}

struct ChoiceOption {
    const char* text;
    float width;
};
constexpr float choiceHeight = 36.f;
constexpr float choiceGap = 6.f;
constexpr unsigned choiceTextSize = 17;

// A row of buttons of which one is chosen at a time, at `position`. A press
// lights the pressed button and passes its index to onChoose.
std::shared_ptr<ui::Group> makeChoice(const ChoiceLooks& looks, const std::vector<ChoiceOption>& options,
                                      sf::Vector2f position, std::size_t chosen,
                                      std::function<void(std::size_t)> onChoose)
{
    float width = 0.f;
    for (const ChoiceOption& option : options)
        width += option.width + choiceGap;
    auto row = makeGroup(position.x, position.y, width - choiceGap, choiceHeight);
    // The row owns its buttons; they reach it weakly.
    const std::weak_ptr<ui::Group> owner = row;
    const auto shared = std::make_shared<std::function<void(std::size_t)>>(std::move(onChoose));
    float x = 0.f;
    for (std::size_t index = 0; index < options.size(); ++index) {
        auto button = ui::BitmapButton::create(options[index].text);
        button->setSize(options[index].width, choiceHeight);
        button->setPosition(x, 0.f);
        button->setTextSize(choiceTextSize);
        button->setTextBold(true);
        button->setRenderer(index == chosen ? looks.chosen : looks.open);
        button->onPress = [owner, looks, index, shared] {
            const auto group = owner.lock();
            if (!group)
                return;
            const auto& buttons = group->getWidgets();
            for (std::size_t other = 0; other < buttons.size(); ++other) {
                if (const auto shown = std::dynamic_pointer_cast<ui::BitmapButton>(buttons[other]))
                    shown->setRenderer(other == index ? looks.chosen : looks.open);
            }
            (*shared)(index);
        };
        row->add(button);
        x += options[index].width + choiceGap;
    }
    return row;
}

const BotLevel botLevels[] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};
// What each level is like, as the level's own line says it.
const char* botLevelLine(BotLevel level)
{
    switch (level) {
    case BotLevel::Easy:
        return "Reacts late, sometimes holds still";
    case BotLevel::Normal:
        return "Quick to react, a little unsteady";
    case BotLevel::Hard:
    case BotLevel::None:
        break;
    }
    return "Reacts at once, sees furthest";
}

std::size_t botLevelIndex(BotLevel level)
{
    for (std::size_t index = 0; index < std::size(botLevels); ++index) {
        if (botLevels[index] == level)
            return index;
    }
    return 1;  // normal, for a player who is not a bot yet
}

std::shared_ptr<ui::Label> makeTrayLine(const std::string& text, float y, unsigned size, bool bold)
{
    auto label = ui::Label::create(text);
    label->setPosition(10.f, y);
    label->setTextSize(size);
    label->setBold(bold);
    label->setTextColor(captionColor);
    return label;
}

// The panel of a bot player: its level, and what that level is like.
// `level` is the level shown, which the Bot choice gives the player.
std::shared_ptr<ui::Group> makeBotPanel(const ChoiceLooks& looks, std::size_t player,
                                        const std::shared_ptr<BotLevel>& level)
{
    auto panel = ui::Group::create("100%", "100%");
    panel->setPosition(0.f, 0.f);
    auto about = makeTrayLine(botLevelLine(*level), 142.f, 16, false);
    const std::weak_ptr<ui::Label> line = about;
    const std::vector<ChoiceOption> options = {{"Easy", 96.f}, {"Normal", 96.f}, {"Hard", 96.f}};
    panel->add(makeTrayLine("Computer pilot", 64.f, 16, true));
    panel->add(
        makeChoice(looks, options, {10.f, 92.f}, botLevelIndex(*level), [player, level, line](std::size_t index) {
            *level = botLevels[index];
            // The panel shows only while the player is a bot.
            SettingsManager::instance()->bots[player] = *level;
            if (const auto shown = line.lock())
                shown->setText(botLevelLine(*level));
        }));
    panel->add(about);
    panel->add(makeTrayLine("It flies with this player's keys", 166.f, 16, false));
    return panel;
}

// `gamepadLabel` receives the panel's line that says which pad the player
// gets; `onPilotChange` runs after the player's pilot changed.
std::shared_ptr<ui::Group> makePlayerBlock(const ChoiceLooks& looks, const std::shared_ptr<Rebinding>& rebinding,
                                           std::size_t player, sf::Vector2f position, sf::Vector2f size,
                                           std::shared_ptr<ui::Label>& gamepadLabel,
                                           const std::function<void()>& onPilotChange)
{
    auto block = makeGroup(position.x, position.y, size.x, size.y);
    const SettingsManager& settings = *SettingsManager::instance();
    const Pilot pilot = pilotOf(settings, player);
    // A player who is no bot yet becomes a normal one.
    const auto level = std::make_shared<BotLevel>(pilot == Pilot::Bot ? settings.bots[player] : BotLevel::Normal);
    auto keyboardPanel = makeKeyboardPanel(rebinding, player);
    auto controllerPanel = makeControllerPanel();
    controllerPanel->add(gamepadLabel = makeGamepadLabel());
    auto botPanel = makeBotPanel(looks, player, level);
    // The panels belong to the block; the choice shows one of them.
    const auto show = [keyboardPanel, controllerPanel, botPanel](Pilot shown) {
        keyboardPanel->setVisible(shown == Pilot::Keyboard);
        controllerPanel->setVisible(shown == Pilot::Gamepad);
        botPanel->setVisible(shown == Pilot::Bot);
    };
    show(pilot);
    const std::vector<ChoiceOption> options = {{"Keyboard", 100.f}, {"Gamepad", 100.f}, {"Bot", 64.f}};
    auto choice = makeChoice(looks, options, {4.f, 9.f}, static_cast<std::size_t>(pilot),
                             [player, level, show, onPilotChange](std::size_t index) {
                                 const auto chosen = static_cast<Pilot>(index);
                                 SettingsManager& changed = *SettingsManager::instance();
                                 // A bot flies with the keys whatever the gamepad flag
                                 // says, so choosing Bot leaves the flag as it is.
                                 changed.bots[player] = chosen == Pilot::Bot ? *level : BotLevel::None;
                                 if (chosen != Pilot::Bot)
                                     changed.useController[player] = chosen == Pilot::Gamepad;
                                 show(chosen);
                                 onPilotChange();
                             });
    block->add(choice);
    block->add(keyboardPanel);
    block->add(controllerPanel);
    block->add(botPanel);
    return block;
}

std::shared_ptr<ui::Group> makePlayersArea(const std::shared_ptr<Rebinding>& rebinding,
                                           std::array<std::shared_ptr<ui::Label>, 4>& gamepadLabels,
                                           const std::function<void()>& onPilotChange)
{
    const sf::Vector2f areaSize(2000.f, 1000.f);
    auto area = makeGroup(800.f, 200.f, areaSize.x, areaSize.y);
    const sf::Vector2f blockSize = areaSize / 4.f;
    const ChoiceLooks looks = makeChoiceLooks();
    for (std::size_t player = 0; player < SettingsManager::playerCount; ++player) {
        const sf::Vector2f position(static_cast<float>(player % 2) * blockSize.x,
                                    static_cast<float>(player / 2) * blockSize.y);
        area->add(makePlayerBlock(looks, rebinding, player, position, blockSize, gamepadLabels[player], onPilotChange));
    }
    return area;
}

// The line under the player blocks that tells what a key cap waits for.
std::shared_ptr<ui::Label> makeMessageLine()
{
    auto message = ui::Label::create("");
    message->setSize(1000.f, 40.f);
    message->setPosition(800.f, 790.f);
    message->setTextSize(26);
    message->setBold(true);
    message->setTextColor(sf::Color(255, 214, 64));
    message->setHorizontalAlignment(ui::Label::HorizontalAlignment::Center);
    return message;
}

}  // namespace

bool OptionsState::init(Game*)
{
    deactivateAll();
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();
    // The slider drives the jukebox through this; it is not looked up again.
    const std::weak_ptr<AudioComponent> jukebox = StartupScene::instance()->jukebox;
    if (const auto audio = jukebox.lock())
        audio->gameObject->setActive(true);
    if (auto options = GameObjectManager::instance()->getObject("Options"))
        options->setActive(true);

    const auto checkBoxRenderer = makeCheckBoxRenderer();
    const auto rebinding = std::make_shared<Rebinding>();
    const auto message = makeMessageLine();
    rebinding->gui = gui;
    rebinding->message = message;
    rebinding->capTextSize = capTextSize();

    auto volumeRow = makeSliderRow("volumeLabel", 400.f, SettingsManager::instance()->volume,
                                   [jukebox](std::uint32_t volume) {
                                       SettingsManager::instance()->volume = volume;
                                       if (const auto audio = jukebox.lock())
                                           audio->applyVolumeSetting();
                                   });

    // The effects volume holds at once; a blip lets it be heard.
    auto effectsRow = makeSliderRow("effectsLabel", 500.f, SettingsManager::instance()->effects,
                                    [](std::uint32_t effects) {
                                        SettingsManager::instance()->effects = effects;
                                        SoundEffects* sounds = SoundEffects::instance();
                                        sounds->applyVolumeSetting();
                                        sounds->play(SoundEffect::MenuMove);
                                    });

    gui->add(makeBackButton(), "");
    gui->add(makeFullscreenRow(checkBoxRenderer), "");
    gui->add(volumeRow, "");
    gui->add(effectsRow, "");
    gui->add(makePlayersArea(rebinding, gamepadLabels, [this] { showPlannedGamepads(); }), "");
    gui->add(message, "");
    gui->add(makeVersusRow(checkBoxRenderer), "");
    showPlannedGamepads();
    gui->setBackAction([] { GameStateManager::instance()->changeState(StateName::mainMenu); });
    return true;
}

void OptionsState::update(float)
{
    if (InputManager::instance()->controllerChanges != shownControllerChanges)
        showPlannedGamepads();
}

void OptionsState::showPlannedGamepads()
{
    shownControllerChanges = InputManager::instance()->controllerChanges;
    for (std::size_t player = 0; player < gamepadLabels.size(); ++player) {
        if (gamepadLabels[player])
            gamepadLabels[player]->setText(plannedGamepadText(player));
    }
}
