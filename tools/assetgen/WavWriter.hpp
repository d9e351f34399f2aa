#pragma once
#include "Synth.hpp"

#include <string>
#include <vector>

// The bytes of a 16-bit PCM RIFF/WAVE file at 44.1 kHz with one channel per
// entry of `channels` (all of one length), interleaved. Samples are clamped
// to [-1, 1] and rounded to the nearest step. Empty when the data would not
// fit a WAV file.
std::vector<unsigned char> encodeWav(const std::vector<const std::vector<float>*>& channels);

// Writes `audio` as a stereo WAV file. On failure `error` says what went wrong
// and false is returned.
bool writeWav(const std::string& path, const StereoBuffer& audio, std::string& error);
// Writes `samples` as a mono WAV file, with the same error reporting.
bool writeWav(const std::string& path, const std::vector<float>& samples, std::string& error);
