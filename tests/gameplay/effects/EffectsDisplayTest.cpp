#include "audio/SoundEffects.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/BulletFamily.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/MatchPhase.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "gameplay/TurretComponent.hpp"
#include "gameplay/effects/BulletEffectsComponent.hpp"
#include "gameplay/effects/DeflectEffectsComponent.hpp"
#include "gameplay/effects/HitBurstComponent.hpp"
#include "gameplay/effects/MuzzleFlashComponent.hpp"
#include "gameplay/effects/OwnerRingsComponent.hpp"
#include "gameplay/effects/ShipEffectsComponent.hpp"
#include "gameplay/effects/TurretEffectsComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "scene/GameObjectFactory.hpp"
#include "support/AllocationCounter.hpp"
#include "support/Registries.hpp"
#include "support/SceneBuilder.hpp"
#include "support/ScriptedDevices.hpp"
#include "ui/Fonts.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using Key = sf::Keyboard::Key;
constexpr float frame = 1.f / 60.f;
const sf::Vector2f field(1920.f, 1080.f);

// A match as the factory builds it, minus the map's layers: one player with
// the shipped black ship, a spawner firing right, four pooled bullets, the
// hit effects and the menu's stars, with the shipped sound effects, drawn
// into an off-screen field cleared to black.
class Effects : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        resetInput();
        SettingsManager& settings = *SettingsManager::instance();
        savedUseController = settings.useController;
        savedBindings = settings.keyBindings;
        settings.useController = {false, false, false, false};
        settings.keyBindings["player1"] = {{"up", Key::W},    {"left", Key::A},    {"down", Key::S},
                                           {"right", Key::D}, {"deflect", Key::Q}, {"dash", Key::LShift}};
        MatchPhase::set(MatchPhase::Phase::Playing);

        // The callouts' font, from the built runtime folder.
        ui::Fonts::setFolder(KORVATH_GAME_DIR "/assets/Fonts");
        ASSERT_TRUE(shipTexture.loadFromFile(KORVATH_GAME_DIR "/assets/Player/black.png"));
        ASSERT_TRUE(bulletTexture.loadFromFile(KORVATH_GAME_DIR "/assets/Projectile/projectile.png"));
        ASSERT_TRUE(looksTexture.loadFromFile(KORVATH_GAME_DIR "/assets/Projectile/bullet-looks.png"));
        for (const SoundEffects::Kind& kind : SoundEffects::kinds()) {
            auto buffer = std::make_shared<sf::SoundBuffer>();
            ASSERT_TRUE(buffer->loadFromFile(std::string(KORVATH_GAME_DIR "/assets/") + kind.file)) << kind.name;
            SoundEffects::instance()->attach(kind.effect, buffer);
        }

        GameObjectFactory factory;
        const sf::Vector2f bulletSize(bulletTexture.getSize());
        // As the asset registry pools them: the family looks, showing the first.
        const sf::IntRect firstCell(0, 0, static_cast<int>(bulletSize.x), static_cast<int>(bulletSize.y));
        for (int i = 0; i < 4; ++i)
            factory.createBullet(bulletSize, field, std::make_shared<sf::Sprite>(looksTexture, firstCell));
        factory.createPlayer({600.f, 500.f}, sf::Vector2f(shipTexture.getSize()), 0, 500.f, 1,
                             std::make_shared<sf::Sprite>(shipTexture));
        factory.createSpawner({100.f, 300.f}, {1.f, 0.f}, 90.f);
        factory.createHitEffects();
        factory.createVersus();
        factory.createStarfield(field);
        ASSERT_TRUE(initAllComponents());

        GameObjectManager& objects = *GameObjectManager::instance();
        player = objects.players.front();
        spawner = objects.getObject("Spawner");
        hits = objects.getObject("Effects")->getComponent<HitBurstComponent>();
        bulletEffects = objects.getObject("Effects")->getComponent<BulletEffectsComponent>();
        ship = player->getComponent<ShipEffectsComponent>();
        flash = spawner->getComponent<MuzzleFlashComponent>();
        controller = player->getComponent<PlayerController>();
        for (const auto& object : {player, spawner, objects.getObject("Effects"), objects.getObject("Starfield"),
                                   objects.getObject("Versus")})
            object->setActive(true);
        ASSERT_TRUE(target.create(1920, 1080));
    }
    void TearDown() override
    {
        ui::Fonts::setFolder("../assets/Fonts");
        SoundEffects::instance()->clear();
        MatchPhase::set(MatchPhase::Phase::Menu);
        SettingsManager& settings = *SettingsManager::instance();
        settings.useController = savedUseController;
        settings.keyBindings = savedBindings;
        player.reset();
        spawner.reset();
        resetInput();
        resetRegistries();
    }

    // Input already delivered: physics, the update pass, the draw list.
    void runFrame()
    {
        PhysicsManager::instance()->step(frame);
        UpdateManager::instance()->update(frame);
        target.clear();
        RenderManager::instance()->draw(target);
        target.display();
    }
    // Pixels in the box that are not black.
    int litPixels(sf::Vector2f centre, int half)
    {
        const sf::Image image = target.getTexture().copyToImage();
        int lit = 0;
        for (int y = static_cast<int>(centre.y) - half; y < static_cast<int>(centre.y) + half; ++y)
            for (int x = static_cast<int>(centre.x) - half; x < static_cast<int>(centre.x) + half; ++x) {
                const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                if (c.r + c.g + c.b > 30)
                    ++lit;
            }
        return lit;
    }
    sf::Vector2f shipCentre() const
    {
        return player->getPosition() + player->getComponent<SpriteComponent>()->halfSize;
    }

    std::vector<bool> savedUseController;
    std::unordered_map<std::string, std::unordered_map<std::string, Key>> savedBindings;
    sf::Texture shipTexture;
    sf::Texture bulletTexture;
    sf::Texture looksTexture;
    sf::RenderTexture target;
    std::shared_ptr<GameObject> player;
    std::shared_ptr<GameObject> spawner;
    std::shared_ptr<HitBurstComponent> hits;
    std::shared_ptr<BulletEffectsComponent> bulletEffects;
    std::shared_ptr<ShipEffectsComponent> ship;
    std::shared_ptr<MuzzleFlashComponent> flash;
    std::shared_ptr<PlayerController> controller;
};

}  // namespace

