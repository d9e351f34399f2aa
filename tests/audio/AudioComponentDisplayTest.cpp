#include "audio/AudioComponent.hpp"

#include "core/SettingsManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "support/TempDir.hpp"
#include "support/WavBytes.hpp"

#include <SFML/Audio/Music.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three short tracks of different lengths (1, 2 and 3 s), opened from a
// throw-away folder.
class Jukebox : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            WavFormat format;
            format.seconds = static_cast<float>(i + 1);
            const std::string name = "assets/Audio/track" + std::to_string(i) + ".wav";
            folder.writeFile(name, wavBytes(format));
            auto track = std::make_shared<sf::Music>();
            ASSERT_TRUE(track->openFromFile("../" + name));
            tracks.push_back(track);
            audio.addTrack(track);
        }
    }

    static std::vector<sf::SoundSource::Status> statuses(const std::vector<std::shared_ptr<sf::Music>>& list)
    {
        std::vector<sf::SoundSource::Status> result;
        for (const auto& track : list)
            result.push_back(track->getStatus());
        return result;
    }

    TempRuntimeFolder folder;
    std::shared_ptr<GameObject> owner = std::make_shared<GameObject>("Jukebox",
                                                                     ObjectFlag::MenuScene | ObjectFlag::PlayScene);
    AudioComponent audio{owner};
    std::vector<std::shared_ptr<sf::Music>> tracks;
};

const auto stopped = sf::SoundSource::Stopped;
const auto playing = sf::SoundSource::Playing;

}  // namespace

TEST_F(Jukebox, StartsEmptyAndKeepsTracksInOrder)
{
    AudioComponent fresh(owner);
    EXPECT_EQ(fresh.current, 0u);
    EXPECT_TRUE(fresh.tracks.empty());
    EXPECT_EQ(fresh.duration, 0.f);
    EXPECT_EQ(fresh.elapsed, 0.f);
    EXPECT_EQ(audio.tracks, tracks);
}

TEST_F(Jukebox, VolumeIsClampedAndSetOnEveryTrack)
{
    struct Case {
        float given;
        float expected;
    };
    for (const Case c : {Case{150.f, 100.f}, Case{-5.f, 0.f}, Case{42.5f, 42.5f}, Case{0.f, 0.f}, Case{100.f, 100.f}}) {
        SCOPED_TRACE(c.given);
        audio.setVolume(c.given);
        for (const auto& track : tracks)
            EXPECT_FLOAT_EQ(track->getVolume(), c.expected);
    }
}

TEST_F(Jukebox, VolumeSettingIsAppliedClampedToEveryTrack)
{
    SettingsManager& settings = *SettingsManager::instance();
    const std::uint32_t saved = settings.volume;
    for (const std::uint32_t volume : {0u, 37u, 100u, 250u}) {
        SCOPED_TRACE(volume);
        settings.volume = volume;
        audio.applyVolumeSetting();
        for (const auto& track : tracks)
            EXPECT_FLOAT_EQ(track->getVolume(), volume > 100u ? 100.f : static_cast<float>(volume));
    }
    settings.volume = saved;
}

TEST_F(Jukebox, LoopIsSetOnEveryTrack)
{
    audio.setLoop(true);
    for (const auto& track : tracks)
        EXPECT_TRUE(track->getLoop());
    audio.setLoop(false);
    for (const auto& track : tracks)
        EXPECT_FALSE(track->getLoop());
}

TEST_F(Jukebox, FirstUpdatePicksATrackAtRandomAndTheNextStartsIt)
{
    std::srand(7);
    const unsigned expected = static_cast<unsigned>(std::rand()) % 3u;
    std::srand(7);

    audio.update(0.25f);
    EXPECT_EQ(audio.current, expected);
    EXPECT_EQ(audio.elapsed, 0.f);
    EXPECT_FLOAT_EQ(audio.duration, static_cast<float>(expected + 1));
    EXPECT_EQ(statuses(tracks), std::vector<sf::SoundSource::Status>(3, stopped));

    audio.update(0.25f);
    EXPECT_EQ(audio.current, expected);
    EXPECT_EQ(audio.elapsed, 0.25f);
    EXPECT_EQ(tracks[expected]->getStatus(), playing);
}

TEST_F(Jukebox, PlayingTrackIsLeftAloneUntilItsLengthHasElapsed)
{
    audio.current = 1;
    audio.duration = 180.f;
    audio.elapsed = 10.f;
    tracks[1]->play();

    audio.update(0.5f);
    EXPECT_EQ(audio.current, 1u);
    EXPECT_EQ(audio.elapsed, 10.5f);
    EXPECT_EQ(audio.duration, 180.f);
    EXPECT_EQ(tracks[1]->getStatus(), playing);

    // Once the length is reached the track is stopped and another chosen.
    std::srand(3);
    const unsigned next = static_cast<unsigned>(std::rand()) % 3u;
    std::srand(3);
    audio.update(170.f);
    EXPECT_EQ(tracks[1]->getStatus(), stopped);
    EXPECT_EQ(audio.current, next);
    EXPECT_EQ(audio.elapsed, 0.f);
}

TEST_F(Jukebox, PausedTrackIsNotRestarted)
{
    audio.duration = 180.f;
    tracks[0]->play();
    tracks[0]->pause();
    audio.update(0.5f);
    EXPECT_EQ(tracks[0]->getStatus(), sf::SoundSource::Paused);
}

TEST_F(Jukebox, EmptyPlayListOnlyCountsTime)
{
    AudioComponent empty(owner);
    empty.update(0.5f);
    empty.update(0.25f);
    EXPECT_EQ(empty.elapsed, 0.75f);
    EXPECT_EQ(empty.current, 0u);
    EXPECT_EQ(empty.duration, 0.f);
}

TEST_F(Jukebox, TrackThatNeverOpenedIsReplacedAtOnce)
{
    AudioComponent jukebox(owner);
    auto silent = std::make_shared<sf::Music>();
    jukebox.addTrack(silent);
    jukebox.addTrack(nullptr);  // nothing to play: not kept
    ASSERT_EQ(jukebox.tracks.size(), 1u);

    for (int i = 0; i < 3; ++i) {
        jukebox.update(0.1f);
        EXPECT_EQ(silent->getStatus(), stopped);
        EXPECT_EQ(jukebox.duration, 0.f);
        EXPECT_EQ(jukebox.elapsed, 0.f);
    }
}

TEST_F(Jukebox, DestructorStopsEveryTrack)
{
    {
        AudioComponent jukebox(owner);
        for (const auto& track : tracks) {
            jukebox.addTrack(track);
            track->play();
        }
    }
    EXPECT_EQ(statuses(tracks), std::vector<sf::SoundSource::Status>(3, stopped));
}
