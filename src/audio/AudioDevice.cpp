#include "audio/AudioDevice.hpp"

#include "core/Debug.hpp"

#include <AL/alc.h>
#include <SFML/Audio/AlResource.hpp>

#include <future>
#include <memory>

namespace {

// SFML opens the default device and makes one context on it; test the same.
bool probe()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    const bool usable = context != nullptr;
    if (context)
        alcDestroyContext(context);
    alcCloseDevice(device);
    return usable;
}

// While one exists, SFML keeps its device open.
struct DeviceHold : sf::AlResource { };

// probeAhead's answer, taken by the first available(), and SFML's device that
// its thread opened after a successful probe.
std::shared_future<bool> probedAhead;
std::unique_ptr<DeviceHold> heldAhead;

bool probeAndOpen()
{
    const bool usable = probe();
    if (usable)
        heldAhead = std::make_unique<DeviceHold>();
    return usable;
}

}  // namespace

void AudioDevice::probeAhead()
{
    probedAhead = std::async(std::launch::async, probeAndOpen).share();
}

void AudioDevice::releaseAhead()
{
    // The thread may still be opening it when available() was never asked.
    if (probedAhead.valid())
        probedAhead.wait();
    heldAhead.reset();
}

bool AudioDevice::foundAhead()
{
    return probedAhead.valid() && probedAhead.get();
}

bool AudioDevice::available()
{
    static const bool found = [] {
        const bool opened = probedAhead.valid() ? probedAhead.get() : probe();
        if (!opened)
            Debug::log<AudioDevice>("No audio device could be opened (OpenAL found no sound output); the game runs "
                                    "without sound. Check the sound card, or OpenAL's driver choice "
                                    "(ALSOFT_DRIVERS, alsoft.conf)",
                                    LogLevel::Warning);
        return opened;
    }();
    return found;
}