// Once the match runs, a dash, a volley and a hit, with their sounds, take no
// memory in the update pass, where the effects notice their events and move
// their particles. (Drawing is counted apart: the GL driver under the tests
// allocates for every draw call, plain sprites included; the effects' own
// vertices live in room taken at start-up, see EffectMeshTest.)
TEST_F(Effects, UpdatesWithEveryEffectAllocateNothing)
{
    runFrame();
    SpawnerController& fire = *spawner->getComponent<SpawnerController>();
    long made = 0;
    {
        AllocationCount count;
        controller->direction = {1.f, 0.f};
        controller->keyPressed(Key::LShift);
        for (int i = 0; i < 45; ++i) {
            if (i == 5)
                fire.fire(4);  // three bullets
            if (i == 20)
                player->setActive(false);
            PhysicsManager::instance()->step(frame);
            UpdateManager::instance()->update(frame);
        }
        made = count.stop();
    }
    EXPECT_EQ(made, 0);
    // The frames did hold the effects, and their sounds played.
    EXPECT_LT(controller->timeSinceDash, 1.f);
    EXPECT_LT(ship->ringFill(), 1.f);
    EXPECT_EQ(fire.bulletsFired, 3u);
    EXPECT_GT(hits->liveParticles(), 0u);
    EXPECT_EQ(SoundEffects::instance()->playing(SoundEffect::Hit), 1u);
}

