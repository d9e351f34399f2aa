#pragma once

#include <array>
#include <cstdint>

// The game's own random numbers: exactly the sequence of the C library's
// rand() on this platform (glibc's additive feedback generator, TYPE_3), so
// matches play as they did when the spawners drew from rand(), but with a
// state that a replay can save at the start of a match and restore. Never
// seeded by the game: like rand(), it starts as if seeded with 1.
class GameRandom {
public:
    static constexpr int maxValue = 2147483647;  // RAND_MAX
    static constexpr std::size_t degree = 31;    // words of state

    // The whole state: the table and where the front pointer stands in it
    // (the rear one is always three words behind).
    struct State {
        std::array<std::int32_t, degree> table{};
        std::uint8_t front = 0;  // 0 .. degree - 1
        bool operator==(const State& other) const { return table == other.table && front == other.front; }
    };

    // The generator the spawners share.
    static GameRandom* instance();

    GameRandom() { seed(1); }
    // As srand(seed): 0 is taken as 1.
    void seed(unsigned int value);
    // The next number, 0 .. maxValue, as rand() gives it.
    int next();

    State state() const { return current; }
    // False, leaving the generator as it was, for a state no seed can give
    // (a front outside the table).
    bool restore(const State& state);

private:
    State current;
};
