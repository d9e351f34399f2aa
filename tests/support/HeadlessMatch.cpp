/*
 * Builds a match from single objects or from a map, steps it through the game's own simulation and
 * condenses its state into a hash. Objects are added first, start() then initialises and respawns
 * them, and frame() or run() move time on. The objects live in process-wide managers, which the
 * constructor and the destructor clear, so two matches cannot exist side by side. Players flown by
 * keys or by a pilot also need the input manager, the settings and the match phase, which
 * takeOverInput() changes and the destructor resets.
 */
#include "support/HeadlessMatch.hpp"

#include "app/Game.hpp"
#include "assets/MapReader.hpp"
#include "assets/tmx/TmxMap.hpp"
#include "assets/tmx/TmxNumbers.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/BotPilot.hpp"
#include "gameplay/MatchPhase.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "scene/MapLoader.hpp"
#include "scene/MapScene.hpp"
#include "support/SceneBuilder.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

namespace {

// A running 64-bit hash: each byte is xored in before the multiplication, so the order of the
// values counts as well as the values. Numbers go in as raw bytes, which makes the comparison
// exact to the bit: 0.f and -0.f hash differently.
class Fnv1a {
public:
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 0x100000001B3ull;
        }
    }
    void add(float v) { add(&v, sizeof v); }
    void add(int v) { add(&v, sizeof v); }
    void add(sf::Vector2f v)
    {
        add(v.x);
        add(v.y);
    }

    std::uint64_t value = 0xCBF29CE484222325ull;
};

}  // namespace

// One row per player; the columns follow the actions list in takeOverInput() (up, left, down,
// right, deflect, dash), so the two must change together.
const sf::Keyboard::Key HeadlessMatch::controlKeys[4][6] = {
    {sf::Keyboard::W, sf::Keyboard::A, sf::Keyboard::S, sf::Keyboard::D, sf::Keyboard::Q, sf::Keyboard::E},
    {sf::Keyboard::I, sf::Keyboard::J, sf::Keyboard::K, sf::Keyboard::L, sf::Keyboard::U, sf::Keyboard::O},
    {sf::Keyboard::Up, sf::Keyboard::Left, sf::Keyboard::Down, sf::Keyboard::Right, sf::Keyboard::RControl,
     sf::Keyboard::RShift},
    {sf::Keyboard::Numpad8, sf::Keyboard::Numpad4, sf::Keyboard::Numpad5, sf::Keyboard::Numpad6, sf::Keyboard::Numpad7,
     sf::Keyboard::Numpad9},
};

// The settings as they stood before takeOverInput() changed them; made only in a match that takes
// over the input.
struct HeadlessMatch::SavedGlobals {
    SettingsManager settings;
};

// Clears what an earlier match left in the registries before it builds the bullets, which stay in
// the pool for fire() to pick by index.
HeadlessMatch::HeadlessMatch(int bulletCount)
{
    resetRegistries();
    // A negative count must not reach the cast, where it would become a huge size; the loop below
    // does nothing for it either.
    bullets.reserve(static_cast<std::size_t>(bulletCount > 0 ? bulletCount : 0));
    for (int i = 0; i < bulletCount; ++i)
        bullets.push_back(buildBullet());
}

HeadlessMatch::~HeadlessMatch()
{
    if (controlsInput) {
        // The input manager's callbacks point into this match's controllers.
        InputManager::instance()->reset();
        // Takes back the pointer to this match's keyboard before the match is gone.
        InputManager::instance()->setDevices(nullptr);
        *SettingsManager::instance() = saved->settings;
        // The phase is not saved at the take-over: it becomes Menu whatever it was before.
        MatchPhase::set(MatchPhase::Phase::Menu);
    }
    resetRegistries();
}

void HeadlessMatch::resetRegistries()
{
    // The clears break the object/component and body/collider cycles too.
    GameObjectManager::instance()->clear();
    UpdateManager::instance()->clear();
    PhysicsManager::instance()->clear();
}

