/*
 * Checks what the scene factory leaves behind for the kinds of object tested here: name, flags and
 * position, the components in order, and the managers the object was entered in. A test calls
 * create methods and then reads the lists of the object, physics, render and update managers,
 * which are shared singletons. The fixture resets them around each test, so a list holds just what
 * that test created. The kinds differ in which lists they reach: a blocker has a body but is not
 * drawn, a map layer is drawn but not updated, and a spawner has no body.
 */
#include "scene/GameObjectFactory.hpp"

#include "audio/AudioComponent.hpp"
#include "gameplay/BotPilot.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "gameplay/effects/BulletEffectsComponent.hpp"
#include "gameplay/effects/DeflectEffectsComponent.hpp"
#include "gameplay/effects/HitBurstComponent.hpp"
#include "gameplay/effects/MuzzleFlashComponent.hpp"
#include "gameplay/effects/ShipEffectsComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/LayerComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "render/StarfieldComponent.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

// GoogleTest constructs the fixture before SetUp runs, so these references are bound before the
// first reset and used after it. A reset therefore has to empty the managers in place; replacing
// an instance would leave the references dangling.
class Factory : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    // Also runs after a failed ASSERT, so objects of a broken test do not leak into later tests
    // that use the same singletons.
    void TearDown() override { resetRegistries(); }

    GameObjectManager& objects = *GameObjectManager::instance();
    PhysicsManager& physics = *PhysicsManager::instance();
    RenderManager& render = *RenderManager::instance();
    UpdateManager& updates = *UpdateManager::instance();
    GameObjectFactory factory;
};

// Gives the types in list order, so one vector comparison checks both which components exist and
// how they are ordered. std::type_index is used because type_info itself cannot be copied into a
// vector.
std::vector<std::type_index> componentTypes(const GameObject& object)
{
    std::vector<std::type_index> types;
    // typeid of the dereferenced pointer yields the derived class rather than the pointer's
    // element type, which needs that element type to be polymorphic.
    for (const auto& component : object.components)
        types.emplace_back(typeid(*component));
    return types;
}

// Compares shared pointers, so only the very same object matches, not another one with equal
// contents. An empty list gives false.
bool contains(const std::vector<std::shared_ptr<GameObject>>& list, const std::shared_ptr<GameObject>& object)
{
    for (const auto& entry : list) {
        if (entry == object)
            return true;
    }
    return false;
}

}  // namespace

