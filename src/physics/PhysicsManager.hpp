#pragma once

#include "physics/Circle.hpp"
#include "physics/CollisionData.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class BoxCollisionComponent;
class CircleCollisionComponent;
class GameObject;
class RigidBodyComponent;

// Owns every rigid body and advances them: detect, resolve, integrate.
//
// Pairs are taken in list order (A before B), but only pairs that can meet
// are looked at: every test needs a player on one side, so a row A without
// the player bit only visits the later bodies that have it. The result is
// the same as testing every pair.
//
// The step visits active bodies only. It indexes the body list when the list
// is not the one it indexed last (compared entry by entry, every step) and
// from then on learns of every change of an object's active switch from the
// body (see GameObject::activityWatcher), so a pool of idle bullets costs
// nothing. A body's kind bits and collider list are read when it is indexed:
// they are fixed once the body is registered.
//
// A body that can never be in a contact (neither player nor blocker bit, one
// circle: a bullet) is integrated right after its own row; nothing later in
// the step reads or moves it, so the result is that of integrating it after
// the contacts are resolved, and the bullet is read from memory once.
//
// Every body's state (velocity, forces, mass) and every collider's geometry
// and muting live here in flat arrays, one slot per body or collider from its
// construction to its destruction (see RigidBodyComponent::handle and
// CollisionComponent::handle), so the step reads them from contiguous memory
// and not from the components. Freed slots are taken again by new ones. The
// objects' positions are in GameObject's array by object id, so a bullet's
// row touches no heap block of its own unless it hits something.
//
// A move never carries the centre of a player's circle into a blocker's box:
// a move that would is cut short where the circle meets the box's face, and
// the body loses its speed into that face (see stopAtBlockers). Moves that
// keep the centre out of every box are left exactly as they are.
class PhysicsManager {
public:
    static PhysicsManager* instance();

    // Registers a body: appends it to `bodies` and keeps room in the step's
    // index, so the first step after loading allocates nothing.
    void add(std::shared_ptr<RigidBodyComponent> body);
    // The step length the damping is given for: a step of exactly this many
    // seconds multiplies every velocity by exactly 0.95.
    static constexpr float referenceStep = 1.f / 60.f;
    // The velocity factor of a step of dt seconds: 0.95 to the power of
    // dt / referenceStep, so a body slows down alike whatever the step length
    // (and 0.95 itself, to the bit, for a step of referenceStep).
    static float dampingFor(float dt);

    // One step of dt seconds: clear contacts, detect, resolve, integrate.
    void step(float dt);
    // Releases every body and its object (see GameObject::release), which
    // also lets go of the colliders, and empties the lists and the time owed.
    void clear();
    // Told by an indexed body when its object is switched on or off.
    void activityChanged(const RigidBodyComponent& body, bool active);
    // The player-and-bullet test: two circles (stored corner and radius)
    // touch when the sum of their squared radii exceeds the squared distance
    // of their centres. Also the game's test for hits it decides itself.
    static bool circlesTouch(const Circle& p, const Circle& q);
    // The circle of the collider with this handle (a circle's), read from
    // the arrays: for passes over many bullets.
    Circle circleAt(std::uint32_t collider) const { return {colliderPositions[collider], colliderExtents[collider].x}; }

    // Drops the bodies of these objects (a map being unloaded) and the
    // contacts of the last step, without releasing them.
    void remove(const std::unordered_set<const GameObject*>& gone);

    std::vector<std::shared_ptr<RigidBodyComponent>> bodies;  // registration order
    std::vector<std::shared_ptr<CollisionData>> contacts;     // found by the last step
    float accumulatedTime = 0.f;                              // seconds owed, driven by the frame loop
    // Steps taken so far; contacts are told apart by it (the contact log
    // names a contact once, not at every step it lasts).
    std::uint64_t stepCount = 0;

private:
    PhysicsManager() = default;
    friend class RigidBodyComponent;
    friend class CollisionComponent;
    friend class CircleCollisionComponent;
    friend class BoxCollisionComponent;
    // A slot for a new body, at rest and without forces; its number.
    std::uint32_t makeBody(float bounciness, float mass);
    void freeBody(std::uint32_t handle);

    // By body handle.
    std::vector<sf::Vector2f> velocities;
    std::vector<sf::Vector2f> accelerations;
    std::vector<sf::Vector2f> forceSums;  // the persistent forces, summed in the order added
    std::vector<std::uint32_t> forceCounts;
    std::vector<std::vector<sf::Vector2f>> stepForceLists;
    std::vector<float> masses;
    std::vector<float> inverseMasses;
    std::vector<float> bouncinesses;
    std::vector<std::uint32_t> freeHandles;

    // A slot for a new collider; its number.
    std::uint32_t makeCollider(sf::Vector2f corner, sf::Vector2f extent, bool muted);
    void freeCollider(std::uint32_t handle);

    // By collider handle: the stored corner, the extent (a box's size, a
    // circle's radius in x), the offset and the muting.
    std::vector<sf::Vector2f> colliderPositions;
    std::vector<sf::Vector2f> colliderExtents;
    std::vector<sf::Vector2f> colliderOffsets;
    std::vector<unsigned char> colliderMutes;
    std::vector<std::uint32_t> freeColliders;

