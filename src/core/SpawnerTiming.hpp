#pragma once

// When a spawner fires and switches patterns. The defaults are the arena's
// original rhythm: one shot and one pattern switch every 10 s, no ramp, no
// delay. Maps set the fields through a Spawner object's properties
// (MapReader::readSpawnerTiming); the limits below are what a map may ask for.
struct SpawnerTiming {
    float shotInterval = 10.f;     // seconds between shots at the start
    float minShotInterval = 10.f;  // seconds, the floor the ramp ends on; not above shotInterval
    float rampTime = 0.f;          // seconds over which the interval shrinks linearly to the floor; 0 = no ramp
    float switchInterval = 10.f;   // seconds between pattern switches, and the period of the sweeps
    float startDelay = 0.f;        // seconds after the match starts before the spawner wakes
    // Set when the map gives any timing property. A pooled bullet taken again
    // then starts from rest like a fresh one, instead of keeping the speed it
    // left the field with, so a long, dense match does not thin out once the
    // pool comes round.
    bool launchFromRest = false;

    // A tenth of a second keeps six frames between shots at 60 frames a
    // second, and ten spawners of three-bullet fans inside the 2000-bullet pool.
    static constexpr float minInterval = 0.1f;
    static constexpr float maxInterval = 600.f;
    static constexpr float minSwitchInterval = 0.5f;
    static constexpr float maxDuration = 3600.f;  // rampTime and startDelay
};
