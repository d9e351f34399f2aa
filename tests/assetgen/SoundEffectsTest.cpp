// The sound effects: shipped exactly as the generator renders them, in the
// format the game plays, short, centred and starting and ending at silence.
#include "SoundEffects.hpp"
#include "GeneratedFiles.hpp"
#include "WavWriter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// One shipped clip: its path below Audio/ and the inclusive range its length must fall in.
struct Expected {
    const char* file;
    double shortest, longest;  // seconds
};

// A new sound effect needs a row here, or the comparison of file names fails.
const Expected expected[] = {
    {"Effects/dash.wav", 0.2, 0.5},
    {"Effects/hit.wav", 0.4, 0.7},
    {"Effects/shot-straight.wav", 0.04, 0.2},
    {"Effects/shot-sweep.wav", 0.04, 0.2},
    {"Effects/shot-aimed.wav", 0.04, 0.2},
    {"Effects/shot-scatter.wav", 0.04, 0.2},
    {"Effects/menu-move.wav", 0.02, 0.1},
    {"Effects/menu-confirm.wav", 0.08, 0.3},
    {"Effects/results-fanfare.wav", 2.0, 3.0},
    {"Effects/deflect.wav", 0.1, 0.4},
    {"Effects/graze.wav", 0.02, 0.1},
    {"Effects/countdown-tick.wav", 0.1, 0.3},
    {"Effects/countdown-go.wav", 0.3, 0.7},
};

// -1 dBFS: room for the mixer and resampling.
const double ceiling = std::pow(10.0, -1.0 / 20.0);

// A single sample buffer is passed, which makes the mono file that the shipped clips are checked
// to be.
std::vector<unsigned char> bytesOf(const SoundEffect& effect)
{
    return encodeWav({&effect.samples});
}

// Renders on the first call and keeps the result, so the tests share one rendering.
const std::vector<SoundEffect>& rendered()
{
    static const std::vector<SoundEffect> effects = gameSoundEffects();
    return effects;
}

TEST(SoundEffects, TheGeneratorMakesExactlyTheExpectedFiles)
{
    // Sets ignore the order in which the generator lists its effects, and a mismatch shows both
    // missing and extra names.
    std::set<std::string> made, wanted;
    for (const SoundEffect& effect : rendered())
        made.insert(effect.file);
    for (const Expected& e : expected)
        wanted.insert(e.file);
    EXPECT_EQ(made, wanted);
}

TEST(SoundEffects, RenderingTwiceGivesTheSameBytesAsTheShippedFiles)
{
    // A fresh rendering rather than the kept one, so a generator that depends on leftover state or
    // chance is caught.
    const std::vector<SoundEffect> again = gameSoundEffects();
    // The loop indexes both lists with the same i, so unequal lengths must stop the test here.
    ASSERT_EQ(again.size(), rendered().size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].file);
        const std::vector<unsigned char> bytes = bytesOf(again[i]);
        EXPECT_EQ(bytes, bytesOf(rendered()[i]));
        // A change to the generator's sound fails here until the shipped files are generated
        // again.
        EXPECT_EQ(bytes, readBytes(generatedAssets() + "Audio/" + again[i].file));
    }
}

TEST(SoundEffects, ShippedFilesAreShortCentredMonoClipsWithSilentEdges)
{
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        PcmAudio audio;
        std::string error;
        ASSERT_TRUE(parseWav(readBytes(generatedAssets() + "Audio/" + e.file), audio, error)) << error;
        EXPECT_EQ(audio.channels, 1u);
        EXPECT_EQ(audio.sampleRate, 44100u);
        EXPECT_EQ(audio.bitsPerSample, 16u);
        const double seconds = static_cast<double>(audio.frames()) / 44100.0;
        EXPECT_GE(seconds, e.shortest);
        EXPECT_LE(seconds, e.longest);
        // Stops the test for an empty clip, since front() and back() below need at least one
        // sample.
        ASSERT_GT(audio.frames(), 0u);

        const Levels levels = levelsOf(audio, 0);
        EXPECT_LE(levels.peak, ceiling);
        // -40 dB is an rms of 0.01 of full scale.
        EXPECT_GT(toDb(levels.rms), -40.0) << "too quiet to hear";
        EXPECT_LT(std::fabs(levels.mean), 0.002);
        // A jump from or to silence clicks.
        EXPECT_LE(std::abs(audio.samples.front()), 30);
        // 30 out of 32767 is about a thousandth of full scale.
        EXPECT_LE(std::abs(audio.samples.back()), 30);
    }
}

}  // namespace
