#pragma once

#include "core/BotLevel.hpp"
#include "core/PlayerHandling.hpp"
#include "core/SpawnerTiming.hpp"
#include "support/ScriptedDevices.hpp"
#include "support/ScriptedMover.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class SpawnerController;
struct TmxMap;

// A match without a window: the bullet pool, scripted players, blockers and
// spawners built with the game's own components and constants, run frame by
// frame in the game loop's order (input, then the simulation steps the frame
// owes: Game::advanceSimulation).
//
// The scene lives in the process-wide registries (objects, update pass,
// physics bodies): the constructor empties them and builds the pool, the
// destructor empties them again. One match at a time.
//
//   HeadlessMatch match;                       // 2000 pooled bullets
//   match.addPlayer({960, 700}, script);       // ...blockers, spawners
//   match.start();                             // start-up init + match set-up
//   match.run(20.f);                           // 1200 frames of 1/60 s
//   match.hash();
//
// Players come in two kinds: scripted movers (addPlayer), which push a force
// straight into their body and need nothing else, and players with the real
// PlayerController (addControlledPlayer), driven through the input manager by
// keys pressed on a scripted keyboard. While a match with controlled players
// lives, the input manager reads `keyboard`, the settings bind controlKeys,
// and the current state is the play state; all three are put back by the
// destructor.
class HeadlessMatch {
public:
    static constexpr float frameTime = 1.f / 60.f;  // seconds per frame
    static constexpr int poolSize = 2000;

    explicit HeadlessMatch(int bullets = poolSize);
    ~HeadlessMatch();
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    // Scene building, before start(). Registration order is the game's: the
    // pool first (it is built with the assets), then the map objects as added.
    std::shared_ptr<GameObject> addPlayer(sf::Vector2f position, ScriptedMover::Script script = {});
    // A player with the game's controller on the keyboard (playerId 0..3);
    // keys: see controlKeys. By default with the force-and-damping feel.
    std::shared_ptr<GameObject> addControlledPlayer(sf::Vector2f position, int playerId,
                                                    const PlayerHandling& handling = PlayerHandling());
    // A controlled player with the game's pilot after its controller, as the
    // factory builds players; the settings make it a bot of `level` (None: a
    // person's ship, whose pilot does nothing).
    std::shared_ptr<GameObject> addBotPlayer(sf::Vector2f position, int playerId, BotLevel level,
                                             const PlayerHandling& handling = PlayerHandling());
    std::shared_ptr<GameObject> addBlocker(sf::Vector2f position, sf::Vector2f size, bool stopsBullets = false);
    // The game's "Versus" object (deflected bullets against other ships,
    // grazes, turrets); left out unless added, as it is an object the hash
    // would count.
    std::shared_ptr<GameObject> addVersus();
    // The spawner's random fire phase is drawn here, from GameRandom.
    std::shared_ptr<GameObject> addSpawner(sf::Vector2f position, sf::Vector2f facing, float fullAngle,
                                           const SpawnerTiming& timing = SpawnerTiming());
    SpawnerController& spawner(std::size_t index) const;
    // Sends pooled bullet `index` off with its centre at `centre`, moving at
    // `velocity` (pixels per second) with its force along the same course, as
    // a spawner's launch would.
    GameObject& fire(std::size_t index, sf::Vector2f centre, sf::Vector2f velocity);
    // The blockers and spawners of a parsed map (spawner timing and
    // StopsBullets read as the game's loader reads them), and its players
    // whose id is below `players`, in map order (with the handling the
    // map's Player objects give, as the loader reads it): standing still, or with the
    // game's controller on the keyboard (`controlled`, keys as
    // addControlledPlayer), or flown by bots of level `bots` (addBotPlayer)
    // when one is given. False, with `error` saying why, for a property the
    // game's loader would refuse.
    bool addMap(const TmxMap& map, int players, std::string& error, bool controlled = false,
                BotLevel bots = BotLevel::None);
    // The map file at `path`, parsed as the game parses it (its tilesets and
    // templates read from beside it); on failure its error says why.
    static TmxMap readMap(const std::string& path);

    // Start-up's component init (once), then the match set-up: everything
    // off, then every play-scene object that is not a bullet respawned.
    // False when a component's init failed.
    bool start();

    // One frame of frameTime: the scripted input, the match recorder's
    // capture (it records only while recording), then as many simulation
    // steps (physics, then the components of every active object) as the
    // frame loop's accumulator allows.
    void frame();
    // One frame of `seconds`, as at another frame rate or after a stall.
    void frame(float seconds);
    // Frames until `seconds` of frames have passed (rounded to whole frames).
    void run(float seconds);

    // Bindings given to controlled player p: up, left, down, right, deflect, dash.
    static const sf::Keyboard::Key controlKeys[4][6];

    // Called at the start of every frame with the seconds run since start(),
    // before the input manager polls `keyboard`.
    std::function<void(float elapsed, ScriptedDevices& keyboard)> inputScript;
    ScriptedDevices keyboard;

    int alivePlayers() const;
    int score(std::size_t player) const;
    // FNV-1a over every registered object's active flag, position, body
    // velocity and score state, plus the pool cursor: any drift changes it.
    std::uint64_t hash() const;

    std::vector<std::shared_ptr<GameObject>> players;
    std::vector<std::shared_ptr<GameObject>> blockers;
    std::vector<std::shared_ptr<GameObject>> spawners;
    std::vector<std::shared_ptr<GameObject>> bullets;
    // The field in pixels: the map's, once addMap read one; bot players added
    // afterwards fly in it.
    sf::Vector2f field{1920.f, 1080.f};
    std::shared_ptr<GameObject> versus;
    int frames = 0;        // frames run since start()
    int steps = 0;         // simulation steps run since start()
    double elapsed = 0.0;  // seconds of frames run since start()

private:
    static void resetRegistries();
    void takeOverInput();

    bool initialised = false;
    bool controlsInput = false;
    struct SavedGlobals;
    std::unique_ptr<SavedGlobals> saved;
};
