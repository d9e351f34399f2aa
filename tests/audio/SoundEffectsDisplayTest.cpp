/*
 * Checks the table of sound effects and the few voices each effect plays on. SoundEffects is one
 * shared instance, so the fixture clears it before and after each test and sets the volume anew.
 * An effect can sound only once attach() has given it a buffer; play() then takes a voice, subject
 * to the shortest gap and the voice limit, and playing() counts the voices sounding. Gaps and
 * playback run in real time, so tests sleep between starts.
 */
#include "audio/SoundEffects.hpp"

#include "core/SettingsManager.hpp"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Every effect silent at first; a second of quiet mono samples to attach.
class SoundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sounds.clear();
        sounds.setVolume(70.f);
        // 44100 samples on one channel at 44100 Hz last one second, long enough for several spaced
        // starts to overlap.
        const std::vector<sf::Int16> samples(44100, 0);
        ASSERT_TRUE(second->loadFromSamples(samples.data(), samples.size(), 1, 44100));
    }
    void TearDown() override { sounds.clear(); }

    const SoundEffects::Kind& kind(SoundEffect effect) const
    {
        // Indexing by the enum value relies on the table listing the effects in enum order, which
        // the first test checks.
        return SoundEffects::kinds()[static_cast<std::size_t>(effect)];
    }
    // Starts the effect `times` times, each after its shortest gap.
    void playSpaced(SoundEffect effect, int times)
    {
        for (int i = 0; i < times; ++i) {
            sounds.play(effect);
            sf::sleep(sf::seconds(kind(effect).minGap + 0.01f));
        }
    }

    SoundEffects& sounds = *SoundEffects::instance();
    std::shared_ptr<sf::SoundBuffer> second = std::make_shared<sf::SoundBuffer>();
};

}  // namespace

TEST_F(SoundEffectsTest, TheTableNamesEveryEffectOnceInOrder)
{
    const auto& kinds = SoundEffects::kinds();
    const char* const names[] = {
        "dash",        "hit",          "shot-straight",   "shot-sweep", "shot-aimed", "shot-scatter",
        "menu-move",   "menu-confirm", "results-fanfare", "deflect",    "graze",      "countdown-tick",
        "countdown-go"};
    // Fatal on purpose: with a longer table the loop below would read past the end of names.
    ASSERT_EQ(std::size(names), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(static_cast<std::size_t>(kinds[i].effect), i);
        EXPECT_STREQ(kinds[i].name, names[i]);
        EXPECT_EQ(SoundEffects::find(names[i]), &kinds[i]);
        EXPECT_GE(kinds[i].voices, 1u);
        EXPECT_GT(kinds[i].gain, 0.f);
        EXPECT_LE(kinds[i].gain, 1.f);
    }
    // Only the tail of "results-fanfare", so a partial name must not match.
    EXPECT_EQ(SoundEffects::find("fanfare"), nullptr);
    // The shots are the quiet ones and never cut each other off.
    for (SoundEffect shot :
         {SoundEffect::ShotStraight, SoundEffect::ShotSweep, SoundEffect::ShotAimed, SoundEffect::ShotScatter}) {
        EXPECT_LT(kind(shot).gain, kind(SoundEffect::Hit).gain);
        EXPECT_FALSE(kind(shot).interrupts);
    }
}

TEST_F(SoundEffectsTest, AnEffectWithoutSamplesPlaysNothing)
{
    sounds.play(SoundEffect::Hit);
    EXPECT_EQ(sounds.playing(SoundEffect::Hit), 0u);
    EXPECT_EQ(sounds.voiceCount(SoundEffect::Hit), 0u);
    // The result tells whether the name is known, not whether anything sounds: this effect has no
    // samples either.
    EXPECT_TRUE(sounds.play("results-fanfare"));
    EXPECT_FALSE(sounds.play("no-such-sound"));

    sounds.attach(SoundEffect::Hit, second);
    // Attaching null takes the samples away again, so the next play() is silent.
    sounds.attach(SoundEffect::Hit, nullptr);
    sounds.play(SoundEffect::Hit);
    EXPECT_EQ(sounds.playing(SoundEffect::Hit), 0u);
}

