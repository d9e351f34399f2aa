#pragma once

// Whether OpenAL can open a sound device on this machine. Without one, SFML
// reports an error on every call into its sound API, from several threads,
// so the game then makes no such call at all and runs silent.
class AudioDevice {
public:
    // Opens the default device once with OpenAL's own API and closes it again
    // for SFML to open; the answer is kept for the rest of the run. The first
    // call that finds no device writes one WARNING line.
    static bool available();
    // Starts that probe on a thread of its own, so it runs while the window
    // comes up; the first available() takes its answer and logs as if it had
    // probed itself. Call it at most once, before available(). When the probe
    // finds a device, the thread then also opens SFML's own on it (the slow
    // part of the first sound object), which stays open until releaseAhead().
    static void probeAhead();
    // Lets go of the device probeAhead() opened for SFML: call it once the
    // game's own sound objects exist, which keep it open from then on.
    static void releaseAhead();
    // Waits for probeAhead()'s answer and gives it without logging anything;
    // false when probeAhead() was not called. For work that needs SFML's
    // device and runs ahead on a thread of its own.
    static bool foundAhead();
};
