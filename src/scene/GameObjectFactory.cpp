/*
 * Builds complete game objects out of components and hands them to the managers that drive them.
 * Each create method takes the same path: make the object with its scene flags, make the
 * components around it, add them to the object, then register the results. The object manager
 * receives every object, while the render manager gets the components that draw, the update
 * manager whole objects and the physics manager bodies. Leaving out a registration is how a part
 * is kept from being drawn, updated or simulated. The order of adding matters where one component
 * relies on another's work in the same frame, or where two share a render layer.
 */
#include "scene/GameObjectFactory.hpp"

#include "audio/AudioComponent.hpp"
#include "core/Debug.hpp"
#include "gameplay/BotGunner.hpp"
#include "gameplay/BotPilot.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/GrazeComponent.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "gameplay/TurretComponent.hpp"
#include "gameplay/VersusComponent.hpp"
#include "gameplay/effects/BulletEffectsComponent.hpp"
#include "gameplay/effects/DeflectEffectsComponent.hpp"
#include "gameplay/effects/HitBurstComponent.hpp"
#include "gameplay/effects/MuzzleFlashComponent.hpp"
#include "gameplay/effects/OwnerRingsComponent.hpp"
#include "gameplay/effects/ShipEffectsComponent.hpp"
#include "gameplay/effects/TurretEffectsComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/LayerComponent.hpp"
#include "render/RenderLayer.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "render/StarfieldComponent.hpp"

#include <SFML/Graphics/Texture.hpp>

#include <utility>

namespace {
// A quarter of a bullet's mass, so what matters in a contact between the two is this ratio of 1 to
// 4; change one with the other in mind.
constexpr float playerMass = 0.25f;
constexpr float bulletMass = 1.0f;
// Heavy enough that contacts hardly move a wall.
constexpr float blockerMass = 1e30f;
constexpr float noBounce = 0.f;
constexpr float bulletSpeed = 1000.f;  // pixels per second
// Up the screen, since y grows downwards.
const sf::Vector2f bulletDirection{0.f, -1.f};
// Pooled bullets wait off the field until a spawner takes them.
const sf::Vector2f bulletParking{-200.f, -200.f};

// Scale that stretches the sprite's cut over the whole field (from the cut: a
// screen's picture may not be loaded yet). An empty cut (its file failed to
// load) keeps scale 1 instead of an infinite one; it shows nothing either way.
sf::Vector2f screenScale(const sf::Sprite& sprite, const sf::Vector2f& fieldSize)
{
    // The two axes are scaled separately, so a picture of another shape is stretched rather than
    // cropped: a cut of 800 x 600 on a field of 1920 x 1080 gives 2.4 and 1.8.
    const sf::IntRect cut = sprite.getTextureRect();
    if (cut.width <= 0 || cut.height <= 0)
        return {1.f, 1.f};
    return {fieldSize.x / static_cast<float>(cut.width), fieldSize.y / static_cast<float>(cut.height)};
}

// A missing sprite becomes an empty one, drawn as nothing, so the sprite
// component never holds a null sprite.
std::shared_ptr<sf::Sprite> orEmpty(std::shared_ptr<sf::Sprite> sprite)
{
    // SpriteComponent::setSprite reads the sprite's bounds without a null check, so every sprite
    // passes through here first. An empty sprite has no texture and bounds of zero, which leaves a
    // half size of zero.
    return sprite ? std::move(sprite) : std::make_shared<sf::Sprite>();
}
}  // namespace

// The managers are bound as references, which cannot be empty or rebound: they must exist before
// the factory is made and outlive its use.
GameObjectFactory::GameObjectFactory()
    : gameObjectManager(*GameObjectManager::instance())
    , physicsManager(*PhysicsManager::instance())
    , renderManager(*RenderManager::instance())
    , updateManager(*UpdateManager::instance())
{
}

// Makes one ship with its controls, body, score, deflection and effects. A bot pilot is added to
// every ship, whether or not a person plays it. The sprite may be null.
void GameObjectFactory::createPlayer(const sf::Vector2f& position, const sf::Vector2f& size, int playerId, float speed,
                                     int renderLayer, std::shared_ptr<sf::Sprite> sprite,
                                     const PlayerHandling& handling)
{
    auto object = std::make_shared<GameObject>("Player", ObjectFlag::PlayScene | ObjectFlag::Player, position);

    auto spriteComponent = std::make_shared<SpriteComponent>(renderLayer, object);
    // This puts the sprite's centre on the position itself; the first update or respawn moves it
    // on by half its size. A 64 x 64 ship at (100, 100) thus goes from a centre of (100, 100) to
    // (132, 132).
    spriteComponent->setSprite(orEmpty(std::move(sprite)));
    auto controller = std::make_shared<PlayerController>(object, playerId, sf::Vector2f(0.f, 0.f), speed);
    controller->handling = handling;
    // After the controller, whose keys it holds when the player is a bot.
    auto pilot = std::make_shared<BotPilot>(object);
    auto body = std::make_shared<RigidBodyComponent>(object, noBounce, playerMass);
    // Only the width counts for the circle: a size of 48 x 60 gives a radius of 24.
    auto circle = std::make_shared<CircleCollisionComponent>(false, object, body, size.x / 2.f);
    auto score = std::make_shared<ScoreComponent>(object);
    auto deflect = std::make_shared<DeflectComponent>(object, playerId);
    auto effects = std::make_shared<ShipEffectsComponent>(renderLayer, object);
    auto deflectEffects = std::make_shared<DeflectEffectsComponent>(renderLayer, object);

    object->addComponent(spriteComponent);
    object->addComponent(controller);
    object->addComponent(pilot);
    object->addComponent(body);
    object->addComponent(circle);
    object->addComponent(score);
    object->addComponent(deflect);
    // Last, so they see the frame's movement and the sprite already placed.
    object->addComponent(effects);
    object->addComponent(deflectEffects);
    // The physics manager is handed the body alone, so the circle has to be in the body's own list
    // as well as on the object.
    body->colliders.push_back(circle);

    gameObjectManager.add(object);
    // The effects and the sprite share renderLayer, so the order of these calls decides what is
    // drawn first. Adding the sprite last keeps the ship on top of its effects.
    renderManager.add(effects);
    renderManager.add(deflectEffects);
    renderManager.add(spriteComponent);
    updateManager.add(object);
    physicsManager.add(body);
}

