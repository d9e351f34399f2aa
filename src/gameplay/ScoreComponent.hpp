#pragma once

#include "objects/Component.hpp"

// Survival points: one per interval, the interval shrinking every 15 s alive.
class ScoreComponent : public Component {
public:
    explicit ScoreComponent(std::shared_ptr<GameObject> gameObject);

    void update(float deltaTime) override;
    // A new match: no points, no time alive, the first interval again.
    void respawn() override;

    static constexpr float firstInterval = 1.0f;  // seconds per point at the start of a match

    int score = 0;
    float aliveTime = 0.f;                // seconds updated
    float sincePoint = 0.f;               // seconds since the last point
    float pointInterval = firstInterval;  // seconds per point
    int speedUpEvery = 15;                // seconds
    float speedUpFactor = 0.875f;
};
