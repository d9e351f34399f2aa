/*
 * Checks how AudioComponent plays a list of sf::Music tracks: shuffle order, volume, looping,
 * pausing and stopping. The fixture opens real WAV files and keeps the same shared pointers it
 * hands to the component, so tests read playback state straight from the tracks. Time is an
 * argument of update(), so whole track lengths pass without waiting. One update chooses a track,
 * the next starts it, and an update that reaches its duration stops it and chooses again.
 */
#include "audio/AudioComponent.hpp"

#include "core/GameRandom.hpp"
#include "core/SettingsManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "support/TempDir.hpp"
#include "support/WavBytes.hpp"

#include <SFML/Audio/Music.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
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
            // The file is written without "../" but opened with it, so this depends on running one
            // level below the folder written to. A failed open ends SetUp, and the test body is
            // skipped.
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

    // Declared before the component and the tracks so that it is destroyed after them: sf::Music
    // keeps streaming from its file while it plays.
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
    // The settings are one instance shared with other tests, so the old volume is put back at the
    // end.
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
    // A new sf::Music does not loop, so this half proves something only after looping was switched
    // on.
    audio.setLoop(false);
    for (const auto& track : tracks)
        EXPECT_FALSE(track->getLoop());
}

TEST_F(Jukebox, FirstUpdatePicksATrackOfTheShuffleAndTheNextStartsIt)
{
    audio.seedShuffle(7);
    audio.update(0.25f);
    const unsigned first = audio.current;
    ASSERT_LT(first, 3u);
    // The first update only chooses: its 0.25 s are not counted. The second one starts the track
    // and brings elapsed to 0.25.
    EXPECT_EQ(audio.elapsed, 0.f);
    EXPECT_FLOAT_EQ(audio.duration, static_cast<float>(first + 1));
    EXPECT_EQ(statuses(tracks), std::vector<sf::SoundSource::Status>(3, stopped));

    audio.update(0.25f);
    EXPECT_EQ(audio.current, first);
    EXPECT_EQ(audio.elapsed, 0.25f);
    EXPECT_EQ(tracks[first]->getStatus(), playing);

    // The same seed shuffles the same way.
    AudioComponent again(owner);
    for (const auto& track : tracks)
        again.addTrack(track);
    again.seedShuffle(7);
    again.update(0.25f);
    EXPECT_EQ(again.current, first);
}

TEST_F(Jukebox, PlayingTrackIsLeftAloneUntilItsLengthHasElapsed)
{
    audio.update(0.f);  // the first choice
    const unsigned chosen = audio.current;
    // Times set by hand replace the real 1 to 3 s: 10 + 0.5 = 10.5 stays below 180, and the later
    // 170 brings it to 180.5, past the end.
    audio.duration = 180.f;
    audio.elapsed = 10.f;
    tracks[chosen]->play();

    audio.update(0.5f);
    EXPECT_EQ(audio.current, chosen);
    EXPECT_EQ(audio.elapsed, 10.5f);
    EXPECT_EQ(audio.duration, 180.f);
    EXPECT_EQ(tracks[chosen]->getStatus(), playing);

    // Once the length is reached the track is stopped and another chosen.
    audio.update(170.f);
    EXPECT_EQ(tracks[chosen]->getStatus(), stopped);
    EXPECT_NE(audio.current, chosen);
    EXPECT_EQ(audio.elapsed, 0.f);
}

namespace {

// The tracks chosen by `count` updates, each long enough to end the track.
std::vector<unsigned> choices(AudioComponent& jukebox, int count)
{
    std::vector<unsigned> chosen;
    // The first call makes the first choice; each later one adds 10 s, more than the longest
    // track's 3 s, so every call yields one entry.
    for (int i = 0; i < count; ++i) {
        jukebox.update(10.f);
        chosen.push_back(jukebox.current);
    }
    return chosen;
}

}  // namespace

