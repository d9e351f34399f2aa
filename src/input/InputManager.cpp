/*
 * Polls keys and gamepads once per update and turns their state into events for the actions
 * registered per player. Keys and buttons compare the device with a held set to yield Pressed,
 * Held, Released or Idle; sticks report only a changed position. Registration comes first: a
 * player needs a controller, or a place among the waiting, before sticks and buttons are accepted.
 * Plugging pads in and out moves controllers between the free set, the waiting players and the
 * assigned ones, taking registrations along.
 */
#include "input/InputManager.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"

#include <SFML/Window/Joystick.hpp>

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr unsigned int controllerCount = 4;
// Stick deflections strictly inside (-deadZone, deadZone) read as centred.
constexpr float deadZone = 25.f;
constexpr float axisRange = 100.f;

// Works on one axis at a time and does not rescale: 24 becomes 0 but 25 stays 25, so the smallest
// non-zero component a stick action receives is 0.25.
float applyDeadZone(float value)
{
    return (value > -deadZone && value < deadZone) ? 0.f : value;
}

// Marks `value` as down in `held` and tells whether it already was. A node
// left over from an earlier release is reused, so a key going down does not
// allocate once it has been pressed before.
template <class Set> bool markDown(Set& held, std::vector<typename Set::node_type>& spare, typename Set::key_type value)
{
    if (held.find(value) != held.end())
        return true;
    if (spare.empty()) {
        held.insert(value);
    } else {
        // A set's elements are const while inside it; an extracted node's value can be
        // overwritten, which lets its memory serve another key.
        typename Set::node_type node = std::move(spare.back());
        spare.pop_back();
        node.value() = value;
        held.insert(std::move(node));
    }
    return false;
}

// Marks `value` as up and tells whether it was down; the freed node is kept.
template <class Set> bool markUp(Set& held, std::vector<typename Set::node_type>& spare, typename Set::key_type value)
{
    auto found = held.find(value);
    if (found == held.end())
        return false;
    // extract unlinks the node without freeing it, ready for the next markDown.
    spare.push_back(held.extract(found));
    return true;
}

template <class Action, class Value>
void runActions(std::unordered_map<InputEvent, std::vector<Action>>& byEvent, InputEvent event, Value value)
{
    // An event nobody registered for gets an empty list here and runs nothing.
    std::vector<Action>& actions = byEvent[event];
    // By index: an action that registers another one must not invalidate the loop.
    for (std::size_t i = 0; i < actions.size(); ++i)
        actions[i](value);
}

}  // namespace

InputManager* InputManager::instance()
{
    static InputManager manager;
    return &manager;
}

InputManager::InputManager()
{
    // Keys no bot has claimed must be read from the same source as the pads.
    bots.setBehind(devices);
    Debug::log<InputManager>("Constructed", LogLevel::Info);
}

void InputManager::setDevices(InputDevices* source)
{
    // Null goes back to the default devices. The source is kept as a pointer, so it has to outlive
    // its use here, and bots must be told as well or keys would still come from the previous one.
    devices = source ? source : &defaultDevices;
    bots.setBehind(devices);
}

bool InputManager::init()
{
    refreshControllers();
    Debug::log<InputManager>("Initialized!", LogLevel::Info);
    return true;
}

void InputManager::refreshControllers()
{
    // Counts every connected pad as free, even one a player holds, so it belongs only where
    // assignments are dropped too, as in reset.
    freeControllers.clear();
    for (unsigned int controller = 0; controller < controllerCount; ++controller) {
        if (devices->isConnected(controller))
            freeControllers.insert(controller);
    }
}

void InputManager::registerPlayer(int player, const GameObject* object)
{
    if (player < 0)
        return;
    // Numbers may arrive in any order: registering player 2 first makes three slots, with 0 and 1
    // null and therefore inactive. The object is not owned and must stay valid until it is
    // replaced or reset clears the list.
    const auto index = static_cast<std::size_t>(player);
    if (index >= playerObjects.size())
        playerObjects.resize(index + 1, nullptr);
    playerObjects[index] = object;
}

