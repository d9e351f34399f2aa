// The game's step skips the pairs that can never meet; here it is run side by
// side with the plain all-pairs step on two copies of many random scenes, and
// every number both leave behind must agree to the bit.

#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/ReferencePhysics.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives the bit pattern of a float, so that 0 and -0 differ and a NaN equals one with the same
// bits, unlike with ==. The copy through memcpy is well defined, where reading through a cast
// pointer would break the aliasing rules.
std::uint32_t bits(float value)
{
    std::uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

// What one body looks like before it is built, so two copies come out equal.
struct BodyPlan {
    int flags = 0;
    float mass = 1.f;
    bool active = true;
    sf::Vector2f position;
    sf::Vector2f velocity;
    std::vector<sf::Vector2f> forces;
    // The box flag decides which measure build() uses: size for a box, radius for a circle. The
    // other one is ignored.
    struct Collider {
        bool box = false;
        bool muted = false;
        float radius = 0.f;
        sf::Vector2f size;
    };
    std::vector<Collider> colliders;
};

// Owns one copy of a scene and releases its objects when it goes, since objects, bodies and
// colliders refer to each other and would not be freed by dropping these lists.
struct Scene {
    std::vector<std::shared_ptr<GameObject>> objects;
    std::vector<std::shared_ptr<RigidBodyComponent>> bodies;

    Scene() = default;
    // A copy would share the same objects, and both destructors would then release them.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() { releaseObjects(objects); }
};

// Running this twice on the same plans gives two scenes with separate objects but the same order
// of objects, bodies and colliders. The comparisons rely on that order, because they pair the two
// copies by index.
void build(const std::vector<BodyPlan>& plans, Scene& scene)
{
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const BodyPlan& plan = plans[i];
        auto object = std::make_shared<GameObject>("Body" + std::to_string(i), plan.flags, plan.position);
        auto body = std::make_shared<RigidBodyComponent>(object, 0.f, plan.mass);
        object->addComponent(body);
        for (const BodyPlan::Collider& c : plan.colliders) {
            std::shared_ptr<CollisionComponent> collider;
            if (c.box)
                collider = std::make_shared<BoxCollisionComponent>(c.muted, c.size.x, c.size.y, object, body);
            else
                collider = std::make_shared<CircleCollisionComponent>(c.muted, object, body, c.radius);
            object->addComponent(collider);
            body->colliders.push_back(collider);
        }
        // Half the boxes keep their centred start, half had their first update.
        if (i % 2 == 0)
            body->update(0.f);
        body->setVelocity(plan.velocity);
        for (const sf::Vector2f& force : plan.forces)
            body->addForce(force);
        // New objects are inactive, so the planned state is set explicitly, and last, after the
        // body has its colliders, velocity and forces.
        object->setActive(plan.active);
        scene.objects.push_back(object);
        scene.bodies.push_back(body);
    }
}

