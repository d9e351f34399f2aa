#pragma once

#include <cstdint>
#include <string>

// Checks the header of a RIFF/WAVE file before the audio library opens it:
// the audio library trusts the header and sizes its buffers from it, so a
// corrupt header can make it allocate gigabytes. True when the file is a
// RIFF/WAVE file whose "fmt " chunk is plausible (1 to 8 channels, a sample
// rate of 1 to 384000 Hz, 8/16/24/32 bits) and whose chunks up to and
// including "data" fit inside the file. Otherwise false, with `error` naming
// the file and what is wrong. Reads only the chunk headers.
// When `layout` is given, an accepted file's format is written there.
struct WavLayout {
    unsigned formatTag = 0;  // 1 for plain PCM
    unsigned channels = 0;
    unsigned bitsPerSample = 0;
    std::uint64_t dataBytes = 0;  // the size of the data chunk
};
bool checkWavHeader(const std::string& file, std::string& error, WavLayout* layout = nullptr);
