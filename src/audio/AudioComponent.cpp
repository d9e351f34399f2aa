#include "audio/AudioComponent.hpp"

#include "core/SettingsManager.hpp"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
constexpr float minVolume = 0.f;
constexpr float maxVolume = 100.f;
}  // namespace

AudioComponent::AudioComponent(std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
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
    if (track)
        tracks.push_back(std::move(track));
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
    // SFML complain on every frame. Its length of 0 replaces it below.
    if (track.getStatus() == sf::SoundSource::Stopped && track.getChannelCount() != 0)
        track.play();

    if (elapsed >= duration) {
        track.stop();
        current = static_cast<unsigned int>(std::rand()) % static_cast<unsigned int>(tracks.size());
        duration = tracks[current]->getDuration().asSeconds();
        elapsed = 0.f;
    }
}
