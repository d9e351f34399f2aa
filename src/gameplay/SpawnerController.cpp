#include "gameplay/SpawnerController.hpp"

#include "core/GameRandom.hpp"
#include "gameplay/BulletFamily.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/VectorMath.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

namespace {

enum Pattern : int {
    Wave = 0,
    Line = 1,
    Sweep = 2,
    Aiming = 3,
    Multiline = 4,
    Multisweep = 5,
    Random = 6,
    Spiral = 7,
    Multispiral = 8,
};

constexpr int choosablePatterns = 8;  // Multispiral is never chosen at random

// The random phase: whole hundredths of a second below the interval (at
// least one step, so a short interval still divides).
float randomPhase(GameRandom& random, float interval)
{
    const int steps = static_cast<int>(interval * 100.f);
    return static_cast<float>(random.next() % (steps > 1 ? steps : 1)) / 100.f;
}

}  // namespace

SpawnerController::SpawnerController(std::shared_ptr<GameObject> gameObject, sf::Vector2f facing, float fullAngle,
                                     const SpawnerTiming& timing)
    : ControllerComponent(std::move(gameObject), facing, 0.f)
    , objects(*GameObjectManager::instance())
    , random(*GameRandom::instance())
    , timing(timing)
    , fireInterval(timing.shotInterval)
    // A random phase, so spawners do not all fire together.
    , fireTimer(randomPhase(random, fireInterval))
    , patternPeriod(timing.switchInterval)
    , fullAngle(fullAngle)
    , halfAngle(fullAngle / 2.f)
    , patternNames{{Wave, "Wave"},     {Line, "Line"},           {Sweep, "Sweep"},
                   {Aiming, "Aiming"}, {Multiline, "Multiline"}, {Multisweep, "Multisweep"},
                   {Random, "Random"}, {Spiral, "Spiral"},       {Multispiral, "Multispiral"}}
{
}

bool SpawnerController::init()
{
    shots = &objects.shotTable<ProjectileController>();
    return true;
}

void SpawnerController::respawn()
{
    matchTime = 0.f;
    fireInterval = timing.shotInterval;
}

void SpawnerController::update(float deltaTime)
{
    // Without a delay or a ramp the spawner keeps its fixed rhythm and its
    // arithmetic is untouched.
    if (timing.startDelay > 0.f || timing.rampTime > 0.f) {
        matchTime += deltaTime;
        if (matchTime < timing.startDelay)
            return;
        if (timing.rampTime > 0.f) {
            const float progress = (matchTime - timing.startDelay) / timing.rampTime;
            fireInterval = progress >= 1.f
                ? timing.minShotInterval
                : timing.shotInterval - (timing.shotInterval - timing.minShotInterval) * progress;
        }
    }

    patternTimer += deltaTime;
    if (patternTimer >= patternPeriod) {
        pattern = random.next() % choosablePatterns;
        if (pattern == Aiming)
            pickTarget();
        patternTimer -= patternPeriod;
    }

    fireTimer += deltaTime;
    if (fireTimer >= fireInterval) {
        fire(pattern);
        fireTimer -= fireInterval;
    }
}

float SpawnerController::secondsToNextShot() const
{
    const float asleep = timing.startDelay > matchTime ? timing.startDelay - matchTime : 0.f;
    const float left = fireInterval - fireTimer;
    return asleep + (left > 0.f ? left : 0.f);
}

bool SpawnerController::aimedCourse(sf::Vector2f& course) const
{
    if (!target)
        return false;
    course = normalize(target->getPosition() - gameObject->getPosition());
    return true;
}

void SpawnerController::pickTarget()
{
    // Dead players can be picked. With no players there is nobody to aim at
    // (and no divisor for the draw).
    const auto& players = objects.players;
    if (players.empty())
        return;
    target = players[static_cast<std::size_t>(random.next()) % players.size()];
}

SpawnerController::Shot SpawnerController::takeShot()
{
    const GameObjectManager::TakenBullet taken = objects.takeBullet();
    if (!taken.object)
        return {};
    if (shots && taken.slot < shots->size() && (*shots)[taken.slot].bullet == taken.object)
        // The table holds each bullet's ProjectileController (see init).
        return {taken.object, static_cast<ProjectileController*>((*shots)[taken.slot].projectile)};
    // The pool changed after init.
    return {taken.object, taken.object->getComponent<ProjectileController>().get()};
}

void SpawnerController::launch(const Shot& shot, sf::Vector2f d)
{
    // A pooled object that cannot steer is left alone rather than fired blind.
    if (!shot.bullet || !shot.projectile)
        return;
    // A course that is not finite leaves the bullet in the pool.
    if (!shot.projectile->launch(d.x, d.y))
        return;
    if (timing.launchFromRest)
        shot.projectile->rigidBody->setVelocity({0.f, 0.f});
    shot.projectile->showAs(bulletFamilyOf(firedPattern));
    shot.bullet->setPosition(gameObject->getPosition());
    shot.bullet->setActive(true);
    ++bulletsFired;
}

void SpawnerController::fire(int id)
{
    firedPattern = id;
    const sf::Vector2f f = direction;
    const float t = patternTimer;
    const float P = patternPeriod;
    const float F = fullAngle;
    const float H = halfAngle;

    switch (id) {
    case Wave: {
        const float w = P / 2.f > t ? t : P - t;  // a triangle 0 -> P/2 -> 0
        const float a = F / (P / 2.f) * w - H;
        launch(takeShot(), rotateDegrees(f, a));
        break;
    }
    case Line:
        launch(takeShot(), f);
        break;
    case Sweep: {
        const float a = F / P * t - H;
        launch(takeShot(), rotateDegrees(f, a));
        break;
    }
    case Aiming: {
        if (!target)
            pickTarget();
        sf::Vector2f d;
        if (!aimedCourse(d))
            break;
        launch(takeShot(), d);
        break;
    }
    case Multiline: {
        // All three leave the pool before any is launched.
        const Shot first = takeShot();
        const Shot second = takeShot();
        const Shot third = takeShot();
        launch(first, rotateDegrees(f, -(H / 2.f)));
        launch(second, f);
        launch(third, rotateDegrees(f, H / 2.f));
        break;
    }
    case Multisweep: {
        const float a = F / P * t - H;
        const Shot first = takeShot();
        const Shot second = takeShot();
        const Shot third = takeShot();
        launch(first, rotateDegrees(f, a));
        launch(second, rotateDegrees(f, a - H / 2.f));
        launch(third, rotateDegrees(f, a + H / 2.f));
        break;
    }
    case Random: {
        // A fan narrower than one degree has no whole-degree offsets to draw
        // from: fire straight along the facing.
        if (!(F >= 1.f)) {
            launch(takeShot(), f);
            break;
        }
        constexpr float largestWhole = 2147483520.f;  // the largest float below 2^31
        const int whole = static_cast<int>(F < largestWhole ? F : largestWhole);
        const float a = static_cast<float>(random.next() % whole) - H;
        launch(takeShot(), rotateDegrees(f, a));
        break;
    }
    case Spiral: {
        const float a = 360.f / P * t - H;
        launch(takeShot(), rotateDegrees(f, a));
        break;
    }
    case Multispiral: {
        const float a = 360.f / P * t - H;
        const Shot shots[4] = {takeShot(), takeShot(), takeShot(), takeShot()};
        for (const Shot& shot : shots)
            launch(shot, rotateDegrees(f, a));
        break;
    }
    default:
        break;
    }
}
