#pragma once
#include <string>

// Writes the five music tracks (Audio/zelk00.wav .. zelk04.wav) below `assets`.
// Prints what failed to standard error and returns false on any error.
bool writeMusic(const std::string& assets);