// Kinds mixed in any registration order, crowded into a small field so that
// players overlap bullets and blockers all the time. Besides the game's three
// kinds there are odd ones that the rules still have to get right: both the
// player and the bullet bit, no kind bit, several or mismatched colliders,
// mass 0, muted colliders.
std::vector<BodyPlan> randomScene(std::mt19937& random)
{
    // Zero is in the range, so an empty scene may come up as well.
    std::uniform_int_distribution<int> countOf(0, 90);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_real_distribution<float> field(0.f, 160.f);
    std::uniform_real_distribution<float> speed(-300.f, 300.f);
    std::uniform_real_distribution<float> force(-800.f, 800.f);
    std::uniform_real_distribution<float> radius(2.f, 20.f);
    std::uniform_real_distribution<float> side(4.f, 60.f);

    std::vector<BodyPlan> plans(static_cast<std::size_t>(countOf(random)));
    for (BodyPlan& plan : plans) {
        // One draw picks the kind by rising limits: 20 percent players, 45 bullets, 20 blockers, 5
        // with the player and bullet bits, 4 with player and blocker, and 6 spawners. A draw of
        // 64, for instance, fails the test for 20 and passes the one for 65, so it is a bullet.
        const int kind = percent(random);
        bool box = false;
        if (kind < 20) {
            plan.flags = ObjectFlag::PlayScene | ObjectFlag::Player;
            plan.mass = 0.25f;
        } else if (kind < 65) {
            plan.flags = ObjectFlag::PlayScene | ObjectFlag::Bullet;
            plan.mass = 1.f;
        } else if (kind < 85) {
            plan.flags = ObjectFlag::PlayScene | ObjectFlag::Blocker;
            plan.mass = 1e30f;
            box = true;
        } else if (kind < 90) {
            plan.flags = ObjectFlag::Player | ObjectFlag::Bullet;
            plan.mass = 1.f;
        } else if (kind < 94) {
            plan.flags = ObjectFlag::Player | ObjectFlag::Blocker;
            plan.mass = 2.f;
            box = percent(random) < 50;
        } else {
            plan.flags = ObjectFlag::Spawner;
            plan.mass = 1.f;
        }
        // Replaces the mass chosen above, whatever the kind, in 5 percent of the bodies.
        if (percent(random) < 5)
            plan.mass = 0.f;
        plan.active = percent(random) < 80;
        // A braced list is evaluated from left to right, so x takes its draw before y.
        plan.position = {field(random), field(random)};
        plan.velocity = {speed(random), speed(random)};
        // Yields 0, 1 or 2 forces with almost equal chance.
        const int forceCount = percent(random) % 3;
        for (int f = 0; f < forceCount; ++f)
            plan.forces.push_back({force(random), force(random)});
        // Ten percent get two colliders. The second draw happens for the others alone and leaves 3
        // percent of them without a collider, about 2.7 percent of all bodies; the rest have one.
        const int colliderCount = percent(random) < 10 ? 2 : (percent(random) < 3 ? 0 : 1);
        for (int c = 0; c < colliderCount; ++c) {
            BodyPlan::Collider collider;
            // A second collider takes the opposite shape, so a body with two has one box and one
            // circle.
            collider.box = c == 0 ? box : !box;
            collider.muted = percent(random) < 5;
            collider.radius = radius(random);
            collider.size = {side(random), side(random)};
            plan.colliders.push_back(collider);
        }
    }
    return plans;
}

void expectSameBits(sf::Vector2f game, sf::Vector2f reference, const std::string& what)
{
    EXPECT_EQ(bits(game.x), bits(reference.x)) << what << ".x " << game.x << " vs " << reference.x;
    EXPECT_EQ(bits(game.y), bits(reference.y)) << what << ".y " << game.y << " vs " << reference.y;
}

// The cast is unchecked, so it relies on the shape tag matching the collider's real class.
sf::Vector2f colliderPosition(const CollisionComponent& collider)
{
    if (collider.shape == CollisionComponent::Shape::Box)
        return static_cast<const BoxCollisionComponent&>(collider).position();
    return static_cast<const CircleCollisionComponent&>(collider).position();
}

// The two scenes hold different pointers, so bodies are matched by their place in the scene. A
// body that is not found gives size(), one past the last valid index.
std::size_t indexOf(const Scene& scene, const std::shared_ptr<RigidBodyComponent>& body)
{
    for (std::size_t i = 0; i < scene.bodies.size(); ++i) {
        if (scene.bodies[i] == body)
            return i;
    }
    return scene.bodies.size();
}

void expectSameScene(const Scene& game, const Scene& reference, const std::string& where)
{
    // Checked before the loop because both scenes are read with the same index.
    ASSERT_EQ(game.bodies.size(), reference.bodies.size());
    for (std::size_t i = 0; i < game.bodies.size(); ++i) {
        const std::string what = where + " body " + std::to_string(i);
        const RigidBodyComponent& g = *game.bodies[i];
        const RigidBodyComponent& r = *reference.bodies[i];
        EXPECT_EQ(g.gameObject->isActive(), r.gameObject->isActive()) << what;
        expectSameBits(g.gameObject->getPosition(), r.gameObject->getPosition(), what + " position");
        expectSameBits(g.velocity(), r.velocity(), what + " velocity");
        expectSameBits(g.acceleration(), r.acceleration(), what + " acceleration");
        EXPECT_EQ(g.stepForces().size(), r.stepForces().size()) << what;
        ASSERT_EQ(g.colliders.size(), r.colliders.size()) << what;
        for (std::size_t c = 0; c < g.colliders.size(); ++c)
            expectSameBits(colliderPosition(*g.colliders[c]), colliderPosition(*r.colliders[c]),
                           what + " collider " + std::to_string(c));
    }
}