// Each effect sounds on its own few voices: a shot beyond them is dropped,
// a hit beyond them restarts the oldest.
TEST_F(SoundEffectsTest, VoicesCapHowManySoundAtOnce)
{
    for (SoundEffect effect : {SoundEffect::ShotStraight, SoundEffect::Hit}) {
        SCOPED_TRACE(kind(effect).name);
        sounds.attach(effect, second);
        const std::size_t voices = kind(effect).voices;
        ASSERT_EQ(sounds.voiceCount(effect), voices);
        // Two starts more than there are voices, to go past the limit. All the spaced starts must
        // fit within the buffer's one second; otherwise the first shot would have ended by itself
        // and the count would fall short.
        playSpaced(effect, static_cast<int>(voices) + 2);
        EXPECT_EQ(sounds.playing(effect), voices);
    }
    // Other effects are not touched.
    EXPECT_EQ(sounds.playing(SoundEffect::Dash), 0u);
}

TEST_F(SoundEffectsTest, AShotRightAfterAnotherOfItsKindIsDropped)
{
    sounds.attach(SoundEffect::ShotSweep, second);
    sounds.play(SoundEffect::ShotSweep);
    // Comes within the shortest gap and is dropped although the effect has a second voice free, as
    // the later start shows.
    sounds.play(SoundEffect::ShotSweep);
    EXPECT_EQ(sounds.playing(SoundEffect::ShotSweep), 1u);
    sf::sleep(sf::seconds(kind(SoundEffect::ShotSweep).minGap + 0.01f));
    sounds.play(SoundEffect::ShotSweep);
    EXPECT_EQ(sounds.playing(SoundEffect::ShotSweep), 2u);
}

TEST_F(SoundEffectsTest, PlayingByNameStartsThatEffect)
{
    sounds.attach(SoundEffect::ResultsFanfare, second);
    EXPECT_TRUE(sounds.play("results-fanfare"));
    EXPECT_EQ(sounds.playing(SoundEffect::ResultsFanfare), 1u);
}

// The effects volume scales each effect's own share; it is clamped to 0..100.
TEST_F(SoundEffectsTest, VolumeReachesEveryVoiceClamped)
{
    sounds.attach(SoundEffect::Dash, second);
    sounds.attach(SoundEffect::ShotAimed, second);
    struct Case {
        float set;
        float kept;
    };
    // NaN fails every comparison, so a clamp made of plain comparisons could let it through; here
    // it must become 0. Each voice gets the clamped value times its gain, so 150 gives 100 * gain.
    for (const Case c : {Case{50.f, 50.f}, Case{150.f, 100.f}, Case{-5.f, 0.f}, Case{NAN, 0.f}, Case{42.5f, 42.5f}}) {
        SCOPED_TRACE(c.set);
        sounds.setVolume(c.set);
        EXPECT_FLOAT_EQ(sounds.getVolume(), c.kept);
        EXPECT_NEAR(sounds.voiceVolume(SoundEffect::Dash), c.kept * kind(SoundEffect::Dash).gain, 1e-3f);
        EXPECT_NEAR(sounds.voiceVolume(SoundEffect::ShotAimed), c.kept * kind(SoundEffect::ShotAimed).gain, 1e-3f);
    }

    // Voices made later take the volume already set.
    sounds.setVolume(20.f);
    sounds.attach(SoundEffect::Hit, second);
    EXPECT_NEAR(sounds.voiceVolume(SoundEffect::Hit), 20.f * kind(SoundEffect::Hit).gain, 1e-3f);

    SettingsManager* settings = SettingsManager::instance();
    const std::uint32_t saved = settings->effects;
    // Differs from the 20 set above, so the check passes only if the setting was really applied.
    settings->effects = 64;
    sounds.applyVolumeSetting();
    EXPECT_FLOAT_EQ(sounds.getVolume(), 64.f);
    settings->effects = saved;
}

TEST_F(SoundEffectsTest, ClearStopsAndSilencesEverything)
{
    sounds.attach(SoundEffect::Dash, second);
    sounds.play(SoundEffect::Dash);
    // Makes sure a voice is sounding, so that clear() has something to stop.
    ASSERT_EQ(sounds.playing(SoundEffect::Dash), 1u);
    sounds.clear();
    EXPECT_EQ(sounds.voiceCount(SoundEffect::Dash), 0u);
    sounds.play(SoundEffect::Dash);
    EXPECT_EQ(sounds.playing(SoundEffect::Dash), 0u);
}
