#include "audio/AudioDevice.hpp"

#include "core/Debug.hpp"

#include <AL/alc.h>

#include <future>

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

// probeAhead's answer, taken by the first available().
std::future<bool> probedAhead;

}  // namespace

void AudioDevice::probeAhead()
{
    probedAhead = std::async(std::launch::async, probe);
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