TEST_F(Factory, PlayerHasItsComponentsInOrderAndIsRegisteredEverywhere)
{
    auto sprite = std::make_shared<sf::Sprite>();
    factory.createPlayer({300.f, 400.f}, {48.f, 64.f}, 2, 500.f, 3, sprite);

    // ASSERT ends the test if the list is empty, which keeps the index on the next line in range.
    ASSERT_EQ(objects.objects.size(), 1u);
    const auto player = objects.objects[0];
    EXPECT_EQ(player->name, "Player");
    // 0x6 is bit 0x4 on top of bit 0x2. The bullet (0x12), spawner (0x22), blocker (0x42) and map
    // layers (0x102, 0x202) carry 0x2 as well, each with another bit of its own.
    EXPECT_EQ(player->flags, 0x6);
    EXPECT_FALSE(player->isActive());
    EXPECT_EQ(player->getPosition(), sf::Vector2f(300.f, 400.f));

    // The order is part of the expectation: two swapped components fail the comparison even if all
    // nine are present.
    const std::vector<std::type_index> expected = {
        typeid(SpriteComponent),    typeid(PlayerController),         typeid(BotPilot),
        typeid(RigidBodyComponent), typeid(CircleCollisionComponent), typeid(ScoreComponent),
        typeid(DeflectComponent),   typeid(ShipEffectsComponent),     typeid(DeflectEffectsComponent)};
    EXPECT_EQ(componentTypes(*player), expected);

    const auto spriteComponent = player->getComponent<SpriteComponent>();
    EXPECT_EQ(spriteComponent->layer, 3);
    EXPECT_EQ(spriteComponent->sprite, sprite);
    const auto controller = player->getComponent<PlayerController>();
    EXPECT_EQ(controller->playerId, 2);
    EXPECT_EQ(controller->speed, 500.f);
    EXPECT_EQ(controller->direction, sf::Vector2f(0.f, 0.f));

    const auto body = player->getComponent<RigidBodyComponent>();
    // A mass of 0.25 has the inverse 1 / 0.25 = 4. Both are powers of two, so comparing floats
    // exactly is fine here.
    EXPECT_EQ(body->mass(), 0.25f);
    EXPECT_EQ(body->inverseMass(), 4.f);
    EXPECT_EQ(body->bounciness(), 0.f);
    const auto circle = player->getComponent<CircleCollisionComponent>();
    // Half the width of the 48 x 64 size passed in: 48 / 2 = 24, where the height would give 32.
    EXPECT_EQ(circle->radius(), 24.f);
    EXPECT_FALSE(circle->muted());
    // The link is checked from both ends, because the circle's pointer and the body's list are
    // separate fields that have to agree.
    EXPECT_EQ(circle->body, body);
    ASSERT_EQ(body->colliders.size(), 1u);
    EXPECT_EQ(body->colliders[0], circle);

    EXPECT_TRUE(contains(objects.players, player));
    EXPECT_TRUE(objects.bullets.empty());
    EXPECT_EQ(player->getComponent<DeflectComponent>()->playerId, 2);
    // The ship's effects on its layer, added first so they lie under it.
    const auto effects = player->getComponent<ShipEffectsComponent>();
    const auto deflectEffects = player->getComponent<DeflectEffectsComponent>();
    EXPECT_EQ(effects->layer, 3);
    EXPECT_EQ(deflectEffects->layer, 3);
    // All three share layer 3, so their place in the list decides what covers what. The sprite
    // must come last here although it is the first of the player's components.
    ASSERT_EQ(render.renderComponents.size(), 3u);
    EXPECT_EQ(render.renderComponents[0], effects);
    EXPECT_EQ(render.renderComponents[1], deflectEffects);
    EXPECT_EQ(render.renderComponents[2], spriteComponent);
    EXPECT_TRUE(contains(updates.objects, player));
    ASSERT_EQ(physics.bodies.size(), 1u);
    EXPECT_EQ(physics.bodies[0], body);
}

TEST_F(Factory, BulletWaitsOffFieldInactiveInThePool)
{
    const sf::Vector2f bound(1920.f, 1080.f);
    // Size and field bounds are passed, but no position: the factory itself parks the bullet at
    // (-200, -200), outside the 1920 x 1080 field.
    factory.createBullet({16.f, 16.f}, bound, std::make_shared<sf::Sprite>());

    ASSERT_EQ(objects.bullets.size(), 1u);
    const auto bullet = objects.bullets[0];
    EXPECT_EQ(bullet->name, "Bullet");
    EXPECT_EQ(bullet->flags, 0x12);
    EXPECT_FALSE(bullet->isActive());
    EXPECT_EQ(bullet->getPosition(), sf::Vector2f(-200.f, -200.f));
    EXPECT_TRUE(objects.players.empty());

    const std::vector<std::type_index> expected = {typeid(SpriteComponent), typeid(ProjectileController),
                                                   typeid(RigidBodyComponent), typeid(CircleCollisionComponent)};
    EXPECT_EQ(componentTypes(*bullet), expected);
    EXPECT_EQ(bullet->getComponent<SpriteComponent>()->layer, 10);

    const auto projectile = bullet->getComponent<ProjectileController>();
    EXPECT_EQ(projectile->speed, 1000.f);
    // In SFML's default view y grows downwards, so this unit vector points up the screen.
    EXPECT_EQ(projectile->direction, sf::Vector2f(0.f, -1.f));
    EXPECT_EQ(projectile->bounds, bound);

    const auto body = bullet->getComponent<RigidBodyComponent>();
    EXPECT_EQ(body->mass(), 1.f);
    EXPECT_EQ(body->bounciness(), 0.f);
    const auto circle = bullet->getComponent<CircleCollisionComponent>();
    // 16 / 2 = 8. The circle already stands at the parking position although the test has run no
    // physics step.
    EXPECT_EQ(circle->radius(), 8.f);
    EXPECT_EQ(circle->position(), sf::Vector2f(-200.f, -200.f));
    ASSERT_EQ(body->colliders.size(), 1u);
    EXPECT_EQ(body->colliders[0], circle);

    EXPECT_EQ(render.renderComponents.size(), 1u);
    EXPECT_TRUE(contains(updates.objects, bullet));
    ASSERT_EQ(physics.bodies.size(), 1u);
    EXPECT_EQ(physics.bodies[0], body);
}