void InputManager::registerKey(sf::Keyboard::Key key, int player)
{
    // The first player to register a key keeps it.
    if (keyOwners.find(key) != keyOwners.end()) {
        Debug::log<InputManager>("Can't register already registered key " + keyName(key), LogLevel::Warning);
        return;
    }
    // Look the name up first: a key outside the table throws before anything is recorded.
    const std::string message = "Registered key " + keyName(key);
    keyOwners.emplace(key, player);
    // Room for every registered key, so polling never grows the held set.
    heldKeys.reserve(keyOwners.size());
    // A new node is made only when no spare is left, so held and spare nodes together never
    // outnumber the registered keys and this room is enough.
    spareKeyNodes.reserve(keyOwners.size());
    Debug::log<InputManager>(message, LogLevel::Info);
}

void InputManager::registerKeyboardAction(InputEvent event, KeyAction action, int player)
{
    // Actions belong to the player, not to a key: each of the player's keys runs them all and is
    // passed as the argument, so the action has to tell the keys apart. Idle is an event as well
    // and runs on every update while a key is up.
    keyActions[player][event].push_back(std::move(action));
    Debug::log<InputManager>("Registered action for keyboard event", LogLevel::Info);
}

bool InputManager::assignController(int player)
{
    if (freeControllers.empty()) {
        // The next pad plugged in is this player's.
        waitingPlayers.insert(player);
        return false;
    }
    // Taking the pad out of the free set keeps it from being handed to a second player.
    const unsigned int controller = *freeControllers.begin();
    freeControllers.erase(freeControllers.begin());
    waitingPlayers.erase(player);
    playerControllers[player] = controller;
    logAssignment(controller, player);
    return true;
}

void InputManager::logAssignment(unsigned int controller, int player)
{
    Debug::log<InputManager>("Assigned Controller " + std::to_string(controller) + " to player "
                                 + std::to_string(player + 1),
                             LogLevel::Info);
}

void InputManager::registerAxis(Joystick stick, int player)
{
    // Three outcomes: a player with a pad gets the stick at once, a waiting player has it noted
    // once for giveController to replay, and anyone else gets a warning and nothing is stored.
    const auto assigned = playerControllers.find(player);
    if (assigned == playerControllers.end()) {
        if (waitingPlayers.count(player) == 0) {
            warnNoController(player);
            return;
        }
        std::vector<Joystick>& sticks = waitingSticks[player];
        if (std::find(sticks.begin(), sticks.end(), stick) == sticks.end())
            sticks.push_back(stick);
        return;
    }
    const unsigned int controller = assigned->second;
    if (!controllerSticks[controller].insert(stick).second) {
        Debug::log<InputManager>("Axis is already registered!", LogLevel::Warning);
        return;
    }
    // Create the stored position now so the first poll finds it.
    stickPositions[controller].emplace(stick, sf::Vector2f(0.f, 0.f));
}

void InputManager::registerButton(Button button, int player)
{
    // Without a controller of its own the button would land on somebody
    // else's pad (or on a made-up one), so it is refused like a stick.
    const auto assigned = playerControllers.find(player);
    if (assigned == playerControllers.end()) {
        if (waitingPlayers.count(player) == 0)
            warnNoController(player);
        else
            waitingButtons[player].push_back(button);
        return;
    }
    const unsigned int controller = assigned->second;
    std::vector<Button>& buttons = controllerButtons[controller];
    buttons.push_back(button);
    heldButtons[controller].reserve(buttons.size());
    // The spare nodes are shared by all pads, so the room follows the total number of buttons,
    // while each held set needs only its own pad's.
    spareButtonNodes.reserve(++registeredButtons);
}

void InputManager::setStickAction(StickAction action, int player)
{
    // Unlike keys and buttons, a player has a single stick action; a later one replaces it.
    stickActions[player] = std::move(action);
    Debug::log<InputManager>("Registered action for controller event", LogLevel::Info);
}

void InputManager::registerButtonAction(InputEvent event, ButtonAction action, int player)
{
    buttonActions[player][event].push_back(std::move(action));
    Debug::log<InputManager>("Registered action for controller event", LogLevel::Info);
}

