#include "input/BotKeyboard.hpp"

#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "support/Registries.hpp"
#include "support/ScriptedDevices.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Key = sf::Keyboard::Key;

const BotKeyboard::Keys firstKeys = {Key::W, Key::A, Key::S, Key::D, Key::Q, Key::LShift};
const BotKeyboard::Keys secondKeys = {Key::Up, Key::Left, Key::Down, Key::Right, Key::RControl, Key::RShift};

}  // namespace

TEST(BotKeyboard, ClaimedKeysReadAsTheBotHoldsThemAndEverythingElseAsTheDevicesBehind)
{
    ScriptedDevices hardware;
    BotKeyboard bots;
    bots.setBehind(&hardware);
    ASSERT_TRUE(bots.claim(1, secondKeys));

    // A person pressing the bot's key does not move the bot's ship...
    hardware.press(Key::Up);
    EXPECT_FALSE(bots.isKeyPressed(Key::Up));
    bots.hold(1, 0, true);
    EXPECT_TRUE(bots.isKeyPressed(Key::Up));
    hardware.release(Key::Up);
    EXPECT_TRUE(bots.isKeyPressed(Key::Up));
    // ...and the other keys, pads included, are what the devices say.
    hardware.press(Key::W);
    EXPECT_TRUE(bots.isKeyPressed(Key::W));
    hardware.connect(2);
    hardware.pressButton(2, Button::X);
    hardware.setStick(2, Joystick::LeftStick, 50.f, -40.f);
    EXPECT_TRUE(bots.isConnected(2));
    EXPECT_TRUE(bots.isButtonPressed(2, static_cast<unsigned int>(Button::X)));
    EXPECT_EQ(bots.getAxisPosition(2, sf::Joystick::X), 50.f);

    bots.clear();
    EXPECT_FALSE(bots.claimed(Key::Up));
    EXPECT_FALSE(bots.isKeyPressed(Key::Up));
    hardware.press(Key::Up);
    EXPECT_TRUE(bots.isKeyPressed(Key::Up));
}

TEST(BotKeyboard, ABotHoldsOnlyItsOwnPlayersKeys)
{
    ScriptedDevices hardware;
    BotKeyboard bots;
    bots.setBehind(&hardware);
    ASSERT_TRUE(bots.claim(0, firstKeys));
    // Player 3 would take W, which player 1's bot has: it keeps the rest.
    BotKeyboard::Keys overlapping = secondKeys;
    overlapping[0] = Key::W;
    ASSERT_TRUE(bots.claim(2, overlapping));
    for (std::size_t action = 0; action < BotKeyboard::actionCount; ++action)
        bots.hold(2, action, true);
    EXPECT_FALSE(bots.isKeyPressed(Key::W));
    EXPECT_FALSE(bots.holding(2, 0));
    EXPECT_TRUE(bots.isKeyPressed(Key::Left));
    // Players without claims, and numbers out of range, hold nothing.
    bots.hold(3, 0, true);
    bots.hold(-1, 0, true);
    bots.hold(7, 0, true);
    EXPECT_FALSE(bots.claim(4, secondKeys));
    EXPECT_FALSE(bots.claim(-1, secondKeys));
    for (const Key key : firstKeys)
        EXPECT_FALSE(bots.isKeyPressed(key)) << key;

    // A new claim lets the old keys go.
    ASSERT_TRUE(bots.claim(0, secondKeys));
    EXPECT_FALSE(bots.claimed(Key::A));
    hardware.press(Key::A);
    EXPECT_TRUE(bots.isKeyPressed(Key::A));
}

TEST(BotKeyboard, TheInputManagerPollsThePlayersKeysThroughItAndScreensSeeOnlyThePeople)
{
    resetRegistries();
    ScriptedDevices hardware;
    ScopedDevices installed(hardware);
    InputManager& input = *InputManager::instance();
    resetInput();
    auto ship = std::make_shared<GameObject>("Player", ObjectFlag::Player | ObjectFlag::PlayScene);
    ship->setActive(true);
    GameObjectManager::instance()->add(ship);
    input.registerPlayer(0, ship.get());
    input.registerKey(Key::Up, 0);
    input.registerKey(Key::W, 0);
    std::vector<std::pair<InputEvent, Key>> events;
    for (const InputEvent event : {InputEvent::Pressed, InputEvent::Held, InputEvent::Released})
        input.registerKeyboardAction(
            event,
            [&events, event](Key key) {
                events.push_back({event, key});
            },
            0);
    input.bots.claim(0, secondKeys);

    hardware.press(Key::Up);  // a person on the bot's key: nothing
    hardware.press(Key::W);   // a key no bot claimed: as pressed
    input.update();
    input.bots.hold(0, 0, true);
    input.update();
    input.update();
    input.bots.hold(0, 0, false);
    input.update();
    EXPECT_FALSE(input.getDevices().isKeyPressed(Key::RShift));
    EXPECT_TRUE(input.getDevices().isKeyPressed(Key::Up));
    const std::vector<std::pair<InputEvent, Key>> expected = {
        {InputEvent::Pressed, Key::W},   {InputEvent::Pressed, Key::Up}, {InputEvent::Held, Key::W},
        {InputEvent::Held, Key::Up},     {InputEvent::Held, Key::W},     {InputEvent::Held, Key::W},
        {InputEvent::Released, Key::Up},
    };
    // The poll goes through the keys in the hash map's order: compare sorted.
    auto sorted = [](std::vector<std::pair<InputEvent, Key>> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(sorted(events), sorted(expected));

    // reset gives the keys back to the keyboard.
    resetInput();
    EXPECT_FALSE(input.bots.claimed(Key::Up));
    resetRegistries();
}

// The move keys a heading holds: one per axis it leans along by more than
// 0.1, so a diagonal holds two and a standstill none.
TEST(BotKeyboard, AHeadingHoldsTheMoveKeysItLeansTowards)
{
    ScriptedDevices hardware;
    BotKeyboard bots;
    bots.setBehind(&hardware);
    ASSERT_TRUE(bots.claim(0, firstKeys));
    const struct {
        sf::Vector2f heading;
        std::vector<Key> held;
    } cases[] = {
        {{0.f, -1.f}, {Key::W}},   {{0.7f, 0.7f}, {Key::S, Key::D}},
        {{-1.f, 0.05f}, {Key::A}}, {{-0.7f, -0.7f}, {Key::W, Key::A}},
        {{0.f, 0.f}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.heading.x << ", " << c.heading.y);
        bots.holdMove(0, c.heading);
        for (const Key key : {Key::W, Key::A, Key::S, Key::D})
            EXPECT_EQ(bots.isKeyPressed(key), std::count(c.held.begin(), c.held.end(), key) == 1) << key;
        EXPECT_FALSE(bots.isKeyPressed(Key::Q));
        EXPECT_FALSE(bots.isKeyPressed(Key::LShift));
    }
}
