/*
 * Turns the raw positions of a bullet pool into shared data for pilots: centres, estimated
 * velocities and a grid that tells which slots lie in which cell. The pool has to be watched
 * first, since that sizes the arrays by slot; each look then updates them in place and ends by
 * rebuilding the grid. Looks are keyed by moment, so when several pilots ask at the same one, the
 * first does the work and the rest read its result. Bullets are held as raw pointers, so the pool
 * must keep them alive while they are watched.
 */
#include "gameplay/BotSight.hpp"

#include "objects/GameObject.hpp"
#include "physics/CircleCollisionComponent.hpp"

#include <algorithm>
#include <cmath>

namespace {

// A bullet that moved further than this in one look was taken from the pool anew.
constexpr float jumpDistance = 150.f;

}  // namespace

BotSight* BotSight::instance()
{
    static BotSight sight;
    return &sight;
}

// Clamps before the cast, so a coordinate far off the field can't overflow the int. The negated
// test also sends NaN to cell 0. For example, 300 gives 300 / 128 = 2.34, cell 2, and 5000 gives
// the last cell, 15.
int BotSight::cellOf(float coordinate)
{
    constexpr float perPixel = 1.f / cellSize;
    if (!(coordinate > 0.f))
        return 0;
    const float cell = coordinate * perPixel;
    return cell >= static_cast<float>(cellsAcross - 1) ? cellsAcross - 1 : static_cast<int>(cell);
}

void BotSight::watch(const std::vector<std::shared_ptr<GameObject>>& pool)
{
    bool same = pool.size() == bullets.size();
    for (std::size_t i = 0; same && i < pool.size(); ++i)
        same = pool[i].get() == bullets[i];
    if (!same) {
        bullets.clear();
        for (const auto& bullet : pool)
            bullets.push_back(bullet.get());
        x.assign(bullets.size(), 0.f);
        y.assign(bullets.size(), 0.f);
        vx.assign(bullets.size(), 0.f);
        vy.assign(bullets.size(), 0.f);
        quiet.assign(bullets.size(), 0.f);
        active.assign(bullets.size(), 0);
        judged.assign(bullets.size(), 0);
        inFlight.assign(bullets.size(), 0);
        cellIndex.assign(bullets.size(), 0);
        // The next look must run even at the moment already seen, because the arrays now describe
        // other bullets.
        looked = false;
    }
    if (!pool.empty()) {
        if (const auto circle = pool.front()->getComponent<CircleCollisionComponent>())
            radius = circle->radius();
    }
}

void BotSight::look(std::uint64_t moment, float seconds)
{
    if (looked && moment == lastMoment)
        return;
    looked = true;
    lastMoment = moment;
    fastest = 0.f;
    constexpr std::size_t cellCount = static_cast<std::size_t>(cellsAcross) * cellsAcross;
    cellStart.assign(cellCount + 1, 0);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        const GameObject& bullet = *bullets[i];
        if (!bullet.isActive()) {
            active[i] = 0;
            continue;
        }
        const sf::Vector2f at = bullet.getPosition() + sf::Vector2f(radius, radius);
        if (!active[i]) {
            active[i] = 1;
            judged[i] = 0;
            x[i] = at.x;
            y[i] = at.y;
            vx[i] = 0.f;
            vy[i] = 0.f;
            quiet[i] = 0.f;
            continue;
        }
        // Time adds up over looks in which the bullet stood still, so the estimate covers the
        // whole gap: 10 pixels after two looks of 1/60 s gives 300 pixels per second.
        quiet[i] += seconds;
        const float dx = at.x - x[i];
        const float dy = at.y - y[i];
        x[i] = at.x;
        y[i] = at.y;
        if (dx == 0.f && dy == 0.f)
            continue;
        // The second test also keeps a zero time span from reaching the division below.
        if (std::fabs(dx) + std::fabs(dy) > jumpDistance || quiet[i] <= 0.f) {
            judged[i] = 0;
            vx[i] = 0.f;
            vy[i] = 0.f;
            quiet[i] = 0.f;
            continue;
        }
        const float mx = dx / quiet[i];
        const float my = dy / quiet[i];
        // Looks can span different numbers of physics steps: average them out.
        vx[i] = judged[i] ? (vx[i] + mx) * 0.5f : mx;
        vy[i] = judged[i] ? (vy[i] + my) * 0.5f : my;
        judged[i] = 1;
        quiet[i] = 0.f;
    }
    sortIntoCells();
}

void BotSight::sortIntoCells()
{
    // Counted, then placed: each cell's slots end up together, in slot order.
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        if (!active[i])
            continue;
        const int cell = cellOf(y[i]) * cellsAcross + cellOf(x[i]);
        cellIndex[i] = static_cast<std::uint16_t>(cell);
        // Counts go one place ahead so the running sum yields start offsets: cells holding 2, 0
        // and 3 bullets give 0, 2, 2, 5.
        ++cellStart[static_cast<std::size_t>(cell) + 1];
        fastest = std::max(fastest, vx[i] * vx[i] + vy[i] * vy[i]);
    }
    fastest = std::sqrt(fastest);
    for (std::size_t k = 1; k < cellStart.size(); ++k)
        cellStart[k] += cellStart[k - 1];
    // Placing advances these copies, which leaves cellStart intact for readers.
    cellFill.assign(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        if (active[i])
            inFlight[cellFill[cellIndex[i]]++] = static_cast<std::uint32_t>(i);
    }
}