// Drops registrations, assignments and bot claims, so everything has to be registered again
// afterwards. The device source and controllerChanges stay as they are.
void InputManager::reset()
{
    keyOwners.clear();
    heldKeys.clear();
    keyActions.clear();
    bots.clear();
    // Lists all connected pads as free, which holds because the assignments are cleared next.
    refreshControllers();
    playerControllers.clear();
    controllerSticks.clear();
    stickPositions.clear();
    controllerButtons.clear();
    heldButtons.clear();
    stickActions.clear();
    buttonActions.clear();
    waitingPlayers.clear();
    waitingSticks.clear();
    waitingButtons.clear();
    spareKeyNodes.clear();
    spareButtonNodes.clear();
    registeredButtons = 0;
    playerObjects.clear();
}

void InputManager::controllerConnected(unsigned int controller)
{
    if (controller >= controllerCount)
        return;
    ++controllerChanges;
    Debug::log<InputManager>("Controller " + std::to_string(controller) + " connected", LogLevel::Info);
    // An unplugged pad stays assigned, so when the same one returns its player simply carries on.
    // If player 0 lost pad 1, plugging in pad 1 ends here, while pad 2 goes on to be given to
    // player 0.
    for (const auto& [player, assigned] : playerControllers) {
        if (assigned == controller)
            return;
    }
    const int player = playerWithoutPad();
    if (player < 0) {
        freeControllers.insert(controller);
        return;
    }
    giveController(player, controller);
}

void InputManager::controllerDisconnected(unsigned int controller)
{
    if (controller >= controllerCount)
        return;
    ++controllerChanges;
    freeControllers.erase(controller);
    // The assignment is kept on purpose: update then reads the pad as released, and
    // playerWithoutPad can find its player when another pad arrives.
    for (const auto& [player, assigned] : playerControllers) {
        if (assigned == controller) {
            Debug::log<InputManager>("Controller " + std::to_string(controller) + " of player "
                                         + std::to_string(player + 1)
                                         + " was disconnected; plug it (or another gamepad) in to go on",
                                     LogLevel::Warning);
            return;
        }
    }
    Debug::log<InputManager>("Controller " + std::to_string(controller) + " disconnected", LogLevel::Info);
}

int InputManager::playerWithoutPad() const
{
    // Starts from the first waiting player, or -1 for none. A player whose assigned pad is gone
    // takes over only with a lower number: with 3 waiting and player 1's pad unplugged, the result
    // is 1.
    int found = waitingPlayers.empty() ? -1 : *waitingPlayers.begin();
    for (const auto& [player, assigned] : playerControllers) {
        if (!devices->isConnected(assigned) && (found < 0 || player < found))
            found = player;
    }
    return found;
}

void InputManager::giveController(int player, unsigned int controller)
{
    freeControllers.erase(controller);
    const auto lost = playerControllers.find(player);
    if (lost == playerControllers.end()) {
        // The assignment has to exist before the replay below. registerAxis and registerButton
        // then take their direct path instead of appending to the very lists being walked.
        playerControllers[player] = controller;
        waitingPlayers.erase(player);
        logAssignment(controller, player);
        for (const Joystick stick : waitingSticks[player])
            registerAxis(stick, player);
        for (const Button button : waitingButtons[player])
            registerButton(button, player);
        waitingSticks.erase(player);
        waitingButtons.erase(player);
        return;
    }
    // The registrations move with the player; the stored stick position and
    // held buttons too, so the new pad's first poll reports what changed.
    const unsigned int old = lost->second;
    // The new pad must differ from the old one, or the erases below would discard what was just
    // moved. controllerConnected ensures this by returning early for a pad that is already
    // assigned.
    lost->second = controller;
    controllerSticks[controller] = std::move(controllerSticks[old]);
    stickPositions[controller] = std::move(stickPositions[old]);
    controllerButtons[controller] = std::move(controllerButtons[old]);
    heldButtons[controller] = std::move(heldButtons[old]);
    // With its entries gone, the old pad counts as a new one if it comes back and can go to
    // another player.
    controllerSticks.erase(old);
    stickPositions.erase(old);
    controllerButtons.erase(old);
    heldButtons.erase(old);
    logAssignment(controller, player);
}