std::shared_ptr<GameObject> HeadlessMatch::addPlayer(sf::Vector2f position, ScriptedMover::Script script)
{
    players.push_back(buildPlayer(position, std::move(script)));
    return players.back();
}

// Puts the scripted keyboard in place of the real devices and gives four players fixed keys, so
// the user's own bindings cannot influence a match.
void HeadlessMatch::takeOverInput()
{
    // Once per match: a second run would save the already changed settings over the originals, and
    // would wipe the levels addBotPlayer() has set.
    if (controlsInput)
        return;
    controlsInput = true;
    saved = std::make_unique<SavedGlobals>();
    saved->settings = *SettingsManager::instance();

    InputManager::instance()->setDevices(&keyboard);
    SettingsManager& settings = *SettingsManager::instance();
    settings.useController.assign(4, false);
    settings.bots.fill(BotLevel::None);
    const char* const actions[] = {"up", "left", "down", "right", "deflect", "dash"};
    for (int p = 0; p < 4; ++p) {
        auto& section = settings.keyBindings["player" + std::to_string(p + 1)];
        for (int a = 0; a < 6; ++a)
            section[actions[a]] = controlKeys[p][a];
    }
    // The controllers act only while a match is playing.
    MatchPhase::set(MatchPhase::Phase::Playing);
}

std::shared_ptr<GameObject> HeadlessMatch::addControlledPlayer(sf::Vector2f position, int playerId,
                                                               const PlayerHandling& handling)
{
    takeOverInput();
    auto player = buildPlayer(position, {}, playerId);
    // The controller's place is in front of the body, as the factory orders it.
    auto controller = std::make_shared<PlayerController>(player, playerId, sf::Vector2f(0.f, 0.f), 500.f);
    controller->handling = handling;
    player->components.insert(player->components.begin(), controller);
    players.push_back(player);
    return player;
}

// A bot is a controlled player with a pilot added. The pilot goes in at index 1, directly behind
// the controller that addControlledPlayer() put at the front.
std::shared_ptr<GameObject> HeadlessMatch::addBotPlayer(sf::Vector2f position, int playerId, BotLevel level,
                                                        const PlayerHandling& handling)
{
    auto player = addControlledPlayer(position, playerId, handling);
    auto pilot = std::make_shared<BotPilot>(player);
    // Taken from the match as it stands now, so addMap() works out the field before it adds any
    // player.
    pilot->field = field;
    player->components.insert(player->components.begin() + 1, pilot);
    // Written after addControlledPlayer(), because the first take-over sets all levels to None. An
    // id outside the array leaves the settings alone.
    if (playerId >= 0 && static_cast<std::size_t>(playerId) < SettingsManager::playerCount)
        SettingsManager::instance()->bots[static_cast<std::size_t>(playerId)] = level;
    return player;
}

std::shared_ptr<GameObject> HeadlessMatch::addVersus()
{
    versus = buildVersus();
    return versus;
}

std::shared_ptr<GameObject> HeadlessMatch::addBlocker(sf::Vector2f position, sf::Vector2f size, bool stopsBullets)
{
    blockers.push_back(buildBlocker(position, size, stopsBullets));
    return blockers.back();
}

std::shared_ptr<GameObject> HeadlessMatch::addSpawner(sf::Vector2f position, sf::Vector2f facing, float fullAngle,
                                                      const SpawnerTiming& timing)
{
    spawners.push_back(buildSpawner(position, facing, fullAngle, timing));
    return spawners.back();
}