    bool mutedAt(std::uint32_t collider) const { return colliderMutes[collider] != 0; }
    // Puts each of the body's colliders at point plus its offset.
    void placeColliders(const RigidBodyComponent& body, sf::Vector2f point);
    // Moves the body's object and each of its colliders by delta.
    void moveBody(RigidBodyComponent& body, sf::Vector2f delta);

    // A body's new acceleration and velocity from its forces (the step forces
    // used up); returns the move it makes in dt.
    sf::Vector2f advance(std::uint32_t handle, float dt);
    float movableInverseMass(std::uint32_t handle) const;

    // Whether `bodies` holds exactly the bodies last indexed, in that order.
    bool indexCurrent() const;
    void indexBodies();
    void reserveIndex(std::size_t count);
    void setActiveBit(std::size_t slot, bool active);
    void readPlayers();
    void detect(float dt);
    // One pair whose B is active; tA and tB are the two objects' flags.
    void testPair(const std::shared_ptr<RigidBodyComponent>& bodyA, int tA,
                  const std::shared_ptr<RigidBodyComponent>& bodyB, int tB);
    // A player's row: every later active body.
    void playerRow(std::size_t i, int tA);
    // The later players of a row whose body has exactly one collider, a
    // circle, as rowPlayers plans them for the row.
    void circleRow(const std::shared_ptr<RigidBodyComponent>& bodyA, std::uint32_t handleA, int tA,
                   std::uint32_t circleA);
    void resolve();
    // Every active body not integrated during detect, in list order.
    void integrateRest(float dt);
    // The part of `delta` that a player body (flags, its one circle) can move
    // before its centre would enter a blocker's box; when cut short, the
    // body's velocity into that box's face is taken out as a contact would.
    sf::Vector2f stopAtBlockers(RigidBodyComponent& body, int flags, std::uint32_t circle, sf::Vector2f delta);

    // No collider's handle (CollisionComponent::noHandle).
    static constexpr std::uint32_t noCollider = static_cast<std::uint32_t>(-1);
    float stepDamping = 0.95f;  // dampingFor the length of the step being taken

    // What the step keeps of each body of the indexed list, by list position.
    struct Slot {
        RigidBodyComponent* body;
        std::uint32_t handle;  // the body's
        int objectId;          // where the step moves the object's position
        // Its one collider's handle when it has exactly one and that is a
        // circle, noCollider otherwise.
        std::uint32_t circle;
        int flags;            // the object's, kept here so a row need not read the object for them
        bool freeFlying;      // no player or blocker bit and one circle: integrated in its row
        std::size_t sharing;  // an earlier slot with the same object, or none
    };
    std::vector<std::weak_ptr<RigidBodyComponent>> indexed;  // the list last indexed, by identity
    std::vector<Slot> slots;
    // One bit per slot: its object is active, kept so by activityChanged.
    std::vector<std::uint64_t> activeBits;
    // One bit per slot that is not free-flying.
    std::vector<std::uint64_t> restBits;

    // What a circle row does with a player, decided by the two kinds alone:
    // nothing, the circles' touch, the touch unless the row's body is
    // massless too (the player is), or the full pair test (a player without
    // exactly one circle).
    enum class PlayerTest : unsigned char { None, Touch, Massless, Pair };

    // The bodies whose object has the player bit, in list order.
    struct PlayerBody {
        std::size_t index;  // into bodies
        const GameObject* object;
        int flags;
        std::uint32_t circle;  // its one collider's handle, when that is a circle; noCollider otherwise
        // The circle, its muting and the body's mass as the step began: the
        // detection changes none of them, and a bullet's row reads them here.
        Circle shape;
        bool muted;
        float mass;
    };
    std::vector<PlayerBody> playerBodies;

    // The players a circle row of flags rowFlags, from playerBodies entry
    // rowFirstPlayer on, has anything to test against, in list order, with
    // what the row reads of them at hand: the plan is made once for a run
    // of like rows (a step's bullets), not worked out anew in every row.
    // A player whose test is nothing, or a touch of its muted circle, is
    // left out; whether it is active is still asked in every row.
    struct RowPlayer {
        Circle shape;
        int objectId;
        PlayerTest test;
        int flags;
        std::size_t index;  // into bodies
    };
    std::vector<RowPlayer> rowPlayers;
    // The touch tests' circles again, four to a group, lane k % 4 of group
    // k / 4 for entry k (a lane of no touch test holds a circle nothing
    // touches): a row first asks of all of them at once whether its circle
    // touches any, which it seldom does, and walks the entries only then.
    typedef float Lanes __attribute__((vector_size(16)));
    typedef int LaneBits __attribute__((vector_size(16)));
    static constexpr std::size_t laneCount = 4;
    struct TouchLanes {
        Lanes x;
        Lanes y;
        Lanes radius;
    };
    std::vector<TouchLanes> touchLanes;
    bool rowHasPair = false;  // an entry of rowPlayers takes the full pair test
    bool touchesAny(const Circle& p) const;
    int rowFlags = 0;
    std::size_t rowFirstPlayer = 0;
    void planRow(int tA, std::size_t firstPlayer);

    // Every box of a body with the blocker bit, in list order: what a
    // player's move is checked against (muted boxes are passed over).
    struct BlockerBox {
        const RigidBodyComponent* body;
        const GameObject* object;
        int flags;
        std::uint32_t box;  // the collider's handle
    };
    std::vector<BlockerBox> blockerBoxes;
};
