/*
 * Tests how a game object holds its components, how the managers register, run and let go of
 * objects, and what a respawn resets. Small probe components write to a log owned by the test, so
 * the order of calls can be compared as a list. Components are built with a shared pointer to
 * their owner and the owner stores them, so a test that adds components ends with release() or
 * releaseObjects(), or leaves that to a manager's clear(). The managers are singletons, so the
 * fixture resets them around each test.
 */
#include "objects/GameObject.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "objects/ControllerComponent.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/RenderComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "support/Registries.hpp"

#include <SFML/Graphics/Transformable.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Leaves its tag in a shared log on each update, which turns the order of an update pass into a
// list of numbers.
class Counter : public Component {
public:
    Counter(std::shared_ptr<GameObject> owner, std::vector<int>& log, int tag)
        : Component(std::move(owner))
        , log(log)
        , tag(tag)
    {
    }
    void update(float) override { log.push_back(tag); }
    // Held by reference, so the test's vector must outlive the component; several components share
    // one log to show how their calls interleave.
    std::vector<int>& log;
    int tag;
};

// Notes its tag and where its object stands when respawned.
class RespawnProbe : public Component {
public:
    RespawnProbe(std::shared_ptr<GameObject> owner, std::vector<std::pair<int, sf::Vector2f>>& log, int tag)
        : Component(std::move(owner))
        , log(log)
        , tag(tag)
    {
    }
    // Reads the position at the moment of the call, so a respawn that ran the components before
    // placing the object would log the old place.
    void respawn() override { log.emplace_back(tag, gameObject->getPosition()); }
    std::vector<std::pair<int, sf::Vector2f>>& log;
    int tag;
};

// Adds nothing but an empty update to the controller base, so what init() does in a test comes
// from the base class.
class Steering : public ControllerComponent {
public:
    using ControllerComponent::ControllerComponent;
    void update(float) override { }
};

// Activates another object from inside the update pass.
class Activator : public Component {
public:
    // In other(std::move(other)) the outer name is the member and the inner one the parameter,
    // which hides the member there.
    Activator(std::shared_ptr<GameObject> owner, std::shared_ptr<GameObject> other)
        : Component(std::move(owner))
        , other(std::move(other))
    {
    }
    void update(float) override { other->setActive(true); }
    // Shared ownership keeps the target alive for as long as this component exists.
    std::shared_ptr<GameObject> other;
};

// An object left in a registry by one test would be counted by the next, hence the reset on both
// sides.
class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }
};

}  // namespace

