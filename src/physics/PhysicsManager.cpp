#include "physics/PhysicsManager.hpp"

#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/Circle.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/CollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kindBits = ObjectFlag::Player | ObjectFlag::Bullet | ObjectFlag::Blocker;  // 0x54
constexpr int playerAndBullet = ObjectFlag::Player | ObjectFlag::Bullet;                 // 0x14
constexpr float slop = 0.01f;            // pixels of overlap the correction leaves alone
constexpr float correctionShare = 0.2f;  // share of the overlap removed per step
constexpr float damping = 0.95f;         // velocity factor per step, whatever dt is

// A body of mass 0 has an infinite inverse mass; it takes part in the step as
// an immovable body instead of filling velocities with NaN.
float movableInverseMass(const RigidBodyComponent& body)
{
    return std::isinf(body.inverseMass) ? 0.f : body.inverseMass;
}

bool circlesTouch(const Circle& p, const Circle& q)
{
    const sf::Vector2f d = q.position - p.position;
    const float distanceSquared = d.x * d.x + d.y * d.y;
    // The sum of the squared radii, not the square of their sum.
    return p.radius * p.radius + q.radius * q.radius > distanceSquared;
}

struct BoxCircleHit {
    bool hit = false;
    float penetration = 0.f;
    sf::Vector2f normal;  // from the box towards the circle's centre
};

BoxCircleHit testBoxCircle(const BoxCollisionComponent& box, const Circle& circle)
{
    const float left = box.position.x;
    const float top = box.position.y;
    const float r = circle.radius;
    const sf::Vector2f centre(circle.position.x + r, circle.position.y + r);
    const float qx = left > centre.x ? left : std::min(left + box.size.x, centre.x);
    const float qy = top > centre.y ? top : std::min(top + box.size.y, centre.y);
    const sf::Vector2f d = centre - sf::Vector2f(qx, qy);
    const float distanceSquared = d.x * d.x + d.y * d.y;

    BoxCircleHit result;
    if (!(r * r > distanceSquared))
        return result;
    result.hit = true;
    // A tie between the axes takes the horizontal normal.
    if (d.y * d.y > d.x * d.x)
        result.normal = {0.f, d.y > 0.f ? 1.f : -1.f};
    else
        result.normal = {d.x > 0.f ? 1.f : -1.f, 0.f};
    result.penetration = r - std::sqrt(distanceSquared);
    return result;
}

Circle circleOf(const CollisionComponent& collider)
{
    const auto& circle = static_cast<const CircleCollisionComponent&>(collider);
    return Circle{circle.position, circle.radius};
}

// The body's collider when it has exactly one and that is a circle.
const CircleCollisionComponent* onlyCircle(const RigidBodyComponent& body)
{
    if (body.colliders.size() != 1 || body.colliders.front()->shape != CollisionComponent::Shape::Circle)
        return nullptr;
    return static_cast<const CircleCollisionComponent*>(body.colliders.front().get());
}

// A row reads its body, the body's object, its collider list and its collider,
// each in a heap block of its own; with the bullet pool in flight they are
// not in the nearest caches. So the rows ahead are asked for in stages, each
// stage reading only what an earlier one has brought in. Loads only: nothing
// the step decides depends on it.
void prefetchRow(const std::vector<std::shared_ptr<RigidBodyComponent>>& bodies, std::size_t i)
{
    constexpr std::size_t bodyAhead = 16;
    constexpr std::size_t objectAhead = 8;
    constexpr std::size_t colliderAhead = 4;
    const std::size_t count = bodies.size();
    if (i + bodyAhead < count) {
        const auto* body = reinterpret_cast<const char*>(bodies[i + bodyAhead].get());
        __builtin_prefetch(body);
        __builtin_prefetch(body + 64);
    }
    if (i + objectAhead < count) {
        const RigidBodyComponent& body = *bodies[i + objectAhead];
        __builtin_prefetch(&body.gameObject->active);
        __builtin_prefetch(&body.gameObject->flags);
        __builtin_prefetch(body.colliders.data());
    }
    if (i + colliderAhead < count) {
        const RigidBodyComponent& body = *bodies[i + colliderAhead];
        if (!body.colliders.empty())
            __builtin_prefetch(body.colliders.front().get());
    }
}

void moveBody(RigidBodyComponent& body, sf::Vector2f delta)
{
    body.gameObject->move(delta);
    for (const auto& collider : body.colliders)
        collider->move(delta);
}

}  // namespace

