#pragma once

#include "core/SettingsManager.hpp"

// Keeps the process-wide settings as a case found them: every field is
// copied when it is made and put back when it goes, whatever the case set.
class ScopedSettings {
public:
    ScopedSettings();
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    SettingsManager& operator*() const { return *SettingsManager::instance(); }
    SettingsManager* operator->() const { return SettingsManager::instance(); }

private:
    const SettingsManager saved;
};
