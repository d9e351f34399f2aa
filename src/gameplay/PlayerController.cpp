#include "gameplay/PlayerController.hpp"

#include "core/Debug.hpp"
#include "core/MathConstants.hpp"
#include "core/QuitRequest.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/MatchPhase.hpp"
#include "gameplay/VectorMath.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace {

constexpr float dashForce = 30000.f;
constexpr sf::Keyboard::Key closeGameKey = sf::Keyboard::Escape;   // 36
constexpr sf::Keyboard::Key switchStateKey = sf::Keyboard::Space;  // 57
constexpr Button dashButton = Button::X;                           // 2
constexpr Button deflectButton = Button::A;                        // 0
constexpr Joystick moveStick = Joystick::LeftStick;                // 0
// Room in the body's step forces for a few frames of movement and a dash, as
// frames can pass without a physics step to empty the list.
constexpr std::size_t stepForceRoom = 8;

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
        // The actions a keyboard player binds, in registration order.
        for (const char* action : SettingsManager::actionNames) {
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
        // Every keyboard player dashes with its own key. The "close game"
        // key stays reserved for player 1, but the match pauses on it
        // (PlayState) rather than closing the game.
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
    shieldLeft = 0.f;
    dashLeft = 0.f;
    init();
}

void PlayerController::shield(float seconds)
{
    shieldLeft = seconds;
    if (rigidBody)
        rigidBody->untouchable = untouchable();
}

sf::Vector2f PlayerController::facing() const
{
    const float radians = gameObject->getRotation() * pi / 180.f;
    return {std::sin(radians), -std::cos(radians)};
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
}

void PlayerController::update(float deltaTime)
{
    timeSinceDash += deltaTime;
    if (deltaTime > 0.f)
        stepLength = deltaTime;
    shieldLeft = std::max(0.f, shieldLeft - deltaTime);
    if (handling.tight) {
        steer(deltaTime);
    } else if (length(direction) != 0.f) {
        rigidBody->addStepForce(direction * moveForce);
        face(direction);
    }
    rigidBody->untouchable = untouchable();
}

void PlayerController::steer(float deltaTime)
{
    if (deltaTime <= 0.f)
        return;
    sf::Vector2f wanted;
    if (dashLeft > 0.f) {
        wanted = dashWay * PlayerHandling::dashSpeed;
        dashLeft = std::max(0.f, dashLeft - deltaTime);
        face(dashWay);
    } else {
        // Never faster than top speed: not on a diagonal, not with a stick
        // pushed into a corner, not straight after a dash.
        sf::Vector2f wish = direction;
        const float wishLength = length(wish);
        if (wishLength > 1.f)
            wish /= wishLength;
        sf::Vector2f from = rigidBody->velocity();
        const float speed = length(from);
        if (speed > handling.topSpeed)
            from *= handling.topSpeed / speed;
        const sf::Vector2f target = wish * handling.topSpeed;
        const sf::Vector2f change = target - from;
        const float changeLength = length(change);
        // Slowing down (the change works against the motion) goes at the
        // stopping rate, everything else at the accelerating one.
        const bool braking = change.x * from.x + change.y * from.y < 0.f;
        const float seconds = braking ? handling.stopTime : handling.acceleration;
        const float most = seconds > 0.f ? handling.topSpeed / seconds * deltaTime : changeLength;
        wanted = changeLength <= most ? target : from + change * (most / changeLength);
        if (wishLength != 0.f)
            face(direction);
    }
    // The step adds dt * force * inverseMass and then damps: the force that
    // ends the step on `wanted`.
    const float damping = PhysicsManager::dampingFor(deltaTime);
    const sf::Vector2f force = (wanted / damping - rigidBody->velocity()) / (deltaTime * rigidBody->inverseMass());
    rigidBody->addStepForce(force);
}

void PlayerController::face(sf::Vector2f way)
{
    // Up is 0 degrees, clockwise positive. The clamp keeps a hair of rounding
    // beyond 1 from turning into NaN.
    const float wayLength = length(way);
    const double cosine = std::clamp(static_cast<double>(-way.y / wayLength), -1.0, 1.0);
    const float degrees = static_cast<float>(std::acos(cosine)) * 180.f / pi;
    gameObject->setRotation(way.x > 0.f ? degrees : -degrees);
}

float PlayerController::dashPush() const
{
    // The dash is one step's force; a shorter step gets a larger one, so
    // the kick (force times time) is that of a step of the reference length.
    return dashForce * (PhysicsManager::referenceStep / stepLength);
}

void PlayerController::onKeyHeld(sf::Keyboard::Key key)
{
    Debug::log<PlayerController>("Player " + std::to_string(playerId + 1) + " held key " + keyName(key),
                                 LogLevel::Info);
    if (!MatchPhase::steering())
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
    if (!MatchPhase::steering())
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
    if (!MatchPhase::playing())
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
    if (timeSinceDash < dashCooldown)
        return;
    if (handling.tight) {
        // From a standstill the dash goes the way the ship faces.
        const float wayLength = length(direction);
        dashWay = wayLength != 0.f ? direction / wayLength : facing();
        dashLeft = PlayerHandling::dashTime;
        rigidBody->untouchable = true;
    } else {
        if (length(course) == 0.f)
            return;
        rigidBody->addStepForce(course * dashPush());
    }
    timeSinceDash = 0.f;
}

void PlayerController::onButtonPressed(Button button)
{
    Debug::log<PlayerController>("Player " + std::to_string(playerId + 1) + " pressed key " + buttonNames.at(button),
                                 LogLevel::Info);
    if (!MatchPhase::playing())
        return;
    if (button == dashButton)
        dashPressed(normalize(direction));
    else if (button == deflectButton && deflect && gameObject->isActive())
        deflect->press();
}

void PlayerController::onStickMoved(Joystick stick, sf::Vector2f value)
{
    if (!MatchPhase::steering())
        return;
    // Not normalized: the force follows the stick's deflection.
    if (stick == moveStick)
        direction = value;
}
