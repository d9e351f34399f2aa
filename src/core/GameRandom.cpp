#include "core/GameRandom.hpp"

namespace {

constexpr std::size_t separation = 3;  // the rear pointer trails the front by this many words
constexpr int discarded = 310;         // outputs thrown away after seeding (ten per word)

}  // namespace

GameRandom* GameRandom::instance()
{
    static GameRandom generator;
    return &generator;
}

void GameRandom::seed(unsigned int value)
{
    if (value == 0)
        value = 1;
    // The Park-Miller step, with Schrage's split so nothing overflows, as
    // srandom_r computes it (the seed's bits taken as a signed word).
    std::int32_t word = static_cast<std::int32_t>(value);
    current.table[0] = word;
    for (std::size_t i = 1; i < degree; ++i) {
        const long hi = word / 127773;
        const long lo = word % 127773;
        word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        current.table[i] = word;
    }
    current.front = separation;
    for (int i = 0; i < discarded; ++i)
        next();
}

int GameRandom::next()
{
    const std::size_t front = current.front;
    const std::size_t rear = (front + degree - separation) % degree;
    const std::uint32_t sum = static_cast<std::uint32_t>(current.table[front])
        + static_cast<std::uint32_t>(current.table[rear]);
    current.table[front] = static_cast<std::int32_t>(sum);
    current.front = static_cast<std::uint8_t>((front + 1) % degree);
    // The lowest bit is the least random one.
    return static_cast<int>(sum >> 1);
}

bool GameRandom::restore(const State& state)
{
    if (state.front >= degree)
        return false;
    current = state;
    return true;
}
