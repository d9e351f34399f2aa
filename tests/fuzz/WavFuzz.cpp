// Fuzz target "wav": the header check and SFML's reader on the same bytes.
// A file the check lets through is opened the way the music player opens it
// (sf::InputSoundFile, the reader inside sf::Music) and read to its end: it
// must describe a format the check allows, declare no more samples than the
// file holds, and deliver no more than it declares.

#include "FuzzHarness.hpp"
#include "assets/WavCheck.hpp"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/System/Err.hpp>

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using fuzz::check;

namespace fs = std::filesystem;

constexpr unsigned maxChannels = 8;
constexpr unsigned maxSampleRate = 384000;

const fs::path& file()
{
    static const fs::path path = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = base / ("korvath-wav-fuzz-" + std::to_string(::getpid()) + ".wav");
        std::atexit([] {
            std::error_code ignored;
            fs::remove(file(), ignored);
        });
        return made;
    }();
    return path;
}

// SFML reports refusals on its error stream; they are expected here.
void silenceSfml()
{
    static std::ostringstream discard;
    static const bool done = [] {
        sf::err().rdbuf(discard.rdbuf());
        return true;
    }();
    (void)done;
    discard.str({});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    silenceSfml();
    {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    if (!checkWavHeader(file().string(), error)) {
        check(error.find(file().string()) != std::string::npos, "a refusal that does not name the file");
        return 0;
    }

    sf::InputSoundFile reader;
    if (!reader.openFromFile(file().string()))
        return 0;
    const unsigned channels = reader.getChannelCount();
    check(channels >= 1 && channels <= maxChannels, "SFML reads a channel count the check refuses");
    check(reader.getSampleRate() >= 1 && reader.getSampleRate() <= maxSampleRate,
          "SFML reads a sample rate the check refuses");
    // Every sample takes at least one byte of the file.
    check(reader.getSampleCount() <= size, "SFML declares more samples than the file has bytes");

    std::array<sf::Int16, 4096> samples{};
    sf::Uint64 total = 0;
    while (const sf::Uint64 got = reader.read(samples.data(), samples.size())) {
        total += got;
        check(total <= reader.getSampleCount(), "SFML delivers more samples than it declares");
    }
    return 0;
}