// A parry that turns a bullet and a graze take no memory in the update pass,
// their sparks and sounds included (drawing is counted apart, as above); the
// draws show the spark, the owner's ring and, once the ship is out, its
// turret and the turret's shot.
TEST_F(Effects, DeflectsAndGrazesAllocateNothingAndShowWhereTheyHappen)
{
    runFrame();
    GameObjectManager& objects = *GameObjectManager::instance();
    const auto deflectLooks = player->getComponent<DeflectEffectsComponent>();
    const auto rings = objects.getObject("Versus")->getComponent<OwnerRingsComponent>();
    const auto turretLooks = objects.getObject("Versus")->getComponent<TurretEffectsComponent>();
    const auto turrets = objects.getObject("Versus")->getComponent<TurretComponent>();
    // One bullet heading for the ship's centre from 35 px above, one that
    // will pass 23 px beside it. Neither leaves the field within the frames.
    const auto place = [&](std::size_t index, sf::Vector2f centre) {
        GameObject& bullet = *objects.bullets[index];
        bullet.setPosition(centre - sf::Vector2f(11.f, 11.f));
        bullet.getComponent<ProjectileController>()->launch(0.f, 1.f);
        bullet.getComponent<RigidBodyComponent>()->setVelocity({0.f, 317.f});
        bullet.getComponent<RigidBodyComponent>()->update(0.f);
        bullet.setActive(true);
    };
    place(0, shipCentre() + sf::Vector2f(0.f, -35.f));
    place(1, shipCentre() + sf::Vector2f(23.f, -150.f));
    long made = 0;
    std::size_t sparksSeen = 0;
    {
        AllocationCount count;
        controller->keyPressed(Key::Q);
        for (int i = 0; i < 45; ++i) {
            PhysicsManager::instance()->step(frame);
            UpdateManager::instance()->update(frame);
            sparksSeen = std::max(sparksSeen, deflectLooks->liveSparks());
        }
        made = count.stop();
    }
    EXPECT_EQ(made, 0);
    const ScoreComponent& score = *player->getComponent<ScoreComponent>();
    EXPECT_EQ(score.deflects, 1);
    EXPECT_EQ(score.grazes, 1);
    EXPECT_GT(sparksSeen, 0u);
    EXPECT_EQ(SoundEffects::instance()->playing(SoundEffect::Deflect), 1u);

    // The turned bullet wears its owner's ring.
    const GameObject& turned = *objects.bullets[0];
    runFrame();
    EXPECT_EQ(rings->shown, 1u);
    const sf::Vector2f bullet = turned.getPosition() + sf::Vector2f(11.f, 11.f);
    EXPECT_GT(litPixels(bullet + sf::Vector2f(0.f, -14.5f), 1), 0);

    // Out: a turret on the nearest wall (the field's top edge here), and dash fires it.
    player->setActive(false);
    runFrame();
    ASSERT_EQ(turrets->turrets.size(), 1u);
    ASSERT_TRUE(turrets->turrets[0].placed);
    const sf::Vector2f base = turrets->turrets[0].position - turrets->turrets[0].wall * TurretComponent::size;
    controller->keyPressed(Key::LShift);
    for (int i = 0; i < 10; ++i)
        runFrame();
    EXPECT_EQ(turrets->fired, 1u);
    EXPECT_GT(litPixels(base + turrets->turrets[0].wall * 6.f, 3), 0);
    EXPECT_GT(litPixels(turrets->shots[0].position, 3), 0);
    EXPECT_EQ(turretLooks->liveSparks(), 0u);
}