TEST_F(ObjectModel, NewObjectsAreInactiveAndEmpty)
{
    const auto plain = std::make_shared<GameObject>("Thing", ObjectFlag::Blocker);
    EXPECT_FALSE(plain->isActive());
    EXPECT_TRUE(plain->components.empty());
    // At least five rather than exactly five, because a vector may reserve more than it was asked
    // for.
    EXPECT_GE(plain->components.capacity(), 5u);
    EXPECT_EQ(plain->spawnPosition, sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(plain->getPosition(), sf::Vector2f(0.f, 0.f));

    const auto placed = std::make_shared<GameObject>("Thing", 0, sf::Vector2f(3.f, 4.f));
    EXPECT_EQ(placed->getPosition(), sf::Vector2f(3.f, 4.f));
    EXPECT_EQ(placed->spawnPosition, sf::Vector2f(3.f, 4.f));
    // Ids are handed out in sequence, so two objects built with no other in between differ by one.
    EXPECT_EQ(placed->id, plain->id + 1);
}

// The lookup walks the components in the order they were added and matches by actual type: the
// first of two Counters wins, a sprite is found through its base RenderComponent, and a type with
// no match gives null.
TEST_F(ObjectModel, GetComponentReturnsFirstMatchAndMatchesDerivedClasses)
{
    const auto object = std::make_shared<GameObject>("Thing", 0);
    std::vector<int> log;
    auto first = std::make_shared<Counter>(object, log, 1);
    auto second = std::make_shared<Counter>(object, log, 2);
    auto sprite = std::make_shared<SpriteComponent>(3, object);
    object->addComponent(first);
    object->addComponent(second);
    object->addComponent(sprite);
    EXPECT_EQ(object->getComponent<Counter>(), first);
    EXPECT_EQ(object->getComponent<RenderComponent>(), sprite);
    EXPECT_EQ(object->getComponent<ControllerComponent>(), nullptr);
    // Makes the object let go of its components, which were built with a shared pointer back to
    // it.
    object->release();
}

TEST_F(ObjectModel, ControllerInitWithoutBodyLeavesItEmpty)
{
    const auto object = std::make_shared<GameObject>("Thing", 0);
    auto steering = std::make_shared<Steering>(object, sf::Vector2f(1.f, 0.f), 2.f);
    object->addComponent(steering);
    // A missing body is not a failure for init(): it still returns true, so the result alone does
    // not promise that rigidBody can be used.
    EXPECT_TRUE(steering->init());
    EXPECT_EQ(steering->rigidBody, nullptr);
    object->release();
}

// The full list takes all three objects, while the kind lists do not overlap: the object with both
// bits counts as a player and stays out of the bullet pool, and the blocker is in neither.
TEST_F(ObjectModel, RegistrySortsKindsIntoLists)
{
    GameObjectManager* registry = GameObjectManager::instance();
    const auto both = std::make_shared<GameObject>("Odd", ObjectFlag::Player | ObjectFlag::Bullet);
    const auto neither = std::make_shared<GameObject>("Wall", ObjectFlag::Blocker);
    const auto bullet = std::make_shared<GameObject>("Bullet", ObjectFlag::Bullet);
    registry->add(both);
    registry->add(neither);
    registry->add(bullet);
    EXPECT_EQ(registry->objects.size(), 3u);
    ASSERT_EQ(registry->players.size(), 1u);
    EXPECT_EQ(registry->players[0], both);
    ASSERT_EQ(registry->bullets.size(), 1u);
    EXPECT_EQ(registry->bullets[0], bullet);

    // The caller's list is its own, so emptying it leaves the player registered.
    auto copy = registry->getPlayers();
    copy.clear();
    EXPECT_EQ(registry->players.size(), 1u);
}

// Names need not be unique; the object added first wins. The match is case-sensitive and covers
// the whole name, so a mere prefix finds nothing.
TEST_F(ObjectModel, GetObjectFindsFirstExactName)
{
    GameObjectManager* registry = GameObjectManager::instance();
    const auto first = std::make_shared<GameObject>("Player", 0);
    const auto second = std::make_shared<GameObject>("Player", 0);
    registry->add(first);
    registry->add(second);
    EXPECT_EQ(registry->getObject("Player"), first);
    EXPECT_EQ(registry->getObject("player"), nullptr);
    EXPECT_EQ(registry->getObject("Playe"), nullptr);
}

// Bullets are handed out in a ring. With three in the pool the slots run 0, 1, 2, 0, 1 and
// nextBullet stands at 2. A fourth bullet joins at the end without disturbing that position, so
// the next slots are 2, 3 and then 0 again.
TEST_F(ObjectModel, BulletRingWrapsAndGrows)
{
    GameObjectManager* registry = GameObjectManager::instance();
    // An empty pool yields a null object and leaves the cursor at 0, so the caller has to test the
    // object before using it.
    EXPECT_EQ(registry->takeBullet().object, nullptr);
    EXPECT_EQ(registry->nextBullet, 0u);

    std::vector<std::shared_ptr<GameObject>> pool;
    for (int i = 0; i < 3; ++i) {
        pool.push_back(std::make_shared<GameObject>("Bullet", ObjectFlag::PlayScene | ObjectFlag::Bullet));
        registry->add(pool.back());
    }
    // Each bullet comes with its slot in the pool.
    const auto expectTaken = [&](std::size_t slot) {
        const GameObjectManager::TakenBullet taken = registry->takeBullet();
        EXPECT_EQ(taken.object, pool[slot].get()) << slot;
        EXPECT_EQ(taken.slot, slot);
    };
    for (std::size_t slot : {0u, 1u, 2u, 0u, 1u})
        expectTaken(slot);
    EXPECT_EQ(registry->nextBullet, 2u);

    // The Bullet bit alone is enough to join the pool; the scene bit of the earlier three plays no
    // part.
    pool.push_back(std::make_shared<GameObject>("Bullet", ObjectFlag::Bullet));
    registry->add(pool.back());
    for (std::size_t slot : {2u, 3u, 0u})
        expectTaken(slot);
}

TEST_F(ObjectModel, UpdatePassRunsActiveObjectsInOrder)
{
    UpdateManager* updates = UpdateManager::instance();
    std::vector<int> log;
    const auto a = std::make_shared<GameObject>("A", 0);
    const auto b = std::make_shared<GameObject>("B", 0);
    const auto late = std::make_shared<GameObject>("Late", 0);
    a->addComponent(std::make_shared<Counter>(a, log, 1));
    a->addComponent(std::make_shared<Counter>(a, log, 2));
    b->addComponent(std::make_shared<Counter>(b, log, 3));
    late->addComponent(std::make_shared<Counter>(late, log, 4));
    // Added as the last component of a, so a has logged 1 and 2 by the time late is switched on.
    a->addComponent(std::make_shared<Activator>(a, late));
    updates->add(a);
    updates->add(b);
    updates->add(late);
    a->setActive(true);

    // The pass has to read the active flag when it reaches an object. Had it collected the active
    // ones up front, late would be missing and the log would end at 2.
    updates->update(0.016f);
    // b is inactive and skipped; late was activated earlier in the same pass.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 4}));
    // Being skipped is not being removed: b stays registered and can run once it is activated.
    EXPECT_EQ(updates->objects.size(), 3u);
    releaseObjects({a, b, late});
}

// Answers that it has nothing to do each frame, yet notes any call.
class Idle : public Counter {
public:
    using Counter::Counter;
    bool updatesEachFrame() const override { return false; }
};

// An idle component sits between two counters of a, and another one in front of the counter of b,
// so leaving them out must not disturb the order of the rest.
TEST_F(ObjectModel, UpdatePassLeavesOutIdleComponentsAndReadsNewRegistrations)
{
    UpdateManager* updates = UpdateManager::instance();
    std::vector<int> log;
    const auto a = std::make_shared<GameObject>("A", 0);
    const auto b = std::make_shared<GameObject>("B", 0);
    a->addComponent(std::make_shared<Counter>(a, log, 1));
    // Tags 9 and 8 belong to the idle components; either one in the log would mean that a
    // component which had opted out was called.
    a->addComponent(std::make_shared<Idle>(a, log, 9));
    a->addComponent(std::make_shared<Counter>(a, log, 2));
    b->addComponent(std::make_shared<Idle>(b, log, 8));
    b->addComponent(std::make_shared<Counter>(b, log, 3));
    a->setActive(true);
    b->setActive(true);
    updates->add(a);
    updates->update(0.016f);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    // A registration after a pass is in the next one, behind the earlier ones.
    log.clear();
    updates->add(b);
    updates->update(0.016f);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    releaseObjects({a, b});
}

// Changes the transform, collider, forces, motion, sprite and score, then expects respawn() to
// undo it: whatever has a place returns to (100, 200), and the rest goes back to zero or empty.
TEST_F(ObjectModel, RespawnRestoresTheStartingCondition)
{
    const sf::Vector2f spawn(100.f, 200.f);
    auto object = std::make_shared<GameObject>("Player", ObjectFlag::Player | ObjectFlag::PlayScene, spawn);
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 1.f);
    auto circle = std::make_shared<CircleCollisionComponent>(false, object, body, 10.f);
    // The collider goes into two lists, the body's here and the object's components below, as the
    // body reaches its colliders through its own list.
    body->colliders.push_back(circle);
    auto sprite = std::make_shared<SpriteComponent>(1, object);
    sprite->sprite = std::make_shared<sf::Sprite>();
    auto score = std::make_shared<ScoreComponent>(object);
    object->addComponent(body);
    object->addComponent(circle);
    object->addComponent(sprite);
    object->addComponent(score);

    // A match that went on for a while.
    object->setPosition(5.f, 6.f);
    object->setRotation(45.f);
    circle->setPosition({7.f, 8.f});
    // Lasting forces and step forces are read back separately, through forceCount() and
    // stepForces(), so one of each is added to see both emptied.
    body->addForce({1.f, 0.f});
    body->addStepForce({0.f, 1.f});
    body->setAcceleration({2.f, 3.f});
    body->setVelocity({4.f, 5.f});
    sprite->sprite->setPosition(9.f, 9.f);
    score->score = 17;

    object->respawn();
    EXPECT_TRUE(object->isActive());
    EXPECT_EQ(object->getPosition(), spawn);
    EXPECT_EQ(object->getRotation(), 0.f);
    // Equal to the spawn point because this collider has no offset; setPosition() would add one.
    EXPECT_EQ(circle->position(), spawn);
    EXPECT_EQ(body->forceCount(), 0u);
    EXPECT_TRUE(body->stepForces().empty());
    EXPECT_EQ(body->acceleration(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(body->velocity(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(sprite->sprite->getPosition(), spawn);
    EXPECT_EQ(score->score, 0);

    object->release();
}

TEST_F(ObjectModel, RespawnRunsEveryComponentInListOrderAfterPlacing)
{
    const sf::Vector2f spawn(10.f, 20.f);
    auto object = std::make_shared<GameObject>("Thing", 0, spawn);
    std::vector<std::pair<int, sf::Vector2f>> log;
    // The tags are neither rising nor falling, so an order sorted by tag could not be mistaken for
    // list order.
    for (int tag : {3, 1, 2})
        object->addComponent(std::make_shared<RespawnProbe>(object, log, tag));
    // Moves the object off its spawn point, so that a probe run too early would log (0, 0) instead
    // of (10, 20).
    object->setPosition(0.f, 0.f);
    object->respawn();
    EXPECT_EQ(log, (std::vector<std::pair<int, sf::Vector2f>>{{3, spawn}, {1, spawn}, {2, spawn}}));
    object->release();
}

TEST_F(ObjectModel, RespawnWithoutComponentsOnlyActivatesAndPlaces)
{
    auto object = std::make_shared<GameObject>("Blocker", ObjectFlag::Blocker | ObjectFlag::PlayScene,
                                               sf::Vector2f(30.f, 40.f));
    // Position and rotation are both set away from their starting values, otherwise the checks
    // below would hold without a respawn.
    object->setPosition(0.f, 0.f);
    object->setRotation(90.f);
    object->respawn();
    EXPECT_TRUE(object->isActive());
    EXPECT_EQ(object->getPosition(), sf::Vector2f(30.f, 40.f));
    EXPECT_EQ(object->getRotation(), 0.f);
}

// The transform is the object's own, but draws and turns must come out as
// an sf::Transformable's would: the same wrap of the angle, the same matrix.
TEST_F(ObjectModel, TransformMatchesTheLibrarysToTheBit)
{
    // One row of inputs, applied in the same order to the game object and to the library's
    // transformable.
    struct Case {
        sf::Vector2f origin;
        sf::Vector2f scale;
        float rotation;
        sf::Vector2f position;
        sf::Vector2f moveBy;
    };
    // The rows aim at the wrap of the angle and at rounding. -90 wraps to 270, 720.5 is two full
    // turns and half a degree, -1e-6 is too small to survive adding 360 in a float, -0 has its own
    // bit pattern, and 359.99997 is the last float below a full turn. Negative scales mirror an
    // axis, and the moves mix very large with very small numbers.
    const Case cases[] = {
        {{0.f, 0.f}, {1.f, 1.f}, 0.f, {0.f, 0.f}, {0.f, 0.f}},
        {{16.f, 10.f}, {1.f, 1.f}, 33.3f, {123.25f, -7.5f}, {0.1f, 0.2f}},
        {{3.f, 4.f}, {-1.5f, 0.75f}, -90.f, {1e6f, 3e-3f}, {-5.f, 5.f}},
        {{0.f, 0.f}, {2.f, 2.f}, 720.5f, {960.f, 540.f}, {1.f / 3.f, -1.f / 7.f}},
        {{8.f, 8.f}, {1.f, -1.f}, -1e-6f, {-10.f, -20.f}, {0.f, 0.f}},
        {{0.f, 0.f}, {1.f, 1.f}, -0.f, {5.f, 6.f}, {1e-7f, 1e7f}},
        {{1.f, 2.f}, {0.5f, 0.25f}, 359.99997f, {0.3f, 0.7f}, {2.f, 3.f}},
    };
    for (const Case& c : cases) {
        GameObject object("Thing", 0);
        sf::Transformable expected;
        object.setOrigin(c.origin);
        expected.setOrigin(c.origin);
        object.setScale(c.scale);
        expected.setScale(c.scale);
        object.setRotation(c.rotation);
        expected.setRotation(c.rotation);
        // Turns by the same angle once more, so that the wrap is also tried on a sum: 359.99997
        // twice is about 719.9999 before wrapping.
        object.rotate(c.rotation);
        expected.rotate(c.rotation);
        object.setPosition(c.position);
        expected.setPosition(c.position);
        object.move(c.moveBy);
        expected.move(c.moveBy);

        const std::string what = "rotation " + std::to_string(c.rotation);
        const sf::Vector2f position = object.getPosition();
        // Bytes are compared because == takes 0 and -0 as equal and would let a difference in sign
        // through.
        EXPECT_EQ(std::memcmp(&position, &expected.getPosition(), sizeof(sf::Vector2f)), 0) << what;
        const float rotation = object.getRotation();
        const float expectedRotation = expected.getRotation();
        EXPECT_EQ(std::memcmp(&rotation, &expectedRotation, sizeof(float)), 0) << what;
        // getMatrix() points to sixteen floats, a 4 by 4 matrix, so the comparison covers the
        // whole transform.
        EXPECT_EQ(
            std::memcmp(object.getTransform().getMatrix(), expected.getTransform().getMatrix(), 16 * sizeof(float)), 0)
            << what;
    }
}

// The static calls by id and the object's own methods must reach the same position: (1, 2) moved
// by (10, 20) reads (11, 22) both ways, and moving the second object by its id leaves the first
// alone. These sums are exact in binary, so == is enough.
TEST_F(ObjectModel, EachObjectKeepsItsOwnPosition)
{
    auto first = std::make_shared<GameObject>("Thing", 0, sf::Vector2f(1.f, 2.f));
    auto second = std::make_shared<GameObject>("Thing", 0, sf::Vector2f(3.f, 4.f));
    first->move(10.f, 20.f);
    GameObject::moveAt(second->id, {0.5f, 0.25f});
    EXPECT_EQ(first->getPosition(), sf::Vector2f(11.f, 22.f));
    EXPECT_EQ(GameObject::positionAt(first->id), sf::Vector2f(11.f, 22.f));
    EXPECT_EQ(second->getPosition(), sf::Vector2f(3.5f, 4.25f));
    // A new object starts at the origin, whatever the objects before it did.
    const GameObject third("Thing", 0);
    EXPECT_EQ(third.getPosition(), sf::Vector2f(0.f, 0.f));
}

namespace {

struct ClearCase {
    // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores, and it must differ between the rows.
    const char* manager;
    // Registers the parts of one object with just this manager, then clears it.
    std::function<void(const std::shared_ptr<GameObject>&, const std::shared_ptr<SpriteComponent>&,
                       const std::shared_ptr<RigidBodyComponent>&)>
        registerAndClear;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// ClearCase; without it a failure would show the struct as raw bytes.
void PrintTo(const ClearCase& c, std::ostream* out)
{
    *out << c.manager;
}

// Takes the registry reset from ObjectModel and the row from WithParamInterface, so one test body
// runs once for each manager.
class ManagerClear : public ObjectModel, public ::testing::WithParamInterface<ClearCase> { };

}  // namespace

// Each manager's clear alone lets go of everything an object it holds is made
// of, the body-collider cycle included.
TEST_P(ManagerClear, FreesTheObjectItsComponentsAndColliders)
{
    // Weak pointers outlast the inner scope without keeping anything alive, so expired() tells
    // afterwards whether the last owner is gone.
    std::weak_ptr<GameObject> object;
    std::weak_ptr<RigidBodyComponent> body;
    std::weak_ptr<CollisionComponent> circle;
    {
        auto thing = std::make_shared<GameObject>("Player", ObjectFlag::Player, sf::Vector2f(1.f, 2.f));
        auto sprite = std::make_shared<SpriteComponent>(0, thing);
        auto rigid = std::make_shared<RigidBodyComponent>(thing, 0.f, 1.f);
        auto collider = std::make_shared<CircleCollisionComponent>(false, thing, rigid, 4.f);
        rigid->colliders.push_back(collider);
        thing->addComponent(sprite);
        thing->addComponent(rigid);
        thing->addComponent(collider);
        object = thing;
        body = rigid;
        circle = collider;
        // The local pointers still own everything during this call, so clear() cannot rely on
        // being the last owner. It has to break the links between the parts, and the memory goes
        // when the locals leave scope just below.
        GetParam().registerAndClear(thing, sprite, rigid);
    }
    EXPECT_TRUE(object.expired());
    EXPECT_TRUE(body.expired());
    EXPECT_TRUE(circle.expired());
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerClear,
                         ::testing::Values(ClearCase{"GameObjectManager",
                                                     [](const auto& object, const auto&, const auto&) {
                                                         GameObjectManager* registry = GameObjectManager::instance();
                                                         registry->add(object);
                                                         registry->takeBullet();
                                                         registry->clear();
                                                         EXPECT_TRUE(registry->objects.empty());
                                                         EXPECT_TRUE(registry->players.empty());
                                                         EXPECT_EQ(registry->nextBullet, 0u);
                                                     }},
                                           ClearCase{"UpdateManager",
                                                     [](const auto& object, const auto&, const auto&) {
                                                         UpdateManager::instance()->add(object);
                                                         UpdateManager::instance()->clear();
                                                         EXPECT_TRUE(UpdateManager::instance()->objects.empty());
                                                     }},
                                           ClearCase{"RenderManager",
                                                     [](const auto&, const auto& sprite, const auto&) {
                                                         // This manager is handed the sprite alone, so its
                                                         // clear has to go through the sprite to the owner to
                                                         // free the body and collider too.
                                                         RenderManager::instance()->add(sprite);
                                                         RenderManager::instance()->clear();
                                                         EXPECT_TRUE(
                                                             RenderManager::instance()->renderComponents.empty());
                                                     }},
                                           ClearCase{"PhysicsManager",
                                                     [](const auto&, const auto&, const auto& body) {
                                                         PhysicsManager* physics = PhysicsManager::instance();
                                                         physics->bodies.push_back(body);
                                                         // Objects start out inactive, so the body is
                                                         // switched on to take part in the step.
                                                         body->gameObject->setActive(true);
                                                         // Steps once so that clear() is tried on a manager
                                                         // that has been running: the contacts and the
                                                         // accumulated time must be reset along with the body
                                                         // list.
                                                         physics->step(0.01f);
                                                         physics->clear();
                                                         EXPECT_TRUE(physics->bodies.empty());
                                                         EXPECT_TRUE(physics->contacts.empty());
                                                         EXPECT_EQ(physics->accumulatedTime, 0.f);
                                                     }}),
                         [](const ::testing::TestParamInfo<ClearCase>& param) {
                             // Names the instances after their managers; by default GoogleTest
                             // would number them.
                             return std::string(param.param.manager);
                         });
