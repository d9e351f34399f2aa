/*
 * Plays a recorded match back through the ordinary simulation by swapping the input manager's
 * devices for ones that hold a recorded frame. prepare() saves and replaces the settings, map and
 * devices, start() applies the recorded starting state after the match set-up, and restore()
 * undoes prepare(). In between, advance() adds real time, scaled by the speed, to `owed` and plays
 * each frame whose step that covers. The input manager is given a pointer into this object, so
 * restore() has to run before the object goes away.
 */
#include "states/ReplayWatch.hpp"

#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/MatchSnapshot.hpp"
#include "gameplay/effects/HitBurstComponent.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "scene/MapScene.hpp"
#include "states/FrameSimulation.hpp"
#include "states/GameStateManager.hpp"
#include "states/MatchSummary.hpp"
#include "states/PauseState.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The bar sits between the two bottom portraits of the HUD.
constexpr float barLeft = 300.f;
constexpr float barTop = 1022.f;
constexpr float barWidth = 1320.f;
constexpr float barHeight = 48.f;
constexpr float trackLeft = 460.f;
constexpr float trackWidth = 640.f;
// Centres the 8-high track in the bar: (48 - 8) / 2 = 20.
constexpr float trackTop = barTop + 20.f;
// However long a frame took, at most this much recorded time is caught up in
// it, so a stall does not fast-forward the match.
constexpr float maxOwed = 0.25f;
// Bounds one advance() call even when frames cost nothing. Recorded pauses take no owed time, so a
// long one would otherwise run whole in a single call; the frames beyond this number wait for the
// next call.
constexpr int maxFramesAtOnce = 2000;
const sf::Color barColour(4, 6, 12, 210);
const sf::Color trackColour(60, 70, 90);
const sf::Color accent(96, 226, 255);
const sf::Color text(236, 242, 250);
const sf::Color dim(150, 165, 185);

std::shared_ptr<ui::Label> makeLabel(const std::string& value, unsigned size, sf::Color colour)
{
    auto label = ui::Label::create(value);
    label->getRenderer()->setBackgroundColor(sf::Color::Transparent);
    label->getRenderer()->setBorderColor(sf::Color::Transparent);
    label->setTextSize(size);
    label->setTextColor(colour);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Center);
    return label;
}

// A label without text serves as a plain coloured rectangle.
std::shared_ptr<ui::Label> makeBox(float x, float y, float width, float height, sf::Color colour)
{
    auto box = ui::Label::create();
    box->setPosition(x, y);
    box->setSize(width, height);
    box->getRenderer()->setBackgroundColor(colour);
    box->getRenderer()->setBorderColor(sf::Color::Transparent);
    return box;
}

// The fractions are spelled out because the cast to int would turn both into "0x"; 2.f gives "2x".
// Another fractional speed needs its own case here.
std::string speedText(int index)
{
    const float value = ReplayWatch::speeds[index];
    if (value == 0.25f)
        return "0.25x";
    if (value == 0.5f)
        return "0.5x";
    return std::to_string(static_cast<int>(value)) + "x";
}

// Players count from 0 in the code and from 1 in the settings: player 0 gives "player1".
std::string playerSection(std::size_t player)
{
    return "player" + std::to_string(player + 1);
}

}  // namespace

// The parameter `replay` hides the member and is already moved from when devices and reader are
// built, so both go through this->replay. This needs a non-null replay, and `replay` declared
// before them in the class.
ReplayWatch::ReplayWatch(std::shared_ptr<const Replay> replay, std::string file, std::string returnState)
    : returnState(std::move(returnState))
    , replay(std::move(replay))
    , file(std::move(file))
    , devices(this->replay->header)
    , reader(this->replay->frameBytes)
{
}

