/*
 * Drives the input manager with scripted keyboards and gamepads and checks which events, stick
 * values, log lines and bookkeeping each frame leaves behind. A test registers players, keys or
 * pads, changes the scripted device state and calls update(), which polls the devices and runs the
 * registered actions. Those actions append to the fixture's vectors, so an expected sequence reads
 * as one entry per polled frame. The manager is a singleton that outlives a single test, so the
 * fixture resets it and the registries before and after each one. Calls number players from zero,
 * while object names and log lines count from one.
 */
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "support/AllocationCounter.hpp"
#include "support/Registries.hpp"
#include "support/ScriptedDevices.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One run of a keyboard action. The action receives just the key, so player and event come from
// the lambda's captures. Equality lets tests compare whole vectors and search them with std::find.
struct KeyCall {
    int player;
    InputEvent event;
    sf::Keyboard::Key key;
    bool operator==(const KeyCall& other) const
    {
        return player == other.player && event == other.event && key == other.key;
    }
};

// The value is what the action received, after scaling: 1 is full deflection. There is no equality
// operator, so tests compare the two fields separately.
struct StickCall {
    Joystick stick;
    sf::Vector2f value;
};

// Recording Idle too makes quiet frames visible: a polled key that is up still leaves an entry, so
// an empty record means that no action ran at all.
constexpr InputEvent allEvents[] = {InputEvent::Pressed, InputEvent::Released, InputEvent::Held, InputEvent::Idle};

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        resetInput();
        // Several tests compare log.lines() as a whole, so no line from the setup may stay in it.
        log.clear();  // the managers' first-use lines
    }
    void TearDown() override
    {
        // The manager holds raw player pointers and actions that capture this fixture, so it is
        // reset first, while the objects behind those pointers still exist.
        resetInput();
        resetRegistries();
    }

    std::shared_ptr<GameObject> addPlayer(bool active = true)
    {
        // Read before add() makes the list longer. With one player present the size 1 gives number
        // 2, so the object is named Player2 and registered in slot 1.
        const int number = static_cast<int>(GameObjectManager::instance()->players.size()) + 1;
        auto player = std::make_shared<GameObject>("Player" + std::to_string(number),
                                                   ObjectFlag::Player | ObjectFlag::PlayScene);
        player->setActive(active);
        GameObjectManager::instance()->add(player);
        // The manager gets a raw pointer. The object manager's shared pointer keeps the object
        // alive, so callers may drop the returned one.
        input.registerPlayer(number - 1, player.get());
        return player;
    }

    // Records every keyboard event of `player`, Idle included.
    void recordKeys(int player)
    {
        for (const InputEvent event : allEvents) {
            // Event and player are captured by value because the action outlives both the loop
            // variable and this call.
            input.registerKeyboardAction(
                event,
                [this, player, event](sf::Keyboard::Key key) {
                    keyCalls.push_back({player, event, key});
                },
                player);
        }
    }

    // Keeps the order of the calls but drops the key. With one registered key the result has one
    // entry for each update in which the player was active.
    std::vector<InputEvent> keyEventsFrom(int player) const
    {
        std::vector<InputEvent> events;
        for (const auto& call : keyCalls) {
            if (call.player == player)
                events.push_back(call.event);
        }
        return events;
    }

    // A gamepad player on `controller` with the left stick and button X recorded.
    void gamepadPlayer(int player)
    {
        // Needs a free controller, so a test connects a pad and calls refreshControllers() first.
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE(input.assignController(player));
        registerPad(player);
    }

    // What a gamepad player registers after asking for a controller.
    void registerPad(int player)
    {
        // These two calls depend on an earlier assignController(). With a pad they take effect at
        // once, after a refused request they are kept for the next pad, and without any request
        // they are turned down with a warning.
        input.registerAxis(Joystick::LeftStick, player);
        input.registerButton(Button::X, player);
        input.setStickAction(
            [this](Joystick stick, sf::Vector2f value) {
                stickCalls.push_back({stick, value});
            },
            player);
        for (const InputEvent event : allEvents) {
            // The record holds neither player nor button, so its sequences are clear only while a
            // single pad player has a single button registered.
            input.registerButtonAction(
                event, [this, event](Button) { buttonEvents.push_back(event); }, player);
        }
    }

    // Members are built from top to bottom and destroyed in reverse, so the scripted devices exist
    // before ScopedDevices takes them and outlive it. The log capture also stands before the
    // instance() call, which may write lines on first use.
    ScriptedDevices devices;
    ScopedDevices scoped{devices};
    LogCapture log;
    InputManager& input = *InputManager::instance();
    std::vector<KeyCall> keyCalls;
    std::vector<StickCall> stickCalls;
    std::vector<InputEvent> buttonEvents;
};

}  // namespace

