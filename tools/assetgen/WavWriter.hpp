#pragma once
#include "Synth.hpp"

#include <string>

// Writes `audio` as a 16-bit PCM stereo RIFF/WAVE file at 44.1 kHz. Samples
// are clamped to [-1, 1] and rounded to the nearest step. On failure `error`
// says what went wrong and false is returned.
bool writeWav(const std::string& path, const StereoBuffer& audio, std::string& error);
