#pragma once

#include "core/PlayerHandling.hpp"
#include "core/SpawnerTiming.hpp"
#include "render/LayerComponent.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>
#include <string>
#include <vector>

class AudioComponent;
class GameObject;
class GameObjectManager;
class PhysicsManager;
class RenderManager;
class UpdateManager;

// Assembles every game object of a match and of the menus (players, bullets,
// spawners, blockers, tile layers, the full-screen pictures and the jukebox)
// and registers them with the managers.
class GameObjectFactory {
public:
    // Bound to the registries: the object, physics, render and update managers.
    GameObjectFactory();

    // The ship's effects (ShipEffectsComponent) share its render layer and
    // are drawn before its sprite. Without a handling the ship keeps the
    // force-and-damping feel.
    void createPlayer(const sf::Vector2f& position, const sf::Vector2f& size, int playerId, float speed,
                      int renderLayer, std::shared_ptr<sf::Sprite> sprite,
                      const PlayerHandling& handling = PlayerHandling());
    void createBullet(const sf::Vector2f& size, const sf::Vector2f& bound, std::shared_ptr<sf::Sprite> sprite);
    // Without a timing the spawner keeps the arena's original 10 s rhythm.
    // With a muzzle flash (MuzzleFlashComponent) over the arena, under the bullets.
    void createSpawner(const sf::Vector2f& position, const sf::Vector2f& facing, float fullAngle,
                       const SpawnerTiming& timing = SpawnerTiming());
    // A blocker that stopsBullets is also cover: bullets touching it go back
    // to the pool (GameObjectManager::bulletCover).
    void createBlocker(const sf::Vector2f& position, const sf::Vector2f& size, bool stopsBullets = false);
    // A map layer drawn as its sprites. A layer with animated tiles is also
    // updated, so that its animations play.
    void createLayer(int flags, std::vector<std::shared_ptr<sf::Sprite>> tiles, int renderLayer,
                     std::vector<LayerComponent::Animation> animations = {},
                     std::vector<LayerComponent::AnimatedTile> animatedTiles = {});
    // A full-screen picture: the sprite (its whole cut) stretched over a
    // field of fieldSize pixels, drawn under everything, never updated.
    std::shared_ptr<GameObject> createScreen(const std::string& name, int flags, std::shared_ptr<sf::Sprite> sprite,
                                             const sf::Vector2f& fieldSize);
    // The music player: the tracks in play-list order, looping, at the
    // settings' volume. The returned component is the one the options
    // screen's slider drives.
    std::shared_ptr<AudioComponent> createJukebox(const std::vector<std::shared_ptr<sf::Music>>& tracks);
    // "Effects": the hit bursts of every player, over everything in a match,
    // and the bullets' trails and cover sparks, under the bullets.
    void createHitEffects();
    // "Versus": what players' bullets and turrets do to other ships, the
    // ships' grazes, the turrets of players who are out, and how both look.
    void createVersus();
    // "Starfield": the stars drifting over the main menu's picture.
    void createStarfield(const sf::Vector2f& fieldSize);

    GameObjectManager& gameObjectManager;
    PhysicsManager& physicsManager;
    RenderManager& renderManager;
    UpdateManager& updateManager;
};
