#pragma once

#include "states/FrameSimulation.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>

#include <memory>

class AssetManager;
class GameObjectManager;
class GameStateManager;
class InputManager;
class MatchRecorder;
class PhysicsManager;
class RenderManager;
class SettingsManager;
class UpdateManager;
namespace ui {
class Gui;
}

// The application: brings the subsystems up, runs the frame loop until the
// window closes, then shuts down. The manager pointers own nothing.
class Game : public FrameSimulation {
public:
    // Runs the game; returns the process exit code (1 when start-up failed
    // or the game ran out of memory).
    int run();
    bool init();
    void render();
    void shutdown();

    // The simulation advances in steps of this many seconds, whatever the
    // frame rate: each step is one physics step and then one update pass, so
    // speeds, timers and scores come out alike at 30 or 300 frames a second.
    static constexpr float simulationStep = 1.f / 120.f;
    // At most this many steps (a quarter of a second) in one frame; after a
    // longer stall (a window dragged, a slow load) the rest is dropped, so
    // the game carries on instead of running it all at once.
    static constexpr int maxStepsPerFrame = 30;

    // Adds deltaTime to the accumulator (physics.accumulatedTime) and runs a
    // simulation step while a whole one is owed, keeping the remainder for the
    // next frame. Returns the number of steps.
    static int advanceSimulation(PhysicsManager& physics, UpdateManager& updates, float deltaTime);
    // One pass of the frame loop: events, the frame's simulation (or the
    // recorded frames of a replay being watched), drawing.
    void frame();
    // The middle of a frame of frameSeconds: input, the match recorder's
    // capture, the simulation (unless the current state stands the match
    // still), the state's update.
    void simulate(float frameSeconds) override;
    // Runs frames until the window closes. False, after an ERROR line, when
    // a frame ran out of memory; the caller's shutdown still saves the
    // settings.
    bool runFrames();
    // Draws one frame into the window and shows it: the draw list (through
    // the map's view when the state shows the map), then the GUI.
    static void drawFrame(sf::RenderWindow& window, RenderManager& renderManager, ui::Gui& gui, bool showsMap);

    sf::RenderWindow window;
    sf::Clock clock;
    sf::Time frameTime;
    float deltaTime = 0.f;
    float simulatedTime = 0.f;  // seconds the simulation advanced in the current frame
    AssetManager* assetManager = nullptr;
    GameObjectManager* gameObjectManager = nullptr;
    GameStateManager* gameStateManager = nullptr;
    InputManager* inputManager = nullptr;
    MatchRecorder* matchRecorder = nullptr;
    PhysicsManager* physicsManager = nullptr;
    RenderManager* renderManager = nullptr;
    SettingsManager* settingsManager = nullptr;
    UpdateManager* updateManager = nullptr;
    std::shared_ptr<ui::Gui>* gui = nullptr;

private:
    void pollEvents();
    // A SIGTERM, SIGINT or SIGHUP asks to close, as the close button does.
    void stopOnSignal();
    // The one place the window closes: when a quit request is raised.
    void closeWhenAsked();
};
