/*
 * Answers key questions for computer pilots and passes the rest on. claim ties a key to one player
 * and action through owner and actionOf, hold sets that action's flag, and isKeyPressed follows
 * the two tables back to the flag. Controllers are not simulated: those questions go straight to
 * the devices behind.
 */
#include "input/BotKeyboard.hpp"

BotKeyboard::BotKeyboard()
{
    // 0 is a valid player number, so zeroed tables would hand every key to player 0; clear fills
    // them with nobody.
    clear();
}

void BotKeyboard::setBehind(const InputDevices* devices)
{
    behind = devices ? devices : &hardware;
}

bool BotKeyboard::validKey(sf::Keyboard::Key key)
{
    // SFML's Unknown is -1, which must not be used as an index.
    return key >= 0 && key < sf::Keyboard::KeyCount;
}

bool BotKeyboard::claim(int player, const Keys& keys)
{
    if (player < 0 || static_cast<std::size_t>(player) >= maxPlayers)
        return false;
    const auto index = static_cast<std::size_t>(player);
    for (std::size_t action = 0; action < actionCount; ++action) {
        const sf::Keyboard::Key previous = keysOf[index][action];
        if (validKey(previous) && owner[previous] == player)
            owner[previous] = nobody;
        keysOf[index][action] = sf::Keyboard::Unknown;
        held[index][action] = false;
        const sf::Keyboard::Key key = keys[action];
        // A key listed twice stays with the first action; the second finds it owned and keeps
        // Unknown.
        if (!validKey(key) || owner[key] != nobody)
            continue;
        owner[key] = static_cast<std::int8_t>(player);
        actionOf[key] = static_cast<std::int8_t>(action);
        keysOf[index][action] = key;
    }
    return true;
}

void BotKeyboard::hold(int player, std::size_t action, bool down)
{
    if (player < 0 || static_cast<std::size_t>(player) >= maxPlayers || action >= actionCount)
        return;
    const auto index = static_cast<std::size_t>(player);
    // An action without a key never gets its flag set, so holding reports false for it.
    if (validKey(keysOf[index][action]))
        held[index][action] = down;
}

void BotKeyboard::holdMove(int player, sf::Vector2f heading)
{
    // Heading (0.05, -1) holds up alone, as 0.05 is within the threshold.
    hold(player, upKey, heading.y < -0.1f);
    hold(player, leftKey, heading.x < -0.1f);
    hold(player, downKey, heading.y > 0.1f);
    hold(player, rightKey, heading.x > 0.1f);
}

bool BotKeyboard::holding(int player, std::size_t action) const
{
    if (player < 0 || static_cast<std::size_t>(player) >= maxPlayers || action >= actionCount)
        return false;
    return held[static_cast<std::size_t>(player)][action];
}

void BotKeyboard::clear()
{
    owner.fill(nobody);
    actionOf.fill(nobody);
    for (auto& keys : keysOf)
        keys.fill(sf::Keyboard::Unknown);
    for (auto& actions : held)
        actions.fill(false);
}

bool BotKeyboard::claimed(sf::Keyboard::Key key) const
{
    return validKey(key) && owner[key] != nobody;
}

bool BotKeyboard::isKeyPressed(sf::Keyboard::Key key) const
{
    // Must come first: an unclaimed key has owner -1, which is no index into held.
    if (!claimed(key))
        return behind->isKeyPressed(key);
    return held[static_cast<std::size_t>(owner[key])][static_cast<std::size_t>(actionOf[key])];
}

bool BotKeyboard::isConnected(unsigned int controller) const
{
    return behind->isConnected(controller);
}

bool BotKeyboard::isButtonPressed(unsigned int controller, unsigned int button) const
{
    return behind->isButtonPressed(controller, button);
}

float BotKeyboard::getAxisPosition(unsigned int controller, sf::Joystick::Axis axis) const
{
    return behind->getAxisPosition(controller, axis);
}
