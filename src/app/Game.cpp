#include "app/Game.hpp"

#include "app/DisplayCheck.hpp"
#include "app/HeapSteps.hpp"
#include "app/SignalWatch.hpp"
#include "assets/AssetManager.hpp"
#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/QuitRequest.hpp"
#include "core/SettingsManager.hpp"
#include "core/SfmlErrorLog.hpp"
#include "display/GuiContext.hpp"
#include "display/WindowWarmUp.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "input/InputManager.hpp"
#include "objects/Component.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "scene/StartupScene.hpp"
#include "states/GameState.hpp"
#include "states/GameStateManager.hpp"
#include "states/MainMenuState.hpp"
#include "states/PauseState.hpp"
#include "ui/Gui.hpp"

#include <SFML/Window/Event.hpp>

#include <iostream>
#include <new>

int Game::run()
{
    bool started = false;
    try {
        started = init();
    } catch (const std::bad_alloc&) {
        // Whatever asked for the memory (a huge map, image or file) is
        // refused as a whole; the small allocations of a log line still work.
        Debug::log<Game>("Out of memory during start-up; the map or an asset file is too large", LogLevel::Error);
    }
    if (!started) {
        // Start-up failure is an error for whoever started us, not a clean exit.
        if (Debug::logFile.is_open()) {
            Debug::logFile.flush();
            std::cerr << "Korvath: start-up failed; the reason is in " << Debug::logPath << '\n';
        } else {
            std::cerr << "Korvath: start-up failed: could not open the log file in " << Debug::logPath
                      << " (is it a folder you may write to?)\n";
        }
        return 1;
    }
    const bool ranOut = !runFrames();
    shutdown();
    return ranOut ? 1 : 0;
}

bool Game::runFrames()
{
    try {
        while (window.isOpen()) {
            frame();
            stopOnSignal();
            closeWhenAsked();
        }
    } catch (const std::bad_alloc&) {
        // The frame that asked gave its memory back while unwinding; what is
        // left is enough to save the settings and close the log.
        Debug::log<Game>("Out of memory while running; saving the settings and quitting", LogLevel::Error);
        return false;
    }
    return true;
}

bool Game::init()
{
    if (!Debug::init())
        return false;
    QuitRequest::clear();
    SfmlErrorLog::install();

    settingsManager = SettingsManager::instance();
    if (!settingsManager->load())
        return false;

    GuiContext::createWindow(window, *settingsManager);
    // SFML's own connection now keeps the X server from resetting.
    DisplayCheck::release();
    // The first frame's drawing set up while the scene loads.
    WindowWarmUp warmUp;
    warmUp.start(window);

    GuiContext* context = GuiContext::instance();
    gui = &context->gui;
    context->window = &window;
    context->gui = std::make_shared<ui::Gui>();
    context->gui->setTarget(window);
    // The menus' sounds; the GUI layer only calls its hooks.
    context->gui->onFocusMoved = [] { SoundEffects::instance()->play(SoundEffect::MenuMove); };
    context->gui->onActivated = [] { SoundEffects::instance()->play(SoundEffect::MenuConfirm); };

    gameObjectManager = GameObjectManager::instance();

    inputManager = InputManager::instance();
    if (!inputManager->init())
        return false;
    matchRecorder = MatchRecorder::instance();

    physicsManager = PhysicsManager::instance();
    renderManager = RenderManager::instance();
    updateManager = UpdateManager::instance();

    assetManager = AssetManager::instance();
    assetManager->init(this);
    if (!StartupScene::instance()->build(*assetManager))
        return false;
    warmUp.finish();

    for (const auto& object : gameObjectManager->objects) {
        for (const auto& component : object->components) {
            if (!component->init())
                return false;
        }
    }

    HeapSteps::running();
    gameStateManager = GameStateManager::instance();
    gameStateManager->game = this;
    gameStateManager->setCurrent(gameStateManager->mainMenuState);
    return gameStateManager->current->init(this);
}