TEST_F(InputManagerTest, InitFindsConnectedControllersInOrder)
{
    devices.connect(3);
    devices.connect(1);
    EXPECT_TRUE(input.init());
    // Connected as 3, then 1. The set sorts its numbers, so the order of plugging in leaves no
    // trace.
    EXPECT_EQ(input.freeControllers, (std::set<unsigned int>{1, 3}));
    EXPECT_TRUE(log.contains("[INFO][InputManager]Initialized!"));
}

// A map with only PlayerID 1: the one object is first in the list but is
// player 2, and only its own activity counts.
TEST_F(InputManagerTest, PlayersGoByTheirNumberNotTheirPlaceInTheList)
{
    auto only = std::make_shared<GameObject>("Player2", ObjectFlag::Player | ObjectFlag::PlayScene);
    only->setActive(true);
    GameObjectManager::instance()->add(only);
    input.registerPlayer(1, only.get());
    input.registerKey(sf::Keyboard::Up, 1);
    recordKeys(1);
    // Player 0 has a key and actions but no object. Looking objects up by list position would find
    // the active Player2 here and report W, which the empty check below rules out.
    input.registerKey(sf::Keyboard::W, 0);
    recordKeys(0);

    devices.press(sf::Keyboard::Up);
    devices.press(sf::Keyboard::W);
    input.update();
    EXPECT_EQ(keyEventsFrom(1), (std::vector<InputEvent>{InputEvent::Pressed}));
    EXPECT_TRUE(keyEventsFrom(0).empty());

    // Up is still down, so an active player would now get Held.
    only->setActive(false);
    keyCalls.clear();
    input.update();
    EXPECT_TRUE(keyEventsFrom(1).empty());
}

TEST_F(InputManagerTest, KeyHeldForThreeFramesThenLetGo)
{
    addPlayer();
    input.registerKey(sf::Keyboard::W, 0);
    recordKeys(0);
    EXPECT_TRUE(log.contains("[INFO][InputManager]Registered key W"));
    EXPECT_TRUE(log.contains("[INFO][InputManager]Registered action for keyboard event"));

    // Six updates give six events: one before the press is Idle, three with the key down are
    // Pressed, Held, Held, and two after the release are Released and Idle.
    input.update();
    devices.press(sf::Keyboard::W);
    for (int frame = 0; frame < 3; ++frame)
        input.update();
    devices.release(sf::Keyboard::W);
    input.update();
    input.update();

    EXPECT_EQ(keyEventsFrom(0),
              (std::vector<InputEvent>{InputEvent::Idle, InputEvent::Pressed, InputEvent::Held, InputEvent::Held,
                                       InputEvent::Released, InputEvent::Idle}));
    for (const auto& call : keyCalls)
        EXPECT_EQ(call.key, sf::Keyboard::W);
}

TEST_F(InputManagerTest, SecondOwnerOfAKeyIsRefusedAndGetsNothing)
{
    addPlayer();
    addPlayer();
    input.registerKey(sf::Keyboard::W, 0);
    input.registerKey(sf::Keyboard::W, 1);
    recordKeys(0);
    recordKeys(1);

    EXPECT_TRUE(log.contains("[WARNING][InputManager]Can't register already registered key W"));
    // The refused registration changes nothing: player 0 stays the owner, and player 1's actions
    // have no key that could run them.
    EXPECT_EQ(input.keyOwners.at(sf::Keyboard::W), 0);

    devices.press(sf::Keyboard::W);
    input.update();
    EXPECT_EQ(keyCalls, (std::vector<KeyCall>{{0, InputEvent::Pressed, sf::Keyboard::W}}));
}

TEST_F(InputManagerTest, KeysOfDifferentPlayersReachOnlyTheirOwners)
{
    addPlayer();
    addPlayer();
    input.registerKey(sf::Keyboard::W, 0);
    input.registerKey(sf::Keyboard::Up, 1);
    recordKeys(0);
    recordKeys(1);

    devices.press(sf::Keyboard::Up);
    input.update();
    // Keys are polled in no particular order.
    ASSERT_EQ(keyCalls.size(), 2u);
    // W is up and still yields an Idle call in the same update. With exactly two calls recorded,
    // finding both expected ones leaves no room for a key that reached the wrong player.
    EXPECT_NE(std::find(keyCalls.begin(), keyCalls.end(), KeyCall{0, InputEvent::Idle, sf::Keyboard::W}),
              keyCalls.end());
    EXPECT_NE(std::find(keyCalls.begin(), keyCalls.end(), KeyCall{1, InputEvent::Pressed, sf::Keyboard::Up}),
              keyCalls.end());
}

