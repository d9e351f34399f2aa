#pragma once

#include "core/InputNames.hpp"
#include "input/InputDevices.hpp"

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class GameObject;

enum class InputEvent : std::int32_t { Pressed = 0, Released = 1, Held = 2, Idle = 3 };

// Turns keyboard and gamepad state into per-player events once per frame.
// Players are numbered from 0; controllers are SFML joystick numbers 0..3.
class InputManager {
public:
    using KeyAction = std::function<void(sf::Keyboard::Key)>;
    using ButtonAction = std::function<void(Button)>;
    using StickAction = std::function<void(Joystick, sf::Vector2f)>;

    static InputManager* instance();

    bool init();
    void refreshControllers();
    // Names the object of player `player` (its PlayerID): that player's
    // actions run only while this object is active. A player without one
    // counts as inactive. Cleared by reset.
    void registerPlayer(int player, const GameObject* object);
    void registerKey(sf::Keyboard::Key key, int player);
    void registerKeyboardAction(InputEvent event, KeyAction action, int player);
    bool assignController(int player);
    void registerAxis(Joystick stick, int player);
    void registerButton(Button button, int player);
    void setStickAction(StickAction action, int player);
    void registerButtonAction(InputEvent event, ButtonAction action, int player);
    void reset();
    // Polls the devices and runs the actions of active players. Actions run
    // inside the poll: they must not register, reset or re-initialise input.
    void update();

    // The device state source; the default reads SFML, and so does nullptr.
    // Not owned: it must outlive its installation.
    void setDevices(InputDevices* devices);
    // Whether `key` is down now, read from the devices; for the few keys no
    // player owns.
    bool isKeyDown(sf::Keyboard::Key key) const { return devices->isKeyPressed(key); }

    std::unordered_map<sf::Keyboard::Key, int> keyOwners;
    std::unordered_set<sf::Keyboard::Key> heldKeys;
    std::unordered_map<int, std::unordered_map<InputEvent, std::vector<KeyAction>>> keyActions;
    std::set<unsigned int> freeControllers;
    std::unordered_map<int, unsigned int> playerControllers;
    std::unordered_map<unsigned int, std::unordered_set<Joystick>> controllerSticks;
    std::unordered_map<unsigned int, std::unordered_map<Joystick, sf::Vector2f>> stickPositions;
    std::unordered_map<unsigned int, std::vector<Button>> controllerButtons;
    std::unordered_map<unsigned int, std::unordered_set<Button>> heldButtons;
    std::unordered_map<int, StickAction> stickActions;
    std::unordered_map<int, std::unordered_map<InputEvent, std::vector<ButtonAction>>> buttonActions;
    // Index: player number; null where no object was registered.
    std::vector<const GameObject*> playerObjects;

private:
    InputManager();
    void warnNoController(int player);

    InputDevices defaultDevices;
    InputDevices* devices = &defaultDevices;
    // Set nodes freed by releases, reused by later presses so polling does
    // not allocate; sized at registration.
    std::vector<std::unordered_set<sf::Keyboard::Key>::node_type> spareKeyNodes;
    std::vector<std::unordered_set<Button>::node_type> spareButtonNodes;
    std::size_t registeredButtons = 0;
};
