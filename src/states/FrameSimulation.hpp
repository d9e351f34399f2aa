#pragma once

// What a frame does between reading the window's events and drawing: read
// the input, step the simulation and run the current screen. The frame loop
// does it once a frame; a screen that plays a recorded match does it once per
// recorded frame instead.
class FrameSimulation {
public:
    virtual ~FrameSimulation() = default;
    virtual void simulate(float frameSeconds) = 0;
};
