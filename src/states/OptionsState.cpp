#include "states/OptionsState.hpp"

#include "app/GuiContext.hpp"
#include "assets/AssetManager.hpp"
#include "audio/AudioComponent.hpp"
#include "audio/SoundEffects.hpp"
#include "core/InputNames.hpp"
#include "core/SettingsManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/CheckBox.hpp"
#include "ui/CheckBoxRenderer.hpp"
#include "ui/Group.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Slider.hpp"
#include "ui/SliderRenderer.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <string>

namespace {

constexpr float rowWidth = 500.f;
constexpr float rowHeight = 48.f;
constexpr float boxSize = 32.f;
constexpr float sliderWidth = 200.f;
constexpr float keyWidth = 48.f;
constexpr float keyHeight = 46.f;
constexpr float controllerLabelWidth = 170.f;
constexpr float controllerLabelHeight = 48.f;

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

std::shared_ptr<ui::Group> makeKeyboardPanel(int player)
{
    SettingsManager* settings = SettingsManager::instance();
    const std::string section = "player" + std::to_string(player);
    struct KeySlot {
        const char* action;
        float x;
        float y;
    };
    const KeySlot slots[] = {
        {"up", keyWidth + 15.f, controllerLabelHeight + 10.f},
        {"left", 10.f, keyHeight + controllerLabelHeight + 15.f},
        {"down", keyWidth + 15.f, keyHeight + controllerLabelHeight + 15.f},
        {"right", 2.f * keyWidth + 20.f, keyHeight + controllerLabelHeight + 15.f},
        {"dash", 5.f * keyWidth + 20.f, keyHeight + controllerLabelHeight + 15.f},
    };
    auto panel = ui::Group::create("100%", "100%");
    panel->setPosition(0.f, 0.f);
    for (const KeySlot& slot : slots) {
        panel->add(makePicture("emptyKey", slot.x, slot.y, keyWidth, keyHeight));
        const std::string& name = keyName(settings->keyBinding(section, slot.action));
        const bool single = name.size() == 1;
        auto label = makeCapLabel(name, single ? 20u : 10u, slot.x, slot.y, keyWidth, keyHeight);
        if (!single)
            label->setPadding(0.f, 5.f, 0.f, 0.f);
        panel->add(label);
    }
    return panel;
}

std::shared_ptr<ui::Group> makeControllerPanel()
{
    auto panel = ui::Group::create("100%", "100%");
    panel->setPosition(0.f, 0.f);
    const sf::Vector2f stick(20.f, 109.f);
    panel->add(makePicture("emptyStick", stick.x, stick.y, keyWidth, keyHeight));
    const float stickLabelWidth = 96.f;
    panel->add(
        makeCapLabel("Left Stick", 20u, stick.x - 0.25f * stickLabelWidth, stick.y + keyHeight, stickLabelWidth, 92.f));
    const sf::Vector2f left(4.f * keyWidth + 20.f, 109.f);
    panel->add(makePicture("emptyButton", left.x, left.y, keyWidth, keyHeight));
    panel->add(makeCapLabel("X", 20u, left.x, left.y, keyWidth, keyHeight));
    panel->add(makePicture("emptyButton", 5.f * keyWidth + 15.f, keyWidth + 15.f, keyWidth, keyHeight));
    panel->add(makePicture("emptyButton", 6.f * keyWidth + 15.f, 109.f, keyWidth, keyHeight));
    panel->add(
        makePicture("emptyButton", 5.f * keyWidth + 15.f, 2.f * keyHeight + keyWidth + 15.f, keyWidth, keyHeight));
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

// The sound effects' volume, in a row like the music's under it. Moving the
// slider sets the volume at once and lets a short blip be heard at it.
std::shared_ptr<ui::Group> makeEffectsRow()
{
    const std::uint32_t effects = SettingsManager::instance()->effects;
    auto row = makeGroup(200.f, 500.f, rowWidth, rowHeight);
    auto label = ui::Picture::create(guiTexture("effectsLabel"));
    label->setPosition(0.f, 0.f);
    auto slider = ui::Slider::create(0.f, 100.f);
    slider->setSize(sliderWidth, boxSize);
    slider->setPosition(rowWidth - sliderWidth - 85.f, rowHeight - 1.25f * boxSize);
    slider->setStep(1.f);
    slider->setChangeValueOnScroll(true);
    slider->setValue(static_cast<float>(effects));
    slider->getRenderer()->setTextureTrack(guiTexture("sliderTrack"));
    slider->getRenderer()->setTextureThumb(guiTexture("sliderThumb"));
    slider->getRenderer()->setBorderColor(sf::Color::Transparent);
    slider->getRenderer()->setBorderColorHover(sf::Color::Transparent);
    auto value = ui::Label::create(std::to_string(effects));
    value->setTextSize(35);
    value->setTextColor(sf::Color::White);
    value->setHorizontalAlignment(ui::Label::HorizontalAlignment::Right);
    value->setPosition(rowWidth - 5.f, 0.f);
    row->add(label);
    row->add(slider);
    row->add(value);

    std::weak_ptr<ui::Label> valueLabel = value;
    slider->onValueChange = [valueLabel](float level) {
        SettingsManager* settings = SettingsManager::instance();
        settings->effects = static_cast<std::uint32_t>(level);
        SoundEffects* sounds = SoundEffects::instance();
        sounds->applyVolumeSetting();
        sounds->play(SoundEffect::MenuMove);
        if (auto shown = valueLabel.lock())
            shown->setText(std::to_string(settings->effects));
    };
    return row;
}

void recreateWindow()
{
    if (sf::RenderWindow* window = GuiContext::instance()->window)
        GuiContext::createWindow(*window, *SettingsManager::instance());
}

}  // namespace

bool OptionsState::init(Game*)
{
    deactivateAll();
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();
    // The slider drives the jukebox through this; it is not looked up again.
    const std::weak_ptr<AudioComponent> jukebox = AssetManager::instance()->jukebox;
    if (const auto audio = jukebox.lock())
        audio->gameObject->setActive(true);
    if (auto options = GameObjectManager::instance()->getObject("Options"))
        options->setActive(true);

    SettingsManager* settings = SettingsManager::instance();
    const auto checkBoxRenderer = makeCheckBoxRenderer();

    auto back = ui::BitmapButton::create("");
    back->setImage(guiTexture("backTexture"));
    back->setHoverImage(guiTexture("backTextureHover"));
    styleButton(back);
    back->setSize(194.f, 96.f);
    back->setPosition(50.f, 50.f);

    auto fullscreenRow = makeGroup(200.f, 300.f, rowWidth, rowHeight);
    auto fullscreenLabel = ui::Picture::create(guiTexture("fullscreenLabel"));
    fullscreenLabel->setPosition(0.f, 0.f);
    auto fullscreenBox = makeCheckBox(checkBoxRenderer, rowWidth - boxSize, rowHeight - 1.25f * boxSize,
                                      settings->fullscreen);
    fullscreenRow->add(fullscreenLabel);
    fullscreenRow->add(fullscreenBox);

    auto volumeRow = makeGroup(200.f, 400.f, rowWidth, rowHeight);
    auto volumeLabel = ui::Picture::create(guiTexture("volumeLabel"));
    volumeLabel->setPosition(0.f, 0.f);
    auto slider = ui::Slider::create(0.f, 100.f);
    slider->setSize(sliderWidth, boxSize);
    slider->setPosition(rowWidth - sliderWidth - 85.f, rowHeight - 1.25f * boxSize);
    slider->setStep(1.f);
    slider->setChangeValueOnScroll(true);
    slider->setValue(static_cast<float>(settings->volume));
    slider->getRenderer()->setTextureTrack(guiTexture("sliderTrack"));
    slider->getRenderer()->setTextureThumb(guiTexture("sliderThumb"));
    slider->getRenderer()->setBorderColor(sf::Color::Transparent);
    slider->getRenderer()->setBorderColorHover(sf::Color::Transparent);
    auto volumeValue = ui::Label::create(std::to_string(settings->volume));
    volumeValue->setTextSize(35);
    // The screen is dark; the label's default black would not be seen.
    volumeValue->setTextColor(sf::Color::White);
    volumeValue->setHorizontalAlignment(ui::Label::HorizontalAlignment::Right);
    volumeValue->setPosition(rowWidth - 5.f, 0.f);
    volumeRow->add(volumeLabel);
    volumeRow->add(slider);
    volumeRow->add(volumeValue);

    const float areaWidth = 2000.f;
    const float areaHeight = 1000.f;
    auto playersArea = makeGroup(800.f, 200.f, areaWidth, areaHeight);
    const float blockWidth = areaWidth / 4.f;
    const float blockHeight = areaHeight / 4.f;
    for (int player = 1; player <= 4; ++player) {
        const float x = static_cast<float>((player - 1) % 2) * blockWidth;
        const float y = static_cast<float>((player - 1) / 2) * blockHeight;
        auto block = makeGroup(x, y, blockWidth, blockHeight);
        const bool usesPad = settings->usesController(static_cast<std::size_t>(player - 1));
        auto box = makeCheckBox(checkBoxRenderer, 5.f, 13.f, usesPad);
        auto controllerLabel = makePicture("controllerLabel", boxSize + 10.f, 5.f, controllerLabelWidth,
                                           controllerLabelHeight);
        auto keyboardPanel = makeKeyboardPanel(player);
        auto controllerPanel = makeControllerPanel();
        keyboardPanel->setVisible(!usesPad);
        controllerPanel->setVisible(usesPad);
        block->add(box);
        block->add(controllerLabel);
        block->add(keyboardPanel);
        block->add(controllerPanel);
        playersArea->add(block);

        box->onChange = [player, keyboardPanel, controllerPanel](bool checked) {
            SettingsManager::instance()->useController[static_cast<std::size_t>(player - 1)] = checked;
            keyboardPanel->setVisible(!checked);
            controllerPanel->setVisible(checked);
        };
    }

    back->onPress = [] { GameStateManager::instance()->changeState("MainMenuState"); };
    fullscreenBox->onChange = [](bool checked) {
        SettingsManager::instance()->fullscreen = checked;
        recreateWindow();
    };
    // The label is owned by its row; a weak reference keeps the slider from
    // holding it alive in a cycle.
    std::weak_ptr<ui::Label> valueLabel = volumeValue;
    slider->onValueChange = [valueLabel, jukebox](float value) {
        SettingsManager* current = SettingsManager::instance();
        current->volume = static_cast<std::uint32_t>(value);
        if (const auto audio = jukebox.lock())
            audio->applyVolumeSetting();
        if (auto label = valueLabel.lock())
            label->setText(std::to_string(current->volume));
    };

    gui->add(back, "");
    gui->add(fullscreenRow, "");
    gui->add(volumeRow, "");
    gui->add(makeEffectsRow(), "");
    gui->add(playersArea, "");
    return true;
}

void OptionsState::update(float)
{
}