bool ReplayWatch::prepare(std::string& why)
{
    const ReplayHeader& header = replay->header;
    SettingsManager& settings = *SettingsManager::instance();
    savedPlayers = settings.players;
    savedControllers = settings.useController;
    savedBindings = settings.keyBindings;
    savedBots = settings.bots;
    // The keys the bots held are in the frames: no pilot flies again.
    settings.bots.fill(BotLevel::None);
    settings.players = header.players;
    // Gives each player a valid index whatever size the list had. restore() assigns the saved list
    // whole, so the old size returns too.
    settings.useController.resize(ReplayFrame::players, false);
    for (std::size_t player = 0; player < ReplayFrame::players; ++player) {
        settings.useController[player] = header.useController[player];
        auto& bindings = settings.keyBindings[playerSection(player)];
        for (std::size_t action = 0; action < SettingsManager::actionNames.size(); ++action) {
            // An action recorded as Unknown leaves the binding already in the settings.
            if (header.bindings[player][action] != static_cast<std::int16_t>(sf::Keyboard::Unknown))
                bindings[SettingsManager::actionNames[action]] = static_cast<sf::Keyboard::Key>(
                    header.bindings[player][action]);
        }
    }
    // Set before the steps that can fail, because restore() does nothing while it is false.
    prepared = true;

    MapScene& scene = *MapScene::instance();
    savedMap = scene.file;
    mapChanged = false;
    // Compared with savedPlayers, since settings.players already holds the recorded count.
    if (scene.file != header.mapFile || savedPlayers != header.players) {
        // Set before the attempt, so that a failed load also makes restore() bring the earlier map
        // back.
        mapChanged = true;
        if (!scene.change(header.mapFile)) {
            why = "its map " + header.mapFile + " cannot be loaded (logs/Release.log says why)";
            restore();
            return false;
        }
    }

    // The first frame is read ahead for its connected pads. It stays in `pending`, and advance()
    // plays it as the first one.
    reader.rewind();
    hasPending = reader.next(pending);
    if (!hasPending) {
        why = "it holds no frames";
        restore();
        return false;
    }
    // The pads connected when the match was set up are the first frame's;
    // nothing is held yet, as when the match's screen watched for presses
    // before its first frame (the count's skip keys).
    ReplayFrame setUp;
    for (std::size_t pad = 0; pad < ReplayFrame::pads; ++pad)
        setUp.padInputs[pad].connected = pending.padInputs[pad].connected;
    devices.frame = setUp;
    // The set-up frame already shows these pads as connected, so the first playFrame() must find
    // no change to report.
    previous = pending;
    InputManager& input = *InputManager::instance();
    // Asked before setDevices(), after which the answer would be the replay's own devices. The
    // three watches below and restore() both need the viewer's.
    viewerDevices = input.installedDevices();
    input.setDevices(&devices);
    installed = true;
    pauseKey = PressWatch(sf::Keyboard::Space, static_cast<int>(Button::A), viewerDevices);
    slowerKey = PressWatch(sf::Keyboard::Left, static_cast<int>(Button::LeftButton), viewerDevices);
    fasterKey = PressWatch(sf::Keyboard::Right, static_cast<int>(Button::RightButton), viewerDevices);
    // Pad A may still be held from choosing the replay; arming counts it as seen, so the watching
    // does not begin paused.
    pauseKey.arm();
    slowerKey.arm();
    fasterKey.arm();
    return true;
}

// Unlike prepare(), a failure here puts nothing back: the settings, map and devices stay replaced
// until restore() is called.
bool ReplayWatch::start(std::string& why)
{
    if (!MatchSnapshot::apply(replay->header, why))
        return false;
    // Each burst component starts from the same recorded random state; objects without one are
    // passed over.
    for (const auto& object : GameObjectManager::instance()->objects) {
        if (const auto bursts = object->getComponent<HitBurstComponent>())
            bursts->setRandomState(replay->header.effectsRandom);
    }
    Debug::log<ReplayWatch>("Watching the replay " + file + " (" + replay->header.mapFile + ", "
                                + std::to_string(replay->frameCount) + " frames)",
                            LogLevel::Info);
    return true;
}

