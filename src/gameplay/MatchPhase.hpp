#pragma once

// Where the match stands. The screens set it as they are entered; gameplay
// reads it and knows nothing of the screens.
class MatchPhase {
public:
    enum class Phase {
        Menu,      // no match on: a menu, the results, the credits
        Counting,  // the count before a match: nothing moves yet, a dash skips it
        Playing,   // the match runs
        Paused,    // the match stands still under the pause menu
    };

    static Phase current();
    static void set(Phase phase);

    static bool playing() { return current() == Phase::Playing; }
    // Ships follow their keys during the count, while playing and while
    // paused, so the match goes on with the keys as they are then.
    static bool steering() { return current() != Phase::Menu; }
};
