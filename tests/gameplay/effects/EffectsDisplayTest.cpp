#include "audio/SoundEffects.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/MatchPhase.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/SpawnerController.hpp"
#include "gameplay/effects/HitBurstComponent.hpp"
#include "gameplay/effects/MuzzleFlashComponent.hpp"
#include "gameplay/effects/ShipEffectsComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "scene/GameObjectFactory.hpp"
#include "support/AllocationCounter.hpp"
#include "support/Registries.hpp"
#include "support/SceneBuilder.hpp"
#include "support/ScriptedDevices.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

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

        ASSERT_TRUE(shipTexture.loadFromFile(KORVATH_GAME_DIR "/assets/Player/black.png"));
        ASSERT_TRUE(bulletTexture.loadFromFile(KORVATH_GAME_DIR "/assets/Projectile/projectile.png"));
        for (const SoundEffects::Kind& kind : SoundEffects::kinds()) {
            auto buffer = std::make_shared<sf::SoundBuffer>();
            ASSERT_TRUE(buffer->loadFromFile(std::string(KORVATH_GAME_DIR "/assets/") + kind.file)) << kind.name;
            SoundEffects::instance()->attach(kind.effect, buffer);
        }

        GameObjectFactory factory;
        const sf::Vector2f bulletSize(bulletTexture.getSize());
        for (int i = 0; i < 4; ++i)
            factory.createBullet(bulletSize, field, std::make_shared<sf::Sprite>(bulletTexture));
        factory.createPlayer({600.f, 500.f}, sf::Vector2f(shipTexture.getSize()), 0, 500.f, 1,
                             std::make_shared<sf::Sprite>(shipTexture));
        factory.createSpawner({100.f, 300.f}, {1.f, 0.f}, 90.f);
        factory.createHitEffects();
        factory.createStarfield(field);
        ASSERT_TRUE(initAllComponents());

        GameObjectManager& objects = *GameObjectManager::instance();
        player = objects.players.front();
        spawner = objects.getObject("Spawner");
        hits = objects.getObject("Effects")->getComponent<HitBurstComponent>();
        ship = player->getComponent<ShipEffectsComponent>();
        flash = spawner->getComponent<MuzzleFlashComponent>();
        controller = player->getComponent<PlayerController>();
        for (const auto& object : {player, spawner, objects.getObject("Effects"), objects.getObject("Starfield")})
            object->setActive(true);
        ASSERT_TRUE(target.create(1920, 1080));
    }
    void TearDown() override
    {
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
    sf::RenderTexture target;
    std::shared_ptr<GameObject> player;
    std::shared_ptr<GameObject> spawner;
    std::shared_ptr<HitBurstComponent> hits;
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
    // Gone a little over a second later.
    for (int i = 0; i < 70; ++i)
        runFrame();
    EXPECT_EQ(hits->liveParticles(), 0u);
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
