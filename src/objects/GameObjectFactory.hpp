/*
 * Declares a builder of game objects that works on four managers handed to it once, at
 * construction. The create calls return nothing, so a caller does not get the new object back from
 * them. Sprites arrive as shared pointers, so the caller may keep its own hold on them.
 */
#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>
#include <vector>

class GameObjectManager;
class PhysicsManager;
class RenderManager;
class UpdateManager;

// Assembles players, bullets, spawners, blockers and tile layers and registers
// them with the managers.
class GameObjectFactory {
public:
    GameObjectFactory(GameObjectManager& gameObjectManager, PhysicsManager& physicsManager,
                      RenderManager& renderManager, UpdateManager& updateManager);

    void createPlayer(const sf::Vector2f& position, const sf::Vector2f& size, int playerId, float speed,
                      int renderLayer, std::shared_ptr<sf::Sprite> sprite);
    void createBullet(const sf::Vector2f& size, const sf::Vector2f& bound, std::shared_ptr<sf::Sprite> sprite);
    void createSpawner(const sf::Vector2f& position, const sf::Vector2f& facing, float fullAngle);
    void createBlocker(const sf::Vector2f& position, const sf::Vector2f& size);
    void createLayer(int flags, std::vector<std::shared_ptr<sf::Sprite>> tiles, int renderLayer);

    // References, not owned: the managers must outlive the factory, and the factory cannot be
    // assigned.
    GameObjectManager& gameObjectManager;
    PhysicsManager& physicsManager;
    RenderManager& renderManager;
    UpdateManager& updateManager;
};
