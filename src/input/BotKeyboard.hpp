#pragma once

#include "input/InputDevices.hpp"

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

// The keys computer pilots hold. A bot player claims its own action keys; a
// claimed key reads as its bot holds it, whatever the keyboard says, and
// every other question goes to the devices behind. A bot can only hold the
// keys of its own player.
class BotKeyboard : public InputDevices {
public:
    static constexpr std::size_t maxPlayers = 4;
    // up, left, down, right, deflect, dash: the order of the key bindings
    // (SettingsManager::actionNames).
    static constexpr std::size_t upKey = 0;
    static constexpr std::size_t leftKey = 1;
    static constexpr std::size_t downKey = 2;
    static constexpr std::size_t rightKey = 3;
    static constexpr std::size_t deflectKey = 4;
    static constexpr std::size_t dashKey = 5;
    static constexpr std::size_t actionCount = 6;
    using Keys = std::array<sf::Keyboard::Key, actionCount>;

    BotKeyboard();

    // Not owned; must outlive its use. Null means SFML's real devices.
    void setBehind(const InputDevices* devices);
    // Gives `player` (0-based) these keys, all let go. A key another player
    // claimed, or an unknown one, stays out of the claim. False for a player
    // number out of range.
    bool claim(int player, const Keys& keys);
    // Holds or lets go one action key of `player`; nothing for keys it has not claimed.
    void hold(int player, std::size_t action, bool down);
    // Holds the move keys that steer along `heading` (y pointing down): each
    // component beyond 0.1 either way holds its key, so a diagonal holds two
    // and (0, 0) lets all four go.
    void holdMove(int player, sf::Vector2f heading);
    bool holding(int player, std::size_t action) const;
    // Every key let go and unclaimed: the keyboard speaks for itself again.
    void clear();
    // Whether a bot answers for this key.
    bool claimed(sf::Keyboard::Key key) const;

    bool isKeyPressed(sf::Keyboard::Key key) const override;
    bool isConnected(unsigned int controller) const override;
    bool isButtonPressed(unsigned int controller, unsigned int button) const override;
    float getAxisPosition(unsigned int controller, sf::Joystick::Axis axis) const override;

private:
    static constexpr std::int8_t nobody = -1;
    static bool validKey(sf::Keyboard::Key key);

    InputDevices hardware;
    const InputDevices* behind = &hardware;
    // By key code: the claiming player and which of its actions the key is.
    std::array<std::int8_t, sf::Keyboard::KeyCount> owner{};
    std::array<std::int8_t, sf::Keyboard::KeyCount> actionOf{};
    std::array<std::array<sf::Keyboard::Key, actionCount>, maxPlayers> keysOf{};
    std::array<std::array<bool, actionCount>, maxPlayers> held{};
};