TEST_F(InputManagerTest, KeyPressedWhileInactiveIsHeldOnceActive)
{
    const auto player = addPlayer(false);
    input.registerKey(sf::Keyboard::W, 0);
    recordKeys(0);

    devices.press(sf::Keyboard::W);
    // Inactivity stops the actions, not the tracking. The key enters heldKeys here, so the first
    // active update finds it already down and reports Held instead of Pressed.
    input.update();
    input.update();
    EXPECT_TRUE(keyCalls.empty());
    EXPECT_EQ(input.heldKeys.count(sf::Keyboard::W), 1u);

    player->setActive(true);
    input.update();
    EXPECT_EQ(keyEventsFrom(0), (std::vector<InputEvent>{InputEvent::Held}));

    // A release while inactive is recorded too: no late Released afterwards.
    player->setActive(false);
    devices.release(sf::Keyboard::W);
    input.update();
    player->setActive(true);
    input.update();
    // The list was not cleared in between, so the earlier Held is still at its front and Idle is
    // the one new entry.
    EXPECT_EQ(keyEventsFrom(0), (std::vector<InputEvent>{InputEvent::Held, InputEvent::Idle}));
}

TEST_F(InputManagerTest, RegistrationsWithoutAPlayerObjectAreSkipped)
{
    addPlayer();
    // Slot 2 has no object, so its actions stay silent like those of an inactive player, yet the
    // key's state is still followed in heldKeys.
    input.registerKey(sf::Keyboard::I, 2);
    recordKeys(2);
    devices.press(sf::Keyboard::I);
    input.update();
    EXPECT_TRUE(keyCalls.empty());
    EXPECT_EQ(input.heldKeys.count(sf::Keyboard::I), 1u);
}

struct StickCase {
    // Becomes the end of the generated test name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Each axis runs from -100 to 100. The action receives a hundredth of it, so 30 arrives as
    // 0.3.
    sf::Vector2f axes;  // SFML units
    bool reported;
    // Not looked at when reported is false.
    sf::Vector2f value;  // what the action receives
};

// GoogleTest finds this function through the parameter's type, so it belongs in the same namespace
// as StickCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const StickCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds GetParam() to the fixture, so its setup and helpers serve the parameterised cases as well.
class StickDeadZone : public InputManagerTest, public ::testing::WithParamInterface<StickCase> { };

TEST_P(StickDeadZone, FirstPositionAfterCentre)
{
    const StickCase& c = GetParam();
    devices.connect(0);
    input.refreshControllers();
    addPlayer();
    gamepadPlayer(0);

    devices.setStick(0, Joystick::LeftStick, c.axes.x, c.axes.y);
    // The stick counts as centred before its first poll, so a position that is cut to zero on both
    // axes is no change and yields no call.
    input.update();
    ASSERT_EQ(stickCalls.size(), c.reported ? 1u : 0u);
    if (c.reported) {
        EXPECT_EQ(stickCalls[0].stick, Joystick::LeftStick);
        EXPECT_FLOAT_EQ(stickCalls[0].value.x, c.value.x);
        EXPECT_FLOAT_EQ(stickCalls[0].value.y, c.value.y);
    }
}