// Contacts are compared one by one in list order, so the game's step may skip pairs but must
// report the remaining ones in the same sequence as the all-pairs step, with bodies A and B the
// same way round.
void expectSameContacts(const Scene& game, const std::vector<std::shared_ptr<CollisionData>>& gameContacts,
                        const Scene& reference, const std::vector<std::shared_ptr<CollisionData>>& referenceContacts,
                        const std::string& where)
{
    ASSERT_EQ(gameContacts.size(), referenceContacts.size()) << where;
    for (std::size_t i = 0; i < gameContacts.size(); ++i) {
        const CollisionData& g = *gameContacts[i];
        const CollisionData& r = *referenceContacts[i];
        const std::string what = where + " contact " + std::to_string(i);
        EXPECT_EQ(indexOf(game, g.bodyA), indexOf(reference, r.bodyA)) << what;
        EXPECT_EQ(indexOf(game, g.bodyB), indexOf(reference, r.bodyB)) << what;
        EXPECT_EQ(bits(g.penetration), bits(r.penetration)) << what;
        expectSameBits(g.normal, r.normal, what + " normal");
    }
}

class PhysicsDifferential : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }
};

}  // namespace

// Both copies start from the same plans and get the same pushes and switches. After each step the
// log lines are compared, then the contacts, then the bodies, so a difference is caught in the
// step where it first appears and not through its later effects.
TEST_F(PhysicsDifferential, GameStepMatchesAllPairsStepOnRandomScenes)
{
    PhysicsManager& physics = *PhysicsManager::instance();
    // The fixed seed repeats the same run, so the scene and step numbers in a failure message lead
    // back to the same situation.
    std::mt19937 random(20261220u);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_real_distribution<float> frame(1.f / 240.f, 1.f / 30.f);
    std::uniform_real_distribution<float> push(-2000.f, 2000.f);

    std::size_t contactsSeen = 0;
    std::size_t linesSeen = 0;
    for (int sceneNumber = 0; sceneNumber < 150; ++sceneNumber) {
        const std::vector<BodyPlan> plans = randomScene(random);
        Scene game;
        Scene reference;
        build(plans, game);
        build(plans, reference);
        // Copies pointers, not bodies, so the manager steps the game scene in place. The reference
        // scene is passed to its own step as an argument.
        physics.bodies = game.bodies;
        // Declared outside the step loop so that the list carries over from one step to the next,
        // as the manager's own contacts do.
        std::vector<std::shared_ptr<CollisionData>> referenceContacts;

        for (int stepNumber = 0; stepNumber < 40; ++stepNumber) {
            const std::string where = "scene " + std::to_string(sceneNumber) + " step " + std::to_string(stepNumber);
            // The same outside influence on both copies: step forces, and
            // players coming back into the match.
            for (std::size_t i = 0; i < plans.size(); ++i) {
                if (percent(random) < 30) {
                    // Drawn once and given to both copies; separate draws would drive the scenes
                    // apart.
                    const sf::Vector2f f(push(random), push(random));
                    game.bodies[i]->addStepForce(f);
                    reference.bodies[i]->addStepForce(f);
                }
                if (percent(random) < 5) {
                    // Read from one copy and applied to both, so the two switches stay in
                    // agreement.
                    const bool on = !game.objects[i]->isActive();
                    game.objects[i]->setActive(on);
                    reference.objects[i]->setActive(on);
                }
            }
            // Every fourth scene steps exactly 1/60 s, where the game must damp
            // by the literal 0.95 of the specified step, to the bit.
            const bool referenceStep = sceneNumber % 4 == 0;
            const float dt = referenceStep ? PhysicsManager::referenceStep : frame(random);

            std::vector<std::string> gameLines;
            {
                // Each capture has a scope of its own, so the lines of one step do not mix with
                // those of the other; they are copied out before the capture ends.
                LogCapture log;
                physics.step(dt);
                gameLines = log.lines();
            }
            std::vector<std::string> referenceLines;
            {
                LogCapture log;
                // At the fixed step the reference damps by its own default, which puts the
                // manager's damping to the test. In the other scenes it is given the manager's
                // factor, so there the comparison is about everything else.
                if (referenceStep)
                    ReferencePhysics::step(reference.bodies, referenceContacts, dt);
                else
                    ReferencePhysics::step(reference.bodies, referenceContacts, dt, PhysicsManager::dampingFor(dt));
                referenceLines = log.lines();
            }
            ASSERT_EQ(gameLines, referenceLines) << where;
            expectSameContacts(game, physics.contacts, reference, referenceContacts, where);
            expectSameScene(game, reference, where);
            // An ASSERT inside a helper leaves just that helper, so the test has to stop itself
            // here. Otherwise it would go on through as many as 150 * 40 = 6000 steps, repeating
            // the same failure.
            if (HasFailure())
                return;
            contactsSeen += referenceContacts.size();
            linesSeen += referenceLines.size();
        }
        // The manager shares its bodies with the game scene, which is released at the end of this
        // round. Emptying both lists first keeps old contacts and bodies out of the next scene.
        physics.contacts.clear();
        physics.bodies.clear();
    }
    // The scenes must really exercise contacts and callbacks.
    EXPECT_GT(contactsSeen, 1000u);
    // Fewer lines than contacts: a lasting contact is logged once.
    EXPECT_GT(linesSeen, 2000u);
}