// Each effect lights the field where its event happened.
TEST_F(Effects, EachEffectShowsWhereItHappens)
{
    runFrame();
    const sf::Vector2f mouth = spawner->getPosition() + sf::Vector2f(bulletTexture.getSize()) / 2.f;
    EXPECT_EQ(litPixels(mouth + sf::Vector2f(0.f, 30.f), 8), 0);

    // The ready ring around the ship, outside its sprite.
    const float ringRadius = static_cast<float>(shipTexture.getSize().x) / 2.f + 4.5f;
    EXPECT_GT(litPixels(shipCentre() + sf::Vector2f(0.f, -ringRadius), 2), 0);
    EXPECT_FLOAT_EQ(ship->ringFill(), 1.f);

    // A volley: the flash glows around the mouth, beside the bullets' line.
    spawner->getComponent<SpawnerController>()->fire(1);
    runFrame();
    EXPECT_GT(flash->brightness(), 0.f);
    EXPECT_GT(litPixels(mouth + sf::Vector2f(0.f, 10.f), 4), 0);

    // A dash to the right: after-images left behind, the ring empties.
    const sf::Vector2f before = shipCentre();
    controller->direction = {1.f, 0.f};
    controller->keyPressed(Key::LShift);
    for (int i = 0; i < 8; ++i)
        runFrame();
    EXPECT_GT(ship->afterImages(), 2u);
    EXPECT_LT(ship->ringFill(), 0.1f);
    ASSERT_GT(shipCentre().x - before.x, 60.f);
    EXPECT_GT(litPixels({(before.x + shipCentre().x) / 2.f, before.y}, 10), 20);
    EXPECT_GT(ship->flameStrength(), 0.5f);

    // The hit: the ship is gone, its burst is where it was.
    const sf::Vector2f hitAt = shipCentre();
    player->setActive(false);
    for (int i = 0; i < 6; ++i)
        runFrame();
    EXPECT_GT(hits->liveParticles(), 0u);
    EXPECT_GT(litPixels(hitAt, 50), 200);
    // Gone a little over a second later, the "P1 OUT" callout last.
    for (int i = 0; i < 70; ++i)
        runFrame();
    EXPECT_EQ(hits->liveParticles(), 0u);
    for (int i = 0; i < 10; ++i)
        runFrame();
    EXPECT_EQ(litPixels(hitAt, 50), 0);
}

// Out of a match (menus, results) a player switched off is no hit.
TEST_F(Effects, OnlyAMatchTurnsAPlayerGoingOutIntoABurst)
{
    MatchPhase::set(MatchPhase::Phase::Menu);
    player->setActive(false);
    runFrame();
    EXPECT_EQ(hits->liveParticles(), 0u);

    MatchPhase::set(MatchPhase::Phase::Playing);
    player->setActive(true);
    runFrame();
    player->setActive(false);
    runFrame();
    EXPECT_EQ(hits->liveParticles(), HitBurstComponent::particlesPerHit);
    hits->respawn();
    EXPECT_EQ(hits->liveParticles(), 0u);
}

// Nothing flashes more than three times a second: a spawner firing every
// frame starts a flash at most three times a second, and a moving ship's
// flame only wavers, slowly, by a little.
TEST_F(Effects, NothingFlashesMoreThanThreeTimesASecond)
{
    SpawnerController& fire = *spawner->getComponent<SpawnerController>();
    int flashes = 0;
    float last = 0.f;
    const int frames = 3 * 60;
    for (int i = 0; i < frames; ++i) {
        fire.fire(1);
        runFrame();
        if (flash->brightness() > last)
            ++flashes;
        last = flash->brightness();
    }
    EXPECT_GE(flashes, 6);
    EXPECT_LE(flashes, 9);

    controller->direction = {0.f, 1.f};
    for (int i = 0; i < 30; ++i)  // the flame eases in
        UpdateManager::instance()->update(frame);
    float lowest = 1e9f;
    float highest = 0.f;
    int turns = 0;
    float previous = ship->flameLength();
    float slope = 0.f;
    for (int i = 0; i < frames; ++i) {
        UpdateManager::instance()->update(frame);
        const float length = ship->flameLength();
        lowest = std::min(lowest, length);
        highest = std::max(highest, length);
        const float step = length - previous;
        if (step * slope < 0.f)
            ++turns;
        if (step != 0.f)
            slope = step;
        previous = length;
    }
    EXPECT_GT(lowest, 0.6f * highest);
    // Each rise and fall is two turns: at most three of each a second.
    EXPECT_LE(turns, 3 * 2 * 3);
}

