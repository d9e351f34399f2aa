#pragma once

#include "support/ScriptedDevices.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <memory>
#include <vector>

class GameObject;
class ProjectileController;
class ScoreComponent;
class RigidBodyComponent;

// The shipped map and assets loaded through the game's own start-up steps
// (settings, asset registry with the factory and the map, component init),
// with four players, set up as a match by the play state. Built on first use
// and shared by the benchmarks; the working directory must be the runtime
// bin/ folder, and a display must be present (textures need OpenGL).
//
// A match frame is made repeatable with restore(n): players back on their
// spawn points, active, at rest and with the score of the match's start (a
// longer number would cost the HUD more); the first n pooled bullets in
// flight on fixed places and courses, clear of the players; every other
// bullet off.
class Arena {
public:
    static constexpr float frameTime = 1.f / 60.f;
    static constexpr int poolSize = 2000;

    static Arena& get();
    // Frees the whole scene again (registries, assets, input registrations).
    static void tearDownScene();
    // The start-up steps the benchmarks share with BM_Startup.
    static bool loadScene();

    void restore(int bullets);
    // Makes the pool `size` bullets (at least the game's 2000): extra bullets
    // are built like the factory's, put in the body list right after the
    // game's pool (before the players, as in the game), drawn and updated,
    // but never fired by a spawner. A smaller size removes extras again.
    void resizePool(int size);

    std::vector<std::shared_ptr<GameObject>> players;
    std::vector<std::shared_ptr<GameObject>> bullets;  // the pool, game's and extras
    std::vector<std::shared_ptr<GameObject>> blockers;
    ScriptedDevices keyboard;
    sf::RenderTexture guiTarget;
    sf::RenderWindow window;

    // Where bullet i of a restored frame starts and where it heads.
    std::vector<sf::Vector2f> bulletStarts;
    std::vector<sf::Vector2f> bulletCourses;

private:
    Arena();
    void startMatch();
    void planBullets(std::size_t from);
    void addExtraBullet();

    std::vector<std::shared_ptr<RigidBodyComponent>> playerBodies;
    std::vector<std::shared_ptr<ScoreComponent>> scores;
    struct ScoreState {
        int score;
        float aliveTime;
        float sincePoint;
        float pointInterval;
    };
    std::vector<ScoreState> startScores;
    std::vector<std::shared_ptr<RigidBodyComponent>> bulletBodies;
    std::vector<std::shared_ptr<ProjectileController>> bulletControllers;
    std::vector<std::shared_ptr<GameObject>> extraBullets;
};