std::vector<unsigned int> InputManager::connectedControllers() const
{
    // Asks the devices directly, so assigned pads are included. The ascending order decides who
    // gets which pad in plannedControllers.
    std::vector<unsigned int> connected;
    for (unsigned int controller = 0; controller < controllerCount; ++controller) {
        if (devices->isConnected(controller))
            connected.push_back(controller);
    }
    return connected;
}

std::vector<int> InputManager::plannedControllers(const std::vector<bool>& usesController, std::size_t players,
                                                  const std::vector<unsigned int>& connected)
{
    // The result has one entry per entry of usesController, even past players. Pads go out in
    // order to those who want one: {true, false, true} with 3 players and pads {0, 2} gives {0,
    // noController, 2}.
    std::vector<int> planned(usesController.size(), noController);
    std::size_t next = 0;
    for (std::size_t player = 0; player < usesController.size() && player < players; ++player) {
        if (usesController[player] && next < connected.size())
            planned[player] = static_cast<int>(connected[next++]);
    }
    return planned;
}

void InputManager::warnNoController(int player)
{
    Debug::log<InputManager>("Player " + std::to_string(player + 1) + " doesn't have a controller assigned!",
                             LogLevel::Warning);
}

void InputManager::update()
{
    // Players go by their number, not their place in the registry's list; a
    // number without an object (a registration the map did not back) counts
    // as inactive.
    const auto isActive = [this](int player) {
        return player >= 0 && static_cast<std::size_t>(player) < playerObjects.size() && playerObjects[player]
            && playerObjects[player]->isActive();
    };

    for (const auto& [key, player] : keyOwners) {
        InputEvent event;
        if (bots.isKeyPressed(key))
            event = markDown(heldKeys, spareKeyNodes, key) ? InputEvent::Held : InputEvent::Pressed;
        else
            event = markUp(heldKeys, spareKeyNodes, key) ? InputEvent::Released : InputEvent::Idle;
        // The held set was updated above even for an inactive player, so a key kept down until the
        // player is active again reads as Held and not as a fresh Pressed.
        if (isActive(player))
            runActions(keyActions[player], event, key);
    }

    for (const auto& [player, controller] : playerControllers) {
        const bool active = isActive(player);
        // A pad pulled out mid-match reads as all buttons up and sticks centred.
        const bool connected = devices->isConnected(controller);

        std::unordered_set<Button>& held = heldButtons[controller];
        const std::vector<Button>& buttons = controllerButtons[controller];
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Copied out, because an action that registers another button can move the vector's
            // elements.
            const Button button = buttons[i];
            const bool down = connected && devices->isButtonPressed(controller, static_cast<unsigned int>(button));
            InputEvent event;
            if (down)
                event = markDown(held, spareButtonNodes, button) ? InputEvent::Held : InputEvent::Pressed;
            else
                event = markUp(held, spareButtonNodes, button) ? InputEvent::Released : InputEvent::Idle;
            if (active)
                runActions(buttonActions[player], event, button);
        }

        std::unordered_map<Joystick, sf::Vector2f>& positions = stickPositions[controller];
        for (const Joystick stick : controllerSticks[controller]) {
            // Any stick other than the left one is read from U and V, SFML's axes for the second
            // stick.
            const bool left = stick == Joystick::LeftStick;
            float y = 0.f;
            float x = 0.f;
            if (connected) {
                y = devices->getAxisPosition(controller, left ? sf::Joystick::Y : sf::Joystick::V);
                x = devices->getAxisPosition(controller, left ? sf::Joystick::X : sf::Joystick::U);
            }
            const sf::Vector2f position(applyDeadZone(x), applyDeadZone(y));
            sf::Vector2f& stored = positions[stick];
            // Compared after the dead zone, so jitter around the centre reports nothing and a
            // stick held still reports once. Pushing x to 60 calls the action with 0.6, and
            // letting go calls it once more with 0.
            if (position == stored)
                continue;
            if (active) {
                const auto action = stickActions.find(player);
                if (action != stickActions.end() && action->second)
                    action->second(stick, position / axisRange);
            }
            // Stored for inactive players too: a move made meanwhile is not reported later, only
            // the next change is.
            stored = position;
        }
    }
}
