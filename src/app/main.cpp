#include "app/DisplayCheck.hpp"
#include "app/Game.hpp"
#include "app/HeapSteps.hpp"
#include "app/InstanceLock.hpp"
#include "app/RuntimeFolder.hpp"
#include "app/SignalWatch.hpp"
#include "assets/AssetManager.hpp"
#include "audio/AudioDevice.hpp"
#include "core/SettingsManager.hpp"
#include "scene/StartupScene.hpp"

#include <iostream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KORVATH_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVATH_LEAK_CHECK 1
#endif
#endif
#ifdef KORVATH_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

int refuse(const std::string& why)
{
    std::cerr << "Korvath: " << why << '\n';
    return 1;
}

// Before the settings are read, saving would put the defaults in their place.
void saveSettings()
{
    if (SettingsManager::instance()->loaded)
        SettingsManager::instance()->save();
}

}  // namespace

int main()
{
    HeapSteps::startUp();
    // Everything below runs before the log exists, so each refusal is one
    // line on standard error.
    std::string error;
    if (!RuntimeFolder::enter(error))
        return refuse(error);
    // Taken before the log is opened: a second game must touch nothing.
    InstanceLock lock;
    if (!lock.acquire("../korvath.lock", error))
        return refuse(error);
    SignalWatch::install();
    if (!DisplayCheck::check(error))
        return refuse(error);
    const sf::Vector2u largest = DisplayCheck::largestWindow();
    SettingsManager::instance()->maxWidth = largest.x;
    SettingsManager::instance()->maxHeight = largest.y;
    DisplayCheck::onLoss(saveSettings);

    // Decoding pictures, opening the sound device and loading the sound
    // effects need no display: they run while SFML sets up OpenGL for the
    // window the game below makes. The sounds wait for the device.
    AudioDevice::probeAhead();
    StartupScene::instance()->decodeAhead(AssetManager::defaultAssetPath);
    Game game{};
    const int code = game.run();
#ifdef KORVATH_LEAK_CHECK
    // Sanitizer build: look for leaks now, while the GL driver is still
    // loaded; at exit it is gone and its own allocations could be neither
    // named nor suppressed. What the managers still hold is not a leak.
    __lsan_do_leak_check();
#endif
    return code;
}
