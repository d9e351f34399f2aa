/*
 * Turns time alive into points, one per interval, and considers shortening that interval only at
 * the moment a point falls due.
 */
#include "gameplay/ScoreComponent.hpp"

#include "objects/GameObject.hpp"

#include <utility>

ScoreComponent::ScoreComponent(std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
{
}

void ScoreComponent::update(float deltaTime)
{
    aliveTime += deltaTime;
    sincePoint += deltaTime;
    if (sincePoint < pointInterval)
        return;
    const long long wholeSeconds = static_cast<long long>(aliveTime);
    // A point at 15.2 s truncates to 15, and 15 % 15 is 0, so 1.0 becomes 0.875; the first second
    // is excluded because 0 would pass too.
    if (wholeSeconds != 0 && speedUpEvery > 0 && wholeSeconds % speedUpEvery == 0 && pointInterval >= 0.01f)
        pointInterval *= speedUpFactor;
    score += 1;
    sincePoint = 0.f;  // whatever ran past the interval is dropped
}

void ScoreComponent::respawn()
{
    score = 0;
    aliveTime = 0.f;
    sincePoint = 0.f;
    pointInterval = firstInterval;
    bonus = 0;
    grazes = 0;
    deflects = 0;
    knockouts = 0;
    turretHits = 0;
}
