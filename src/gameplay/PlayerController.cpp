#include "gameplay/PlayerController.hpp"

#include "app/Game.hpp"
#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/VectorMath.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "states/GameStateManager.hpp"
#include "states/PauseState.hpp"
#include "states/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace {

constexpr float dashForce = 30000.f;
constexpr float pi = 3.14159f;
constexpr sf::Keyboard::Key closeGameKey = sf::Keyboard::Escape;   // 36
constexpr sf::Keyboard::Key switchStateKey = sf::Keyboard::Space;  // 57
constexpr Button dashButton = Button::X;                           // 2
constexpr Button deflectButton = Button::A;                        // 0
constexpr Joystick moveStick = Joystick::LeftStick;                // 0
// Room in the body's step forces for a few frames of movement and a dash, as
// frames can pass without a physics step to empty the list.
constexpr std::size_t stepForceRoom = 8;

// The actions a keyboard player binds, in registration order.
const char* const keyboardActions[] = {"up", "left", "down", "right", "deflect", "dash"};

float length(sf::Vector2f v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

PlayerController::PlayerController(std::shared_ptr<GameObject> gameObject, int playerId, sf::Vector2f direction,
                                   float speed)
    : ControllerComponent(std::move(gameObject), direction, speed)
    , playerId(playerId)
    , input(*InputManager::instance())
    , states(*GameStateManager::instance())
{
}

bool PlayerController::init()
{
    rigidBody = gameObject->getComponent<RigidBodyComponent>();
    if (!rigidBody) {
        Debug::log<PlayerController>(gameObject->name + " has no RigidBodyComponent to move; add one before init",
                                     LogLevel::Error);
        return false;
    }

    keyPressed = [this](sf::Keyboard::Key key) { onKeyPressed(key); };
    keyReleased = [this](sf::Keyboard::Key key) { onKeyReleased(key); };
    keyHeld = [this](sf::Keyboard::Key key) { onKeyHeld(key); };
    buttonPressed = [this](Button button) { onButtonPressed(button); };
    stickMoved = [this](Joystick stick, sf::Vector2f value) { onStickMoved(stick, value); };

    SettingsManager& settings = *SettingsManager::instance();
    const std::string section = "player" + std::to_string(playerId + 1);
    if (playerId < 0 || static_cast<std::size_t>(playerId) >= settings.useController.size()) {
        Debug::log<PlayerController>("No settings for " + section + ": its PlayerID is out of range", LogLevel::Error);
        return false;
    }
    input.registerPlayer(playerId, gameObject.get());

    // A match may hand this player other controls than the last one did.
    bindings.clear();
    // A bot presses the player's keys, whatever the gamepad setting says.
    const auto index = static_cast<std::size_t>(playerId);
    bool keyboard = !settings.usesController(index) || settings.isBot(index);
    if (!keyboard) {
        if (!input.assignController(playerId)) {
            // The keys keep the player in the match; the pad registrations
            // below wait for one to be plugged in.
            Debug::log<PlayerController>("Player " + std::to_string(playerId + 1)
                                             + " uses a gamepad, but no free one is connected: playing with the "
                                               "keyboard keys of "
                                             + section + " until one is plugged in",
                                         LogLevel::Warning);
            keyboard = true;
        }
        input.registerAxis(moveStick, playerId);
        input.registerButton(dashButton, playerId);
        input.registerButton(deflectButton, playerId);
        input.setStickAction(stickMoved, playerId);
        input.registerButtonAction(InputEvent::Pressed, buttonPressed, playerId);
        if (playerId == 0 && !keyboard) {
            bindings["close game"] = closeGameKey;
            input.registerKey(closeGameKey, 0);
            input.registerKeyboardAction(InputEvent::Pressed, keyPressed, 0);
        }
    }
    if (keyboard) {
        for (const char* action : keyboardActions) {
            const sf::Keyboard::Key key = settings.keyBinding(section, action);
            bindings[action] = key;
            input.registerKey(key, playerId);
        }
        input.registerKeyboardAction(InputEvent::Held, keyHeld, playerId);
        input.registerKeyboardAction(InputEvent::Released, keyReleased, playerId);
        if (playerId == 0) {
            bindings["switch state"] = switchStateKey;
            input.registerKey(switchStateKey, 0);
            bindings["close game"] = closeGameKey;
            input.registerKey(closeGameKey, 0);
        }
        // Every keyboard player dashes with its own key; only player 1 also
        // has the close-game key behind this action.
        input.registerKeyboardAction(InputEvent::Pressed, keyPressed, playerId);
    }

    cacheBindings();
    const auto parry = gameObject->getComponent<DeflectComponent>();
    deflect = parry.get();
    rigidBody->reserveStepForces(stepForceRoom);
    return true;
}

void PlayerController::respawn()
{
    direction = {0.f, 0.f};
    init();
}

void PlayerController::cacheBindings()
{
    // The handlers run every frame, so they compare against copies instead of
    // looking actions up by name. An action without a binding matches no key.
    const auto bound = [this](const char* action) {
        const auto found = bindings.find(action);
        return found == bindings.end() ? unboundKey : found->second;
    };
    upKey = bound("up");
    downKey = bound("down");
    leftKey = bound("left");
    rightKey = bound("right");
    dashKey = bound("dash");
    deflectKey = bound("deflect");
    closeKey = bound("close game");
}

void PlayerController::update(float deltaTime)
{
    timeSinceDash += deltaTime;
    if (deltaTime > 0.f)
        stepLength = deltaTime;
    if (length(direction) == 0.f)
        return;
    rigidBody->addStepForce(direction * moveForce);

    // Up is 0 degrees, clockwise positive. The clamp keeps a hair of rounding
    // beyond 1 from turning into NaN.
    const double cosine = std::clamp(static_cast<double>(-direction.y), -1.0, 1.0);
    const float degrees = static_cast<float>(std::acos(cosine)) * 180.f / pi;
    gameObject->setRotation(direction.x > 0.f ? degrees : -degrees);
}

float PlayerController::dashPush() const
{
    // The dash is one step's force; a shorter step gets a larger one, so
    // the kick (force times time) is that of a step of the reference length.
    return dashForce * (PhysicsManager::referenceStep / stepLength);
}

bool PlayerController::playing() const
{
    // The state object itself, so a frame compares no names.
    return states.current && states.current == states.playState;
}

bool PlayerController::steering() const
{
    // While paused the direction still follows the keys, so the match carries
    // on with the keys as they are then; nothing moves until it does.
    return playing() || (states.current && states.current == states.pauseState);
}

void PlayerController::onKeyHeld(sf::Keyboard::Key key)
{
    Debug::log<PlayerController>("Player " + std::to_string(playerId + 1) + " held key " + keyName(key),
                                 LogLevel::Info);
    if (!steering())
        return;
    const int code = key;
    if (code == upKey)
        direction.y = -1.f;
    else if (code == downKey)
        direction.y = 1.f;
    else if (code == leftKey)
        direction.x = -1.f;
    else if (code == rightKey)
        direction.x = 1.f;
    direction = normalize(direction);
}

void PlayerController::onKeyReleased(sf::Keyboard::Key key)
{
    if (!steering())
        return;
    const int code = key;
    if (code == upKey || code == downKey) {
        direction.y = 0.f;
        direction = normalize(direction);
    } else if (code == leftKey || code == rightKey) {
        direction.x = 0.f;
        direction = normalize(direction);
    }
}

void PlayerController::onKeyPressed(sf::Keyboard::Key key)
{
    const int code = key;
    // Closing works in every state, menus included.
    if (closeKey != unboundKey && code == closeKey) {
        if (states.game)
            states.game->window.close();
    }
    if (!playing())
        return;
    if (code == dashKey)
        dashPressed(direction);
    else if (code == deflectKey && deflect && gameObject->isActive())
        deflect->press();
}

void PlayerController::dashPressed(sf::Vector2f course)
{
    // Only a player who is out still gets its controls: the turret's.
    if (!gameObject->isActive()) {
        ++turretTriggers;
        return;
    }
    if (timeSinceDash >= dashCooldown && length(course) != 0.f) {
        rigidBody->addStepForce(course * dashPush());
        timeSinceDash = 0.f;
    }
}

void PlayerController::onButtonPressed(Button button)
{
    Debug::log<PlayerController>("Player " + std::to_string(playerId + 1) + " pressed key " + buttonNames.at(button),
                                 LogLevel::Info);
    if (!playing())
        return;
    if (button == dashButton)
        dashPressed(normalize(direction));
    else if (button == deflectButton && deflect && gameObject->isActive())
        deflect->press();
}

void PlayerController::onStickMoved(Joystick stick, sf::Vector2f value)
{
    if (!steering())
        return;
    // Not normalized: the force follows the stick's deflection.
    if (stick == moveStick)
        direction = value;
}
