#include "audio/AudioComponent.hpp"

#include "core/SettingsManager.hpp"

#include <chrono>
#include <cmath>
#include <utility>

namespace {
constexpr float minVolume = 0.f;
constexpr float maxVolume = 100.f;
}  // namespace

AudioComponent::AudioComponent(std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
    , shuffler(std::random_device{}()
               ^ static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

AudioComponent::~AudioComponent()
{
    for (const auto& track : tracks)
        track->stop();
}

void AudioComponent::addTrack(std::shared_ptr<sf::Music> track)
{
    // An empty pointer has nothing to play; keeping it would only break update.
    if (!track)
        return;
    tracks.push_back(std::move(track));
    // Grown here, so choosing a track during play never allocates.
    round.push_back(static_cast<unsigned int>(round.size()));
    played = round.size();
}

void AudioComponent::seedShuffle(std::uint32_t seed)
{
    shuffler.seed(seed);
    played = round.size();
}

void AudioComponent::shuffleRound()
{
    for (std::size_t i = 0; i < round.size(); ++i)
        round[i] = static_cast<unsigned int>(i);
    // Fisher-Yates.
    for (std::size_t i = round.size() - 1; i > 0; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i);
        std::swap(round[i], round[pick(shuffler)]);
    }
    // The round must not open with the track that closed the last one.
    if (chosen && round.size() > 1 && round[0] == current) {
        std::uniform_int_distribution<std::size_t> pick(1, round.size() - 1);
        std::swap(round[0], round[pick(shuffler)]);
    }
    played = 0;
}

unsigned int AudioComponent::nextTrack()
{
    // Only a play list changed behind addTrack's back gets here with a round
    // of another size.
    if (round.size() != tracks.size()) {
        round.resize(tracks.size());
        played = round.size();
    }
    if (played >= round.size())
        shuffleRound();
    chosen = true;
    return round[played++];
}

void AudioComponent::setVolume(float volume)
{
    if (std::isnan(volume) || volume < minVolume)
        volume = minVolume;
    else if (volume > maxVolume)
        volume = maxVolume;
    for (const auto& track : tracks)
        track->setVolume(volume);
}

void AudioComponent::applyVolumeSetting()
{
    setVolume(static_cast<float>(SettingsManager::instance()->volume));
}

void AudioComponent::setLoop(bool loop)
{
    for (const auto& track : tracks)
        track->setLoop(loop);
}

void AudioComponent::update(float deltaTime)
{
    elapsed += deltaTime;
    if (tracks.empty())
        return;

    sf::Music& track = *tracks[current];
    // A track that never opened has no channels; starting it would only make
    // SFML complain on every frame. Its length of 0 replaces it below. A
    // track whose time is already up (the first update's, with no length yet)
    // is not started only to be stopped at once: that start and stop of its
    // stream thread cost the first frame about 10 ms and play nothing.
    if (elapsed < duration && track.getStatus() == sf::SoundSource::Stopped && track.getChannelCount() != 0)
        track.play();

    if (elapsed >= duration) {
        track.stop();
        current = nextTrack();
        duration = tracks[current]->getDuration().asSeconds();
        elapsed = 0.f;
    }
}