// Adds the map's players, blockers and spawners in file order. It returns false at the first value
// that cannot be read, and the objects added before that stay in the match.
bool HeadlessMatch::addMap(const TmxMap& map, int playerCount, std::string& error, bool controlled, BotLevel bots)
{
    // The field the game makes of the map, for the pilots.
    const sf::Vector2f tile(static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight));
    field = MapScene::fieldSize({tile.x * static_cast<float>(map.width), tile.y * static_cast<float>(map.height)},
                                tile);
    for (const TmxObjectGroup& group : map.objectGroups) {
        for (const TmxObject& object : group.objects) {
            const sf::Vector2f position(static_cast<float>(object.x), static_cast<float>(object.y));
            // Stays -1 for an object without a PlayerID, which the range check below then leaves
            // out.
            int playerId = -1;
            sf::Vector2f facing;
            float fullAngle = 0.f;
            for (const TmxProperty& property : object.properties) {
                // The map loader's own ranges.
                const MapReader::NumberProperty* row = MapReader::numberProperty(property.name);
                // A property the table does not list is skipped, not an error.
                if (!row)
                    continue;
                double number = 0.0;
                if (tmxReadNumber(property.value, row->low, row->high, row->whole, number) != TmxNumber::Ok) {
                    error = "object \"" + object.name + "\" property \"" + property.name
                        + "\" is not a number in range";
                    return false;
                }
                if (property.name == "PlayerID")
                    playerId = static_cast<int>(number);
                else if (property.name == "FacingX")
                    facing.x = static_cast<float>(number);
                else if (property.name == "FacingY")
                    facing.y = static_cast<float>(number);
                else if (property.name == "Fullangle")
                    fullAngle = static_cast<float>(number);
            }
            if (object.type == "Player") {
                PlayerHandling handling;
                // Read before the id is checked, so a bad value fails the map even for a player
                // who would be left out.
                if (!MapReader::readPlayerHandling(object, handling, error))
                    return false;
                // Only ids below playerCount join: with 2, players 0 and 1. A bot level wins over
                // controlled, and a player with neither gets no handling from the map.
                if (playerId >= 0 && playerId < playerCount) {
                    if (bots != BotLevel::None)
                        addBotPlayer(position, playerId, bots, handling);
                    else if (controlled)
                        addControlledPlayer(position, playerId, handling);
                    else
                        addPlayer(position);
                }
            } else if (object.type == "Blocker") {
                bool stopsBullets = false;
                if (!MapReader::readStopsBullets(object, stopsBullets, error))
                    return false;
                addBlocker(position, sf::Vector2f(static_cast<float>(object.width), static_cast<float>(object.height)),
                           stopsBullets);
            } else if (object.type == "Spawner") {
                SpawnerTiming timing;
                if (!MapReader::readSpawnerTiming(object, timing, error))
                    return false;
                addSpawner(position, facing, fullAngle, timing);
            }
        }
    }
    return true;
}

// A file that cannot be read comes back as an otherwise empty map with its error set, so callers
// check error.
TmxMap HeadlessMatch::readMap(const std::string& path)
{
    std::string text;
    std::string why;
    if (!tmxReadFile(path, text, why)) {
        TmxMap map;
        map.error = "cannot read " + path + " (" + why + ")";
        return map;
    }
    // The directory goes along with a slash at its end: "maps/a.tmx" gives "maps/".
    return parseTmx(text.c_str(), std::filesystem::path(path).parent_path().string() + "/", tmxReadFile);
}

SpawnerController& HeadlessMatch::spawner(std::size_t index) const
{
    return *spawners.at(index)->getComponent<SpawnerController>();
}

// Launches a chosen bullet from the pool by its centre, without a spawner. An index outside the
// pool throws std::out_of_range.
GameObject& HeadlessMatch::fire(std::size_t index, sf::Vector2f centre, sf::Vector2f velocity)
{
    constexpr float bulletRadius = 11.f;
    GameObject& bullet = *bullets.at(index);
    // The object's position is its corner, so the radius comes off both axes: centre (100, 50)
    // gives position (89, 39).
    bullet.setPosition(centre - sf::Vector2f(bulletRadius, bulletRadius));
    auto body = bullet.getComponent<RigidBodyComponent>();
    bullet.getComponent<ProjectileController>()->launch(velocity.x, velocity.y);
    body->setVelocity(velocity);
    body->update(0.f);
    bullet.setActive(true);
    return bullet;
}

