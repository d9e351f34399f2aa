/*
 * Drives PlayerController through scripted keys and pads and checks its registrations, direction,
 * dash, parry and facing. Input takes the path of the real program: a test changes the scripted
 * device, InputManager polls it, and the controller's handlers set the direction or push the rigid
 * body. Movement force appears when the controller's update runs, while a dash adds its force
 * straight from the input poll. The fixture resets the registries and the match phase for each
 * test, and derived fixtures add a pad or leave the match. Settings must be in place before a
 * player is added, because init reads them to choose what to register.
 */
#include "gameplay/PlayerController.hpp"
#include "core/QuitRequest.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/MatchPhase.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/VectorMath.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/Registries.hpp"
#include "support/ScriptedDevices.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Key = sf::Keyboard::Key;

// One step of 1/60 s, used wherever a test calls update as the game would.
constexpr float frame = 1.f / 60.f;

// Shared fixture: four keyboard players with separate keys and a match in the Playing phase.
// Members hold references to singletons, so state is reset both before and after a test.
class PlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        resetInput();
        SettingsManager& settings = *SettingsManager::instance();
        savedUseController = settings.useController;
        savedBindings = settings.keyBindings;
        // Everyone starts on the keyboard. Tests that want a pad switch their entry on before
        // adding the player.
        settings.useController = {false, false, false, false};
        // No key appears in two of the four sets, so a key event can be traced to exactly one
        // player.
        settings.keyBindings["player1"] = {{"up", Key::W},    {"left", Key::A},    {"down", Key::S},
                                           {"right", Key::D}, {"deflect", Key::Q}, {"dash", Key::LShift}};
        settings.keyBindings["player2"] = {{"up", Key::Up},       {"left", Key::Left},        {"down", Key::Down},
                                           {"right", Key::Right}, {"deflect", Key::RControl}, {"dash", Key::RShift}};
        settings.keyBindings["player3"] = {{"up", Key::I},    {"left", Key::J},    {"down", Key::K},
                                           {"right", Key::L}, {"deflect", Key::U}, {"dash", Key::O}};
        settings.keyBindings["player4"] = {{"up", Key::Numpad8},    {"left", Key::Numpad4},    {"down", Key::Numpad5},
                                           {"right", Key::Numpad6}, {"deflect", Key::Numpad7}, {"dash", Key::Numpad9}};
        // Outside a match the handlers log the input but change nothing, so movement and dash
        // tests need this phase.
        MatchPhase::set(MatchPhase::Phase::Playing);
        log.clear();  // the managers' first-use lines
    }

    void TearDown() override
    {
        SettingsManager& settings = *SettingsManager::instance();
        // SettingsManager outlives the test, so the replaced settings would otherwise leak into
        // whatever runs next.
        settings.useController = savedUseController;
        settings.keyBindings = savedBindings;
        resetInput();
        resetRegistries();
    }

    // A registered, active player object with a body and a controller; the
    // controller is initialised, so its input is registered.
    PlayerController& addPlayer(int playerId)
    {
        auto object = std::make_shared<GameObject>("Player" + std::to_string(playerId + 1),
                                                   ObjectFlag::Player | ObjectFlag::PlayScene,
                                                   sf::Vector2f(100.f, 100.f));
        auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 0.25f);
        auto controller = std::make_shared<PlayerController>(object, playerId, sf::Vector2f(0.f, 0.f), 500.f);
        // The body has to be attached before init, which fails when the object has no
        // RigidBodyComponent.
        object->addComponent(body);
        object->addComponent(controller);
        object->setActive(true);
        GameObjectManager::instance()->add(object);
        EXPECT_TRUE(controller->init());
        // The shared pointers above are locals; the reference stays usable while the registered
        // object lives, until the registries are reset in TearDown.
        return *controller;
    }

    // A player as above with what a deflect needs: circle, score, deflect.
    PlayerController& addShip(int playerId)
    {
        auto object = std::make_shared<GameObject>("Player" + std::to_string(playerId + 1),
                                                   ObjectFlag::Player | ObjectFlag::PlayScene,
                                                   sf::Vector2f(100.f, 100.f));
        auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 0.25f);
        auto controller = std::make_shared<PlayerController>(object, playerId, sf::Vector2f(0.f, 0.f), 500.f);
        auto circle = std::make_shared<CircleCollisionComponent>(false, object, body, 16.f);
        auto deflect = std::make_shared<DeflectComponent>(object, playerId);
        // The controller goes in ahead of the body here. That works because components are
        // attached first and the two init calls come last.
        object->addComponent(controller);
        object->addComponent(body);
        object->addComponent(circle);
        object->addComponent(std::make_shared<ScoreComponent>(object));
        object->addComponent(deflect);
        object->setActive(true);
        GameObjectManager::instance()->add(object);
        EXPECT_TRUE(deflect->init());
        EXPECT_TRUE(controller->init());
        return *controller;
    }

    // Keeps `key` down for `frames` polls.
    void hold(Key key, int frames)
    {
        // The key stays down after the call. The first poll reports a press and the second the
        // first hold, so tests that want movement pass 2 frames, and a key held earlier keeps
        // acting during later polls.
        devices.press(key);
        for (int i = 0; i < frames; ++i)
            input.update();
    }

    // One poll sees the press and the next sees the release, so a tap triggers press and release
    // handling but never counts as a held key.
    void tap(Key key)
    {
        devices.press(key);
        input.update();
        devices.release(key);
        input.update();
    }

    // Must come before scoped, which is built with a reference to it.
    ScriptedDevices devices;
    ScopedDevices scoped{devices};
    LogCapture log;
    InputManager& input = *InputManager::instance();
    std::vector<bool> savedUseController;
    std::unordered_map<std::string, std::unordered_map<std::string, Key>> savedBindings;
};

