#include "Arena.hpp"

#include "assets/AssetManager.hpp"
#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/CollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "scene/StartupScene.hpp"
#include "states/GameStateManager.hpp"
#include "states/PlayState.hpp"
#include "ui/Gui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace {

constexpr float fieldWidth = 1920.f;
constexpr float fieldHeight = 1080.f;
constexpr float clearance = 90.f;     // pixels between a bullet and a player's centre
constexpr float bulletSpeed = 300.f;  // pixels per second, near a launched bullet's terminal speed
constexpr float playerRadius = 16.f;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "korvath_bench: %s in %s\n", what, KORVATH_BENCH_BIN_DIR);
    std::exit(1);
}

float fraction(double value)
{
    return static_cast<float>(value - std::floor(value));
}

// The registries back to empty, as at start-up (the object ids go on).
void emptyRegistries()
{
    // The clears break the cycles among objects, components and colliders too.
    GameObjectManager::instance()->clear();
    UpdateManager::instance()->clear();
    RenderManager::instance()->clear();
    PhysicsManager::instance()->clear();
    GameStateManager* states = GameStateManager::instance();
    states->current.reset();
}

// The game opens everything through "../" paths from its runtime bin/ folder.
void enterRuntimeFolder()
{
    std::error_code error;
    std::filesystem::current_path(KORVATH_BENCH_BIN_DIR, error);
    if (error) {
        std::fprintf(stderr, "korvath_bench: cannot enter %s: %s\n", KORVATH_BENCH_BIN_DIR, error.message().c_str());
        std::exit(1);
    }
}

}  // namespace

Arena& Arena::get()
{
    static Arena arena;
    return arena;
}

bool Arena::loadScene()
{
    AssetManager::instance()->init(nullptr);
    if (!StartupScene::instance()->build(*AssetManager::instance()))
        return false;
    for (const auto& object : GameObjectManager::instance()->objects) {
        for (const auto& component : object->components) {
            if (!component->init())
                return false;
        }
    }
    return true;
}

void Arena::tearDownScene()
{
    emptyRegistries();
    resetInput();
    AssetManager& assets = *AssetManager::instance();
    assets.textures.clear();
    assets.guiTextures.clear();
    assets.sprites.clear();
    assets.music.clear();
    assets.replacedTextures.clear();
}

Arena::Arena()
{
    enterRuntimeFolder();
    // The log file stays closed: the benchmark must not write over the game's log.
    SettingsManager& settings = *SettingsManager::instance();
    if (!settings.load())
        fail("cannot read ../config/settings.txt");
    settings.players = 4;
    InputManager::instance()->setDevices(&keyboard);
    if (!InputManager::instance()->init())
        fail("the input manager did not start");
    window.create(sf::VideoMode(1920, 1080, 32), "Korvath bench", sf::Style::Default, sf::ContextSettings());
    window.setFramerateLimit(0);
    if (!guiTarget.create(1920, 1080))
        fail("cannot create the GUI's render texture");
    GuiContext* context = GuiContext::instance();
    context->gui = std::make_shared<ui::Gui>();
    context->gui->setTarget(guiTarget);
    context->window = &window;

    if (!loadScene())
        fail("the shipped assets or map did not load");
    for (const auto& object : GameObjectManager::instance()->objects) {
        if (object->flags & ObjectFlag::Player)
            players.push_back(object);
        else if (object->flags & ObjectFlag::Bullet)
            bullets.push_back(object);
        else if (object->flags & ObjectFlag::Blocker)
            blockers.push_back(object);
    }
    if (players.size() != 4 || bullets.size() != static_cast<std::size_t>(poolSize))
        fail("the scene does not have four players and the full bullet pool");
    for (const auto& player : players)
        playerBodies.push_back(player->getComponent<RigidBodyComponent>());
    planBullets(0);
    startMatch();
}

void Arena::startMatch()
{
    // The play state's own set-up: everything off, the play scene respawned,
    // player controls registered, the HUD built.
    GameStateManager* states = GameStateManager::instance();
    states->current = states->playState;
    states->current->init(nullptr);
    // Player 1 walks right all through, so the input pass has work to do.
    const auto& section = SettingsManager::instance()->keyBindings.at("player1");
    keyboard.press(section.at("right"));
    for (const auto& player : players) {
        scores.push_back(player->getComponent<ScoreComponent>());
        const ScoreComponent& start = *scores.back();
        startScores.push_back({start.score, start.aliveTime, start.sincePoint, start.pointInterval});
    }
}

