#pragma once

#include "core/SceneSize.hpp"
#include "objects/Component.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <vector>

class BoxCollisionComponent;
class InputManager;
class PlayerController;
class VersusComponent;

// A player who is out keeps playing: the wreck becomes a small turret on the
// nearest wall (the nearest face of a blocker, or the field's edge where
// that is nearer), which the player aims with the move keys or stick and
// fires with dash, one slow shot every `reload` seconds. With the versus
// setting on a shot puts out the first other ship it touches (a turret hit
// for the owner, see VersusComponent); with it off the shot bursts into
// harmless sparks there. Shots fly over walls and end at the field's edge.
//
// One for every player, beside the VersusComponent on its object, which
// stays active through a match: while a player is out its controls are
// registered to that object, so the input manager keeps delivering them.
// Everything lives in room taken at construction.
class TurretComponent : public Component {
public:
    static constexpr float reload = 2.5f;      // seconds between two shots of one turret
    static constexpr float shotSpeed = 220.f;  // pixels per second
    static constexpr float shotRadius = 7.f;   // pixels
    static constexpr float size = 12.f;        // pixels from the wall to the turret's centre
    static constexpr std::size_t maxShots = 16;

    explicit TurretComponent(std::shared_ptr<GameObject> gameObject);

    // Takes the players that have a PlayerController (each with its ship's
    // entry in the VersusComponent), the blockers' boxes and the field's
    // size; false, with an error in the log, without a VersusComponent.
    bool init() override;
    void update(float deltaTime) override;
    // A new match: no turrets, no shots.
    void respawn() override;

    struct Turret {
        int playerId = -1;
        const PlayerController* controller = nullptr;
        const GameObject* ship = nullptr;
        bool placed = false;
        bool wasIn = false;        // the ship was in play at the last update
        sf::Vector2f position;     // the turret's centre
        sf::Vector2f wall;         // unit vector out of the wall it sits on
        sf::Vector2f aim;          // unit vector
        float sinceShot = reload;  // seconds
        unsigned long seenTriggers = 0;
    };
    struct Shot {
        sf::Vector2f position;  // centre
        sf::Vector2f velocity;  // pixels per second
        int owner = -1;
        bool live = false;
    };
    // Where a shot ended on a ship (a hit, or harmless sparks), for the effects.
    struct Burst {
        sf::Vector2f position;
        int owner = -1;
    };

    // Where a turret goes for a wreck whose ship's centre was at `centre`:
    // its centre and the unit vector out of the wall.
    void placeFor(sf::Vector2f centre, sf::Vector2f& position, sf::Vector2f& wall) const;

    std::vector<Turret> turrets;  // one per player with a controller, in the registry's order
    std::array<Shot, maxShots> shots{};
    unsigned long fired = 0;  // shots fired since start-up, for the effects
    unsigned long bursts = 0;
    static constexpr std::size_t recentCount = 8;
    std::array<Burst, recentCount> recentBursts{};
    sf::Vector2f field{sceneWidth, sceneHeight};

private:
    void place(Turret& turret);
    void fire(Turret& turret);
    void moveShots(float deltaTime);

    InputManager& input;
    VersusComponent* versus = nullptr;
    std::vector<const BoxCollisionComponent*> walls;
    std::size_t nextShot = 0;
};
