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
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr int kindBits = ObjectFlag::Player | ObjectFlag::Bullet | ObjectFlag::Blocker;  // 0x54
constexpr int playerAndBullet = ObjectFlag::Player | ObjectFlag::Bullet;                 // 0x14
constexpr float slop = 0.01f;              // pixels of overlap the correction leaves alone
constexpr float correctionShare = 0.2f;    // share of the overlap removed per step
constexpr float referenceDamping = 0.95f;  // velocity factor of a step of PhysicsManager::referenceStep

struct BoxCircleHit {
    bool hit = false;
    float penetration = 0.f;
    sf::Vector2f normal;  // from the box towards the circle's centre
};

// The box's top-left corner and size.
BoxCircleHit testBoxCircle(sf::Vector2f corner, sf::Vector2f size, const Circle& circle)
{
    const float left = corner.x;
    const float top = corner.y;
    const float r = circle.radius;
    const sf::Vector2f centre(circle.position.x + r, circle.position.y + r);
    const float qx = left > centre.x ? left : std::min(left + size.x, centre.x);
    const float qy = top > centre.y ? top : std::min(top + size.y, centre.y);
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

// Whether a blocker (flags tB) stops a player (flags tP): exactly when the
// detection would give the pair a box-circle contact.
bool blocks(int tP, int tB)
{
    const int same = tP & tB & kindBits;
    if (same == ObjectFlag::Player || same == ObjectFlag::Bullet || same == ObjectFlag::Blocker)
        return false;
    return ((tP | tB) & playerAndBullet) != playerAndBullet && (tP & ObjectFlag::Player) && (tB & ObjectFlag::Blocker);
}

// Where a circle's centre moving by delta has to stop so that it stays out of
// a box: time is the share of delta it may travel (over 1 when the move does
// not enter the box), axis 0 for x and 1 for y, target the centre's
// coordinate on that axis at the stop (one radius off the face it meets).
struct BlockerStop {
    float time = 2.f;
    int axis = 0;
    float target = 0.f;
};

float along(sf::Vector2f v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

BlockerStop stopBefore(sf::Vector2f corner, sf::Vector2f size, sf::Vector2f centre, float radius, sf::Vector2f delta)
{
    const sf::Vector2f low = corner;
    const sf::Vector2f high = corner + size;
    BlockerStop none;
    // A centre already in the box is left to the contact's push-out.
    if (centre.x >= low.x && centre.x <= high.x && centre.y >= low.y && centre.y <= high.y)
        return none;
    // The segment against the two slabs; the slab entered last is the face
    // met. A tie takes the horizontal face, as the contact normal does.
    float enter = 0.f;
    float leave = 1.f;
    int axis = -1;
    for (int a = 0; a < 2; ++a) {
        const float c = along(centre, a);
        const float d = along(delta, a);
        const float lo = along(low, a);
        const float hi = along(high, a);
        if (d == 0.f) {
            if (c < lo || c > hi)
                return none;
            continue;
        }
        float t1 = (lo - c) / d;
        float t2 = (hi - c) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            axis = a;
        }
        leave = std::min(leave, t2);
        if (enter > leave)
            return none;
    }
    if (axis < 0)
        return none;
    const float d = along(delta, axis);
    BlockerStop stop;
    stop.axis = axis;
    stop.target = d > 0.f ? along(low, axis) - radius : along(high, axis) + radius;
    // A circle already within a radius of the face does not move on.
    stop.time = std::max((stop.target - along(centre, axis)) / d, 0.f);
    return stop;
}

// No object has every bit set: the flags of no row.
constexpr int noFlags = -1;
constexpr std::size_t noSlot = static_cast<std::size_t>(-1);

std::size_t wordsFor(std::size_t bits)
{
    return (bits + 63) / 64;
}

// The bits of word above position bit.
std::uint64_t above(std::uint64_t word, unsigned bit)
{
    return bit == 63 ? 0 : word & (~std::uint64_t{0} << (bit + 1));
}

unsigned lowestBit(std::uint64_t word)
{
    return static_cast<unsigned>(__builtin_ctzll(word));
}

}  // namespace

