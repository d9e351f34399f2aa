/*
 * Copies the settings singleton, then assigns the copy back in place.
 */
#include "support/ScopedSettings.hpp"

ScopedSettings::ScopedSettings()
    : saved(*SettingsManager::instance())
{
}

ScopedSettings::~ScopedSettings()
{
    *SettingsManager::instance() = saved;
}
