#pragma once

#include "objects/Component.hpp"

// Survival points: one per interval, the interval shrinking every 15 s alive;
// and the points and tallies of what the ship did: grazes, deflects,
// knockouts and turret hits. The two kinds of points are kept apart, so the
// survival count follows its own rule whatever else scores; the HUD and the
// results show total().
class ScoreComponent : public Component {
public:
    explicit ScoreComponent(std::shared_ptr<GameObject> gameObject);

    void update(float deltaTime) override;
    // A new match: no points, no tallies, no time alive, the first interval again.
    void respawn() override;

    int total() const { return score + bonus; }

    static constexpr float firstInterval = 1.0f;  // seconds per point at the start of a match

    int score = 0;
    float aliveTime = 0.f;                // seconds updated
    float sincePoint = 0.f;               // seconds since the last point
    float pointInterval = firstInterval;  // seconds per point
    int speedUpEvery = 15;                // seconds
    float speedUpFactor = 0.875f;

    int bonus = 0;  // points for grazes, knockouts and turret hits
    int grazes = 0;
    int deflects = 0;
    int knockouts = 0;   // other ships put out by this player's deflected bullets
    int turretHits = 0;  // ships put out by this player's turret
};
