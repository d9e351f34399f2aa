#pragma once

#include "input/InputNames.hpp"
#include "objects/ControllerComponent.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <functional>
#include <string>
#include <unordered_map>

class InputManager;
class GameStateManager;

// Turns a player's keys or gamepad into movement, facing and dashes.
class PlayerController : public ControllerComponent {
public:
    PlayerController(std::shared_ptr<GameObject> gameObject, int playerId, sf::Vector2f direction, float speed);

    // Registers the player's keys or gamepad with the input manager.
    bool init() override;
    void update(float deltaTime) override;

    int playerId;
    float moveForce = 500.f;
    float dashCooldown = 3.0f;   // seconds
    float timeSinceDash = 3.0f;  // seconds; the first dash is available at once
    InputManager& input;
    GameStateManager& states;
    std::unordered_map<std::string, int> bindings;

    std::function<void(sf::Keyboard::Key)> keyPressed;
    std::function<void(sf::Keyboard::Key)> keyReleased;
    std::function<void(sf::Keyboard::Key)> keyHeld;
    std::function<void(Button)> buttonPressed;
    std::function<void(Joystick, sf::Vector2f)> stickMoved;
};
