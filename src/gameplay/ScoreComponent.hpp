#pragma once

#include "objects/Component.hpp"

// Survival points: one per interval, the interval shrinking every 15 s alive.
class ScoreComponent : public Component {
public:
    explicit ScoreComponent(std::shared_ptr<GameObject> gameObject);

    void update(float deltaTime) override;
    // Only the score starts again; the point rate keeps its pace.
    void respawn() override;

    int score = 0;
    float aliveTime = 0.f;       // seconds updated
    float sincePoint = 0.f;      // seconds since the last point
    float pointInterval = 1.0f;  // seconds per point
    int speedUpEvery = 15;       // seconds
    float speedUpFactor = 0.875f;
};