bool PhysicsManager::circlesTouch(const Circle& p, const Circle& q)
{
    // From centre to centre (each stored corner plus its radius), written so
    // that circles of one radius see exactly the corners' difference.
    const float radiusStep = q.radius - p.radius;
    const sf::Vector2f d(q.position.x - p.position.x + radiusStep, q.position.y - p.position.y + radiusStep);
    const float distanceSquared = d.x * d.x + d.y * d.y;
    // The sum of the squared radii, not the square of their sum.
    return p.radius * p.radius + q.radius * q.radius > distanceSquared;
}

PhysicsManager* PhysicsManager::instance()
{
    // Never destroyed: bodies held by other singletons give their slots back
    // when those go, at exit.
    static PhysicsManager* const manager = new PhysicsManager;
    return manager;
}

std::uint32_t PhysicsManager::makeBody(float bounciness, float mass)
{
    std::uint32_t handle;
    if (!freeHandles.empty()) {
        handle = freeHandles.back();
        freeHandles.pop_back();
    } else {
        handle = static_cast<std::uint32_t>(velocities.size());
        velocities.emplace_back();
        accelerations.emplace_back();
        forceSums.emplace_back();
        forceCounts.emplace_back();
        stepForceLists.emplace_back();
        masses.emplace_back();
        inverseMasses.emplace_back();
        bouncinesses.emplace_back();
    }
    velocities[handle] = {0.f, 0.f};
    accelerations[handle] = {0.f, 0.f};
    forceSums[handle] = {0.f, 0.f};
    forceCounts[handle] = 0;
    stepForceLists[handle].clear();
    masses[handle] = mass;
    inverseMasses[handle] = mass == 0.f ? std::numeric_limits<float>::infinity() : 1.f / mass;
    bouncinesses[handle] = bounciness;
    return handle;
}

std::uint32_t PhysicsManager::makeCollider(sf::Vector2f corner, sf::Vector2f extent, bool muted)
{
    std::uint32_t handle;
    if (!freeColliders.empty()) {
        handle = freeColliders.back();
        freeColliders.pop_back();
    } else {
        handle = static_cast<std::uint32_t>(colliderPositions.size());
        colliderPositions.emplace_back();
        colliderExtents.emplace_back();
        colliderOffsets.emplace_back();
        colliderMutes.emplace_back();
    }
    colliderPositions[handle] = corner;
    colliderExtents[handle] = extent;
    colliderOffsets[handle] = {0.f, 0.f};
    colliderMutes[handle] = muted ? 1 : 0;
    return handle;
}

void PhysicsManager::freeCollider(std::uint32_t handle)
{
    freeColliders.push_back(handle);
}

void PhysicsManager::placeColliders(const RigidBodyComponent& body, sf::Vector2f point)
{
    // The indexed collider, when it is still the only one: the list itself
    // and the component are heap blocks of their own.
    if (body.soleCollider != noCollider && body.colliders.size() == 1) {
        const std::uint32_t c = body.soleCollider;
        colliderPositions[c] = point + colliderOffsets[c];
        return;
    }
    for (const auto& collider : body.colliders) {
        const std::uint32_t c = collider->handle;
        colliderPositions[c] = point + colliderOffsets[c];
    }
}

void PhysicsManager::moveBody(RigidBodyComponent& body, sf::Vector2f delta)
{
    body.gameObject->move(delta);
    for (const auto& collider : body.colliders)
        colliderPositions[collider->handle] += delta;
}

void PhysicsManager::freeBody(std::uint32_t handle)
{
    // Its step forces' room goes with it: a pooled slot starts empty.
    std::vector<sf::Vector2f>().swap(stepForceLists[handle]);
    freeHandles.push_back(handle);
}

float PhysicsManager::movableInverseMass(std::uint32_t handle) const
{
    // A body of mass 0 has an infinite inverse mass; it takes part in the
    // step as an immovable body instead of filling velocities with NaN.
    const float inverse = inverseMasses[handle];
    return std::isinf(inverse) ? 0.f : inverse;
}

sf::Vector2f PhysicsManager::advance(std::uint32_t handle, float dt)
{
    // The persistent forces' sum is the sum in their order, as is.
    sf::Vector2f sum = forceSums[handle];
    std::vector<sf::Vector2f>& stepForces = stepForceLists[handle];
    for (const sf::Vector2f& force : stepForces)
        sum += force;
    stepForces.clear();
    const sf::Vector2f acceleration = sum * movableInverseMass(handle);
    accelerations[handle] = acceleration;
    sf::Vector2f& velocity = velocities[handle];
    velocity += dt * acceleration;
    velocity *= stepDamping;
    return dt * velocity;
}