// The axes are cut one by one: {30, 10} keeps x and loses y, giving {0.3, 0}. A magnitude of 25
// still counts, 24.9 does not. Test names end in the case name, as in
// FirstPositionAfterCentre/FullDeflection.
INSTANTIATE_TEST_SUITE_P(Positions, StickDeadZone,
                         ::testing::Values(StickCase{"SmallYIsDropped", {30.f, 10.f}, true, {0.3f, 0.f}},
                                           StickCase{"ExactlyTheEdgeCounts", {30.f, -25.f}, true, {0.3f, -0.25f}},
                                           StickCase{"NegativeEdgeOnX", {-25.f, 25.f}, true, {-0.25f, 0.25f}},
                                           StickCase{"InsideOnBothAxes", {24.9f, -24.9f}, false, {}},
                                           StickCase{"FullDeflection", {100.f, -100.f}, true, {1.f, -1.f}}),
                         [](const ::testing::TestParamInfo<StickCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(InputManagerTest, StickReportsOnlyChangesAfterTheDeadZone)
{
    devices.connect(0);
    input.refreshControllers();
    addPlayer();
    gamepadPlayer(0);

    devices.setStick(0, Joystick::LeftStick, 30.f, 10.f);
    input.update();
    // Both 10 and 20 lie inside the dead zone, so y stays zero and the position remains {30, 0}.
    // The first of the three updates is the only one with a change to report.
    devices.setStick(0, Joystick::LeftStick, 30.f, 20.f);
    input.update();
    input.update();
    ASSERT_EQ(stickCalls.size(), 1u);
    EXPECT_FLOAT_EQ(stickCalls[0].value.x, 0.3f);
    EXPECT_FLOAT_EQ(stickCalls[0].value.y, 0.f);

    // Let go: the centre is reported once.
    devices.setStick(0, Joystick::LeftStick, 3.f, -2.f);
    // 3 and -2 are cut to zero, which differs from the last {30, 0} and gives one call. The second
    // update finds no further change.
    input.update();
    input.update();
    ASSERT_EQ(stickCalls.size(), 2u);
    EXPECT_EQ(stickCalls[1].value, sf::Vector2f(0.f, 0.f));
}

TEST_F(InputManagerTest, RightStickReadsAxesUAndV)
{
    devices.connect(0);
    input.refreshControllers();
    addPlayer();
    ASSERT_TRUE(input.assignController(0));
    input.registerAxis(Joystick::RightStick, 0);
    input.setStickAction([this](Joystick stick, sf::Vector2f value) { stickCalls.push_back({stick, value}); }, 0);

    // The left stick is not registered, so even a push of 80 must not reach the action. It stays
    // pushed while the right one is read below.
    devices.setStick(0, Joystick::LeftStick, 80.f, 80.f);
    input.update();
    EXPECT_TRUE(stickCalls.empty());
    devices.setStick(0, Joystick::RightStick, -50.f, 40.f);
    input.update();
    ASSERT_EQ(stickCalls.size(), 1u);
    EXPECT_EQ(stickCalls[0].stick, Joystick::RightStick);
    EXPECT_FLOAT_EQ(stickCalls[0].value.x, -0.5f);
    EXPECT_FLOAT_EQ(stickCalls[0].value.y, 0.4f);
}

TEST_F(InputManagerTest, StickMovedWhileInactiveIsStoredWithoutACall)
{
    devices.connect(0);
    input.refreshControllers();
    const auto player = addPlayer(false);
    gamepadPlayer(0);

    devices.setStick(0, Joystick::LeftStick, 60.f, 0.f);
    // The inactive update stores the new position, so the active one after it compares equal and
    // has nothing to report.
    input.update();
    player->setActive(true);
    input.update();
    EXPECT_TRUE(stickCalls.empty());
    // Positions are stored in device units, 60 here, and not as the 0.6 an action would receive.
    EXPECT_EQ(input.stickPositions[0][Joystick::LeftStick], sf::Vector2f(60.f, 0.f));
}

TEST_F(InputManagerTest, ButtonsGoThroughTheSameEventsAsKeys)
{
    devices.connect(0);
    input.refreshControllers();
    addPlayer();
    gamepadPlayer(0);

    devices.pressButton(0, Button::A);  // not registered: never reported
    devices.pressButton(0, Button::X);
    // Two updates with X down and two with it up give the four events in turn. An entry for A
    // would make the sequence longer.
    input.update();
    input.update();
    devices.releaseButton(0, Button::X);
    input.update();
    input.update();
    EXPECT_EQ(buttonEvents,
              (std::vector<InputEvent>{InputEvent::Pressed, InputEvent::Held, InputEvent::Released, InputEvent::Idle}));
}

TEST_F(InputManagerTest, ControllersAreGivenOutSmallestFirst)
{
    devices.connect(0);
    devices.connect(2);
    input.refreshControllers();

    // Pads go out in the order of asking, not by player number: player 1 asks first and gets pad
    // 0, player 3 gets pad 2.
    EXPECT_TRUE(input.assignController(1));
    EXPECT_TRUE(input.assignController(3));
    // Drops the two assignment lines, so the empty log at the end shows that the refused request
    // writes nothing.
    log.clear();
    EXPECT_FALSE(input.assignController(0));

    EXPECT_EQ(input.playerControllers.at(1), 0u);
    EXPECT_EQ(input.playerControllers.at(3), 2u);
    EXPECT_EQ(input.playerControllers.count(0), 0u);
    EXPECT_TRUE(input.freeControllers.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(InputManagerTest, AssignmentIsLogged)
{
    devices.connect(0);
    devices.connect(2);
    input.refreshControllers();
    input.assignController(1);
    input.assignController(3);
    // The whole log is compared, so refreshControllers() has to stay silent. Player 1 appears as
    // "player 2" because messages count from one.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[INFO][InputManager]Assigned Controller 0 to player 2",
                                        "[INFO][InputManager]Assigned Controller 2 to player 4"}));
}

TEST_F(InputManagerTest, PadRegistrationsWithoutAControllerAreRefused)
{
    // Nobody has asked for a controller here. Each call is refused with its own warning and must
    // not leave even an empty entry in the maps.
    input.registerAxis(Joystick::LeftStick, 1);
    input.registerButton(Button::X, 1);
    const std::string warning = "[WARNING][InputManager]Player 2 doesn't have a controller assigned!";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{warning, warning}));
    EXPECT_TRUE(input.controllerSticks.empty());
    EXPECT_TRUE(input.controllerButtons.empty());
}

