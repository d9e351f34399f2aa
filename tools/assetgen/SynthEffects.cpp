/*
 * Adds an echo and a reverb to a stereo mix as if the track repeated endlessly. Both effects hand
 * a per-frame step to runLooped, which first plays the end of the send without output, then the
 * whole send with output. The delay lines and filters captured by the step are all that passes
 * between the two runs. `mix` needs at least as many frames as the send, since the steps index it
 * unchecked.
 */
#include "SynthEffects.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Frames run through an effect before the loop start, so its state holds the
// end of the track when the written output begins.
constexpr std::size_t warmUpFrames = static_cast<std::size_t>(sampleRate) * 5;

// A track of 60 s has 2646000 frames, so the warm-up starts at 2425500. One shorter than 5 s is
// run through once in full. `step` must update its state in both passes and touch the mix only
// when its second argument is true.
template <typename Step> void runLooped(std::size_t frames, Step&& step)
{
    const std::size_t warmUp = std::min(warmUpFrames, frames);
    for (std::size_t i = frames - warmUp; i < frames; ++i)
        step(i, false);
    for (std::size_t i = 0; i < frames; ++i)
        step(i, true);
}

class Comb {
public:
    explicit Comb(std::size_t length)
        : buffer(length, 0.0f)
    {
    }
    float process(float in, float feedback, float damping)
    {
        // Read before write: the slot holds what was stored `length` calls ago, which makes the
        // delay exactly the buffer length. The length must therefore be at least 1.
        const float out = buffer[index];
        // A one-pole low-pass inside the loop, so highs lose more on each round. Its gain never
        // exceeds 1, so a `feedback` below 1 is enough to make the tail die away.
        filtered = out * (1.0f - damping) + filtered * damping;
        buffer[index] = in + filtered * feedback;
        if (++index == buffer.size())
            index = 0;
        return out;
    }

private:
    std::vector<float> buffer;
    std::size_t index = 0;
    float filtered = 0.0f;
};

class AllPass {
public:
    explicit AllPass(std::size_t length)
        : buffer(length, 0.0f)
    {
    }
    float process(float in)
    {
        const float delayed = buffer[index];
        buffer[index] = in + delayed * 0.5f;
        if (++index == buffer.size())
            index = 0;
        // A single 1 comes out as -1 at once, as 1 after `length` samples, then as 0.5, 0.25 and
        // so on.
        return delayed - in;
    }

private:
    std::vector<float> buffer;
    std::size_t index = 0;
};

// Eight damped combs in parallel; the two sides share them and differ in
// their all-pass chains, which is enough to decorrelate left from right.
struct Room {
    std::vector<Comb> combs;
    std::vector<AllPass> left;
    std::vector<AllPass> right;

    Room()
    {
        static const std::size_t combLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const std::size_t allPassLengths[4] = {556, 441, 341, 225};
        constexpr std::size_t stereoSpread = 23;
        for (std::size_t length : combLengths)
            combs.emplace_back(length);
        for (std::size_t length : allPassLengths) {
            left.emplace_back(length);
            // 23 extra samples, about half a millisecond, make the right chain differ from the
            // left.
            right.emplace_back(length + stereoSpread);
        }
    }
};

}  // namespace

void addLoopedDelay(const std::vector<float>& send, StereoBuffer& mix, std::size_t delayFrames, float feedback,
                    float toneHz)
{
    const std::size_t frames = send.size();
    // A delay of 0 would leave both lines empty, with no slot to read.
    if (frames == 0 || delayFrames == 0)
        return;
    std::vector<float> lineLeft(delayFrames, 0.0f);
    std::vector<float> lineRight(delayFrames, 0.0f);
    const float toneCoefficient = std::exp(-twoPi * toneHz / static_cast<float>(sampleRate));
    float toneLeft = 0.0f;
    float toneRight = 0.0f;
    std::size_t index = 0;
    constexpr float inputGain = 0.7f;
    runLooped(frames, [&](std::size_t i, bool write) {
        const float outLeft = lineLeft[index];
        const float outRight = lineRight[index];
        // The low-pass sits in the feedback path only, so the first repeat is heard undarkened and
        // each later one is duller.
        toneLeft = outLeft + (toneLeft - outLeft) * toneCoefficient;
        toneRight = outRight + (toneRight - outRight) * toneCoefficient;
        // Input enters the left line only; each side feeds the other.
        lineLeft[index] = send[i] * inputGain + toneRight * feedback;
        // With feedback 0.5, low notes come back at 0.7 on the left, 0.35 on the right, then 0.175
        // on the left.
        lineRight[index] = toneLeft * feedback;
        if (++index == delayFrames)
            index = 0;
        if (write) {
            mix.left[i] += outLeft;
            mix.right[i] += outRight;
        }
    });
}

void addLoopedReverb(const std::vector<float>& send, StereoBuffer& mix, float size, float damping)
{
    const std::size_t frames = send.size();
    if (frames == 0)
        return;
    Room room;
    // Ends at 0.98, below 1, so even the largest room decays.
    const float feedback = 0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f);
    const float damp = 0.4f * std::clamp(damping, 0.0f, 1.0f);
    // Eight combs are summed, and at feedback 0.98 each can raise a steady input 50 times; the
    // small gain makes up for that.
    constexpr float inputGain = 0.02f;
    runLooped(frames, [&](std::size_t i, bool write) {
        const float in = send[i] * inputGain;
        float sum = 0.0f;
        for (Comb& comb : room.combs)
            sum += comb.process(in, feedback, damp);
        float outLeft = sum;
        float outRight = sum;
        for (AllPass& allPass : room.left)
            outLeft = allPass.process(outLeft);
        for (AllPass& allPass : room.right)
            outRight = allPass.process(outRight);
        if (write) {
            mix.left[i] += outLeft;
            mix.right[i] += outRight;
        }
    });
}