// The end of the cooldown shows once as a short flash on the ring, wider and
// brighter than the ready ring; it does not flash again while ready.
TEST_F(Effects, TheRingFlashesOnceWhenTheDashIsReadyAgain)
{
    runFrame();
    const float ringRadius = static_cast<float>(shipTexture.getSize().x) / 2.f + 4.5f;
    const auto ringLight = [&] {
        const sf::Image image = target.getTexture().copyToImage();
        const sf::Vector2f at = shipCentre() + sf::Vector2f(0.f, -ringRadius - 2.f);
        const sf::Color c = image.getPixel(static_cast<unsigned>(at.x), static_cast<unsigned>(at.y));
        return c.r + c.g + c.b;
    };
    const int readyLight = ringLight();
    EXPECT_FALSE(ship->readyFlashing());

    controller->direction = {1.f, 0.f};
    controller->keyPressed(Key::LShift);
    controller->direction = {0.f, 0.f};
    int flashes = 0;
    bool was = false;
    int brightest = 0;
    for (int i = 0; i < 5 * 60; ++i) {
        runFrame();
        if (ship->readyFlashing() && !was)
            ++flashes;
        if (ship->readyFlashing())
            brightest = std::max(brightest, ringLight());
        was = ship->readyFlashing();
    }
    EXPECT_EQ(flashes, 1);
    EXPECT_GT(brightest, readyLight + 150);
    EXPECT_FLOAT_EQ(ship->ringFill(), 1.f);
}

// A tight dash leaves bright after-images while the ship is untouchable; a
// shielded ship pulses between faint and full, twice a second.
TEST_F(Effects, UntouchableShipsShowItBrightAfterImagesAndAShieldPulse)
{
    controller->handling.tight = true;
    runFrame();
    controller->keyPressed(Key::LShift);  // from a standstill
    for (int i = 0; i < 6; ++i)
        runFrame();
    EXPECT_TRUE(controller->untouchable());
    EXPECT_GT(ship->brightAfterImages(), 1u);
    for (int i = 0; i < 60; ++i)
        runFrame();
    EXPECT_EQ(ship->brightAfterImages(), 0u);

    controller->shield(2.f);
    const sf::Sprite& sprite = *player->getComponent<SpriteComponent>()->sprite;
    int lowest = 255;
    int highest = 0;
    int dips = 0;
    bool low = false;
    for (int i = 0; i < 120; ++i) {
        runFrame();
        const int alpha = sprite.getColor().a;
        lowest = std::min(lowest, alpha);
        highest = std::max(highest, alpha);
        if (alpha < 128 && !low)
            ++dips;
        low = alpha < 128;
    }
    EXPECT_LT(lowest, 90);
    EXPECT_GT(highest, 240);
    EXPECT_GE(dips, 3);
    EXPECT_LE(dips, 2 * 3);  // below three a second
    runFrame();
    EXPECT_FALSE(controller->untouchable());
    EXPECT_EQ(sprite.getColor().a, 255);
}

