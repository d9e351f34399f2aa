// The music as shipped: centred on zero and below full scale in every track.
#include "GeneratedFiles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(MusicLevels, EveryTrackIsCentredAndBelowFullScale)
{
    for (int track = 0; track < 5; ++track) {
        const std::string file = "Audio/zelk0" + std::to_string(track) + ".wav";
        SCOPED_TRACE(file);
        PcmAudio audio;
        std::string error;
        ASSERT_TRUE(parseWav(readBytes(generatedAssets() + file), audio, error)) << error;
        ASSERT_EQ(audio.channels, 2u);
        ASSERT_GT(audio.frames(), 44100u * 60u);
        for (unsigned channel = 0; channel < 2; ++channel) {
            SCOPED_TRACE(channel == 0 ? "left" : "right");
            const Levels levels = levelsOf(audio, channel);
            // An offset wastes headroom and thumps when a track starts or stops.
            EXPECT_LT(std::fabs(levels.mean), 0.005);
            EXPECT_LT(levels.peak, 0.9);
            EXPECT_GT(toDb(levels.rms), -20.0);
        }
    }
}

}  // namespace
