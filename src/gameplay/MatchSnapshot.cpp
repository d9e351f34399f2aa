/*
 * Copies the simulation's starting state into a replay header and puts it back. Spawners, bullets
 * and players are matched by their place in the registries, not by identity, so both scenes must
 * be built in the same order. Restoring goes through its checks first, counts, then targets, then
 * the random state, and only afterwards writes timers, positions and velocities.
 */
#include "gameplay/MatchSnapshot.hpp"

#include "gameplay/PlayerController.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <vector>

namespace {

// Saving and restoring both go through this list, in the registry's order, which is what makes
// entry i mean the same spawner on both sides. The pointers own nothing and are meant for use
// within the call.
std::vector<SpawnerController*> spawners()
{
    std::vector<SpawnerController*> found;
    for (const auto& object : GameObjectManager::instance()->objects) {
        if (const auto spawner = object->getComponent<SpawnerController>())
            found.push_back(spawner.get());
    }
    return found;
}

// A pointer means nothing in a later run, so a target is stored as its place among the players.
// One that is not registered gives -1, which apply() turns back into no target.
std::int32_t playerIndex(const std::shared_ptr<GameObject>& target)
{
    const auto& players = GameObjectManager::instance()->players;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (players[i] == target)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

}  // namespace

void MatchSnapshot::take(ReplayHeader& header)
{
    const GameObjectManager& objects = *GameObjectManager::instance();
    header.random = GameRandom::instance()->state();
    header.accumulatedTime = PhysicsManager::instance()->accumulatedTime;
    header.nextBullet = objects.nextBullet;
    header.bulletsTaken = objects.bulletsTaken;
    header.spawners.clear();
    for (const SpawnerController* spawner : spawners()) {
        SpawnerStart start;
        start.fireTimer = spawner->fireTimer;
        start.patternTimer = spawner->patternTimer;
        start.fireInterval = spawner->fireInterval;
        start.pattern = spawner->pattern;
        start.target = playerIndex(spawner->target);
        header.spawners.push_back(start);
    }
    header.bullets.clear();
    for (const auto& bullet : objects.bullets) {
        BulletStart start;
        start.x = bullet->getPosition().x;
        start.y = bullet->getPosition().y;
        // A bullet without a body is still stored, with its velocity fields left as constructed,
        // so that the entries keep in step with the pool.
        if (const auto body = bullet->getComponent<RigidBodyComponent>()) {
            start.velocityX = body->velocity().x;
            start.velocityY = body->velocity().y;
        }
        header.bullets.push_back(start);
    }
    header.timeSinceDash.clear();
    for (const auto& player : objects.players) {
        const auto controller = player->getComponent<PlayerController>();
        // The 0 for a player without a controller is a placeholder: it keeps the list as long as
        // the player list, which apply() compares and indexes by.
        header.timeSinceDash.push_back(controller ? controller->timeSinceDash : 0.f);
    }
}

bool MatchSnapshot::apply(const ReplayHeader& header, std::string& why)
{
    GameObjectManager& objects = *GameObjectManager::instance();
    const std::vector<SpawnerController*> found = spawners();
    // The dash timers stand for the player count, as there is one per player. Equal sizes are also
    // what allows the loops below to use one index for both sides.
    if (found.size() != header.spawners.size() || objects.players.size() != header.timeSinceDash.size()
        || objects.bullets.size() != header.bullets.size()) {
        why = "the scene holds " + std::to_string(found.size()) + " spawners, " + std::to_string(objects.players.size())
            + " players and " + std::to_string(objects.bullets.size()) + " bullets, the replay "
            + std::to_string(header.spawners.size()) + ", " + std::to_string(header.timeSinceDash.size()) + " and "
            + std::to_string(header.bullets.size());
        return false;
    }
    for (const SpawnerStart& start : header.spawners) {
        // Checked for all spawners before anything is changed, because the target is used as an
        // index later. With two players, 0 and 1 pass and 2 is refused; negative values pass and
        // mean no target.
        if (start.target >= static_cast<std::int32_t>(objects.players.size())) {
            why = "a spawner aims at a player the map does not have";
            return false;
        }
    }
    // The last step that can fail, so a refusal comes before any timer or bullet has been touched.
    if (!GameRandom::instance()->restore(header.random)) {
        why = "its random state is not one the generator can have";
        return false;
    }
    PhysicsManager::instance()->accumulatedTime = header.accumulatedTime;
    // The remainder keeps the cursor inside the pool: with 40 bullets a stored 43 becomes 3. An
    // empty pool is handled apart, since a remainder by zero is undefined.
    objects.nextBullet = objects.bullets.empty() ? 0u
                                                 : header.nextBullet % static_cast<unsigned>(objects.bullets.size());
    objects.bulletsTaken = header.bulletsTaken;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const SpawnerStart& start = header.spawners[i];
        SpawnerController& spawner = *found[i];
        spawner.fireTimer = start.fireTimer;
        spawner.patternTimer = start.patternTimer;
        spawner.fireInterval = start.fireInterval;
        spawner.pattern = start.pattern;
        spawner.target = start.target < 0 ? nullptr : objects.players[static_cast<std::size_t>(start.target)];
    }
    for (std::size_t i = 0; i < objects.bullets.size(); ++i) {
        const BulletStart& start = header.bullets[i];
        objects.bullets[i]->setPosition(start.x, start.y);
        if (const auto body = objects.bullets[i]->getComponent<RigidBodyComponent>())
            body->setVelocity({start.velocityX, start.velocityY});
    }
    for (std::size_t i = 0; i < objects.players.size(); ++i) {
        // A player without a controller is passed over, and the placeholder stored for it goes
        // unused.
        if (const auto controller = objects.players[i]->getComponent<PlayerController>())
            controller->timeSinceDash = header.timeSinceDash[i];
    }
    return true;
}