// Every pattern fires in its family's look: the family's cell of the bullet
// image, and the long sweeping and pointed aimed shots turned along their
// course; the round ones are not turned.
TEST_F(Effects, EveryPatternShowsItsFamilysLook)
{
    struct Row {
        int pattern;
        BulletFamily family;
    };
    const Row rows[] = {{0, BulletFamily::Straight}, {1, BulletFamily::Straight}, {2, BulletFamily::Sweep},
                        {3, BulletFamily::Aimed},    {4, BulletFamily::Straight}, {5, BulletFamily::Sweep},
                        {6, BulletFamily::Scatter},  {7, BulletFamily::Sweep},    {8, BulletFamily::Sweep}};
    SpawnerController& fire = *spawner->getComponent<SpawnerController>();
    fire.patternTimer = 2.5f;  // the sweeps off the facing
    GameObjectManager& objects = *GameObjectManager::instance();
    const int cell = static_cast<int>(bulletTexture.getSize().x);
    for (const Row& row : rows) {
        SCOPED_TRACE("pattern " + std::to_string(row.pattern));
        const unsigned long before = fire.bulletsFired;
        fire.fire(row.pattern);
        ASSERT_GT(fire.bulletsFired, before);
        const auto& bullet
            = objects.bullets[(objects.nextBullet + objects.bullets.size() - 1) % objects.bullets.size()];
        const auto& projectile = *bullet->getComponent<ProjectileController>();
        EXPECT_EQ(projectile.family, row.family);
        EXPECT_EQ(bulletFamilyOf(row.pattern), row.family);
        const sf::Sprite& sprite = *bullet->getComponent<SpriteComponent>()->sprite;
        EXPECT_EQ(sprite.getTexture(), &looksTexture);
        EXPECT_EQ(sprite.getTextureRect(), sf::IntRect(cell * static_cast<int>(row.family), 0, cell, cell));
        const bool turned = row.family == BulletFamily::Sweep || row.family == BulletFamily::Aimed;
        const sf::Vector2f d = projectile.direction;
        float expected = turned ? static_cast<float>(std::atan2(d.y, d.x) * 180.0 / 3.14159265) : 0.f;
        if (expected < 0.f)
            expected += 360.f;  // SFML keeps rotations in [0, 360)
        EXPECT_NEAR(bullet->getRotation(), expected, 1e-3f);
        runFrame();
        EXPECT_NEAR(sprite.getRotation(), expected, 1e-3f);
    }
}

// A bullet in flight draws a fading trail behind it in its family's colour;
// cover stops it in a spark at the face it touched, which fades within a
// quarter of a second.
TEST_F(Effects, BulletsTrailAndCoverSparks)
{
    GameObjectFactory factory;
    factory.createBlocker({700.f, 250.f}, {60.f, 120.f}, true);
    GameObjectManager::instance()->objects.back()->setActive(true);
    runFrame();
    EXPECT_EQ(bulletEffects->trailsDrawn(), 0u);

    spawner->getComponent<SpawnerController>()->fire(1);  // Line, to the right along y 300
    const auto& bullet = GameObjectManager::instance()->bullets[0];
    for (int i = 0; i < 60; ++i)
        runFrame();
    ASSERT_TRUE(bullet->isActive());
    EXPECT_EQ(bulletEffects->trailsDrawn(), 1u);
    const sf::Vector2f centre = bullet->getPosition() + sf::Vector2f(bulletTexture.getSize()) / 2.f;
    // Lit behind the bullet, beyond its own glow; dark the same way ahead.
    EXPECT_GT(litPixels(centre - sf::Vector2f(17.f, 0.f), 2), 0);
    EXPECT_EQ(litPixels(centre + sf::Vector2f(20.f, 0.f), 2), 0);

    const auto& projectile = *bullet->getComponent<ProjectileController>();
    for (int i = 0; i < 240 && bullet->isActive(); ++i)
        runFrame();
    ASSERT_FALSE(bullet->isActive());
    EXPECT_EQ(projectile.coverPoint.x, 700.f);
    EXPECT_EQ(bulletEffects->liveSparks(), 1u);
    runFrame();
    EXPECT_EQ(bulletEffects->trailsDrawn(), 0u);
    EXPECT_GT(litPixels(projectile.coverPoint, 8), 20);
    for (int i = 0; i < 15; ++i)
        runFrame();
    EXPECT_EQ(bulletEffects->liveSparks(), 0u);
    EXPECT_EQ(litPixels(projectile.coverPoint - sf::Vector2f(12.f, 0.f), 8), 0);
}