void PhysicsManager::add(std::shared_ptr<RigidBodyComponent> body)
{
    bodies.push_back(std::move(body));
    reserveIndex(bodies.size());
}

void PhysicsManager::reserveIndex(std::size_t count)
{
    indexed.reserve(count);
    slots.reserve(count);
    activeBits.reserve(wordsFor(count));
    restBits.reserve(wordsFor(count));
    playerBodies.reserve(count);
    rowPlayers.reserve(count);
    touchLanes.reserve(count / laneCount + 1);
    blockerBoxes.reserve(count);
}

float PhysicsManager::dampingFor(float dt)
{
    // Exactly the literal factor for the step it is given for, not a power
    // that rounds near it.
    if (dt == referenceStep)
        return referenceDamping;
    return static_cast<float>(
        std::pow(static_cast<double>(referenceDamping), static_cast<double>(dt) / static_cast<double>(referenceStep)));
}

void PhysicsManager::step(float dt)
{
    ++stepCount;
    stepDamping = dampingFor(dt);
    // Clear: the list keeps its capacity from step to step.
    contacts.clear();
    if (!indexCurrent())
        indexBodies();
    readPlayers();
    detect(dt);
    resolve();
    integrateRest(dt);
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
    indexed.clear();
    slots.clear();
    activeBits.clear();
    restBits.clear();
    playerBodies.clear();
    blockerBoxes.clear();
    accumulatedTime = 0.f;
}

void PhysicsManager::remove(const std::unordered_set<const GameObject*>& gone)
{
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(),
                                [&gone](const std::shared_ptr<RigidBodyComponent>& body) {
                                    return gone.count(body->gameObject.get()) != 0;
                                }),
                 bodies.end());
    // The next step finds the list changed and indexes it again.
    contacts.clear();
}

bool PhysicsManager::indexCurrent() const
{
    // By control block, which the weak references keep alive: a body freed
    // since cannot be taken for a new one at the same address.
    const std::size_t count = bodies.size();
    if (indexed.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (bodies[i].owner_before(indexed[i]) || indexed[i].owner_before(bodies[i]))
            return false;
    }
    return true;
}

void PhysicsManager::indexBodies()
{
    const std::size_t count = bodies.size();
    reserveIndex(count);
    indexed.assign(bodies.begin(), bodies.end());
    slots.clear();
    playerBodies.clear();
    blockerBoxes.clear();
    activeBits.assign(wordsFor(count), 0);
    restBits.assign(wordsFor(count), 0);
    for (std::size_t i = 0; i < count; ++i) {
        RigidBodyComponent& body = *bodies[i];
        GameObject& object = *body.gameObject;
        Slot slot{&body, body.handle, object.id, noCollider, object.flags, false, noSlot};
        if (body.colliders.size() == 1 && body.colliders.front()->shape == CollisionComponent::Shape::Circle)
            slot.circle = body.colliders.front()->handle;
        // An object can tell one body only: the later one passes the news on.
        const auto* earlier = dynamic_cast<const RigidBodyComponent*>(object.activityWatcher);
        if (earlier && earlier->registry == this && earlier->registrySlot < i
            && slots[earlier->registrySlot].body == earlier)
            slot.sharing = earlier->registrySlot;
        body.registry = this;
        body.registrySlot = i;
        body.soleCollider = body.colliders.size() == 1 ? body.colliders.front()->handle : noCollider;
        object.activityWatcher = &body;

        const int flags = object.flags;
        slot.freeFlying = slot.circle != noCollider && !(flags & (ObjectFlag::Player | ObjectFlag::Blocker));
        if (!slot.freeFlying)
            restBits[i / 64] |= std::uint64_t{1} << (i % 64);
        if (object.isActive())
            activeBits[i / 64] |= std::uint64_t{1} << (i % 64);
        if (flags & ObjectFlag::Player)
            playerBodies.push_back(PlayerBody{i, &object, flags, slot.circle, {}, false, 0.f});
        if (flags & ObjectFlag::Blocker) {
            for (const auto& collider : body.colliders) {
                if (collider->shape == CollisionComponent::Shape::Box)
                    blockerBoxes.push_back(BlockerBox{&body, &object, flags, collider->handle});
            }
        }
        slots.push_back(slot);
    }
}