TEST_F(Factory, BlockerIsAHeavyInvisibleBox)
{
    factory.createBlocker({96.f, 128.f}, {64.f, 32.f});

    ASSERT_EQ(objects.objects.size(), 1u);
    const auto blocker = objects.objects[0];
    EXPECT_EQ(blocker->name, "Blocker");
    EXPECT_EQ(blocker->flags, 0x42);
    EXPECT_EQ(blocker->getPosition(), sf::Vector2f(96.f, 128.f));

    const std::vector<std::type_index> expected = {typeid(RigidBodyComponent), typeid(BoxCollisionComponent)};
    EXPECT_EQ(componentTypes(*blocker), expected);
    const auto body = blocker->getComponent<RigidBodyComponent>();
    // Very heavy but finite: the inverse is about 1e-30, so an impulse divided by this mass moves
    // the blocker practically nowhere, and the value still fits a float, whose maximum is about
    // 3.4e38.
    EXPECT_EQ(body->mass(), 1e30f);
    EXPECT_EQ(body->bounciness(), 0.f);
    ASSERT_EQ(body->colliders.size(), 1u);
    // The cast gives null if the body's collider has another shape, and the ASSERT then ends the
    // test before box is used.
    const auto box = std::dynamic_pointer_cast<BoxCollisionComponent>(body->colliders[0]);
    ASSERT_TRUE(box);
    EXPECT_EQ(box, blocker->getComponent<BoxCollisionComponent>());
    EXPECT_EQ(box->size(), sf::Vector2f(64.f, 32.f));
    EXPECT_FALSE(box->muted());
    EXPECT_EQ(box->body, body);

    EXPECT_TRUE(render.renderComponents.empty());
    EXPECT_TRUE(contains(updates.objects, blocker));
    ASSERT_EQ(physics.bodies.size(), 1u);
    EXPECT_EQ(physics.bodies[0], body);
}

TEST_F(Factory, SpawnerUpdatesFiresAndDrawsItsMuzzleFlash)
{
    factory.createSpawner({500.f, 60.f}, {0.f, 1.f}, 90.f);

    ASSERT_EQ(objects.objects.size(), 1u);
    const auto spawner = objects.objects[0];
    EXPECT_EQ(spawner->name, "Spawner");
    EXPECT_EQ(spawner->flags, 0x22);
    EXPECT_EQ(spawner->getPosition(), sf::Vector2f(500.f, 60.f));
    const std::vector<std::type_index> expected = {typeid(SpawnerController), typeid(MuzzleFlashComponent)};
    EXPECT_EQ(componentTypes(*spawner), expected);
    const auto controller = spawner->getComponent<SpawnerController>();
    EXPECT_EQ(controller->direction, sf::Vector2f(0.f, 1.f));
    // createSpawner takes no speed; 0 is what the factory leaves in the controller next to the
    // given direction and angle.
    EXPECT_EQ(controller->speed, 0.f);
    EXPECT_EQ(controller->fullAngle, 90.f);

    EXPECT_TRUE(contains(updates.objects, spawner));
    EXPECT_TRUE(physics.bodies.empty());
    // Only the flash is drawn: the spawner itself is invisible.
    ASSERT_EQ(render.renderComponents.size(), 1u);
    EXPECT_EQ(render.renderComponents[0], spawner->getComponent<MuzzleFlashComponent>());
    EXPECT_LT(render.renderComponents[0]->layer, 10);  // under the bullets
}

