#pragma once

#include "objects/ControllerComponent.hpp"

#include <memory>
#include <string>
#include <unordered_map>

class GameObjectManager;

// Fires bullets from the shared pool in patterns that change at random.
class SpawnerController : public ControllerComponent {
public:
    SpawnerController(std::shared_ptr<GameObject> gameObject, sf::Vector2f facing, float fullAngle);

    void update(float deltaTime) override;

    // Fires pattern `id` now, with t the pattern timer (seconds).
    void fire(int id);

    GameObjectManager& objects;
    float fireInterval = 10.0f;   // seconds
    float fireTimer;              // seconds; random start 0.00 .. 9.99
    float patternPeriod = 10.0f;  // seconds
    float patternTimer = 0.f;     // seconds
    float fullAngle;              // degrees
    float halfAngle;              // degrees
    std::shared_ptr<GameObject> target;
    int pattern = 1;
    std::unordered_map<int, std::string> patternNames;
};