void Arena::planBullets(std::size_t from)
{
    // A low-discrepancy walk over the field; places too close to a player's
    // spawn point are passed over, so no bullet hits a player within a frame.
    // Courses turn by the golden angle from one bullet to the next.
    const int pool = static_cast<int>(bullets.size());
    for (int i = static_cast<int>(from); i < pool; ++i) {
        for (int k = i;; k += pool) {
            const sf::Vector2f p(20.f + fraction(k * 0.6180339887) * (fieldWidth - 40.f),
                                 20.f + fraction(k * 0.7548776662) * (fieldHeight - 40.f));
            bool clear = true;
            for (const auto& player : players) {
                const sf::Vector2f d = p - (player->spawnPosition + sf::Vector2f(playerRadius, playerRadius));
                if (d.x * d.x + d.y * d.y < clearance * clearance)
                    clear = false;
            }
            if (clear) {
                bulletStarts.push_back(p);
                break;
            }
        }
        const double angle = static_cast<double>(i) * 2.39996322972865332;
        bulletCourses.emplace_back(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
        const GameObject& bullet = *bullets[static_cast<std::size_t>(i)];
        bulletBodies.push_back(bullet.getComponent<RigidBodyComponent>());
        bulletControllers.push_back(bullet.getComponent<ProjectileController>());
    }
}

void Arena::addExtraBullet()
{
    // The factory's bullet, piece by piece in its order, so the heap layout
    // is the game's. It is drawn and updated like the pool's (the frame
    // benchmark runs with extras), but the spawners never take it: it is not
    // in the object registry's pool.
    const AssetManager& assets = *AssetManager::instance();
    auto object = std::make_shared<GameObject>("Bullet", ObjectFlag::PlayScene | ObjectFlag::Bullet,
                                               sf::Vector2f(-200.f, -200.f));
    auto sprite = std::make_shared<SpriteComponent>(10, object);
    sprite->setSprite(std::make_shared<sf::Sprite>(*assets.sprites.at("Bullet")));
    auto controller = std::make_shared<ProjectileController>(object, 1000.f, sf::Vector2f(0.f, -1.f),
                                                             sf::Vector2f(fieldWidth, fieldHeight));
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 1.f);
    auto circle = std::make_shared<CircleCollisionComponent>(false, object, body, 11.f);
    object->addComponent(sprite);
    object->addComponent(controller);
    object->addComponent(body);
    object->addComponent(circle);
    body->colliders.push_back(circle);
    for (const auto& component : object->components) {
        if (!component->init())
            fail("an extra bullet did not initialise");
    }
    RenderManager::instance()->add(sprite);
    UpdateManager::instance()->add(object);
    extraBullets.push_back(object);
    bullets.push_back(object);
}

void Arena::resizePool(int size)
{
    auto& bodies = PhysicsManager::instance()->bodies;
    const auto gamePool = static_cast<std::ptrdiff_t>(poolSize);
    const std::size_t extras = static_cast<std::size_t>(std::max(size - poolSize, 0));
    if (extras == extraBullets.size())
        return;
    // Out of the body list first, then out of the arena's lists.
    const auto firstExtra = bodies.begin() + gamePool;
    bodies.erase(firstExtra, firstExtra + static_cast<std::ptrdiff_t>(extraBullets.size()));
    std::unordered_set<const GameObject*> gone;
    for (const auto& bullet : extraBullets)
        gone.insert(bullet.get());
    RenderManager::instance()->remove(gone);
    UpdateManager::instance()->remove(gone);
    for (const auto& bullet : extraBullets)
        bullet->release();
    extraBullets.clear();
    bullets.resize(static_cast<std::size_t>(poolSize));
    bulletStarts.resize(static_cast<std::size_t>(poolSize));
    bulletCourses.resize(static_cast<std::size_t>(poolSize));
    bulletBodies.resize(static_cast<std::size_t>(poolSize));
    bulletControllers.resize(static_cast<std::size_t>(poolSize));
    if (extras == 0)
        return;
    for (std::size_t i = 0; i < extras; ++i)
        addExtraBullet();
    std::vector<std::shared_ptr<RigidBodyComponent>> extraBodies;
    for (const auto& bullet : extraBullets)
        extraBodies.push_back(bullet->getComponent<RigidBodyComponent>());
    bodies.insert(bodies.begin() + gamePool, extraBodies.begin(), extraBodies.end());
    // The extras' places: the walk goes on where the game's pool ends, so
    // the game's own bullets keep theirs.
    planBullets(static_cast<std::size_t>(poolSize));
}

void Arena::restore(int count)
{
    for (std::size_t p = 0; p < players.size(); ++p) {
        GameObject& player = *players[p];
        player.setActive(true);
        player.setPosition(player.spawnPosition);
        ScoreComponent& score = *scores[p];
        score.score = startScores[p].score;
        score.aliveTime = startScores[p].aliveTime;
        score.sincePoint = startScores[p].sincePoint;
        score.pointInterval = startScores[p].pointInterval;
        RigidBodyComponent* body = playerBodies[p].get();
        body->setVelocity({0.f, 0.f});
        body->setAcceleration({0.f, 0.f});
        body->clearStepForces();
        body->update(0.f);
    }
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        GameObject& bullet = *bullets[i];
        if (static_cast<int>(i) >= count) {
            bullet.setActive(false);
            continue;
        }
        const sf::Vector2f course = bulletCourses[i];
        bullet.setPosition(bulletStarts[i]);
        bullet.setActive(true);
        bulletControllers[i]->launch(course.x, course.y);
        bulletBodies[i]->setVelocity(course * bulletSpeed);
        bulletBodies[i]->update(0.f);
    }
    PhysicsManager::instance()->accumulatedTime = 0.f;  // a frame of frameTime then owes exactly two steps
}
