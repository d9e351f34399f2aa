#pragma once

#include "support/ScopedSettings.hpp"

#include <cstdint>
#include <filesystem>

// The shipped map and assets as the game starts them: the working folder is
// the runtime bin/, the settings are the shipped file's with `players`
// players, the start-up scene is built and every component initialised;
// nothing is active yet. When it goes, the registries, the asset cache, the
// input, the settings and the working folder are as before.
class ShippedMatch {
public:
    explicit ShippedMatch(std::uint32_t players);
    ~ShippedMatch();
    ShippedMatch(const ShippedMatch&) = delete;
    ShippedMatch& operator=(const ShippedMatch&) = delete;

    // False when the settings, the start-up or a component's init failed.
    bool started = false;

private:
    const std::filesystem::path previousFolder;
    ScopedSettings settings;
};