// The last 0.4 s before a volley the spawner charges: dark before, a ring
// in the family's colour growing to full at the shot; a spawner firing
// faster than three times a second holds a steady charge.
TEST_F(Effects, ASpawnerChargesOverTheLastTellBeforeEachVolley)
{
    SpawnerController& fire = *spawner->getComponent<SpawnerController>();
    const sf::Vector2f mouth = spawner->getPosition() + sf::Vector2f(bulletTexture.getSize()) / 2.f;
    fire.fireTimer = fire.fireInterval - 1.f;  // a second to the next volley (Line: straight)
    const unsigned long before = fire.bulletsFired;
    float previous = 0.f;
    float firstCharge = -1.f;
    for (int i = 0; i < 90 && fire.bulletsFired == before; ++i) {
        const float left = fire.secondsToNextShot();
        runFrame();
        const float charge = flash->charge();
        if (fire.bulletsFired != before)
            break;
        if (left - frame > MuzzleFlashComponent::tellTime + 1e-3f) {
            EXPECT_EQ(charge, 0.f) << left;
            EXPECT_EQ(litPixels(mouth, 20), 0) << left;
        } else if (charge > 0.f) {
            if (firstCharge < 0.f)
                firstCharge = fire.secondsToNextShot();
            EXPECT_GE(charge, previous);
            EXPECT_NEAR(charge, 1.f - fire.secondsToNextShot() / MuzzleFlashComponent::tellTime, 1e-4f);
        }
        previous = charge;
    }
    EXPECT_EQ(fire.bulletsFired, before + 1);
    EXPECT_GT(firstCharge, MuzzleFlashComponent::tellTime - 2.f * frame);
    EXPECT_GT(previous, 0.9f);

    // Lit in the straight family's orange around the mouth, off the bullet's line.
    fire.fireTimer = fire.fireInterval - 0.1f;
    runFrame();
    const sf::Image image = target.getTexture().copyToImage();
    // Half way through the ring's width: it grows from 5 to 15 pixels and is 2.5 wide.
    const float radius = 5.f + 10.f * flash->charge() + 1.25f;
    const sf::Color ring = image.getPixel(static_cast<unsigned>(mouth.x), static_cast<unsigned>(mouth.y - radius));
    EXPECT_GT(ring.r, 120);
    EXPECT_GT(ring.r, ring.b + 60);

    // Four volleys a second: no pulse, a steady charge.
    fire.fireInterval = 0.25f;
    int changes = 0;
    for (int i = 0; i < 120; ++i) {
        runFrame();
        changes += flash->charge() != 1.f ? 1 : 0;
    }
    EXPECT_EQ(changes, 0);
}

// Before an aimed volley a thin line points from the spawner's mouth along
// the very course the shot then takes, towards its target.
TEST_F(Effects, AnAimedVolleyIsWarnedAlongItsCourse)
{
    SpawnerController& fire = *spawner->getComponent<SpawnerController>();
    fire.pattern = 3;  // Aiming
    fire.target = player;
    sf::Vector2f from;
    sf::Vector2f direction;
    float length = 0.f;
    fire.fireTimer = fire.fireInterval - 1.f;
    runFrame();
    EXPECT_FALSE(flash->warning(from, direction, length));

    fire.fireTimer = fire.fireInterval - 0.3f;
    runFrame();
    ASSERT_TRUE(flash->warning(from, direction, length));
    const sf::Vector2f toPlayer = player->getPosition() - spawner->getPosition();
    const float distance = std::sqrt(toPlayer.x * toPlayer.x + toPlayer.y * toPlayer.y);
    EXPECT_NEAR(direction.x, toPlayer.x / distance, 1e-4f);
    EXPECT_NEAR(direction.y, toPlayer.y / distance, 1e-4f);
    EXPECT_NEAR(length, std::min(distance, MuzzleFlashComponent::warningLength), 1e-3f);
    EXPECT_EQ(from, spawner->getPosition() + sf::Vector2f(bulletTexture.getSize()) / 2.f);
    // Drawn: lit a third of the way along, dark beside it.
    const sf::Vector2f third = from + direction * (length / 3.f);
    const sf::Vector2f side(-direction.y, direction.x);
    EXPECT_GT(litPixels(third, 2), 0);
    EXPECT_EQ(litPixels(third + side * 12.f, 2), 0);

    // The shot flies where the line pointed; afterwards no line.
    const unsigned long before = fire.bulletsFired;
    for (int i = 0; i < 30 && fire.bulletsFired == before; ++i)
        runFrame();
    ASSERT_EQ(fire.bulletsFired, before + 1);
    GameObjectManager& objects = *GameObjectManager::instance();
    const auto& shot = objects.bullets[(objects.nextBullet + objects.bullets.size() - 1) % objects.bullets.size()];
    const sf::Vector2f course = shot->getComponent<ProjectileController>()->direction;
    EXPECT_NEAR(course.x, direction.x, 1e-4f);
    EXPECT_NEAR(course.y, direction.y, 1e-4f);
    EXPECT_FALSE(flash->warning(from, direction, length));

    // Another pattern: no line, whatever the charge.
    fire.pattern = 1;
    fire.fireTimer = fire.fireInterval - 0.2f;
    runFrame();
    EXPECT_GT(flash->charge(), 0.f);
    EXPECT_FALSE(flash->warning(from, direction, length));
}