TEST_F(InputManagerTest, StickRegisteredTwiceWarnsOnce)
{
    devices.connect(0);
    input.refreshControllers();
    input.assignController(0);
    // Removes the assignment line, so that just the registrations are judged. The first one is
    // silent, the second warns and leaves the stick listed once.
    log.clear();
    input.registerAxis(Joystick::LeftStick, 0);
    input.registerAxis(Joystick::LeftStick, 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[WARNING][InputManager]Axis is already registered!"}));
    EXPECT_EQ(input.controllerSticks.at(0).size(), 1u);
}

TEST_F(InputManagerTest, ActionRegistrationsAreLogged)
{
    // Actions can be registered before there is a player object, a key or a pad. Stick and button
    // actions share one log text, and the event itself is not named.
    input.setStickAction([](Joystick, sf::Vector2f) {}, 0);
    input.registerButtonAction(
        InputEvent::Pressed, [](Button) {}, 0);
    input.registerKeyboardAction(
        InputEvent::Held, [](sf::Keyboard::Key) {}, 0);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[INFO][InputManager]Registered action for controller event",
                                        "[INFO][InputManager]Registered action for controller event",
                                        "[INFO][InputManager]Registered action for keyboard event"}));
}

TEST_F(InputManagerTest, ActionsRunInRegistrationOrder)
{
    addPlayer();
    input.registerKey(sf::Keyboard::W, 0);
    // The actions hold a reference to this local and stay registered until TearDown, so update()
    // must not run once the test body has ended. The tag is captured by value, as the loop
    // variable is gone by then.
    std::vector<int> order;
    for (int tag = 0; tag < 3; ++tag)
        input.registerKeyboardAction(
            InputEvent::Pressed, [&order, tag](sf::Keyboard::Key) { order.push_back(tag); }, 0);
    devices.press(sf::Keyboard::W);
    input.update();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(InputManagerTest, ResetForgetsEverythingAndRescansControllers)
{
    devices.connect(0);
    input.refreshControllers();
    addPlayer();
    input.registerKey(sf::Keyboard::W, 0);
    recordKeys(0);
    gamepadPlayer(0);
    devices.press(sf::Keyboard::W);
    devices.pressButton(0, Button::X);
    devices.setStick(0, Joystick::LeftStick, 50.f, 0.f);
    // Fills the held keys, held buttons and stick positions. Without this poll some of the checks
    // for empty containers would pass even if reset() left them alone.
    input.update();

    // The manager gets no notice of pad 1, so finding it free afterwards shows that reset() scans
    // the devices itself. Pad 0 was assigned and becomes free again.
    devices.connect(1);
    input.reset();

    EXPECT_TRUE(input.keyOwners.empty());
    EXPECT_TRUE(input.heldKeys.empty());
    EXPECT_TRUE(input.keyActions.empty());
    EXPECT_EQ(input.freeControllers, (std::set<unsigned int>{0, 1}));
    EXPECT_TRUE(input.playerControllers.empty());
    EXPECT_TRUE(input.controllerSticks.empty());
    EXPECT_TRUE(input.stickPositions.empty());
    EXPECT_TRUE(input.controllerButtons.empty());
    EXPECT_TRUE(input.heldButtons.empty());
    EXPECT_TRUE(input.stickActions.empty());
    EXPECT_TRUE(input.buttonActions.empty());
    // Just the slots are emptied. The objects stay in GameObjectManager, from where the first
    // player is registered again further down.
    EXPECT_TRUE(input.playerObjects.empty());

    keyCalls.clear();
    // W is still down, but no key has an owner any more, so the poll runs nothing.
    input.update();
    EXPECT_TRUE(keyCalls.empty());

    // Registering again after a reset starts from scratch: a key still down is new.
    input.registerPlayer(0, GameObjectManager::instance()->players.at(0).get());
    input.registerKey(sf::Keyboard::W, 0);
    recordKeys(0);
    input.update();
    // heldKeys was emptied by the reset, so the key that never came up counts as Pressed, not
    // Held.
    EXPECT_EQ(keyEventsFrom(0), (std::vector<InputEvent>{InputEvent::Pressed}));
}

TEST_F(InputManagerTest, ControllerPulledOutMidMatchReadsAsLetGo)
{
    devices.connect(0);
    input.refreshControllers();
    addPlayer();
    gamepadPlayer(0);
    devices.pressButton(0, Button::X);
    devices.setStick(0, Joystick::LeftStick, 50.f, -60.f);
    input.update();
    ASSERT_EQ(stickCalls.size(), 1u);

    // controllerDisconnected() is not called, so the poll alone has to cope: a missing pad reads
    // as button up and stick centred, giving Released, then Idle, and one centre call.
    devices.disconnect(0);
    input.update();
    input.update();
    EXPECT_EQ(buttonEvents, (std::vector<InputEvent>{InputEvent::Pressed, InputEvent::Released, InputEvent::Idle}));
    ASSERT_EQ(stickCalls.size(), 2u);
    EXPECT_EQ(stickCalls[1].value, sf::Vector2f(0.f, 0.f));

    // Plugged back in, it is read again without a new assignment.
    devices.connect(0);
    // The scripted button and stick kept their state while the pad was away, so this poll sees a
    // fresh press and the third stick change.
    input.update();
    EXPECT_EQ(buttonEvents.back(), InputEvent::Pressed);
    EXPECT_EQ(stickCalls.size(), 3u);
}

// The poll runs every frame; once every player and event has its entry it
// must not allocate, whatever the keys, buttons and sticks do.
TEST_F(InputManagerTest, PollingAllocatesNothing)
{
    // Plain counters replace the fixture's recorders, whose growing vectors would allocate and
    // spoil the figure.
    int keyEvents = 0;
    int padEvents = 0;
    const auto countKey = [&keyEvents](sf::Keyboard::Key) { ++keyEvents; };
    const auto countButton = [&padEvents](Button) { ++padEvents; };
    addPlayer();
    addPlayer();
    addPlayer();
    input.registerKey(sf::Keyboard::W, 0);
    input.registerKey(sf::Keyboard::Up, 1);
    for (const InputEvent event : allEvents) {
        input.registerKeyboardAction(event, countKey, 0);
        input.registerKeyboardAction(event, countKey, 1);
        input.registerButtonAction(event, countButton, 2);
    }
    devices.connect(0);
    input.refreshControllers();
    ASSERT_TRUE(input.assignController(2));
    input.registerAxis(Joystick::LeftStick, 2);
    input.registerButton(Button::X, 2);
    input.setStickAction([&padEvents](Joystick, sf::Vector2f) { ++padEvents; }, 2);

    // Runs keys, button and stick through their changes in six updates: 2 keys x 6 = 12 key
    // events, and 6 button events + 2 stick calls = 8 pad events. It ends with all of them up or
    // centred, so a second run starts like the first.
    const auto frames = [&] {
        devices.press(sf::Keyboard::W);
        input.update();
        input.update();
        devices.release(sf::Keyboard::W);
        devices.press(sf::Keyboard::Up);
        input.update();
        devices.release(sf::Keyboard::Up);
        devices.pressButton(0, Button::X);
        devices.setStick(0, Joystick::LeftStick, 50.f, -60.f);
        input.update();
        devices.releaseButton(0, Button::X);
        devices.setStick(0, Joystick::LeftStick, 0.f, 0.f);
        input.update();
        input.update();
    };
    frames();  // the first frames create the empty per-player and per-event entries
    const int keyEventsBefore = keyEvents;
    const int padEventsBefore = padEvents;

    // Created after the warm-up run, which keeps the one-time entries out of the figure.
    AllocationCount count;
    frames();
    EXPECT_EQ(count.stop(), 0);
    // The measured run must deliver as many events as the warm-up, so that zero allocations cannot
    // come from a poll that did nothing.
    EXPECT_EQ(keyEvents - keyEventsBefore, keyEventsBefore);
    EXPECT_EQ(padEvents - padEventsBefore, padEventsBefore);
    EXPECT_GT(padEventsBefore, 0);
}

TEST_F(InputManagerTest, PadPluggedInWithNobodyWaitingBecomesFree)
{
    // connect() changes the scripted hardware only; controllerConnected() is the notice that the
    // manager acts on. Tests that simulate plugging in need both.
    devices.connect(2);
    input.controllerConnected(2);
    EXPECT_EQ(input.freeControllers, (std::set<unsigned int>{2}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[INFO][InputManager]Controller 2 connected"}));

    devices.connect(1);
    input.controllerConnected(1);
    ASSERT_TRUE(input.assignController(0));
    // Pad 1 came after pad 2 but has the smaller number, so it is handed out first.
    EXPECT_EQ(input.playerControllers.at(0), 1u);
}

TEST_F(InputManagerTest, PadPulledOutWhileFreeIsNotGivenOut)
{
    devices.connect(0);
    input.refreshControllers();
    devices.disconnect(0);
    input.controllerDisconnected(0);
    EXPECT_TRUE(input.freeControllers.empty());
    // The notice took pad 0 out of the free set, so nothing is left to give.
    EXPECT_FALSE(input.assignController(0));
    EXPECT_TRUE(log.contains("[INFO][InputManager]Controller 0 disconnected"));
}

TEST_F(InputManagerTest, PlayerWithoutAPadGetsTheNextOnePluggedIn)
{
    addPlayer();
    addPlayer();
    // The refused request puts player 1 on the waiting list. Player 0 never asks, so the pad
    // plugged in below passes it by.
    EXPECT_FALSE(input.assignController(1));
    registerPad(1);
    // Waiting for a pad is not an error of the registration.
    EXPECT_FALSE(log.contains("[WARNING][InputManager]Player 2 doesn't have a controller assigned!"));
    // Sticks and buttons are filed by controller number, and there is no number yet.
    EXPECT_TRUE(input.controllerSticks.empty());

    devices.connect(3);
    input.controllerConnected(3);
    EXPECT_TRUE(log.contains("[INFO][InputManager]Assigned Controller 3 to player 2"));
    EXPECT_EQ(input.playerControllers.at(1), 3u);
    EXPECT_TRUE(input.freeControllers.empty());
    EXPECT_TRUE(input.waitingPlayers.empty());
    // What player 1 registered while waiting is now filed under pad 3, so the next poll can read
    // it without another registration.
    EXPECT_EQ(input.controllerButtons.at(3), (std::vector<Button>{Button::X}));

    devices.setStick(3, Joystick::LeftStick, 0.f, 50.f);
    devices.pressButton(3, Button::X);
    input.update();
    ASSERT_EQ(stickCalls.size(), 1u);
    EXPECT_EQ(stickCalls[0].value, sf::Vector2f(0.f, 0.5f));
    EXPECT_EQ(buttonEvents, (std::vector<InputEvent>{InputEvent::Pressed}));
}

TEST_F(InputManagerTest, PadPulledOutReadsIdleAndGoesOnWhenItComesBack)
{
    devices.connect(0);
    input.refreshControllers();
    addPlayer();
    addPlayer();
    gamepadPlayer(1);
    devices.setStick(0, Joystick::LeftStick, 100.f, 0.f);
    devices.pressButton(0, Button::X);
    input.update();
    stickCalls.clear();
    buttonEvents.clear();

    devices.disconnect(0);
    input.controllerDisconnected(0);
    EXPECT_TRUE(log.contains("[WARNING][InputManager]Controller 0 of player 2 was disconnected; plug it (or another "
                             "gamepad) in to go on"));
    // The disconnect notice runs no actions itself. This update reports the centred stick and the
    // release, so nothing stays pushed or pressed for the player.
    input.update();
    ASSERT_EQ(stickCalls.size(), 1u);
    EXPECT_EQ(stickCalls[0].value, sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(buttonEvents, (std::vector<InputEvent>{InputEvent::Released}));

    devices.connect(0);
    input.controllerConnected(0);
    EXPECT_EQ(input.playerControllers.at(1), 0u);
    EXPECT_TRUE(input.freeControllers.empty());
    // The scripted stick still stands at 100, so the first poll after the return reports {1, 0}
    // without a new assignment by the test.
    input.update();
    ASSERT_EQ(stickCalls.size(), 2u);
    EXPECT_EQ(stickCalls[1].value, sf::Vector2f(1.f, 0.f));
}

TEST_F(InputManagerTest, PlayerWhosePadWasPulledOutTakesAnotherOne)
{
    devices.connect(0);
    input.refreshControllers();
    addPlayer();
    addPlayer();
    gamepadPlayer(1);
    devices.setStick(0, Joystick::LeftStick, 100.f, 0.f);
    input.update();
    devices.disconnect(0);
    // No update follows before the new pad arrives, so the centre of the old one is never
    // reported.
    input.controllerDisconnected(0);
    stickCalls.clear();

    // The stick was still pushed when the pad went: the new pad's first poll
    // reports its own position.
    devices.connect(2);
    devices.setStick(2, Joystick::LeftStick, 0.f, -100.f);
    input.controllerConnected(2);
    EXPECT_EQ(input.playerControllers.at(1), 2u);
    // The registrations move to the new pad; the old number keeps no entry that would still be
    // polled.
    EXPECT_EQ(input.controllerSticks.count(0), 0u);
    input.update();
    ASSERT_EQ(stickCalls.size(), 1u);
    EXPECT_EQ(stickCalls[0].value, sf::Vector2f(0.f, -1.f));
}

TEST_F(InputManagerTest, NewPadGoesToTheLowestNumberedPlayerWithoutOne)
{
    devices.connect(0);
    input.refreshControllers();
    for (int i = 0; i < 3; ++i)
        addPlayer();
    ASSERT_TRUE(input.assignController(2));  // pad 0, pulled out below
    // No pad is free, so players 0 and 1 wait. Player 2 joins them when its pad goes.
    EXPECT_FALSE(input.assignController(0));
    EXPECT_FALSE(input.assignController(1));
    devices.disconnect(0);
    input.controllerDisconnected(0);

    const unsigned int plugged[] = {1, 2, 3};
    for (const unsigned int controller : plugged) {
        devices.connect(controller);
        input.controllerConnected(controller);
    }
    // Pads 1, 2 and 3 go to players 0, 1 and 2 in turn. Having owned a pad before gives player 2
    // no priority.
    EXPECT_EQ(input.playerControllers.at(0), 1u);
    EXPECT_EQ(input.playerControllers.at(1), 2u);
    EXPECT_EQ(input.playerControllers.at(2), 3u);
}

TEST_F(InputManagerTest, ConnectionsAreCountedAndNumbersBeyondFourIgnored)
{
    devices.connect(1);
    input.controllerConnected(1);
    input.controllerDisconnected(1);
    // One connection and one disconnection count as two changes. The notices for 4 and 7 below
    // must leave both the counter and the free set alone.
    EXPECT_EQ(input.controllerChanges, 2u);
    input.controllerConnected(4);
    input.controllerDisconnected(7);
    EXPECT_EQ(input.controllerChanges, 2u);
    EXPECT_TRUE(input.freeControllers.empty());
}

TEST_F(InputManagerTest, ResetForgetsWaitingPlayers)
{
    addPlayer();
    EXPECT_FALSE(input.assignController(0));
    registerPad(0);
    // Drops the waiting request along with the stick and button kept for it, so the pad plugged in
    // next stays free instead of going to player 0.
    input.reset();
    devices.connect(0);
    input.controllerConnected(0);
    EXPECT_TRUE(input.playerControllers.empty());
    EXPECT_EQ(input.freeControllers, (std::set<unsigned int>{0}));
}

// The plan is computed from the arguments alone through a static call, so this test needs no
// fixture, devices or reset.
TEST(PlannedControllers, HandsOutConnectedPadsInPlayerOrder)
{
    constexpr int none = InputManager::noController;
    struct Case {
        std::vector<bool> usesController;
        std::size_t players;
        std::vector<unsigned int> connected;
        // Has an entry for each flag in usesController, even for those beyond the number of
        // players.
        std::vector<int> planned;
    };
    // Pads are used up from the front of the connected list by the players who want one. In the
    // last case player 0 takes pad 0, player 2 takes pad 1, and pad 2 is left over.
    const Case cases[] = {
        {{false, false, false, false}, 4, {0, 1}, {none, none, none, none}},
        {{false, true, false, true}, 4, {1, 3}, {none, 1, none, 3}},
        {{true, true, true, false}, 4, {2}, {2, none, none, none}},
        {{true, true, false, false}, 4, {}, {none, none, none, none}},
        // Players beyond the match's number take no pad.
        {{false, false, true, true}, 2, {0}, {none, none, none, none}},
        {{true, false, true, false}, 3, {0, 1, 2}, {0, none, 1, none}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputManager::plannedControllers(c.usesController, c.players, c.connected), c.planned);
    }
}