// Works once for each prepare(). The flag is cleared first, so another call, or one after a failed
// prepare(), changes nothing.
void ReplayWatch::restore()
{
    if (!prepared)
        return;
    prepared = false;
    // prepare() can fail before it installs anything; viewerDevices then holds no devices to give
    // back.
    if (installed)
        InputManager::instance()->setDevices(viewerDevices);
    installed = false;
    SettingsManager& settings = *SettingsManager::instance();
    // The player count goes back before the map is loaded, the same order as in prepare().
    settings.players = savedPlayers;
    settings.useController = savedControllers;
    settings.keyBindings = savedBindings;
    settings.bots = savedBots;
    // If no map was loaded before the replay, the replay's map stays. A failed load can only be
    // logged, as the caller gets no result.
    if (mapChanged && !savedMap.empty() && !MapScene::instance()->change(savedMap))
        Debug::log<ReplayWatch>("The map " + savedMap + " played before the replay could not be loaded again",
                                LogLevel::Warning);
    mapChanged = false;
}

void ReplayWatch::playFrame(FrameSimulation& simulation, const ReplayFrame& frame)
{
    InputManager& input = *InputManager::instance();
    // Pads plugged in or pulled out during the match, where the event pump
    // told the input manager.
    for (unsigned int pad = 0; pad < ReplayFrame::pads; ++pad) {
        // Only a difference from the frame before is passed on, so a pad that stays connected is
        // not announced again.
        const bool now = frame.padInputs[pad].connected;
        if (now != previous.padInputs[pad].connected) {
            if (now)
                input.controllerConnected(pad);
            else
                input.controllerDisconnected(pad);
        }
    }
    // Has to be in place before input.update() or simulate() below reads the controls.
    devices.frame = frame;
    previous = frame;
    // Counts paused frames as well, whereas secondsPlayed leaves them out.
    ++framesPlayed;
    if (frame.paused) {
        // The match's pause screen was up: the controls followed the keys,
        // nothing moved.
        GameStateManager& states = *GameStateManager::instance();
        // The pause state is current for this one update only. The pointer is swapped directly, so
        // neither state is entered or left through changeState().
        const std::shared_ptr<GameState> watching = states.current;
        states.current = states.pauseState;
        input.update();
        states.current = watching;
        return;
    }
    // The recorded step is used, not the real frame time, so each step of the match has its
    // recorded length at every viewing speed.
    simulation.simulate(frame.step);
    secondsPlayed += frame.step;
}

void ReplayWatch::advance(FrameSimulation& simulation, float frameSeconds)
{
    // pressed() stands first so that the watch follows the key in each call; after the end a press
    // is noticed but has no effect.
    if (pauseKey.pressed() && !ended)
        paused = !paused;
    // The index stops at both ends of the table. From the normal 1x, two presses reach 0.25x or 4x
    // and further ones do nothing.
    if (slowerKey.pressed())
        speed = std::max(0, speed - 1);
    if (fasterKey.pressed())
        speed = std::min(static_cast<int>(std::size(speeds)) - 1, speed + 1);
    if (!paused && !ended) {
        // Measured in recorded time, so it grows with the speed: 0.0625 s at 0.25x, 0.25 s at 1x
        // and 1 s at 4x.
        const float cap = maxOwed * speeds[speed];
        // With nothing owed before, 0.02 s of real time at 2x owes 0.04 s and plays two frames of
        // 0.02 s. At 0.25x it owes 0.005 s, and such a frame waits for the fourth call.
        owed += frameSeconds * speeds[speed];
        for (int frames = 0; frames < maxFramesAtOnce; ++frames) {
            // A frame not yet paid for stays in `pending` for a later call; the reader moves on
            // only after it was played. The end is therefore noticed when a frame after the last
            // one is wanted.
            if (!hasPending && !(hasPending = reader.next(pending))) {
                ended = true;
                Debug::log<ReplayWatch>("Watched the replay " + file + " to its end: " + std::to_string(framesPlayed)
                                            + " frames, " + formatSeconds(secondsPlayed) + ", last at "
                                            + speedText(speed),
                                        LogLevel::Info);
                break;
            }
            // The match's own pauses pass at once.
            const float cost = pending.paused ? 0.f : pending.step;
            if (cost > owed) {
                // A stall of the match (a step longer than the cap) plays
                // once the cap is owed.
                if (owed < cap)
                    break;
                // `owed` is held to the cap between calls, so a longer step might never be
                // covered. At 1x a step of 0.4 s waits until 0.25 s are owed; raising that to 0.4
                // lets the frame play and leaves 0.
                owed = cost;
            }
            owed -= cost;
            // Only marks the frame as used; its data stays in `pending` for the call below.
            hasPending = false;
            playFrame(simulation, pending);
        }
        owed = std::min(owed, cap);
    }
    refreshBar();
}