// Compares the components separately, each within the tolerance, and prints the whole vector on
// failure so that one wrong axis can be read in context.
void expectNear(sf::Vector2f actual, sf::Vector2f expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of (" << actual.x << ", " << actual.y << ")";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of (" << actual.x << ", " << actual.y << ")";
}

}  // namespace

// Pins the exact log, order included: six player keys, two actions, then Space and Escape, then
// the last action. Reordering the registrations in init breaks this test even if the behaviour
// stays the same.
TEST_F(PlayerControllerTest, KeyboardPlayerOneRegistersItsKeysThenTheMenuKeys)
{
    PlayerController& player = addPlayer(0);
    const std::string key = "[INFO][InputManager]Registered key ";
    const std::string action = "[INFO][InputManager]Registered action for keyboard event";
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{key + "W", key + "A", key + "S", key + "D", key + "Q", key + "LShift", action,
                                        action, key + "Space", key + "Escape", action}));
    // Bindings hold SFML key codes as integers; 57 and 36 are Space and Escape, the two menu keys
    // in the log above.
    EXPECT_EQ(player.bindings,
              (std::unordered_map<std::string, int>{{"up", Key::W},
                                                    {"left", Key::A},
                                                    {"down", Key::S},
                                                    {"right", Key::D},
                                                    {"deflect", Key::Q},
                                                    {"dash", Key::LShift},
                                                    {"switch state", 57},
                                                    {"close game", 36}}));
    // Six player keys plus the two menu keys.
    EXPECT_EQ(input.keyOwners.size(), 8u);
    // One handler for each event kind, however many keys the player has: the handler is told which
    // key it was.
    EXPECT_EQ(input.keyActions[0][InputEvent::Held].size(), 1u);
    EXPECT_EQ(input.keyActions[0][InputEvent::Released].size(), 1u);
    EXPECT_EQ(input.keyActions[0][InputEvent::Pressed].size(), 1u);
}

TEST_F(PlayerControllerTest, OtherKeyboardPlayersRegisterTheirDashButNoMenuKeys)
{
    addPlayer(0);
    // Drops player 1's lines, so the exact comparison below covers just the second player.
    log.clear();
    PlayerController& second = addPlayer(1);
    const std::string key = "[INFO][InputManager]Registered key ";
    const std::string action = "[INFO][InputManager]Registered action for keyboard event";
    // Six keys and three actions in a row; with no menu keys to register, nothing comes between
    // the second and the third action.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{key + "Up", key + "Left", key + "Down", key + "Right", key + "RControl",
                                        key + "RShift", action, action, action}));
    EXPECT_EQ(second.bindings.count("close game"), 0u);
    EXPECT_EQ(input.keyActions[1][InputEvent::Pressed].size(), 1u);
}