void PhysicsManager::readPlayers()
{
    rowFlags = noFlags;  // the shapes are new: every row plan is made again
    for (PlayerBody& player : playerBodies) {
        if (player.circle == noCollider)
            continue;
        player.shape = circleAt(player.circle);
        player.muted = mutedAt(player.circle);
        player.mass = masses[bodies[player.index]->handle];
    }
}

void PhysicsManager::activityChanged(const RigidBodyComponent& body, bool active)
{
    std::size_t i = body.registrySlot;
    if (i >= slots.size() || slots[i].body != &body)
        return;  // not in the list indexed last; the next index reads the object
    for (; i != noSlot; i = slots[i].sharing)
        setActiveBit(i, active);
}

void PhysicsManager::setActiveBit(std::size_t slot, bool active)
{
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    if (active)
        activeBits[slot / 64] |= bit;
    else
        activeBits[slot / 64] &= ~bit;
}

void PhysicsManager::detect(float dt)
{
    // Every pair once, A before B in body-list order, active bodies only. Two
    // bodies without the player bit are never tested (player and bullet,
    // player and blocker are the only tests), so such a row skips straight to
    // the later players.
    const std::size_t playerCount = playerBodies.size();
    std::size_t laterPlayer = 0;  // first entry of playerBodies past row i
    const std::size_t words = activeBits.size();
    for (std::size_t w = 0; w < words; ++w) {
        // The word is read again after every row: a callback may switch a
        // later body off.
        for (std::uint64_t word = activeBits[w]; word != 0;) {
            const unsigned bit = lowestBit(word);
            const std::size_t i = w * 64 + bit;
            while (laterPlayer < playerCount && playerBodies[laterPlayer].index <= i)
                ++laterPlayer;
            const Slot& slot = slots[i];
            // A's kind, mass and colliders stay as they are for the whole row:
            // a callback only switches objects off, and one that switches A
            // off does not end its row.
            const int tA = slot.flags;
            if (tA & ObjectFlag::Player) {
                playerRow(i, tA);
            } else if (slot.circle != noCollider) {
                // The row's plan is made once for a run of like rows; most
                // rows then end at the one test of all touches at once.
                if (tA != rowFlags || laterPlayer != rowFirstPlayer)
                    planRow(tA, laterPlayer);
                if (rowHasPair || (!mutedAt(slot.circle) && touchesAny(circleAt(slot.circle))))
                    circleRow(bodies[i], slot.handle, tA, slot.circle);
                if (slot.freeFlying) {
                    const sf::Vector2f delta = advance(slot.handle, dt);
                    GameObject::moveAt(slot.objectId, delta);
                    colliderPositions[slot.circle] += delta;
                }
            } else {
                for (std::size_t p = laterPlayer; p < playerCount; ++p) {
                    const PlayerBody& player = playerBodies[p];
                    if (player.object->isActive())
                        testPair(bodies[i], tA, bodies[player.index], player.flags);
                }
            }
            word = above(activeBits[w], bit);
        }
    }
}

void PhysicsManager::playerRow(std::size_t i, int tA)
{
    const std::shared_ptr<RigidBodyComponent>& bodyA = bodies[i];
    const std::size_t words = activeBits.size();
    std::size_t w = i / 64;
    std::uint64_t word = above(activeBits[w], static_cast<unsigned>(i % 64));
    for (;;) {
        while (word == 0) {
            if (++w == words)
                return;
            word = activeBits[w];
        }
        const unsigned bit = lowestBit(word);
        const std::size_t j = w * 64 + bit;
        testPair(bodyA, tA, bodies[j], slots[j].flags);
        word = above(activeBits[w], bit);
    }
}
void PhysicsManager::circleRow(const std::shared_ptr<RigidBodyComponent>& bodyA, std::uint32_t handleA, int tA,
                               std::uint32_t circleA)
{
    // The row of a body with one circle, a bullet's, against the later
    // players: testPair's decisions for that case, with A's collider read
    // once. With one circle on each side only the player-and-bullet branch
    // can test anything; a player with other colliders takes the full test.
    const Circle p = circleAt(circleA);
    const bool touchable = !mutedAt(circleA);
    const bool massless = masses[handleA] == 0.f;
    for (const RowPlayer& player : rowPlayers) {
        // A callback may have switched the player off earlier in the step.
        if (!GameObject::activeAt(player.objectId))
            continue;
        if (player.test == PlayerTest::Pair) {
            testPair(bodyA, tA, bodies[player.index], player.flags);
            continue;
        }
        if (!touchable || (player.test == PlayerTest::Massless && massless))
            continue;
        if (circlesTouch(p, player.shape))
            bodyA->onCollision(bodies[player.index]);
    }
}

