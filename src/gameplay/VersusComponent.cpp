/*
 * Tests each owned bullet in flight against the other players' ships and credits the knock-outs.
 * init() pairs every ship with its circle, score and player id; update() handles deflected
 * bullets, while turret hits arrive through knockOut() from outside, so both kinds are scored in
 * one place.
 */
#include "gameplay/VersusComponent.hpp"

#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "objects/GameObject.hpp"
#include "physics/Circle.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"

#include <string>
#include <utility>

VersusComponent::VersusComponent(std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
    , objects(*GameObjectManager::instance())
{
}

bool VersusComponent::init()
{
    ships.clear();
    for (const auto& player : objects.players) {
        const auto deflect = player->getComponent<DeflectComponent>();
        const auto circle = player->getComponent<CircleCollisionComponent>();
        const auto score = player->getComponent<ScoreComponent>();
        // A player lacking one of the three gets no entry, so code walking ships can use circle
        // and score without null checks.
        if (deflect && circle && score)
            ships.push_back({player.get(), circle.get(), score.get(), deflect->playerId});
    }
    shots = &objects.shotTable<ProjectileController>();
    return true;
}

// The pointer refers into ships and holds only until init() rebuilds the list; an unknown id gives
// null.
const VersusComponent::Ship* VersusComponent::ship(int playerId) const
{
    for (const Ship& candidate : ships) {
        if (candidate.playerId == playerId)
            return &candidate;
    }
    return nullptr;
}

// Does not look at the versus setting itself, so callers test it first. The target goes out even
// when no ship matches the id in by; then nobody scores.
void VersusComponent::knockOut(const Ship& target, int by, bool turret)
{
    target.object->setActive(false);
    const Ship* owner = ship(by);
    if (owner) {
        owner->score->bonus += knockoutBonus;
        if (turret)
            ++owner->score->turretHits;
        else
            ++owner->score->knockouts;
    }
    Debug::log<VersusComponent>("Player " + std::to_string(target.playerId + 1) + " was put out by player "
                                    + std::to_string(by + 1) + (turret ? "'s turret" : "'s deflected bullet"),
                                LogLevel::Info);
}

void VersusComponent::update(float)
{
    if (!shots || !SettingsManager::instance()->versus)
        return;
    for (const GameObjectManager::PooledShot& shot : *shots) {
        // Pooled bullets stay in the table while inactive, so those are passed over by id before
        // their controller is touched.
        if (!GameObject::activeAt(shot.id) || !shot.projectile)
            continue;
        const auto& projectile = *static_cast<const ProjectileController*>(shot.projectile);
        if (!projectile.owned() || !projectile.circle)
            continue;
        const Circle bullet{projectile.circle->position(), projectile.circle->radius()};
        // There is no break after a hit: the bullet is left as it is and can put out several ships
        // in one update. A ship just put out is inactive, so a second bullet does not score it
        // again.
        for (const Ship& target : ships) {
            if (target.playerId == projectile.owner || !target.object->isActive() || target.circle->muted())
                continue;
            if (PhysicsManager::circlesTouch(bullet, Circle{target.circle->position(), target.circle->radius()}))
                knockOut(target, projectile.owner, false);
        }
    }
}
