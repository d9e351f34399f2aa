#pragma once
// Send effects. Both treat their input as one period of an endless loop, so a
// tail that rings past the end of the track is heard at its start: the loop
// point carries the echoes and the room over without a seam.
#include "Synth.hpp"

#include <cstddef>
#include <vector>

// Ping-pong echo: the first repeat comes from the left, the next from the right.
// `delayFrames` is the echo time, `feedback` 0..0.9, `toneHz` darkens each repeat.
void addLoopedDelay(const std::vector<float>& send, StereoBuffer& mix, std::size_t delayFrames, float feedback,
                    float toneHz);

// Both take a mono send and add stereo output to `mix`.

// A Schroeder-Moorer room (eight damped combs, four all-passes per side).
// `size` 0..1 sets the decay, `damping` 0..1 how fast highs die away.
void addLoopedReverb(const std::vector<float>& send, StereoBuffer& mix, float size, float damping);