// A hit: the ship flashes white where it was, "P1 OUT" rises from the spot
// in the ship's light colour, and the bullet that hit is ringed as it flies
// on; all of it gone a little over a second later.
TEST_F(Effects, AHitCallsThePlayerOutAndMarksTheBullet)
{
    runFrame();
    EXPECT_EQ(hits->callout(0), nullptr);
    const auto& bullet = GameObjectManager::instance()->bullets[0];
    auto& projectile = *bullet->getComponent<ProjectileController>();
    const sf::Vector2f spot = shipCentre();
    projectile.launch(1.f, 0.f);
    bullet->setPosition(spot - sf::Vector2f(bulletTexture.getSize()) / 2.f - sf::Vector2f(4.f, 0.f));
    bullet->setActive(true);
    // The collider follows the object in the update pass, so the touch is found a frame later.
    runFrame();
    runFrame();
    ASSERT_FALSE(player->isActive());

    const sf::Text* callout = hits->callout(0);
    ASSERT_NE(callout, nullptr);
    EXPECT_EQ(callout->getString().toAnsiString(), "P1 OUT");
    EXPECT_EQ(hits->markedBullet(0), bullet.get());
    // White at the spot: the flash is brighter than the black ship itself.
    const sf::Image image = target.getTexture().copyToImage();
    const sf::Color centre = image.getPixel(static_cast<unsigned>(spot.x), static_cast<unsigned>(spot.y));
    EXPECT_GT(centre.r + centre.g + centre.b, 3 * 200);
    // The words above the spot, inside the callout's bounds.
    const sf::FloatRect words = callout->getGlobalBounds();
    EXPECT_LT(words.top + words.height, spot.y);
    EXPECT_GT(words.width, 60.f);
    EXPECT_GT(litPixels({words.left + words.width / 2.f, words.top + words.height / 2.f}, 12), 30);
    EXPECT_EQ(callout->getFillColor().a, 255);

    // Half a second on: the flash is over, the words and the mark remain.
    for (int i = 0; i < 30; ++i)
        runFrame();
    EXPECT_NE(hits->callout(0), nullptr);
    ASSERT_TRUE(bullet->isActive());
    EXPECT_EQ(hits->markedBullet(0), bullet.get());
    const sf::Vector2f flying = bullet->getPosition() + sf::Vector2f(bulletTexture.getSize()) / 2.f;
    EXPECT_GT(litPixels(flying - sf::Vector2f(0.f, 18.f), 2), 0);  // the ring round it
    for (int i = 0; i < 60; ++i)
        runFrame();
    EXPECT_EQ(hits->callout(0), nullptr);
    EXPECT_EQ(hits->markedBullet(0), nullptr);
}