PhysicsManager* PhysicsManager::instance()
{
    static PhysicsManager manager;
    return &manager;
}

void PhysicsManager::clear()
{
    // A body may have left its object's list, so it lets go of its colliders
    // itself as well.
    for (const auto& body : bodies) {
        body->release();
        body->gameObject->release();
    }
    bodies.clear();
    contacts.clear();
    playerBodies.clear();
    accumulatedTime = 0.f;
}

void PhysicsManager::step(float dt)
{
    // Clear: the list keeps its capacity from step to step.
    contacts.clear();
    findPlayerBodies();
    detect();
    resolve();
    integrate(dt);
}

void PhysicsManager::findPlayerBodies()
{
    // A rescan costs one flag read per body, far less than the pairs it saves,
    // and stays right even when the list was emptied and refilled to its old size.
    playerBodies.clear();
    const std::size_t count = bodies.size();
    for (std::size_t i = 0; i < count; ++i) {
        const RigidBodyComponent& body = *bodies[i];
        const GameObject& object = *body.gameObject;
        if (object.flags & ObjectFlag::Player)
            playerBodies.push_back(PlayerBody{i, &object, object.flags, onlyCircle(body)});
    }
}

void PhysicsManager::detect()
{
    // Every pair once, A before B in body-list order. Two bodies without the
    // player bit are never tested (player and bullet, player and blocker are
    // the only tests), so such a row skips straight to the later players.
    const std::size_t count = bodies.size();
    const std::size_t playerCount = playerBodies.size();
    std::size_t laterPlayer = 0;  // first entry of playerBodies past row i
    for (std::size_t i = 0; i < count; ++i) {
        prefetchRow(bodies, i);
        while (laterPlayer < playerCount && playerBodies[laterPlayer].index <= i)
            ++laterPlayer;
        const std::shared_ptr<RigidBodyComponent>& bodyA = bodies[i];
        const GameObject& objectA = *bodyA->gameObject;
        // Read once: a callback that switches A off does not end its row.
        if (!objectA.isActive())
            continue;
        // A's kind, mass and colliders stay as they are for the whole row:
        // a callback only switches objects off.
        const int tA = objectA.flags;
        if (tA & ObjectFlag::Player) {
            for (std::size_t j = i + 1; j < count; ++j) {
                const std::shared_ptr<RigidBodyComponent>& bodyB = bodies[j];
                const GameObject& objectB = *bodyB->gameObject;
                if (objectB.isActive())
                    testPair(bodyA, tA, bodyB, objectB.flags);
            }
        } else if (const CircleCollisionComponent* circleA = onlyCircle(*bodyA)) {
            circleRow(bodyA, tA, *circleA, laterPlayer);
        } else {
            for (std::size_t p = laterPlayer; p < playerCount; ++p) {
                const PlayerBody& player = playerBodies[p];
                if (player.object->isActive())
                    testPair(bodyA, tA, bodies[player.index], player.flags);
            }
        }
    }
}

void PhysicsManager::circleRow(const std::shared_ptr<RigidBodyComponent>& bodyA, int tA,
                               const CircleCollisionComponent& circleA, std::size_t firstPlayer)
{
    // The row of a body with one circle, a bullet's, against the later
    // players: testPair's decisions for that case, with A's collider read
    // once. With one circle on each side only the player-and-bullet branch
    // can test anything; a player with other colliders takes the full test.
    RigidBodyComponent& a = *bodyA;
    const Circle p = circleOf(circleA);
    const std::size_t playerCount = playerBodies.size();
    for (std::size_t k = firstPlayer; k < playerCount; ++k) {
        const PlayerBody& player = playerBodies[k];
        if (!player.object->isActive())
            continue;
        const std::shared_ptr<RigidBodyComponent>& bodyB = bodies[player.index];
        if (!player.circle) {
            testPair(bodyA, tA, bodyB, player.flags);
            continue;
        }
        const int tB = player.flags;
        const int same = tA & tB & kindBits;
        if (same == ObjectFlag::Player || same == ObjectFlag::Bullet || same == ObjectFlag::Blocker)
            continue;
        if (bodyB->mass == 0.f && a.mass == 0.f)
            continue;
        if (((tA | tB) & playerAndBullet) != playerAndBullet)
            continue;
        if (circlesTouch(p, circleOf(*player.circle)) && !(circleA.muted || player.circle->muted))
            a.onCollision(bodyB);
    }
}

