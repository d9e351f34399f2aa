#pragma once

#include "gameplay/BulletFamily.hpp"
#include "objects/ControllerComponent.hpp"
#include "objects/CoverGrid.hpp"
#include "objects/GameObjectManager.hpp"

#include <SFML/Graphics/Rect.hpp>

#include <cstdint>

class CircleCollisionComponent;
class SpriteComponent;

// Drives a bullet: a launch sets its constant force; leaving the field, or
// touching cover (GameObjectManager::bulletCover), retires it. A bullet
// turned back by a ship's deflect belongs to that player until a spawner
// launches it again.
class ProjectileController : public ControllerComponent {
public:
    ProjectileController(std::shared_ptr<GameObject> gameObject, float speed, sf::Vector2f direction,
                         sf::Vector2f bounds);

    // Runs the base init, then makes room for the one persistent force a
    // launch sets, so a bullet's first launch during play allocates nothing.
    // Finds the collider and the sprite's image cells (see showAs). Fails
    // without a rigid body on the object.
    bool init() override;
    // Replaces the body's persistent force with normalize(x, y) * speed; only
    // after a successful init. A course that is not finite (NaN, infinite, or
    // too long to normalize) changes nothing and gives false; a velocity
    // that is not finite is reset to 0 first, so a launched bullet always
    // moves on finite numbers.
    // A launch also makes the bullet a spawner's again: no owner, no grazes.
    bool launch(float x, float y);
    // Turns the bullet onto `newVelocity` (pixels per second) with a force of
    // `forceFactor` times a launch's along it, and gives it to player
    // `player`. Its circle is muted, so the physics no longer lets it hit
    // anyone: what an owned bullet does to a ship is the game's rules (see
    // DeflectComponent). A velocity that is zero or not finite changes nothing.
    void deflect(sf::Vector2f newVelocity, float forceFactor, int player);
    bool owned() const { return owner != noOwner; }
    static constexpr int noOwner = -1;
    int owner = noOwner;  // PlayerID of the player who deflected it last
    // One bit per PlayerID: the ships whose graze ring the bullet is in, and
    // the ships it has already scored a graze for since its launch.
    std::uint8_t grazeInside = 0;
    std::uint8_t grazeScored = 0;
    CircleCollisionComponent* circle = nullptr;  // the bullet's collider, found by init
    // The collider's handle (CollisionComponent::noHandle without one), so a
    // pass over the pool reads its circle from the physics' arrays.
    std::uint32_t circleHandle;

    // Gives the bullet its family's look: its cell of the bullet image (when
    // the sprite's texture holds one cell per family side by side) and, for
    // the long sweeping shots and the pointed aimed ones, the turn that lays
    // it along its launch direction. Draws only: the flight is untouched.
    void showAs(BulletFamily value);
    // Retires the bullet once it is outside [0, bounds] on either axis, or
    // when it touches an active cover box after having been clear of every
    // one since its launch (so a spawner set into a wall fires out of it).
    void update(float deltaTime) override;

    sf::Vector2f bounds;  // far corner of the field; the near one is (0, 0)
    BulletFamily family = BulletFamily::Straight;
    // Set when cover retired the bullet, with the point of the box it
    // touched; the bullet effects show a spark there and clear it.
    bool stoppedByCover = false;
    sf::Vector2f coverPoint;

private:
    // Whether the circle centred on `centre` touches an active cover box; the
    // nearest point of the first such box goes to `point`.
    bool touchesCover(sf::Vector2f centre, sf::Vector2f& point) const;
    // The same for one box of the grid.
    bool touches(const CoverGrid::Box& box, sf::Vector2f centre, sf::Vector2f& point) const;

    const GameObjectManager* objects = nullptr;  // the registry, from init
    SpriteComponent* sprite = nullptr;
    float radius = 0.f;         // pixels, the collider's
    bool clearOfCover = false;  // outside every cover box at some update since the launch
    sf::IntRect firstCell;      // the sprite's texture rectangle as built
    int cells = 1;              // family cells side by side in the sprite's texture
};
