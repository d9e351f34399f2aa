#pragma once

#include "core/BotLevel.hpp"
#include "gameplay/Replay.hpp"
#include "gameplay/ReplayDevices.hpp"
#include "gameplay/ReplayFrameReader.hpp"
#include "states/PressWatch.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FrameSimulation;
class InputDevices;
namespace ui {
class Gui;
class Label;
}  // namespace ui

// A recorded match being watched in the play state: the match's settings
// and map are put in place, the recorded frames go through the input seam
// and the frame loop at the chosen speed, and a bar at the bottom shows the
// time. Space or pad A pauses, Left/Right or the shoulder buttons change
// the speed; the real keys and pads are read here, never by the players'
// controls.
class ReplayWatch {
public:
    static constexpr float speeds[] = {0.25f, 0.5f, 1.f, 2.f, 4.f};
    static constexpr int normalSpeed = 2;

    // `file` names the replay in the log; `returnState` is the state to go
    // back to when the watching ends.
    ReplayWatch(std::shared_ptr<const Replay> replay, std::string file, std::string returnState);

    // Before the match set-up: the recorded settings, the recorded map (loaded
    // again when it or the player count differs from what is loaded), the
    // replay's devices installed. False, with everything put back and `why`
    // saying what failed, when the map cannot be loaded.
    bool prepare(std::string& why);
    // After the match set-up: the state the recorded match started from.
    bool start(std::string& why);
    // The recorded frames due after `frameSeconds` of real time.
    void advance(FrameSimulation& simulation, float frameSeconds);
    // The bar at the bottom, over the HUD.
    void buildBar(ui::Gui& gui);
    // The settings, the map and the devices as they were before prepare().
    void restore();

    const std::string returnState;
    int speed = normalSpeed;  // index into speeds
    bool paused = false;
    bool ended = false;
    std::uint32_t framesPlayed = 0;
    float secondsPlayed = 0.f;  // recorded match time shown, pauses of the match not counted

private:
    void playFrame(FrameSimulation& simulation, const ReplayFrame& frame);
    void refreshBar();

    std::shared_ptr<const Replay> replay;
    std::string file;
    ReplayDevices devices;
    ReplayFrameReader reader;
    ReplayFrame pending;
    bool hasPending = false;
    ReplayFrame previous;
    float owed = 0.f;  // seconds of recorded time due

    // The keys and pads the viewer uses: the devices the input manager read
    // before the replay's took their place.
    InputDevices* viewerDevices = nullptr;
    bool installed = false;
    PressWatch pauseKey{sf::Keyboard::Space};
    PressWatch slowerKey{sf::Keyboard::Left};
    PressWatch fasterKey{sf::Keyboard::Right};

    // What prepare() replaced.
    bool prepared = false;
    std::uint32_t savedPlayers = 0;
    std::vector<bool> savedControllers;
    std::unordered_map<std::string, std::unordered_map<std::string, sf::Keyboard::Key>> savedBindings;
    std::array<BotLevel, 4> savedBots{};
    std::string savedMap;
    bool mapChanged = false;

    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> speedLabel;
    std::shared_ptr<ui::Label> hintLabel;
    std::shared_ptr<ui::Label> progress;
    int shownTenths = -1;
    int shownSpeed = -1;
    int shownState = -1;
};