void PhysicsManager::testPair(const std::shared_ptr<RigidBodyComponent>& bodyA, int tA,
                              const std::shared_ptr<RigidBodyComponent>& bodyB, int tB)
{
    RigidBodyComponent& a = *bodyA;
    RigidBodyComponent& b = *bodyB;
    const int same = tA & tB & kindBits;
    if (same == ObjectFlag::Player || same == ObjectFlag::Bullet || same == ObjectFlag::Blocker)
        return;
    // B first: its mass is at hand (a player's, in a bullet's row), A's may not be.
    if (b.mass == 0.f && a.mass == 0.f)
        return;

    for (const auto& colliderA : a.colliders) {
        const CollisionComponent& cA = *colliderA;
        for (const auto& colliderB : b.colliders) {
            const CollisionComponent& cB = *colliderB;
            const bool muted = cA.muted || cB.muted;
            if (((tA | tB) & playerAndBullet) == playerAndBullet) {
                // Player and bullet: a touch is reported, never resolved.
                if (cA.shape != CollisionComponent::Shape::Circle || cB.shape != CollisionComponent::Shape::Circle)
                    continue;
                if (circlesTouch(circleOf(cA), circleOf(cB)) && !muted)
                    a.onCollision(bodyB);
            } else if ((tB & ObjectFlag::Blocker) && (tA & ObjectFlag::Player)) {
                if (cA.shape != CollisionComponent::Shape::Circle || cB.shape != CollisionComponent::Shape::Box)
                    continue;
                const BoxCircleHit hit = testBoxCircle(static_cast<const BoxCollisionComponent&>(cB), circleOf(cA));
                if (hit.hit && !muted) {
                    contacts.push_back(
                        std::make_shared<CollisionData>(CollisionData{bodyA, bodyB, hit.penetration, hit.normal}));
                    a.onCollision(bodyB);
                }
            } else if ((tA & ObjectFlag::Blocker) && (tB & ObjectFlag::Player)) {
                if (cA.shape != CollisionComponent::Shape::Box || cB.shape != CollisionComponent::Shape::Circle)
                    continue;
                const BoxCircleHit hit = testBoxCircle(static_cast<const BoxCollisionComponent&>(cA), circleOf(cB));
                if (hit.hit && !muted) {
                    // The contact normal points from B's collider towards A's.
                    contacts.push_back(
                        std::make_shared<CollisionData>(CollisionData{bodyA, bodyB, hit.penetration, -hit.normal}));
                    a.onCollision(bodyB);
                }
            }
        }
    }
}

void PhysicsManager::resolve()
{
    // In the order the contacts were found.
    for (const auto& contact : contacts) {
        RigidBodyComponent& a = *contact->bodyA;
        RigidBodyComponent& b = *contact->bodyB;
        const sf::Vector2f n = contact->normal;
        const sf::Vector2f relative = a.velocity - b.velocity;
        const float vrel = relative.x * n.x + relative.y * n.y;
        if (vrel > 0.f)
            continue;  // already separating
        const float wA = movableInverseMass(a);
        const float wB = movableInverseMass(b);
        const float wSum = wA + wB;
        if (wSum == 0.f)
            continue;  // two immovable bodies: nothing can give way
        const float j = -(1.f + a.bounciness) * vrel / wSum;
        a.velocity += wA * j * n;
        b.velocity -= wB * j * n;
        const float k = std::max(contact->penetration - slop, 0.f) / wSum * correctionShare;
        const sf::Vector2f correction = k * n;
        moveBody(a, wA * correction);
        moveBody(b, -wB * correction);
    }
}

void PhysicsManager::integrate(float dt)
{
    for (const auto& bodyPointer : bodies) {
        RigidBodyComponent& body = *bodyPointer;
        if (!body.gameObject->isActive())
            continue;
        sf::Vector2f sum(0.f, 0.f);
        for (const sf::Vector2f& force : body.forces)
            sum += force;
        for (const sf::Vector2f& force : body.stepForces)
            sum += force;
        body.stepForces.clear();
        body.acceleration = sum * movableInverseMass(body);
        body.velocity += dt * body.acceleration;
        body.velocity *= damping;
        moveBody(body, dt * body.velocity);
    }
}