void PhysicsManager::planRow(int tA, std::size_t firstPlayer)
{
    rowFlags = tA;
    rowFirstPlayer = firstPlayer;
    rowPlayers.clear();
    for (std::size_t k = firstPlayer; k < playerBodies.size(); ++k) {
        const PlayerBody& player = playerBodies[k];
        const int tB = player.flags;
        const int same = tA & tB & kindBits;
        PlayerTest test = PlayerTest::None;
        if (player.circle == noCollider)
            test = PlayerTest::Pair;
        else if (same == ObjectFlag::Player || same == ObjectFlag::Bullet || same == ObjectFlag::Blocker)
            test = PlayerTest::None;
        else if (((tA | tB) & playerAndBullet) != playerAndBullet || player.muted)
            test = PlayerTest::None;
        else
            test = player.mass == 0.f ? PlayerTest::Massless : PlayerTest::Touch;
        if (test != PlayerTest::None)
            rowPlayers.push_back(RowPlayer{player.shape, player.object->id, test, tB, player.index});
    }
    // A lane of no test: its distance is NaN, which no sum of radii exceeds.
    const float nothing = std::numeric_limits<float>::quiet_NaN();
    const Lanes none = {nothing, nothing, nothing, nothing};
    touchLanes.clear();
    touchLanes.resize((rowPlayers.size() + laneCount - 1) / laneCount, TouchLanes{none, none, Lanes{}});
    rowHasPair = false;
    for (std::size_t k = 0; k < rowPlayers.size(); ++k) {
        const RowPlayer& player = rowPlayers[k];
        if (player.test == PlayerTest::Pair) {
            rowHasPair = true;
            continue;
        }
        TouchLanes& group = touchLanes[k / laneCount];
        const auto lane = static_cast<int>(k % laneCount);
        group.x[lane] = player.shape.position.x;
        group.y[lane] = player.shape.position.y;
        group.radius[lane] = player.shape.radius;
    }
}