TEST_F(Jukebox, EveryRoundPlaysEachTrackOnceAndNoneTwiceInARow)
{
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        AudioComponent jukebox(owner);
        for (const auto& track : tracks)
            jukebox.addTrack(track);
        jukebox.seedShuffle(seed);
        const std::vector<unsigned> chosen = choices(jukebox, 30);
        for (std::size_t i = 0; i + 3 <= chosen.size(); i += 3) {
            std::vector<unsigned> round(chosen.begin() + static_cast<long>(i),
                                        chosen.begin() + static_cast<long>(i) + 3);
            // Sorting drops the order within the round: 2, 0, 1 passes, while 2, 0, 2 fails
            // because track 1 is missing.
            std::sort(round.begin(), round.end());
            EXPECT_EQ(round, (std::vector<unsigned>{0u, 1u, 2u})) << "round from choice " << i;
        }
        // Also across the end of a round.
        for (std::size_t i = 1; i < chosen.size(); ++i)
            EXPECT_NE(chosen[i], chosen[i - 1]) << "choice " << i;
    }
}

TEST_F(Jukebox, ShuffleDiffersBetweenSeedsAndBetweenStarts)
{
    // Six choices are two rounds. The first has 6 possible orders, the second 4, as it may not
    // begin with the track just played, which makes 24 sequences for the 20 seeds to spread over.
    std::set<std::vector<unsigned>> seeded;
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        AudioComponent jukebox(owner);
        for (const auto& track : tracks)
            jukebox.addTrack(track);
        jukebox.seedShuffle(seed);
        seeded.insert(choices(jukebox, 6));
    }
    EXPECT_GT(seeded.size(), 5u);

    // Unseeded, as the game runs: ten starts do not all play one order.
    std::set<std::vector<unsigned>> started;
    for (int start = 0; start < 10; ++start) {
        AudioComponent jukebox(owner);
        for (const auto& track : tracks)
            jukebox.addTrack(track);
        started.insert(choices(jukebox, 6));
    }
    EXPECT_GT(started.size(), 1u);
}

TEST_F(Jukebox, LeavesTheSpawnersRandomSequenceAlone)
{
    GameRandom& random = *GameRandom::instance();
    random.seed(11);
    // These three values are what seed 11 yields undisturbed. If building the unseeded jukebox or
    // its nine choices drew from this generator, the values read after reseeding would be shifted.
    const int expected[3] = {random.next(), random.next(), random.next()};
    random.seed(11);
    AudioComponent jukebox(owner);
    for (const auto& track : tracks)
        jukebox.addTrack(track);
    choices(jukebox, 9);
    for (const int value : expected)
        EXPECT_EQ(random.next(), value);
}

TEST_F(Jukebox, OneTrackIsPlayedAgainAndAgain)
{
    AudioComponent jukebox(owner);
    jukebox.addTrack(tracks[1]);
    // The entries are positions in this jukebox's own list, hence 0 although the track is
    // tracks[1]. With a single track, repeating it is allowed.
    EXPECT_EQ(choices(jukebox, 3), (std::vector<unsigned>{0u, 0u, 0u}));
}

TEST_F(Jukebox, PausedTrackIsNotRestarted)
{
    // Track 0 is current from the start, and this length keeps 0.5 s from ending it. A paused
    // track is not Playing either, so checking for Playing alone would start it again.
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
        // An unopened sf::Music has length zero, so any time reaches its end: elapsed goes back to
        // 0 on each update instead of growing to 0.3.
        jukebox.update(0.1f);
        EXPECT_EQ(silent->getStatus(), stopped);
        EXPECT_EQ(jukebox.duration, 0.f);
        EXPECT_EQ(jukebox.elapsed, 0.f);
    }
}

TEST_F(Jukebox, DestructorStopsEveryTrack)
{
    {
        // The inner scope destroys this jukebox while the fixture still holds the tracks, so their
        // status can be read afterwards.
        AudioComponent jukebox(owner);
        for (const auto& track : tracks) {
            jukebox.addTrack(track);
            track->play();
        }
    }
    EXPECT_EQ(statuses(tracks), std::vector<sf::SoundSource::Status>(3, stopped));
}