// Can be called again to replay the same match: components are initialised once, while positions,
// keys, clock and counters start afresh each time. If initialising fails it returns false, and the
// next call tries again.
bool HeadlessMatch::start()
{
    if (!initialised) {
        if (!initAllComponents())
            return false;
        initialised = true;
    }
    const auto& objects = GameObjectManager::instance()->objects;
    // Everything goes off first, so bullets still flying from the last match are gone before
    // anything respawns.
    for (const auto& object : objects)
        object->setActive(false);
    if (controlsInput) {
        // A key held at the end of one match must not carry over into the next.
        keyboard.releaseAllKeys();
        InputManager::instance()->reset();
    }
    for (const auto& object : objects) {
        // Tests two flags at once: PlayScene must be set and Bullet clear. An object with both
        // fails the comparison and stays inactive.
        if ((object->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet)) == ObjectFlag::PlayScene)
            object->respawn();
    }
    // Every match starts on a whole step, as the first one after start-up does.
    PhysicsManager::instance()->accumulatedTime = 0.f;
    frames = 0;
    steps = 0;
    elapsed = 0.0;
    return true;
}

void HeadlessMatch::frame()
{
    frame(frameTime);
}

// The order matters: the script sets the keys, the input manager reads them, and only then does
// the simulation move, so a key acts in the frame it is pressed. The clock advances last, so the
// script sees the time at which the frame begins, 0 in the first.
void HeadlessMatch::frame(float seconds)
{
    if (controlsInput) {
        if (inputScript)
            inputScript(static_cast<float>(elapsed), keyboard);
        InputManager::instance()->update();
    }
    MatchRecorder::instance()->capture(seconds, false);
    // Physics steps are counted apart from frames, since time left over in the physics manager can
    // make the two differ.
    steps += Game::advanceSimulation(*PhysicsManager::instance(), *UpdateManager::instance(), seconds);
    ++frames;
    elapsed += static_cast<double>(seconds);
}

void HeadlessMatch::run(float seconds)
{
    // Rounded to the nearest whole frame, so a float quotient just under a whole number loses
    // none: at 1/60 s a frame, 0.51 s is 30.6 and runs 31 frames.
    const long count = std::lround(seconds / frameTime);
    for (long i = 0; i < count; ++i)
        frame();
}

int HeadlessMatch::alivePlayers() const
{
    int alive = 0;
    for (const auto& player : players)
        alive += player->isActive() ? 1 : 0;
    return alive;
}

// The index follows the order in which players were added, not their ids.
int HeadlessMatch::score(std::size_t player) const
{
    return players.at(player)->getComponent<ScoreComponent>()->score;
}

// Two runs agree only if their objects and components come in the same order with bit-identical
// values, so equal hashes point to a simulation that repeats exactly.
std::uint64_t HeadlessMatch::hash() const
{
    Fnv1a fnv;
    for (const auto& object : GameObjectManager::instance()->objects) {
        fnv.add(object->isActive() ? 1 : 0);
        fnv.add(object->getPosition());
        for (const auto& component : object->components) {
            if (auto body = std::dynamic_pointer_cast<RigidBodyComponent>(component)) {
                fnv.add(body->velocity());
            } else if (auto score = std::dynamic_pointer_cast<ScoreComponent>(component)) {
                fnv.add(score->score);
                fnv.add(score->aliveTime);
                fnv.add(score->pointInterval);
            }
        }
    }
    // The bullet next in line counts too: two matches that look alike now would differ later if
    // this did.
    fnv.add(static_cast<int>(GameObjectManager::instance()->nextBullet));
    return fnv.value;
}
