#include "gameplay/BotGunner.hpp"

#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/TurretComponent.hpp"
#include "gameplay/VectorMath.hpp"
#include "gameplay/VersusComponent.hpp"
#include "input/BotKeyboard.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "physics/CircleCollisionComponent.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int headingCount = 8;
// The aims the move keys give, clockwise from up (y points down): what the
// controller makes of one key or two.
const sf::Vector2f headings[headingCount] = {
    normalize({0.f, -1.f}), normalize({1.f, -1.f}), normalize({1.f, 0.f}),  normalize({1.f, 1.f}),
    normalize({0.f, 1.f}),  normalize({-1.f, 1.f}), normalize({-1.f, 0.f}), normalize({-1.f, -1.f}),
};
// How closely the turret's aim must match the keys' before it fires.
constexpr float settled = 0.999f;
// Pixels a predicted pass must gain from one look to the next to count as
// still closing; less is the noise of the ship's measured motion.
constexpr float closingStep = 0.25f;
// A ship that moved further than this between two looks was placed anew.
constexpr float jumpDistance = 150.f;

}  // namespace

BotGunner::BotGunner(std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
    , keyboard(InputManager::instance()->bots)
{
}

bool BotGunner::init()
{
    const auto turretComponent = gameObject->getComponent<TurretComponent>();
    const auto versusComponent = gameObject->getComponent<VersusComponent>();
    if (!turretComponent || !versusComponent) {
        Debug::log<BotGunner>(gameObject->name
                                  + " needs a TurretComponent and a VersusComponent for the bots' turrets; the "
                                    "factory adds them",
                              LogLevel::Error);
        return false;
    }
    turrets = turretComponent.get();
    versus = versusComponent.get();
    gunners.assign(turrets->turrets.size(), Gunner());
    sightings.assign(versus->ships.size(), Sighting());
    for (const VersusComponent::Ship& ship : versus->ships) {
        if (ship.circle)
            shipRadius = ship.circle->radius();
    }
    respawn();
    return true;
}

void BotGunner::respawn()
{
    if (!turrets)
        return;
    const SettingsManager& settings = *SettingsManager::instance();
    for (std::size_t index = 0; index < gunners.size(); ++index) {
        Gunner& gunner = gunners[index];
        gunner = Gunner();
        const int player = turrets->turrets[index].playerId;
        if (player < 0 || !settings.isBot(static_cast<std::size_t>(player)))
            continue;
        gunner.player = player;
        gunner.leads = settings.bots[static_cast<std::size_t>(player)] != BotLevel::Easy;
    }
    for (Sighting& sighting : sightings)
        sighting = Sighting();
}

void BotGunner::update(float deltaTime)
{
    if (!turrets || deltaTime <= 0.f)
        return;
    watchShips(deltaTime);
    for (std::size_t index = 0; index < gunners.size(); ++index) {
        Gunner& gunner = gunners[index];
        if (gunner.player >= 0)
            aim(gunner, index, deltaTime);
    }
}

void BotGunner::watchShips(float deltaTime)
{
    for (std::size_t index = 0; index < sightings.size(); ++index) {
        Sighting& sighting = sightings[index];
        const GameObject& ship = *versus->ships[index].object;
        if (!ship.isActive()) {
            sighting.seen = false;
            continue;
        }
        const sf::Vector2f at = ship.getPosition() + sf::Vector2f(shipRadius, shipRadius);
        const sf::Vector2f moved = at - sighting.at;
        if (sighting.seen && std::fabs(moved.x) + std::fabs(moved.y) < jumpDistance)
            sighting.velocity = moved / deltaTime;
        else
            sighting.velocity = {0.f, 0.f};
        sighting.at = at;
        sighting.seen = true;
    }
}

float BotGunner::miss(sf::Vector2f muzzle, int heading, sf::Vector2f at, sf::Vector2f velocity) const
{
    const sf::Vector2f shot = headings[heading - 1] * TurretComponent::shotSpeed;
    // The shot's flight until it leaves the field.
    const float flight = timeInField(muzzle, shot, turrets->field, std::numeric_limits<float>::max());
    // Nearest pass of the ship relative to the shot.
    const sf::Vector2f apart = at - muzzle;
    const sf::Vector2f closing = velocity - shot;
    const float speed = dot(closing, closing);
    const float when = speed > 0.f ? std::clamp(-dot(apart, closing) / speed, 0.f, flight) : 0.f;
    const sf::Vector2f nearest = apart + closing * when;
    return std::sqrt(dot(nearest, nearest));
}

void BotGunner::holdHeading(const Gunner& gunner, int heading)
{
    const sf::Vector2f aim = heading > 0 ? headings[heading - 1] : sf::Vector2f(0.f, 0.f);
    keyboard.holdMove(gunner.player, aim);
}

void BotGunner::letGo(Gunner& gunner)
{
    holdHeading(gunner, 0);
    keyboard.hold(gunner.player, BotKeyboard::deflectKey, false);
    keyboard.hold(gunner.player, BotKeyboard::dashKey, false);
    gunner.heading = 0;
    gunner.dashDown = false;
    gunner.waited = 0.f;
}

void BotGunner::aim(Gunner& gunner, std::size_t turretIndex, float deltaTime)
{
    const TurretComponent::Turret& turret = turrets->turrets[turretIndex];
    if (!turret.placed) {
        // Still flying: the pilot has the keys.
        gunner.active = false;
        return;
    }
    if (!gunner.active) {
        // The pilot's last keys are still down: the gunner starts afresh.
        gunner.active = true;
        letGo(gunner);
    }
    // A dash press is held until the controller has taken it.
    if (gunner.dashDown && turret.controller->turretTriggers != gunner.triggersAtPress) {
        gunner.dashDown = false;
        keyboard.hold(gunner.player, BotKeyboard::dashKey, false);
    }

    // The nearest ship still in play, seen from the turret.
    const Sighting* target = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t index = 0; index < sightings.size(); ++index) {
        if (!sightings[index].seen || versus->ships[index].playerId == gunner.player)
            continue;
        const sf::Vector2f apart = sightings[index].at - turret.position;
        const float distance = dot(apart, apart);
        if (distance < nearest) {
            nearest = distance;
            target = &sightings[index];
        }
    }
    if (!target) {
        if (gunner.heading != 0)
            letGo(gunner);
        return;
    }

    const sf::Vector2f velocity = gunner.leads ? target->velocity : sf::Vector2f(0.f, 0.f);
    int best = 1;
    float bestMiss = std::numeric_limits<float>::max();
    for (int heading = 1; heading <= headingCount; ++heading) {
        // A shot into the wall the turret sits on goes nowhere.
        if (dot(headings[heading - 1], turret.wall) < 0.f)
            continue;
        const sf::Vector2f muzzle = turret.position + headings[heading - 1] * TurretComponent::size;
        const float pass = miss(muzzle, heading, target->at, velocity);
        if (pass < bestMiss) {
            bestMiss = pass;
            best = heading;
        }
    }
    // Closer than at the last look along the same line: better to wait.
    const bool closing = best == gunner.heading && bestMiss < gunner.lastMiss - closingStep;
    gunner.heading = best;
    gunner.lastMiss = bestMiss;
    holdHeading(gunner, best);

    const bool reloaded = turret.sinceShot >= TurretComponent::reload;
    gunner.waited = reloaded ? gunner.waited + deltaTime : 0.f;
    const bool aimed = dot(turret.aim, headings[best - 1]) > settled;
    if (!reloaded || !aimed || gunner.dashDown)
        return;
    if ((bestMiss < onTarget && !closing) || gunner.waited >= patience) {
        gunner.dashDown = true;
        gunner.triggersAtPress = turret.controller->turretTriggers;
        keyboard.hold(gunner.player, BotKeyboard::dashKey, true);
        gunner.waited = 0.f;
    }
}