// Makes a single bullet, so a pool is filled by calling this once per bullet. The bullet has no
// effects component of its own: trails come from the shared object that createHitEffects makes.
void GameObjectFactory::createBullet(const sf::Vector2f& size, const sf::Vector2f& bound,
                                     std::shared_ptr<sf::Sprite> sprite)
{
    auto object = std::make_shared<GameObject>("Bullet", ObjectFlag::PlayScene | ObjectFlag::Bullet, bulletParking);

    auto spriteComponent = std::make_shared<SpriteComponent>(RenderLayer::bullet, object);
    spriteComponent->setSprite(orEmpty(std::move(sprite)));
    auto controller = std::make_shared<ProjectileController>(object, bulletSpeed, bulletDirection, bound);
    auto body = std::make_shared<RigidBodyComponent>(object, noBounce, bulletMass);
    auto circle = std::make_shared<CircleCollisionComponent>(false, object, body, size.x / 2.f);

    object->addComponent(spriteComponent);
    object->addComponent(controller);
    object->addComponent(body);
    object->addComponent(circle);
    body->colliders.push_back(circle);

    gameObjectManager.add(object);
    renderManager.add(spriteComponent);
    updateManager.add(object);
    physicsManager.add(body);
}

// A spawner has neither sprite nor body: the flash is all it shows, and nothing can collide with
// it.
void GameObjectFactory::createSpawner(const sf::Vector2f& position, const sf::Vector2f& facing, float fullAngle,
                                      const SpawnerTiming& timing)
{
    auto object = std::make_shared<GameObject>("Spawner", ObjectFlag::PlayScene | ObjectFlag::Spawner, position);
    auto controller = std::make_shared<SpawnerController>(object, facing, fullAngle, timing);
    auto flash = std::make_shared<MuzzleFlashComponent>(RenderLayer::muzzleFlash, object);
    object->addComponent(controller);
    object->addComponent(flash);
    object->setPosition(position);

    gameObjectManager.add(object);
    updateManager.add(object);
    renderManager.add(flash);
}

// Has a body and a box but nothing to draw, so a blocker is invisible by itself. The position is
// the top-left corner of the cover rectangle: (100, 200) with a size of 64 x 32 covers x from 100
// to 164 and y from 200 to 232.
void GameObjectFactory::createBlocker(const sf::Vector2f& position, const sf::Vector2f& size, bool stopsBullets)
{
    auto object = std::make_shared<GameObject>("Blocker", ObjectFlag::PlayScene | ObjectFlag::Blocker, position);
    auto body = std::make_shared<RigidBodyComponent>(object, noBounce, blockerMass);
    auto box = std::make_shared<BoxCollisionComponent>(false, size.x, size.y, object, body);
    body->colliders.push_back(box);
    object->addComponent(body);
    object->addComponent(box);

    gameObjectManager.add(object);
    // The cover entry gets a plain pointer, which does not keep the object alive; the shared
    // pointer handed over just above is the owning one.
    if (stopsBullets)
        gameObjectManager.addCover(object.get(), sf::FloatRect(position, size));
    updateManager.add(object);
    physicsManager.add(body);
}

void GameObjectFactory::createLayer(int flags, std::vector<std::shared_ptr<sf::Sprite>> tiles, int renderLayer,
                                    std::vector<LayerComponent::Animation> animations,
                                    std::vector<LayerComponent::AnimatedTile> animatedTiles)
{
    // Either flag is enough. Without one of them the layer is dropped with a warning and nothing
    // is registered. With both set it takes the name Background.
    if (!(flags & (ObjectFlag::Background | ObjectFlag::Foreground))) {
        Debug::log<GameObjectFactory>("Can't create layer since it's neither foreground nor background!",
                                      LogLevel::Warning);
        return;
    }
    const char* name = (flags & ObjectFlag::Background) ? "Background" : "Foreground";
    // The object stays at the origin, and the tile sprites are handed on just as they were given.
    auto object = std::make_shared<GameObject>(name, flags, sf::Vector2f(0.f, 0.f));
    auto layer = std::make_shared<LayerComponent>(renderLayer, object, std::move(tiles));
    layer->animations = std::move(animations);
    layer->animatedTiles = std::move(animatedTiles);
    object->addComponent(layer);

    gameObjectManager.add(object);
    renderManager.add(layer);
    // Asks the layer and not the parameter, which was moved from above and can no longer be relied
    // on. A layer without animations skips the update manager and costs nothing there.
    if (!layer->animations.empty())
        updateManager.add(object);
}