TEST_F(PhysicsDifferential, BodiesRegisteredBetweenStepsAreTested)
{
    // The player index is rebuilt when bodies come and go, also when a list
    // is refilled to the size it had.
    PhysicsManager& physics = *PhysicsManager::instance();
    std::vector<BodyPlan> plans(2);
    plans[0].flags = ObjectFlag::Bullet;
    // In field order: not a box, not muted, radius 10, and an empty size, which a circle does not
    // use.
    plans[0].colliders.push_back({false, false, 10.f, {}});
    plans[1].flags = ObjectFlag::Player;
    plans[1].mass = 0.25f;
    plans[1].colliders.push_back({false, false, 10.f, {}});

    for (int round = 0; round < 2; ++round) {
        Scene scene;
        // The second round swaps the plans, so once the bullet is there first and the player
        // joins, and once the other way round.
        build(round == 0 ? plans : std::vector<BodyPlan>{plans[1], plans[0]}, scene);
        physics.bodies.clear();
        physics.bodies.push_back(scene.bodies[0]);
        // Steps with one body registered, so whatever the manager prepares for its bodies is
        // already in place when the second one arrives.
        physics.step(0.f);
        physics.bodies.push_back(scene.bodies[1]);
        // The capture starts after the first step, so the expected line has to come from the
        // second.
        LogCapture log;
        // Both circles stand at (0, 0) with radius 10 and so overlap without moving; a step of
        // zero time must still find and log the contact.
        physics.step(0.f);
        // build() names objects by their place in the list, so the line reads Body0 and Body1 in
        // both rounds although the kinds are swapped.
        const std::string first = scene.objects[0]->name;
        const std::string second = scene.objects[1]->name;
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"[INFO][RigidBodyComponent]Collision between " + first + " and " + second})
            << "round " << round;
        physics.bodies.clear();
        physics.contacts.clear();
    }
}

TEST_F(PhysicsDifferential, EveryBodyOfAnObjectFollowsItsSwitch)
{
    // An object tells one body of its switch; a second body on the same
    // object must not keep moving it while it is off, nor stay idle once it
    // is back on.
    struct Twin {
        // Member initialisers run before the constructor body, which needs the object to build the
        // bodies on.
        std::shared_ptr<GameObject> object = std::make_shared<GameObject>("Bullet", ObjectFlag::Bullet);
        std::vector<std::shared_ptr<RigidBodyComponent>> bodies;
        Twin()
        {
            // Different speeds let both bodies leave their own mark on the position they share.
            for (const float speed : {30.f, 50.f}) {
                auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 1.f);
                auto circle = std::make_shared<CircleCollisionComponent>(false, object, body, 10.f);
                object->addComponent(body);
                object->addComponent(circle);
                body->colliders.push_back(circle);
                body->setVelocity({speed, 0.f});
                bodies.push_back(body);
            }
            object->setActive(true);
        }
        ~Twin() { object->release(); }
    };
    PhysicsManager& physics = *PhysicsManager::instance();
    Twin game;
    Twin reference;
    physics.bodies = game.bodies;
    std::vector<std::shared_ptr<CollisionData>> referenceContacts;
    // The last step shows that both bodies resume after the pause, the middle one that neither
    // moves the object while it is off.
    for (const bool on : {true, false, true}) {
        game.object->setActive(on);
        reference.object->setActive(on);
        physics.step(0.1f);
        ReferencePhysics::step(reference.bodies, referenceContacts, 0.1f, PhysicsManager::dampingFor(0.1f));
        expectSameBits(game.object->getPosition(), reference.object->getPosition(), on ? "on" : "off");
    }
    // Two active steps of 0.1 s at 30 + 50 come to 16 units before damping. The faster body alone
    // would reach 50 * 0.1 * 2 = 10 at most, so passing 10 takes both bodies.
    EXPECT_GT(game.object->getPosition().x, 10.f);
    physics.bodies.clear();
}
