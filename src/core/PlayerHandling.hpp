#pragma once

// How a ship answers its controls. By default (tight false) it is pushed by a
// force every step and slowed by the physics' damping, as the game always
// did. A map turns tight handling on through a Player object's properties
// (MapReader::readPlayerHandling): the ship then reaches topSpeed within
// `acceleration` seconds, stops within `stopTime` seconds when let go, and
// dashes from a standstill in the way it faces, untouchable for the dash.
struct PlayerHandling {
    bool tight = false;
    float topSpeed = 520.f;      // pixels per second
    float acceleration = 0.08f;  // seconds from rest to topSpeed; 0 is at once
    float stopTime = 0.06f;      // seconds from topSpeed to rest; 0 is at once

    // The dash of tight handling: dashSpeed for dashTime, untouchable all the
    // while, then back to at most topSpeed; with the stop after it, a dash
    // from a standstill carries the ship about 180 pixels.
    static constexpr float dashSpeed = 1100.f;  // pixels per second
    static constexpr float dashTime = 0.15f;    // seconds

    // What a map may ask for.
    static constexpr float minTopSpeed = 50.f;
    static constexpr float maxTopSpeed = 5000.f;
    static constexpr float maxSeconds = 5.f;  // acceleration and stopTime
};
