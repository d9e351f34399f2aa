#include "assets/ImageDecoder.hpp"

#include "core/RegularFile.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
// Every image the game ships is a PNG. The other decoders of Debian's
// stb_image (2.27) have known memory faults on crafted files (a JPEG Huffman
// table can write past its array, found by fuzzing), so they are left out.
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>

namespace {

// stb_image sizes its buffer for a PNG's compressed data from each chunk's
// declared length before reading the chunk, so one corrupt length byte makes
// an 8 KB file allocate up to 2 GB. A PNG whose chunks do not fit in the file
// is refused before stb_image sees it. Other formats pass unchecked.
bool pngChunksFit(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < sizeof signature || !std::equal(signature, signature + sizeof signature, bytes))
        return true;
    std::uint64_t position = sizeof signature;
    // Each chunk: 4-byte big-endian data length, 4-byte type, data, 4-byte CRC.
    while (position + 8 <= size) {
        const unsigned char* chunk = bytes + position;
        const std::uint64_t length = static_cast<std::uint64_t>(chunk[0]) << 24
            | static_cast<std::uint64_t>(chunk[1]) << 16 | static_cast<std::uint64_t>(chunk[2]) << 8 | chunk[3];
        const std::uint64_t end = position + 12 + length;
        if (end > size)
            return false;
        if (std::equal(chunk + 4, chunk + 8, "IEND"))
            return true;
        position = end;
    }
    return true;
}

const stbi_uc* bytesOf(const std::string& bytes)
{
    return reinterpret_cast<const stbi_uc*>(bytes.data());
}

// Reads `file` and checks it up to its header: a regular file of a sane
// size, PNG chunks inside the file, a size within maxImageSide.
bool readChecked(const std::string& file, std::string& bytes, int& width, int& height, std::string& error)
{
    std::string why;
    const RegularFile::Result result = RegularFile::read(file, maxImageFileBytes, bytes, why);
    if (result == RegularFile::Result::Unopenable) {
        error = "cannot open image \"" + file + "\" (" + why + ")";
        return false;
    }
    if (result == RegularFile::Result::Refused) {
        error = "image \"" + file + "\" is not read: " + why;
        return false;
    }
    if (bytes.empty()) {
        error = "image \"" + file + "\" is empty";
        return false;
    }
    if (!pngChunksFit(bytes)) {
        error = "image \"" + file + "\" cannot be decoded: a PNG chunk runs past the end of the file";
        return false;
    }

    // Check the header first so a huge image is refused before anything is allocated.
    int channels = 0;
    if (!stbi_info_from_memory(bytesOf(bytes), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        error = "image \"" + file + "\" cannot be decoded: " + stbi_failure_reason();
        return false;
    }
    if (width <= 0 || height <= 0 || static_cast<unsigned>(width) > maxImageSide
        || static_cast<unsigned>(height) > maxImageSide) {
        error = "image \"" + file + "\" is " + std::to_string(width) + "x" + std::to_string(height)
            + " pixels; the limit is " + std::to_string(maxImageSide) + "x" + std::to_string(maxImageSide);
        return false;
    }
    return true;
}

}  // namespace

bool readImageSize(const std::string& file, sf::Vector2u& size, std::string& error)
{
    std::string bytes;
    int width = 0;
    int height = 0;
    if (!readChecked(file, bytes, width, height, error))
        return false;
    size = sf::Vector2u(static_cast<unsigned>(width), static_cast<unsigned>(height));
    return true;
}

bool decodeImage(const std::string& file, sf::Image& out, std::string& error)
{
    std::string bytes;
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!readChecked(file, bytes, width, height, error))
        return false;
    const int length = static_cast<int>(bytes.size());
    stbi_uc* pixels = stbi_load_from_memory(bytesOf(bytes), length, &width, &height, &channels, 4);
    if (!pixels) {
        error = "image \"" + file + "\" cannot be decoded: " + stbi_failure_reason();
        return false;
    }
    out.create(static_cast<unsigned>(width), static_cast<unsigned>(height), pixels);
    stbi_image_free(pixels);
    return true;
}
