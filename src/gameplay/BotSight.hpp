#pragma once

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GameObject;

// What the bots of a match see of the bullets, gathered once per look for
// all of them: each bullet's centre where it is drawn, and its velocity as
// judged from how far it moved since the last look (a bullet just taken from
// the pool, or one that jumped, is judged afresh). Flat arrays by pool slot,
// so a pilot reads them in one sweep.
class BotSight {
public:
    // The one sight the pilots share.
    static BotSight* instance();

    // Follows this bullet pool (the registry's list): the arrays are sized
    // to it here, so a look allocates nothing. Unchanged pools keep what was seen.
    void watch(const std::vector<std::shared_ptr<GameObject>>& pool);
    // Looks again unless the field is the one last looked at (`moment`: the
    // physics step count), `seconds` after the last look.
    void look(std::uint64_t moment, float seconds);

    std::size_t size() const { return bullets.size(); }

    // By slot; centres and velocities in pixels and pixels per second.
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> vx;
    std::vector<float> vy;
    std::vector<std::uint8_t> active;
    // The slots in flight at the last look, by square cell of the field:
    // the slots of cell (column c, row r) are inFlight[cellStart[k]] to
    // inFlight[cellStart[k + 1] - 1], k = r * cellsAcross + c. Bullets
    // beyond the grid's edges count in its edge cells.
    static constexpr float cellSize = 128.f;  // pixels
    static constexpr int cellsAcross = 16;    // columns and rows: 2048 pixels each way
    std::vector<std::uint32_t> inFlight;
    std::vector<std::uint32_t> cellStart;
    float fastest = 0.f;  // pixels per second: the fastest bullet judged at the last look

    static int cellOf(float coordinate);
    float radius = 8.f;  // the bullets' circle radius

private:
    BotSight() = default;
    void sortIntoCells();

    std::vector<GameObject*> bullets;
    std::vector<float> quiet;              // seconds since each one last moved
    std::vector<std::uint16_t> cellIndex;  // by slot, at the last look
    std::vector<std::uint32_t> cellFill;
    std::vector<std::uint8_t> judged;
    std::uint64_t lastMoment = 0;
    bool looked = false;
};