void ReplayWatch::buildBar(ui::Gui& gui)
{
    gui.add(makeBox(barLeft, barTop, barWidth, barHeight, barColour), "");
    auto tag = makeLabel("REPLAY", 22, accent);
    tag->setBold(true);
    tag->setPosition(barLeft + 18.f, barTop);
    tag->setSize(130.f, barHeight);
    gui.add(tag, "");
    gui.add(makeBox(trackLeft, trackTop, trackWidth, 8.f, trackColour), "");
    progress = makeBox(trackLeft, trackTop, 0.f, 8.f, accent);
    gui.add(progress, "");
    timeLabel = makeLabel("", 22, text);
    timeLabel->setPosition(trackLeft + trackWidth + 20.f, barTop);
    timeLabel->setSize(200.f, barHeight);
    gui.add(timeLabel, "");
    speedLabel = makeLabel("", 24, accent);
    speedLabel->setBold(true);
    speedLabel->setPosition(trackLeft + trackWidth + 230.f, barTop);
    speedLabel->setSize(80.f, barHeight);
    gui.add(speedLabel, "");
    hintLabel = makeLabel("", 17, dim);
    hintLabel->setPosition(trackLeft + trackWidth + 320.f, barTop);
    // The rest of the bar less a margin of 10: 1620 - 1420 - 10 = 190.
    hintLabel->setSize(barLeft + barWidth - (trackLeft + trackWidth + 320.f) - 10.f, barHeight);
    gui.add(hintLabel, "");
    // No real value is -1, so the refresh below fills each of the new, still empty labels even if
    // nothing changed since an earlier bar.
    shownTenths = -1;
    shownSpeed = -1;
    shownState = -1;
    refreshBar();
}

void ReplayWatch::refreshBar()
{
    // Until buildBar() has run there is nothing to update, yet advance() may already be called.
    if (!timeLabel)
        return;
    const float length = replay->header.seconds;
    // The sum of the steps may differ a little from the recorded length. It is capped while
    // playing, and the end shows the length itself.
    const float shown = ended ? length : std::min(secondsPlayed, length);
    // As formatSeconds rounds, so the text changes exactly when its figure does.
    const int tenths = static_cast<int>(std::lround(shown * 10.f));
    // Also the index into `hints` below; the end takes precedence over a pause.
    const int state = ended ? 2 : paused ? 1 : 0;
    // The state counts here too, because reaching the end jumps to the full length. shownState is
    // updated only in the last block, so this test must come before it.
    if (tenths != shownTenths || state != shownState) {
        shownTenths = tenths;
        timeLabel->setText(formatSeconds(shown) + " / " + formatSeconds(length));
        // A replay of no length shows a full track instead of dividing by zero.
        const float share = length > 0.f ? shown / length : 1.f;
        progress->setSize(trackWidth * std::clamp(share, 0.f, 1.f), 8.f);
    }
    if (speed != shownSpeed) {
        shownSpeed = speed;
        speedLabel->setText(speedText(speed));
    }
    if (state != shownState) {
        shownState = state;
        const char* const hints[] = {"Space pause  \u00b7  \u2190 \u2192 speed  \u00b7  Esc back",
                                     "Paused  \u00b7  Space goes on  \u00b7  Esc back", "The end  \u00b7  Esc back"};
        hintLabel->setText(hints[state]);
    }
}
