#include "Benchmarks.hpp"

#include "Arena.hpp"
#include "objects/GameObject.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/ReferencePhysics.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One physics step of the match frame with n bullets in flight out of a pool
// of `pool`. The frame is restored before every step (untimed), so each step
// sees the same scene.
void physicsStep(benchmark::State& state, int bullets, bool reference, int pool = Arena::poolSize)
{
    Arena& arena = Arena::get();
    PhysicsManager& physics = *PhysicsManager::instance();
    arena.resizePool(pool);
    // The step indexes a changed body list once; not part of a usual step.
    arena.restore(bullets);
    physics.step(Arena::frameTime);
    for (auto _ : state) {
        state.PauseTiming();
        arena.restore(bullets);
        state.ResumeTiming();
        if (reference)
            ReferencePhysics::step(physics.bodies, physics.contacts, Arena::frameTime);
        else
            physics.step(Arena::frameTime);
        benchmark::ClobberMemory();
    }
    state.counters["bodies"] = static_cast<double>(physics.bodies.size());
    state.counters["contacts"] = static_cast<double>(physics.contacts.size());
    arena.resizePool(Arena::poolSize);
    arena.restore(0);
}

// The same scene in Box2D: bullets and players dynamic circles, blockers
// static boxes; bullets touch players as sensors (reported, not resolved, as
// in the game) and never touch each other or blockers. One metre is a tile.
constexpr float pixelsPerMetre = 32.f;
constexpr uint16 playerBit = 0x1;
constexpr uint16 bulletBit = 0x2;
constexpr uint16 blockerBit = 0x4;

b2Vec2 metres(sf::Vector2f pixels)
{
    return b2Vec2(pixels.x / pixelsPerMetre, pixels.y / pixelsPerMetre);
}

struct Box2dScene {
    b2World world{b2Vec2(0.f, 0.f)};
    std::vector<b2Body*> bullets;
    std::vector<b2Vec2> bulletStarts;
    std::vector<b2Vec2> bulletVelocities;
    std::vector<b2Body*> players;
    std::vector<b2Vec2> playerStarts;

    void restore()
    {
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            bullets[i]->SetTransform(bulletStarts[i], 0.f);
            bullets[i]->SetLinearVelocity(bulletVelocities[i]);
        }
        for (std::size_t i = 0; i < players.size(); ++i) {
            players[i]->SetTransform(playerStarts[i], 0.f);
            players[i]->SetLinearVelocity(b2Vec2(0.f, 0.f));
        }
    }
};

std::unique_ptr<Box2dScene> buildBox2d(Arena& arena, int bulletCount)
{
    arena.restore(bulletCount);
    auto scene = std::make_unique<Box2dScene>();
    for (const auto& blocker : arena.blockers) {
        auto body = blocker->getComponent<RigidBodyComponent>();
        const auto& box = static_cast<const BoxCollisionComponent&>(*body->colliders.front());
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = metres(box.position() + box.size() * 0.5f);
        b2Body* b = scene->world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(box.size().x / 2.f / pixelsPerMetre, box.size().y / 2.f / pixelsPerMetre);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.filter.categoryBits = blockerBit;
        fixture.filter.maskBits = playerBit;
        b->CreateFixture(&fixture);
    }
    const auto addCircle = [&scene](sf::Vector2f topLeft, float radius, float mass, uint16 category, uint16 mask,
                                    bool sensor) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = metres(topLeft + sf::Vector2f(radius, radius));
        b2Body* b = scene->world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = radius / pixelsPerMetre;
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = mass / (b2_pi * shape.m_radius * shape.m_radius);
        fixture.isSensor = sensor;
        fixture.filter.categoryBits = category;
        fixture.filter.maskBits = mask;
        b->CreateFixture(&fixture);
        return b;
    };
    for (const auto& player : arena.players) {
        auto body = player->getComponent<RigidBodyComponent>();
        const auto& circle = static_cast<const CircleCollisionComponent&>(*body->colliders.front());
        b2Body* b = addCircle(circle.position(), circle.radius(), body->mass(), playerBit, bulletBit | blockerBit,
                              false);
        scene->players.push_back(b);
        scene->playerStarts.push_back(b->GetPosition());
    }
    for (int i = 0; i < bulletCount; ++i) {
        auto body = arena.bullets[static_cast<std::size_t>(i)]->getComponent<RigidBodyComponent>();
        const auto& circle = static_cast<const CircleCollisionComponent&>(*body->colliders.front());
        b2Body* b = addCircle(circle.position(), circle.radius(), body->mass(), bulletBit, playerBit, true);
        b->SetLinearVelocity(metres(body->velocity()));
        scene->bullets.push_back(b);
        scene->bulletStarts.push_back(b->GetPosition());
        scene->bulletVelocities.push_back(b->GetLinearVelocity());
    }
    // The first step finds every proxy pair; measure the steady state.
    scene->world.Step(Arena::frameTime, 8, 3);
    return scene;
}

// Moving every body back with SetTransform makes Box2D take each out of its
// broad phase and put it back, work a running world never does; so the scene
// goes back only once a second of steps (untimed) and the steps in between
// run on as a world does. The bullets stay on the field for that second.
constexpr int box2dStepsPerRestore = 60;

void box2dStep(benchmark::State& state, int bullets)
{
    auto scene = buildBox2d(Arena::get(), bullets);
    int sinceRestore = 0;
    for (auto _ : state) {
        if (++sinceRestore == box2dStepsPerRestore) {
            state.PauseTiming();
            scene->restore();
            scene->world.Step(Arena::frameTime, 8, 3);  // the proxies moved: their pairs again
            sinceRestore = 0;
            state.ResumeTiming();
        }
        scene->world.Step(Arena::frameTime, 8, 3);
        benchmark::ClobberMemory();
    }
    state.counters["bodies"] = static_cast<double>(scene->world.GetBodyCount());
    state.counters["contacts"] = static_cast<double>(scene->world.GetContactCount());
}

}  // namespace

void registerPhysicsBenchmarks()
{
    for (const int n : {0, 500, 2000}) {
        const std::string suffix = std::to_string(n);
        benchmark::RegisterBenchmark(("BM_PhysicsStep/reference/" + suffix).c_str(), [n](benchmark::State& s) {
            physicsStep(s, n, true);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_PhysicsStep/game/" + suffix).c_str(), [n](benchmark::State& s) {
            physicsStep(s, n, false);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_PhysicsStep/box2d/" + suffix).c_str(), [n](benchmark::State& s) {
            box2dStep(s, n);
        })->Unit(benchmark::kMicrosecond);
    }
    // A pool far larger than the game's (a benchmark parameter only): the
    // cost per bullet in flight should stay what it is with the game's pool.
    constexpr int bigPool = 50000;
    for (const int n : {0, 2000, bigPool}) {
        benchmark::RegisterBenchmark(("BM_PhysicsStep/pool50000/" + std::to_string(n)).c_str(),
                                     [n](benchmark::State& s) { physicsStep(s, n, false, bigPool); })
            ->Unit(benchmark::kMicrosecond);
    }
}