// The object is left out of the update manager on purpose: SpriteComponent::update would put the
// sprite back at the object's position plus half its unscaled size, undoing the centring done
// here.
std::shared_ptr<GameObject> GameObjectFactory::createScreen(const std::string& name, int flags,
                                                            std::shared_ptr<sf::Sprite> sprite,
                                                            const sf::Vector2f& fieldSize)
{
    auto object = std::make_shared<GameObject>(name, flags, sf::Vector2f(0.f, 0.f));
    auto component = std::make_shared<SpriteComponent>(RenderLayer::screen, object);
    sprite = orEmpty(std::move(sprite));
    component->setSprite(sprite);
    sprite->setScale(screenScale(*sprite, fieldSize));
    // Must follow setSprite, which sets the origin to the middle of the cut and the position to
    // (0, 0). A 960 x 540 cut on a 1920 x 1080 field has its origin at (480, 270) and a scale of
    // 2, so centring it at (960, 540) covers the field exactly.
    sprite->setPosition(fieldSize / 2.f);
    object->addComponent(component);

    renderManager.add(component);
    gameObjectManager.add(object);
    object->setOrigin(0.f, 0.f);
    return object;
}

std::shared_ptr<AudioComponent> GameObjectFactory::createJukebox(const std::vector<std::shared_ptr<sf::Music>>& tracks)
{
    // Carries both scene flags, so the one player belongs to the menus and the match alike.
    auto object = std::make_shared<GameObject>("Jukebox", ObjectFlag::MenuScene | ObjectFlag::PlayScene,
                                               sf::Vector2f(0.f, 0.f));
    auto audio = std::make_shared<AudioComponent>(object);
    for (const auto& track : tracks)
        audio->addTrack(track);
    audio->applyVolumeSetting();
    audio->setLoop(true);
    object->addComponent(audio);

    gameObjectManager.add(object);
    updateManager.add(object);
    return audio;
}

// One object holds both effects, but each is registered for drawing with its own layer, which lets
// the bursts lie over the match while the trails stay under the bullets.
void GameObjectFactory::createHitEffects()
{
    auto object = std::make_shared<GameObject>("Effects", ObjectFlag::PlayScene, sf::Vector2f(0.f, 0.f));
    auto bursts = std::make_shared<HitBurstComponent>(RenderLayer::hitEffects, object);
    auto bulletEffects = std::make_shared<BulletEffectsComponent>(RenderLayer::bulletEffects, object);
    object->addComponent(bursts);
    object->addComponent(bulletEffects);

    gameObjectManager.add(object);
    updateManager.add(object);
    renderManager.add(bursts);
    renderManager.add(bulletEffects);
}

// Gathers the match-wide rules in one object. The first four components draw nothing and are
// reached only through the object's update; the last two also go to the render manager.
void GameObjectFactory::createVersus()
{
    auto object = std::make_shared<GameObject>("Versus", ObjectFlag::PlayScene, sf::Vector2f(0.f, 0.f));
    auto versus = std::make_shared<VersusComponent>(object);
    auto grazes = std::make_shared<GrazeComponent>(object);
    auto turrets = std::make_shared<TurretComponent>(object);
    auto gunners = std::make_shared<BotGunner>(object);
    auto rings = std::make_shared<OwnerRingsComponent>(RenderLayer::ownerRings, object);
    auto turretLooks = std::make_shared<TurretEffectsComponent>(RenderLayer::ownerRings, object);
    object->addComponent(versus);
    object->addComponent(grazes);
    object->addComponent(turrets);
    object->addComponent(gunners);
    object->addComponent(rings);
    object->addComponent(turretLooks);

    gameObjectManager.add(object);
    updateManager.add(object);
    // Both use the ownerRings layer, so here too the order of the calls settles which is drawn
    // first.
    renderManager.add(rings);
    renderManager.add(turretLooks);
}

// The object sits at the origin because the stars hold their own field positions and never read
// the object's. It needs both managers: updates make the stars drift and shimmer, and without them
// the field would stand still.
void GameObjectFactory::createStarfield(const sf::Vector2f& fieldSize)
{
    auto object = std::make_shared<GameObject>("Starfield", ObjectFlag::MenuScene, sf::Vector2f(0.f, 0.f));
    auto stars = std::make_shared<StarfieldComponent>(RenderLayer::starfield, object, fieldSize);
    object->addComponent(stars);

    gameObjectManager.add(object);
    updateManager.add(object);
    renderManager.add(stars);
}