bool PhysicsManager::touchesAny(const Circle& p) const
{
    // circlesTouch lane by lane, the same operations in the same order, so a
    // lane says what circlesTouch says for its circle; the row's walk then
    // decides each touch with circlesTouch itself.
    LaneBits hits = {0, 0, 0, 0};
    const float pr = p.radius;
    for (const TouchLanes& q : touchLanes) {
        const Lanes radiusStep = q.radius - pr;
        const Lanes dx = q.x - p.position.x + radiusStep;
        const Lanes dy = q.y - p.position.y + radiusStep;
        const Lanes distanceSquared = dx * dx + dy * dy;
        hits |= pr * pr + q.radius * q.radius > distanceSquared;
    }
    // The four lanes as two words: fewer instructions than lane by lane.
    std::uint64_t words[2];
    std::memcpy(words, &hits, sizeof words);
    return (words[0] | words[1]) != 0;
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
    if (masses[b.handle] == 0.f && masses[a.handle] == 0.f)
        return;

    for (const auto& colliderA : a.colliders) {
        const CollisionComponent& cA = *colliderA;
        for (const auto& colliderB : b.colliders) {
            const CollisionComponent& cB = *colliderB;
            const bool muted = mutedAt(cA.handle) || mutedAt(cB.handle);
            if (((tA | tB) & playerAndBullet) == playerAndBullet) {
                // Player and bullet: a touch is reported, never resolved.
                if (cA.shape != CollisionComponent::Shape::Circle || cB.shape != CollisionComponent::Shape::Circle)
                    continue;
                if (circlesTouch(circleAt(cA.handle), circleAt(cB.handle)) && !muted)
                    a.onCollision(bodyB);
            } else if ((tB & ObjectFlag::Blocker) && (tA & ObjectFlag::Player)) {
                if (cA.shape != CollisionComponent::Shape::Circle || cB.shape != CollisionComponent::Shape::Box)
                    continue;
                const BoxCircleHit hit = testBoxCircle(colliderPositions[cB.handle], colliderExtents[cB.handle],
                                                       circleAt(cA.handle));
                if (hit.hit && !muted) {
                    contacts.push_back(
                        std::make_shared<CollisionData>(CollisionData{bodyA, bodyB, hit.penetration, hit.normal}));
                    a.onCollision(bodyB);
                }
            } else if ((tA & ObjectFlag::Blocker) && (tB & ObjectFlag::Player)) {
                if (cA.shape != CollisionComponent::Shape::Box || cB.shape != CollisionComponent::Shape::Circle)
                    continue;
                const BoxCircleHit hit = testBoxCircle(colliderPositions[cA.handle], colliderExtents[cA.handle],
                                                       circleAt(cB.handle));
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
        sf::Vector2f& velocityA = velocities[a.handle];
        sf::Vector2f& velocityB = velocities[b.handle];
        const sf::Vector2f relative = velocityA - velocityB;
        const float vrel = relative.x * n.x + relative.y * n.y;
        if (vrel > 0.f)
            continue;  // already separating
        const float wA = movableInverseMass(a.handle);
        const float wB = movableInverseMass(b.handle);
        const float wSum = wA + wB;
        if (wSum == 0.f)
            continue;  // two immovable bodies: nothing can give way
        const float j = -(1.f + bouncinesses[a.handle]) * vrel / wSum;
        velocityA += wA * j * n;
        velocityB -= wB * j * n;
        const float k = std::max(contact->penetration - slop, 0.f) / wSum * correctionShare;
        const sf::Vector2f correction = k * n;
        moveBody(a, wA * correction);
        moveBody(b, -wB * correction);
    }
}

void PhysicsManager::integrateRest(float dt)
{
    // Integration switches nothing off, so each word is read once.
    const std::size_t playerCount = playerBodies.size();
    std::size_t nextPlayer = 0;  // first entry of playerBodies at or past body i
    const std::size_t words = activeBits.size();
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t word = activeBits[w] & restBits[w]; word != 0; word &= word - 1) {
            const std::size_t i = w * 64 + lowestBit(word);
            RigidBodyComponent& body = *slots[i].body;
            while (nextPlayer < playerCount && playerBodies[nextPlayer].index < i)
                ++nextPlayer;
            const PlayerBody* player = nullptr;
            if (nextPlayer < playerCount && playerBodies[nextPlayer].index == i)
                player = &playerBodies[nextPlayer];
            sf::Vector2f delta = advance(body.handle, dt);
            // Bullets need no check: they only ever meet players.
            if (player && player->circle != noCollider && !blockerBoxes.empty())
                delta = stopAtBlockers(body, player->flags, player->circle, delta);
            moveBody(body, delta);
        }
    }
}

sf::Vector2f PhysicsManager::stopAtBlockers(RigidBodyComponent& body, int flags, std::uint32_t circle,
                                            sf::Vector2f delta)
{
    // One step can carry a body further than a wall is thick, and the contact
    // of the next step only sees where it ended up: a centre inside a box is
    // pushed out sideways, or on through the far face.
    if (mutedAt(circle) || (delta.x == 0.f && delta.y == 0.f))
        return delta;
    const Circle shape = circleAt(circle);
    const float r = shape.radius;
    const sf::Vector2f centre(shape.position.x + r, shape.position.y + r);
    BlockerStop first;
    for (const BlockerBox& blocker : blockerBoxes) {
        if (mutedAt(blocker.box) || !blocker.object->isActive() || blocker.body == &body
            || !blocks(flags, blocker.flags))
            continue;
        if (masses[body.handle] == 0.f && masses[blocker.body->handle] == 0.f)
            continue;
        const BlockerStop stop = stopBefore(colliderPositions[blocker.box], colliderExtents[blocker.box], centre, r,
                                            delta);
        if (stop.time < first.time)
            first = stop;
    }
    if (first.time > 1.f)
        return delta;

    sf::Vector2f moved = first.time * delta;
    if (first.time > 0.f) {
        if (first.axis == 0)
            moved.x = first.target - centre.x;
        else
            moved.y = first.target - centre.y;
    }
    // The face's normal points back along the move; the blocker does not give
    // way, so the body keeps only what its bounciness returns.
    sf::Vector2f normal;
    if (first.axis == 0)
        normal.x = delta.x > 0.f ? -1.f : 1.f;
    else
        normal.y = delta.y > 0.f ? -1.f : 1.f;
    sf::Vector2f& velocity = velocities[body.handle];
    const float into = velocity.x * normal.x + velocity.y * normal.y;
    if (into < 0.f)
        velocity -= (1.f + bouncinesses[body.handle]) * into * normal;
    return moved;
}