void Game::pollEvents()
{
    sf::Event event;
    while (window.pollEvent(event)) {
        if (event.type == sf::Event::Closed) {
            QuitRequest::raise();
        } else if (event.type == sf::Event::Resized) {
            GuiContext::fitView(window);
        } else if (event.type == sf::Event::JoystickConnected && !gameStateManager->current->showsReplay()) {
            inputManager->controllerConnected(event.joystickConnect.joystickId);
        } else if (event.type == sf::Event::JoystickDisconnected && !gameStateManager->current->showsReplay()) {
            inputManager->controllerDisconnected(event.joystickConnect.joystickId);
        }
        // The callback may replace the GUI's widgets; hold the GUI itself.
        const std::shared_ptr<ui::Gui> current = *gui;
        current->handleEvent(event);
        // Once asked to close, no further events are handled this frame.
        if (QuitRequest::raised())
            break;
    }
}

void Game::frame()
{
    pollEvents();
    frameTime = clock.restart();
    deltaTime = frameTime.asSeconds();
    // Hold the state: a frame it runs may switch to another.
    const std::shared_ptr<GameState> state = gameStateManager->current;
    if (!state->playBack(*this, deltaTime))
        simulate(deltaTime);
    closeWhenAsked();
    // Repeats a gamepad direction held on a menu.
    (*gui)->update(deltaTime);
    render();
}

void Game::simulate(float frameSeconds)
{
    inputManager->update();
    // What the input manager read, for the replay of the match being played
    // (a frame loop put together without it records nothing).
    if (matchRecorder)
        matchRecorder->capture(frameSeconds, gameStateManager->current == gameStateManager->pauseState);
    // A paused match stands still: no physics, no timers, no scoring.
    simulatedTime = 0.f;
    if (gameStateManager->current->runsSimulation())
        simulatedTime = static_cast<float>(advanceSimulation(*physicsManager, *updateManager, frameSeconds))
            * simulationStep;
    gameStateManager->current->update(frameSeconds);
}

void Game::stopOnSignal()
{
    if (const int signal = SignalWatch::received()) {
        Debug::log<Game>(std::string("Stopping on ") + SignalWatch::name(signal), LogLevel::Info);
        QuitRequest::raise();
    }
}

void Game::closeWhenAsked()
{
    if (QuitRequest::raised() && window.isOpen())
        window.close();
}

int Game::advanceSimulation(PhysicsManager& physics, UpdateManager& updates, float deltaTime)
{
    int steps = 0;
    physics.accumulatedTime += deltaTime;
    while (physics.accumulatedTime >= simulationStep) {
        if (steps == maxStepsPerFrame) {
            physics.accumulatedTime = 0.f;
            break;
        }
        physics.step(simulationStep);
        updates.update(simulationStep);
        physics.accumulatedTime -= simulationStep;
        ++steps;
    }
    return steps;
}

void Game::render()
{
    // Escape or Quit may have closed the window earlier in this frame.
    if (!window.isOpen())
        return;
    drawFrame(window, *renderManager, **gui, gameStateManager->current->showsMap());
}

void Game::drawFrame(sf::RenderWindow& window, RenderManager& renderManager, ui::Gui& gui, bool showsMap)
{
    const sf::Color black(0, 0, 0, 255);
    if (showsMap) {
        // Views are plain values: switching them allocates nothing.
        const GuiContext& context = *GuiContext::instance();
        window.setView(context.mapView);
        renderManager.drawScene(window, black);
        window.setView(context.sceneView);
    } else {
        renderManager.drawScene(window, black);
    }
    gui.draw();
    window.display();
}

void Game::shutdown()
{
    if (gameStateManager && gameStateManager->current)
        gameStateManager->current->quitting();
    Debug::log<Game>("Shutdown", LogLevel::Info);
    settingsManager->save();
    // The clears break the cycles among objects, components and colliders,
    // so nothing outlives the run.
    gameObjectManager->clear();
    updateManager->clear();
    renderManager->clear();
    physicsManager->clear();
    SoundEffects::instance()->clear();
    SfmlErrorLog::finishInstalled();
    if (Debug::logFile.is_open())
        Debug::logFile.close();
}