TEST_F(PlayerControllerTest, GamepadPlayerOneRegistersThePadThenEscape)
{
    // The order matters: the setting and the device must be there before refreshControllers
    // assigns the pad, and the pad must be assigned before init looks for it.
    SettingsManager::instance()->useController[0] = true;
    devices.connect(0);
    input.refreshControllers();
    PlayerController& player = addPlayer(0);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[INFO][InputManager]Assigned Controller 0 to player 1",
                                        "[INFO][InputManager]Registered action for controller event",
                                        "[INFO][InputManager]Registered action for controller event",
                                        "[INFO][InputManager]Registered key Escape",
                                        "[INFO][InputManager]Registered action for keyboard event"}));
    // Movement, dash and deflect come from the pad, so Escape is the one keyboard binding left.
    EXPECT_EQ(player.bindings, (std::unordered_map<std::string, int>{{"close game", 36}}));
    EXPECT_EQ(input.controllerSticks.at(0), (std::unordered_set<Joystick>{Joystick::LeftStick}));
    // X dashes and A opens the parry.
    EXPECT_EQ(input.controllerButtons.at(0), (std::vector<Button>{Button::X, Button::A}));
}

TEST_F(PlayerControllerTest, GamepadPlayerWithoutAPadPlaysWithItsKeys)
{
    // The setting asks for a pad but no device is connected, so init has to fall back to player
    // 2's keys.
    SettingsManager::instance()->useController[1] = true;
    addPlayer(0);
    PlayerController& second = addPlayer(1);
    EXPECT_TRUE(log.contains("[WARNING][PlayerController]Player 2 uses a gamepad, but no free one is connected: "
                             "playing with the keyboard keys of player2 until one is plugged in"));
    EXPECT_FALSE(log.contains("[WARNING][InputManager]Player 2 doesn't have a controller assigned!"));
    // Eight for player 1 with its menu keys, and six for player 2 through the fallback.
    EXPECT_EQ(input.keyOwners.size(), 8u + 6u);
    EXPECT_EQ(second.bindings.at("left"), Key::Left);

    // Shows that the fallback keys really steer, beyond being registered.
    hold(Key::Left, 2);
    EXPECT_EQ(second.direction, sf::Vector2f(-1.f, 0.f));
}

TEST_F(PlayerControllerTest, PadPluggedInMidMatchReachesThePlayerWhoHadNone)
{
    SettingsManager::instance()->useController[0] = true;
    SettingsManager::instance()->useController[1] = true;
    // One pad for two players who both want one: player 1 gets it and player 2 starts without.
    devices.connect(0);
    input.refreshControllers();
    PlayerController& first = addPlayer(0);
    PlayerController& second = addPlayer(1);
    ASSERT_EQ(input.playerControllers.count(1), 0u);

    devices.connect(3);
    // Announces the new pad to the manager, which gives it to the waiting player with no second
    // init.
    input.controllerConnected(3);
    // Stick axes run from -100 to 100 and y points down, so a full push up becomes the direction
    // (0, -1).
    devices.setStick(3, Joystick::LeftStick, 0.f, -100.f);
    input.update();
    EXPECT_EQ(second.direction, sf::Vector2f(0.f, -1.f));
    // Player 1 keeps pad 0, so the new pad's stick must not move that player.
    EXPECT_EQ(first.direction, sf::Vector2f(0.f, 0.f));
    // The stick is still pushed up, which gives the dash the direction it needs.
    devices.pressButton(3, Button::X);
    input.update();
    EXPECT_TRUE(log.contains("[INFO][PlayerController]Player 2 pressed key X"));
    // No update has run, so this single force is the dash and not movement.
    EXPECT_EQ(second.rigidBody->stepForces().size(), 1u);
}

TEST_F(PlayerControllerTest, PlayerIdWithoutSettingsFailsInit)
{
    auto object = std::make_shared<GameObject>("Player5", ObjectFlag::Player);
    object->addComponent(std::make_shared<RigidBodyComponent>(object, 0.f, 0.25f));
    // Ids count from 0 and the fixture has settings for 0 to 3, so 4 is the first id out of range
    // and is looked up as player5.
    PlayerController controller(object, 4, {0.f, 0.f}, 500.f);
    EXPECT_FALSE(controller.init());
    EXPECT_TRUE(log.contains("[ERROR][PlayerController]No settings for player5: its PlayerID is out of range"));
    // A failed init must leave no key behind that would call into this controller, which dies with
    // the test.
    EXPECT_TRUE(input.keyOwners.empty());
    // Not registered, so no reset breaks the object/component cycle.
    object->release();
}

