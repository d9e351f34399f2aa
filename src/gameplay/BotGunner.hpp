#pragma once

#include "core/BotLevel.hpp"
#include "objects/Component.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <vector>

class BotKeyboard;
class TurretComponent;
class VersusComponent;

// The turrets of computer pilots who are out. Each bot's turret aims at the
// nearest ship still in play and fires when a shot along its aim would pass
// close to it, or, having waited a while for such a line, along the best
// one it has. Like the pilot it flies only by holding its own player's keys
// on the bot keyboard: the move keys aim (eight ways, as keys do), dash
// fires. What it goes by is what a player sees: where the ships are drawn,
// their motion since the last look, its turret's aim and reload. Normal and
// hard bots lead a moving ship; easy ones aim where it is.
//
// One on the versus object, beside the TurretComponent it reads. Which
// players are bots is read at every match start, so a replay (which plays
// the keys the bots held) runs none. Nothing allocates after init.
class BotGunner : public Component {
public:
    // A predicted pass this close (pixels between the shot's and the
    // ship's centres) is worth a shot, once it has stopped getting closer:
    // a ship coming up to a line is shot at its nearest, not as it enters
    // (36 px out, a shot would miss).
    static constexpr float onTarget = 36.f;
    // Seconds a reloaded turret waits for such a line before it fires along
    // the best line it has, to keep the survivors moving.
    static constexpr float patience = 2.f;

    explicit BotGunner(std::shared_ptr<GameObject> gameObject);

    // Finds the TurretComponent and VersusComponent beside it; false, with
    // an error in the log, without them.
    bool init() override;
    // A new match: reads which players are bots and lets go of their keys.
    void respawn() override;
    void update(float deltaTime) override;

    struct Gunner {
        int player = -1;
        bool leads = false;     // aims where a moving ship will be
        bool active = false;    // a bot's turret, placed: its keys are the gunner's
        int heading = 0;        // 1..8: the aim the keys hold, clockwise from up; 0 none
        float waited = 0.f;     // seconds reloaded without a shot
        float lastMiss = 0.f;   // pixels: the predicted pass along `heading` at the last look
        bool dashDown = false;  // until the controller has taken the press
        unsigned long triggersAtPress = 0;
    };
    // One per turret, in the TurretComponent's order.
    std::vector<Gunner> gunners;

private:
    // Where each ship of the versus list was seen, and how it moved.
    struct Sighting {
        sf::Vector2f at;
        sf::Vector2f velocity;
        bool seen = false;
    };
    void watchShips(float deltaTime);
    void aim(Gunner& gunner, std::size_t turretIndex, float deltaTime);
    // How near a shot fired along `heading` (1..8) comes to the ship seen at
    // `at`, moving with `velocity`, before it leaves the field.
    float miss(sf::Vector2f muzzle, int heading, sf::Vector2f at, sf::Vector2f velocity) const;
    void holdHeading(const Gunner& gunner, int heading);
    void letGo(Gunner& gunner);

    BotKeyboard& keyboard;
    TurretComponent* turrets = nullptr;
    VersusComponent* versus = nullptr;
    std::vector<Sighting> sightings;  // by the versus list's ships
    float shipRadius = 16.f;
};