TEST_F(Factory, LayerWithoutBackgroundOrForegroundBitIsRefused)
{
    // Must exist before the call to catch the warning. Comparing the complete list of lines also
    // shows that nothing else was logged.
    LogCapture log;
    factory.createLayer(ObjectFlag::PlayScene, {std::make_shared<sf::Sprite>()}, 0);

    EXPECT_EQ(
        log.lines(),
        std::vector<std::string>{"[WARNING][GameObjectFactory]Can't create layer since it's neither foreground nor "
                                 "background!"});
    EXPECT_TRUE(objects.objects.empty());
    EXPECT_TRUE(render.renderComponents.empty());
    EXPECT_TRUE(updates.objects.empty());
    EXPECT_TRUE(physics.bodies.empty());
}

TEST_F(Factory, LayerNameFollowsItsFlags)
{
    struct Case {
        int flags;
        const char* name;
    };
    // The third case carries both layer bits, 0x100 and 0x200, and fixes which one wins: 0x302 is
    // named Background.
    const Case cases[] = {{0x102, "Background"}, {0x202, "Foreground"}, {0x302, "Background"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Each case needs empty managers; otherwise the second one would find two objects and fail
        // the size check below.
        resetRegistries();
        const std::vector<std::shared_ptr<sf::Sprite>> tiles = {std::make_shared<sf::Sprite>(),
                                                                std::make_shared<sf::Sprite>()};
        factory.createLayer(c.flags, tiles, 6);

        ASSERT_EQ(objects.objects.size(), 1u);
        const auto layer = objects.objects[0];
        EXPECT_EQ(layer->name, c.name);
        EXPECT_EQ(layer->flags, c.flags);
        EXPECT_EQ(layer->getPosition(), sf::Vector2f(0.f, 0.f));
        ASSERT_EQ(layer->components.size(), 1u);
        const auto component = layer->getComponent<LayerComponent>();
        ASSERT_TRUE(component);
        EXPECT_EQ(component->layer, 6);
        // Compares shared pointers in order, so the layer must hold the very sprites passed in,
        // not copies of them.
        EXPECT_EQ(component->tiles, tiles);
        ASSERT_EQ(render.renderComponents.size(), 1u);
        EXPECT_EQ(render.renderComponents[0], component);
        EXPECT_TRUE(updates.objects.empty());
    }
}

TEST_F(Factory, MissingSpriteBecomesAnEmptyOne)
{
    factory.createBullet({16.f, 16.f}, {1920.f, 1080.f}, nullptr);
    // at(0) throws when there is no bullet, which fails the test instead of reading past the end
    // of the list.
    const auto sprite = objects.bullets.at(0)->getComponent<SpriteComponent>()->sprite;
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

TEST_F(Factory, ScreenIsDrawnUnderEverythingAndNeverUpdated)
{
    // A sprite without a texture (its file failed to load) keeps scale 1, and
    // a missing sprite becomes an empty one.
    factory.createScreen("Credits", 0, std::make_shared<sf::Sprite>(), {1920.f, 1080.f});
    factory.createScreen("Mainmenu", ObjectFlag::MenuScene, nullptr, {800.f, 600.f});

    ASSERT_EQ(objects.objects.size(), 2u);
    // The centre is half the size passed in: 1920 x 1080 gives (960, 540) and 800 x 600 gives
    // (400, 300). The flags come back as they were passed, 0 included.
    const struct {
        const char* name;
        int flags;
        sf::Vector2f centre;
    } expected[] = {{"Credits", 0, {960.f, 540.f}}, {"Mainmenu", 0x1, {400.f, 300.f}}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto screen = objects.objects[i];
        EXPECT_EQ(screen->name, expected[i].name);
        EXPECT_EQ(screen->flags, expected[i].flags);
        EXPECT_FALSE(screen->isActive());
        EXPECT_EQ(componentTypes(*screen), std::vector<std::type_index>{typeid(SpriteComponent)});
        const auto component = screen->getComponent<SpriteComponent>();
        EXPECT_EQ(component->layer, 0);
        ASSERT_TRUE(component->sprite);
        EXPECT_EQ(component->sprite->getScale(), sf::Vector2f(1.f, 1.f));
        EXPECT_EQ(component->sprite->getPosition(), expected[i].centre);
        ASSERT_EQ(render.renderComponents.size(), 2u);
        // Both screens lie on layer 0, and components of equal layer keep their order of creation.
        EXPECT_EQ(render.renderComponents[i], component);
    }
    EXPECT_TRUE(updates.objects.empty());
    EXPECT_TRUE(physics.bodies.empty());
}

TEST_F(Factory, JukeboxPlaysInMenusAndMatchesAndIsUpdated)
{
    const auto audio = factory.createJukebox({});

    ASSERT_TRUE(audio);
    ASSERT_EQ(objects.objects.size(), 1u);
    const auto jukebox = objects.objects[0];
    EXPECT_EQ(jukebox->name, "Jukebox");
    // 0x3 joins ObjectFlag::MenuScene, which the screen test pins to 0x1, with the bit 0x2 that
    // the player, bullets and map layers carry.
    EXPECT_EQ(jukebox->flags, 0x3);
    EXPECT_EQ(componentTypes(*jukebox), std::vector<std::type_index>{typeid(AudioComponent)});
    // The returned pointer is the object's own component and leads back to that object, so a
    // caller can keep it without searching for the jukebox.
    EXPECT_EQ(jukebox->getComponent<AudioComponent>(), audio);
    EXPECT_EQ(audio->gameObject, jukebox);
    EXPECT_TRUE(audio->tracks.empty());
    EXPECT_TRUE(contains(updates.objects, jukebox));
    EXPECT_TRUE(render.renderComponents.empty());
    EXPECT_TRUE(physics.bodies.empty());
}

// The effects that are objects of their own: drawn and updated, no body.
TEST_F(Factory, HitEffectsAndStarfieldAreDrawnAndUpdatedInTheirScene)
{
    factory.createHitEffects();
    factory.createStarfield({1920.f, 1080.f});

    ASSERT_EQ(objects.objects.size(), 2u);
    const auto effects = objects.objects[0];
    EXPECT_EQ(effects->name, "Effects");
    EXPECT_EQ(effects->flags, ObjectFlag::PlayScene);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(componentTypes(*effects),
              (std::vector<std::type_index>{typeid(HitBurstComponent), typeid(BulletEffectsComponent)}));
    const auto stars = objects.objects[1];
    EXPECT_EQ(stars->name, "Starfield");
    EXPECT_EQ(stars->flags, ObjectFlag::MenuScene);
    EXPECT_EQ(componentTypes(*stars), std::vector<std::type_index>{typeid(StarfieldComponent)});

    for (const auto& object : objects.objects) {
        SCOPED_TRACE(object->name);
        EXPECT_FALSE(object->isActive());
        EXPECT_TRUE(contains(updates.objects, object));
    }
    // The list comes out in the reverse of the order of creation (bursts, bullet effects, stars),
    // which shows that it is sorted by layer.
    ASSERT_EQ(render.renderComponents.size(), 3u);
    // The stars lie just over the menu picture; the bullets' trails and
    // sparks under the bullets (layer 10), the bursts over them.
    EXPECT_EQ(render.renderComponents[0], stars->getComponent<StarfieldComponent>());
    EXPECT_EQ(render.renderComponents[0]->layer, 1);
    EXPECT_EQ(render.renderComponents[1], effects->getComponent<BulletEffectsComponent>());
    EXPECT_LT(render.renderComponents[1]->layer, 10);
    EXPECT_EQ(render.renderComponents[2], effects->getComponent<HitBurstComponent>());
    EXPECT_GT(render.renderComponents[2]->layer, 10);
    EXPECT_TRUE(physics.bodies.empty());
}
