#pragma once

#include "core/InputNames.hpp"
#include "core/PlayerHandling.hpp"
#include "objects/ControllerComponent.hpp"
#include "physics/PhysicsManager.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <functional>
#include <string>
#include <unordered_map>

class DeflectComponent;
class InputManager;

// Turns a player's keys or gamepad into movement, facing, dashes and
// deflects. A player who is out steers its turret instead (see
// TurretComponent, which keeps its controls coming): the move keys or stick
// aim it, dash fires it.
class PlayerController : public ControllerComponent {
public:
    PlayerController(std::shared_ptr<GameObject> gameObject, int playerId, sf::Vector2f direction, float speed);

    // Registers the player's keys or gamepad with the input manager. Fails
    // without a rigid body on the object, which the handlers push. Deflect
    // presses go to the object's DeflectComponent, when it has one.
    bool init() override;
    void update(float deltaTime) override;
    // Stands still, unshielded, and registers the controls again.
    void respawn() override;

    // Bullets pass through the ship for `seconds` of play (the start of a match).
    void shield(float seconds);
    // Shielded, or in the untouchable part of a dash.
    bool untouchable() const { return shieldLeft > 0.f || dashLeft > 0.f; }
    float shieldTime() const { return shieldLeft; }
    // The way the ship faces (unit length): up at rotation 0.
    sf::Vector2f facing() const;

    int playerId;
    float moveForce = 500.f;
    float dashCooldown = 3.0f;   // seconds
    float timeSinceDash = 3.0f;  // seconds; the first dash is available at once
    PlayerHandling handling;     // the map's; by default the force-and-damping feel
    InputManager& input;
    std::unordered_map<std::string, int> bindings;
    // Dash presses while out, for the turret: it fires one shot per press
    // when it has reloaded.
    unsigned long turretTriggers = 0;

    std::function<void(sf::Keyboard::Key)> keyPressed;
    std::function<void(sf::Keyboard::Key)> keyReleased;
    std::function<void(sf::Keyboard::Key)> keyHeld;
    std::function<void(Button)> buttonPressed;
    std::function<void(Joystick, sf::Vector2f)> stickMoved;

private:
    // Handlers behind the callbacks; apart from logging and closing the game
    // they act only while the match is playing, except that the direction
    // also follows the keys and stick while the match is paused.
    void onKeyPressed(sf::Keyboard::Key key);
    void onKeyReleased(sf::Keyboard::Key key);
    void onKeyHeld(sf::Keyboard::Key key);
    void onButtonPressed(Button button);
    void onStickMoved(Joystick stick, sf::Vector2f value);
    // The force of a dash for the step length the updates run at.
    float dashPush() const;
    // Tight handling's step: the force that brings the body to the speed it
    // should have after this step.
    void steer(float deltaTime);
    void face(sf::Vector2f way);
    // Dash or, for a player who is out, the turret's trigger.
    void dashPressed(sf::Vector2f course);
    void cacheBindings();

    // Copies of `bindings` taken by init; unboundKey matches no key.
    static constexpr int unboundKey = -1;
    int upKey = unboundKey;
    int downKey = unboundKey;
    int leftKey = unboundKey;
    int rightKey = unboundKey;
    int dashKey = unboundKey;
    int deflectKey = unboundKey;
    DeflectComponent* deflect = nullptr;
    // Seconds of the last update: the simulation's step.
    float stepLength = PhysicsManager::referenceStep;
    float shieldLeft = 0.f;  // seconds
    // Tight handling's dash: seconds of it left, and its way.
    float dashLeft = 0.f;
    sf::Vector2f dashWay;
};