TEST_F(PlayerControllerTest, InitWithoutABodyFailsBeforeRegisteringAnything)
{
    auto object = std::make_shared<GameObject>("Player1", ObjectFlag::Player);
    auto controller = std::make_shared<PlayerController>(object, 0, sf::Vector2f(0.f, 0.f), 500.f);
    object->addComponent(controller);
    // Checked before any key is registered; the exact log below would show a registration line if
    // the order in init changed.
    EXPECT_FALSE(controller->init());
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[ERROR][PlayerController]Player1 has no RigidBodyComponent to "
                                        "move; add one before init"}));
    EXPECT_TRUE(input.keyOwners.empty());
    // The object and its controller hold each other, and this object was never added to the
    // GameObjectManager, so the cycle has to be broken by hand.
    object->release();
}

TEST_F(PlayerControllerTest, MovementStartsOnTheSecondFrameOfAKey)
{
    PlayerController& first = addPlayer(0);
    PlayerController& second = addPlayer(1);
    devices.press(Key::D);
    devices.press(Key::Left);
    // This poll sees both keys as newly pressed, and movement reacts to held keys, so both players
    // still stand.
    input.update();
    EXPECT_EQ(first.direction, sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(second.direction, sf::Vector2f(0.f, 0.f));
    // Now the keys count as held. Both players move from the same poll, each by its own key.
    input.update();
    EXPECT_EQ(first.direction, sf::Vector2f(1.f, 0.f));
    EXPECT_EQ(second.direction, sf::Vector2f(-1.f, 0.f));
    EXPECT_TRUE(log.contains("[INFO][PlayerController]Player 1 held key D"));
    EXPECT_TRUE(log.contains("[INFO][PlayerController]Player 2 held key Left"));
}

TEST_F(PlayerControllerTest, DiagonalIsNormalizedAndFacesBetweenTheKeys)
{
    PlayerController& player = addPlayer(0);
    devices.press(Key::W);
    // W is already down, so both keys are held by the second poll. Up is (0, -1) and right is (1,
    // 0); their sum has length 1.414 and is scaled to length 1, giving 0.7071 on each axis.
    hold(Key::D, 2);
    expectNear(player.direction, {0.70710678f, -0.70710678f});

    player.update(frame);
    const auto& forces = player.rigidBody->stepForces();
    ASSERT_EQ(forces.size(), 1u);
    // Movement force is direction times speed: about (353.6, -353.6), with a total of 500, so a
    // diagonal is no faster than a straight line.
    expectNear(forces[0], player.direction * 500.f);
    // Rotation 0 faces up and grows clockwise, which puts up-right at 45 degrees.
    EXPECT_NEAR(player.gameObject->getRotation(), 45.f, 1e-3f);

    // Losing the vertical key keeps the short horizontal part until D is held
    // again. (Through the poll both happen in one frame, in no fixed order.)
    player.keyReleased(Key::W);
    expectNear(player.direction, {0.70710678f, 0.f});
    player.keyHeld(Key::D);
    EXPECT_EQ(player.direction, sf::Vector2f(1.f, 0.f));
    player.keyReleased(Key::D);
    EXPECT_EQ(player.direction, sf::Vector2f(0.f, 0.f));

    // Through the poll: letting go of both keys stops the player.
    devices.release(Key::W);
    devices.release(Key::D);
    // The first of these polls delivers the two releases and the press of S; the second makes S
    // count as held.
    hold(Key::S, 2);
    devices.release(Key::S);
    input.update();
    EXPECT_EQ(player.direction, sf::Vector2f(0.f, 0.f));
}

// One direction and the rotation expected for it after a single update.
struct FacingCase {
    const char* name;
    sf::Vector2f direction;
    float rotation;  // as SFML reports it, in [0, 360)
};

void PrintTo(const FacingCase& c, std::ostream* out)
{
    *out << c.name;
}

// The base fixture is already a GoogleTest Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PlayerFacing : public PlayerControllerTest, public ::testing::WithParamInterface<FacingCase> { };

TEST_P(PlayerFacing, RotationFollowsDirection)
{
    PlayerController& player = addPlayer(0);
    // Set directly, so the case depends on update alone and not on key handling.
    player.direction = GetParam().direction;
    player.update(frame);
    EXPECT_NEAR(player.gameObject->getRotation(), GetParam().rotation, 1e-3f);
}

// Up is 0 and angles grow clockwise. Left shows the wrap into SFML's range: a quarter turn
// anticlockwise reads as 270, not -90.
INSTANTIATE_TEST_SUITE_P(Directions, PlayerFacing,
                         ::testing::Values(FacingCase{"Up", {0.f, -1.f}, 0.f}, FacingCase{"Right", {1.f, 0.f}, 90.f},
                                           FacingCase{"Left", {-1.f, 0.f}, 270.f},
                                           FacingCase{"Down", {0.f, 1.f}, 180.f},
                                           FacingCase{"DownLeft", {-0.70710678f, 0.70710678f}, 225.f}),
                         [](const ::testing::TestParamInfo<FacingCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(PlayerControllerTest, StandingStillPushesNothingAndKeepsFacing)
{
    PlayerController& player = addPlayer(0);
    // Any angle other than 0 will do: it tells a kept rotation from one reset to facing up.
    player.gameObject->setRotation(30.f);
    player.update(0.5f);
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
    EXPECT_FLOAT_EQ(player.gameObject->getRotation(), 30.f);
    // The dash timer starts at 3, a full cooldown, so the first dash is available at once; update
    // adds its 0.5 s even while the player stands still.
    EXPECT_FLOAT_EQ(player.timeSinceDash, 3.5f);
}

TEST_F(PlayerControllerTest, ReleasingAnotherPlayersKeyChangesNothing)
{
    PlayerController& first = addPlayer(0);
    addPlayer(1);
    hold(Key::D, 2);
    ASSERT_EQ(first.direction, sf::Vector2f(1.f, 0.f));
    // Right would clear x and Up would clear y if player 1 reacted to player 2's releases, so both
    // axes are covered.
    tap(Key::Right);
    tap(Key::Up);
    EXPECT_EQ(first.direction, sf::Vector2f(1.f, 0.f));
}

TEST_F(PlayerControllerTest, DashWithoutDirectionDoesNothing)
{
    PlayerController& player = addPlayer(0);
    tap(Key::LShift);
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
    // The refused dash must not use up the cooldown, or a press while standing still would block
    // the next real dash.
    EXPECT_FLOAT_EQ(player.timeSinceDash, 3.f);
}

// Seconds since the last dash, and whether a new one is allowed.
struct CooldownCase {
    float timeSinceDash;
    bool dashes;
};

class DashCooldown : public PlayerControllerTest, public ::testing::WithParamInterface<CooldownCase> { };

TEST_P(DashCooldown, KeyboardDashNeedsTheFullCooldown)
{
    PlayerController& player = addPlayer(0);
    // D stays down, so the dash has a direction and the timer alone decides the outcome.
    hold(Key::D, 2);
    // Written after the polls and before the dash; no update runs in between to change it.
    player.timeSinceDash = GetParam().timeSinceDash;
    devices.press(Key::LShift);
    input.update();

    const auto& forces = player.rigidBody->stepForces();
    if (GetParam().dashes) {
        // The force is 60 times the player's speed of 500, along the direction (1, 0). It is the
        // sole entry because update, which would add movement force, has not run.
        EXPECT_EQ(forces, (std::vector<sf::Vector2f>{{30000.f, 0.f}}));
        EXPECT_FLOAT_EQ(player.timeSinceDash, 0.f);
    } else {
        EXPECT_TRUE(forces.empty());
        // A refused dash leaves the timer where it was, so pressing too early costs nothing.
        EXPECT_FLOAT_EQ(player.timeSinceDash, GetParam().timeSinceDash);
    }
}

// The limit is inclusive: 3.0 already dashes, 2.9 does not.
INSTANTIATE_TEST_SUITE_P(Times, DashCooldown,
                         ::testing::Values(CooldownCase{2.9f, false}, CooldownCase{3.0f, true},
                                           CooldownCase{7.5f, true}));

TEST_F(PlayerControllerTest, SecondDashWaitsForTheCooldown)
{
    PlayerController& player = addPlayer(0);
    hold(Key::D, 2);
    // The first dash sets the timer to 0. D is still held, so the later taps have a direction too.
    tap(Key::LShift);
    ASSERT_EQ(player.rigidBody->stepForces().size(), 1u);
    player.rigidBody->clearStepForces();

    // Updates of one frame each: the dash is one step's push, scaled to the
    // step the updates run at.
    for (int i = 0; i < 174; ++i)  // 2.9 s
        player.update(frame);
    // The updates added movement force because D is held; without clearing, it would hide whether
    // the tap dashed.
    player.rigidBody->clearStepForces();
    tap(Key::LShift);
    EXPECT_TRUE(player.rigidBody->stepForces().empty());

    for (int i = 0; i < 7; ++i)  // past 3 s, whatever the rounding of the sum
        player.update(frame);
    // By now 181 frames have passed, about 3.02 s. Exactly 180 could add up to slightly under 3 in
    // float and make the test unreliable.
    player.rigidBody->clearStepForces();
    tap(Key::LShift);
    EXPECT_EQ(player.rigidBody->stepForces(), (std::vector<sf::Vector2f>{{30000.f, 0.f}}));
}

// A player with its right and dash keys as bound in the fixture's SetUp.
struct OwnDashCase {
    int playerId;
    Key right;
    Key dash;
};

void PrintTo(const OwnDashCase& c, std::ostream* out)
{
    *out << "player " << c.playerId + 1;
}

class OwnDashKey : public PlayerControllerTest, public ::testing::WithParamInterface<OwnDashCase> { };

TEST_P(OwnDashKey, EveryKeyboardPlayerDashesWithItsOwnKeyAndCooldown)
{
    // The input manager finds player p at place p of the player list.
    PlayerController& first = addPlayer(0);
    // Fills the places between player 1 and the tested one. For id 3 it adds 1 and 2; for id 1 it
    // adds nobody.
    for (int id = 1; id < GetParam().playerId; ++id)
        addPlayer(id);
    PlayerController& player = addPlayer(GetParam().playerId);
    // D stays down through the two polls below, so player 1 has a direction as well and its dash
    // key has something to act on.
    devices.press(Key::D);
    hold(GetParam().right, 2);

    // Player 1's dash key moves only player 1.
    tap(Key::LShift);
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
    EXPECT_EQ(first.rigidBody->stepForces(), (std::vector<sf::Vector2f>{{30000.f, 0.f}}));

    // Player 1 has just dashed, so this also shows that one player's dash does not start another's
    // cooldown.
    tap(GetParam().dash);
    EXPECT_EQ(player.rigidBody->stepForces(), (std::vector<sf::Vector2f>{{30000.f, 0.f}}));
    EXPECT_FLOAT_EQ(player.timeSinceDash, 0.f);
    player.rigidBody->clearStepForces();

    // A single long step brings the timer to 2.9, just short of the cooldown. It also adds
    // movement force, which the next line removes before the tap.
    player.update(2.9f);
    player.rigidBody->clearStepForces();
    tap(GetParam().dash);
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
}

INSTANTIATE_TEST_SUITE_P(Players, OwnDashKey,
                         ::testing::Values(OwnDashCase{1, Key::Right, Key::RShift}, OwnDashCase{2, Key::L, Key::O},
                                           OwnDashCase{3, Key::Numpad6, Key::Numpad9}));

// The device player 1 uses and the match phase in which Escape is pressed.
struct EscapeCase {
    const char* name;
    bool gamepad;
    MatchPhase::Phase phase;
};

void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.name;
}

// A mistyped Escape never closes the game from a player's keys: in a match
// it pauses (the play screen's own watch), and only the main menu quits on it.
class EscapeIsNoQuitKey : public PlayerControllerTest, public ::testing::WithParamInterface<EscapeCase> { };

TEST_P(EscapeIsNoQuitKey, InAnyPhase)
{
    // Has to happen before addPlayer, because init chooses between pad and keys.
    if (GetParam().gamepad) {
        SettingsManager::instance()->useController[0] = true;
        devices.connect(0);
        input.refreshControllers();
    }
    // Replaces the Playing phase from SetUp.
    MatchPhase::set(GetParam().phase);
    addPlayer(0);

    devices.press(Key::Escape);
    // One poll is enough, since a press is reported by the first poll that sees it.
    input.update();
    EXPECT_FALSE(QuitRequest::raised());
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapeIsNoQuitKey,
                         ::testing::Values(EscapeCase{"KeyboardInPlay", false, MatchPhase::Phase::Playing},
                                           EscapeCase{"KeyboardCounting", false, MatchPhase::Phase::Counting},
                                           EscapeCase{"KeyboardPaused", false, MatchPhase::Phase::Paused},
                                           EscapeCase{"KeyboardInMenu", false, MatchPhase::Phase::Menu},
                                           EscapeCase{"GamepadInMenu", true, MatchPhase::Phase::Menu}),
                         [](const ::testing::TestParamInfo<EscapeCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(PlayerControllerTest, DeflectKeyOpensTheParryOnlyWhilePlaying)
{
    PlayerController& player = addShip(0);
    const DeflectComponent& deflect = *player.gameObject->getComponent<DeflectComponent>();
    // The refused case comes first: a parry opened earlier could still be open and spoil this
    // check.
    MatchPhase::set(MatchPhase::Phase::Menu);
    tap(Key::Q);
    EXPECT_FALSE(deflect.open());
    MatchPhase::set(MatchPhase::Phase::Playing);
    tap(Key::Q);
    EXPECT_TRUE(deflect.open());
    // Deflect is no dash.
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
}

TEST_F(PlayerControllerTest, APlayerWhoIsOutPullsTheTurretsTriggerWithDash)
{
    PlayerController& player = addShip(0);
    // D stays down for the rest of the test, which matters for the aim at the end.
    hold(Key::D, 2);
    // Out: the turret keeps the controls coming (see TurretComponent).
    auto turret = std::make_shared<GameObject>("Versus", ObjectFlag::PlayScene, sf::Vector2f(0.f, 0.f));
    turret->setActive(true);
    // An inactive player gets no input by itself; registering the active turret in its place keeps
    // events flowing to this controller.
    player.gameObject->setActive(false);
    input.registerPlayer(0, turret.get());
    tap(Key::LShift);
    tap(Key::Q);
    // Dash counted one trigger pull; the tap of Q added none and, as checked below, opened no
    // parry.
    EXPECT_EQ(player.turretTriggers, 1u);
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
    EXPECT_FALSE(player.gameObject->getComponent<DeflectComponent>()->open());
    // The move keys aim it.
    hold(Key::W, 2);
    // D is still held, so W turns the right direction into up-right instead of replacing it.
    EXPECT_EQ(player.direction, normalize(sf::Vector2f(1.f, -1.f)));
    // The manager was given a raw pointer to the turret, a local that dies with this test, so the
    // player is put back before TearDown runs.
    input.registerPlayer(0, player.gameObject.get());
}

// Gives player 1 a pad. The base SetUp has to run first, because it switches useController off for
// everyone.
class GamepadPlayer : public PlayerControllerTest {
protected:
    void SetUp() override
    {
        PlayerControllerTest::SetUp();
        SettingsManager::instance()->useController[0] = true;
        devices.connect(0);
        input.refreshControllers();
    }
};

TEST_F(GamepadPlayer, HalfStickGivesHalfTheForce)
{
    PlayerController& player = addPlayer(0);
    // 50 out of 100 becomes 0.5, and unlike key input it is not scaled up to length 1, so the
    // force is 0.5 * 500 = 250.
    devices.setStick(0, Joystick::LeftStick, 50.f, 0.f);
    input.update();
    EXPECT_EQ(player.direction, sf::Vector2f(0.5f, 0.f));
    player.update(frame);
    EXPECT_EQ(player.rigidBody->stepForces(), (std::vector<sf::Vector2f>{{250.f, 0.f}}));
    EXPECT_NEAR(player.gameObject->getRotation(), 90.f, 1e-3f);

    // Only the left stick steers.
    player.stickMoved(Joystick::RightStick, {0.f, -1.f});
    EXPECT_EQ(player.direction, sf::Vector2f(0.5f, 0.f));

    // So small a push falls in the dead zone and counts as a centred stick, which also clears the
    // earlier direction.
    devices.setStick(0, Joystick::LeftStick, 10.f, 0.f);
    input.update();
    EXPECT_EQ(player.direction, sf::Vector2f(0.f, 0.f));
}

TEST_F(GamepadPlayer, ButtonDashIsNormalizedOnlyForLongVectors)
{
    PlayerController& player = addPlayer(0);
    // Both axes at full give (1, 1), whose length is 1.414. The dash scales that to 0.7071 on each
    // axis, and 0.7071 * 30000 is about 21213.
    devices.setStick(0, Joystick::LeftStick, 100.f, 100.f);
    input.update();
    devices.pressButton(0, Button::X);
    input.update();
    EXPECT_TRUE(log.contains("[INFO][PlayerController]Player 1 pressed key X"));
    ASSERT_EQ(player.rigidBody->stepForces().size(), 1u);
    expectNear(player.rigidBody->stepForces()[0], {21213.203f, 21213.203f}, 0.01f);
    // Normalising applies to the dash force alone; the stored direction keeps the raw stick
    // values.
    EXPECT_EQ(player.direction, sf::Vector2f(1.f, 1.f));
    EXPECT_FLOAT_EQ(player.timeSinceDash, 0.f);

    // A short stick vector keeps its length, so the dash is weaker.
    player.rigidBody->clearStepForces();
    // Restores the full cooldown by hand instead of running three seconds of updates.
    player.timeSinceDash = 3.f;
    // The button must be seen as released by a poll before it can be pressed again.
    devices.releaseButton(0, Button::X);
    devices.setStick(0, Joystick::LeftStick, 50.f, 0.f);
    input.update();
    devices.pressButton(0, Button::X);
    input.update();
    // 0.5 * 30000, half of a full dash.
    EXPECT_EQ(player.rigidBody->stepForces(), (std::vector<sf::Vector2f>{{15000.f, 0.f}}));
}

TEST_F(GamepadPlayer, ButtonDashNeedsDirectionAndCooldown)
{
    PlayerController& player = addPlayer(0);
    // First refusal: the cooldown is full but the stick is centred. The timer must stay at 3.
    devices.pressButton(0, Button::X);
    input.update();
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
    EXPECT_FLOAT_EQ(player.timeSinceDash, 3.f);

    devices.releaseButton(0, Button::X);
    devices.setStick(0, Joystick::LeftStick, 0.f, -100.f);
    // Second refusal: the stick now gives a direction, so the timer just under 3 is the one thing
    // in the way.
    player.timeSinceDash = 2.9f;
    input.update();
    devices.pressButton(0, Button::X);
    input.update();
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
}

TEST_F(GamepadPlayer, ButtonAOpensTheParry)
{
    PlayerController& player = addShip(0);
    // Needs addShip, since the parry lives in the DeflectComponent that addPlayer leaves out.
    devices.pressButton(0, Button::A);
    input.update();
    EXPECT_TRUE(player.gameObject->getComponent<DeflectComponent>()->open());
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
}

TEST_F(GamepadPlayer, KeyboardMovementKeysAreNotRegistered)
{
    PlayerController& player = addPlayer(0);
    // Three polls is one more than a keyboard player needs to start moving.
    hold(Key::D, 3);
    EXPECT_EQ(player.direction, sf::Vector2f(0.f, 0.f));
}

// No match on: a menu, the results or the credits.
class OutsideGameplay : public PlayerControllerTest {
protected:
    // Called after addPlayer, so the player is set up during a match and the phase changes under
    // it.
    static void enterState() { MatchPhase::set(MatchPhase::Phase::Menu); }
};

TEST_F(OutsideGameplay, KeyboardHandlersOnlyLog)
{
    PlayerController& player = addPlayer(0);
    enterState();
    hold(Key::D, 2);
    EXPECT_EQ(player.direction, sf::Vector2f(0.f, 0.f));
    // The log line proves the event arrived, so the unchanged direction is the handler's refusal
    // and not lost input.
    EXPECT_TRUE(log.contains("[INFO][PlayerController]Player 1 held key D"));

    // Set by hand to give the releases something to clear: in a match, letting go of W would set y
    // back to 0.
    player.direction = {0.f, -1.f};
    devices.release(Key::D);
    // This poll delivers the release of D and the press of W; the later one delivers the release
    // of W.
    hold(Key::W, 1);
    devices.release(Key::W);
    input.update();
    EXPECT_EQ(player.direction, sf::Vector2f(0.f, -1.f));

    // Direction and cooldown would both allow a dash here, so the phase alone stops it.
    tap(Key::LShift);
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
    EXPECT_FLOAT_EQ(player.timeSinceDash, 3.f);
}

TEST_F(OutsideGameplay, GamepadHandlersOnlyLog)
{
    SettingsManager::instance()->useController[0] = true;
    devices.connect(0);
    input.refreshControllers();
    PlayerController& player = addPlayer(0);
    enterState();
    devices.setStick(0, Joystick::LeftStick, 100.f, 0.f);
    input.update();
    EXPECT_EQ(player.direction, sf::Vector2f(0.f, 0.f));

    // Gives the dash a direction, which the stick could not set in this phase, so that the phase
    // is the one reason for the refusal.
    player.direction = {1.f, 0.f};
    devices.pressButton(0, Button::X);
    input.update();
    EXPECT_TRUE(log.contains("[INFO][PlayerController]Player 1 pressed key X"));
    EXPECT_TRUE(player.rigidBody->stepForces().empty());
}
