// Fuzz target "image": decodeImage on arbitrary file contents. A decoded
// image must be within the size limit; a refusal must say why.

#include "FuzzHarness.hpp"
#include "assets/ImageDecoder.hpp"

#include <SFML/Graphics/Image.hpp>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using fuzz::check;

namespace fs = std::filesystem;

// The path is built once per process and reused for each input; the process id in the name keeps
// fuzzers running side by side from overwriting each other's file.
const fs::path& file()
{
    static const fs::path path = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = base / ("korvath-image-fuzz-" + std::to_string(::getpid()) + ".img");
        std::atexit([] {
            std::error_code ignored;
            fs::remove(file(), ignored);
        });
        return made;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        // The inner block closes the stream, so all bytes are in the file before decodeImage opens
        // it. Truncating removes the tail of a longer earlier input.
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    sf::Image image;
    std::string error;
    if (decodeImage(file().string(), image, error)) {
        // Zero is refused as well as too large: an accepted image has at least one pixel each way.
        check(image.getSize().x >= 1 && image.getSize().x <= maxImageSide, "decoded width out of range");
        check(image.getSize().y >= 1 && image.getSize().y <= maxImageSide, "decoded height out of range");
    } else {
        check(error.find(file().string()) != std::string::npos, "a refusal that does not name the file");
    }
    return 0;
}
