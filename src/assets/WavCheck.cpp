/*
 * Walks the chunks of a RIFF/WAVE file from byte 12 and decides whether its declared sizes and
 * format values are plausible. Each header is read at an absolute offset, and the walk ends at the
 * first data chunk, which must come after a format chunk. Sizes are compared with the real file
 * length, and the caller's layout is filled only on acceptance.
 */
#include "assets/WavCheck.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {
constexpr unsigned maxChannels = 8;
constexpr std::uint32_t maxSampleRate = 384000;
constexpr std::uint64_t riffHeaderSize = 12;
constexpr std::uint64_t chunkHeaderSize = 8;
constexpr std::uint32_t minFormatSize = 16;

std::uint32_t readLe32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

unsigned readLe16(const unsigned char* bytes)
{
    return static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8;
}

// Reads exactly count bytes at an absolute offset, or returns false. The stream state is cleared
// first because seekg does nothing while failbit is still set from an earlier short read.
bool readAt(std::ifstream& in, std::uint64_t offset, unsigned char* out, std::size_t count)
{
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}
}  // namespace

bool checkWavHeader(const std::string& file, std::string& error, WavLayout* layout)
{
    const std::string where = "music file \"" + file + "\"";
    // Opened at the end so that tellg gives the file length.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + where;
        return false;
    }
    const std::streamoff end = in.tellg();
    if (end < 0) {
        error = "cannot read " + where;
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(end);

    unsigned char riff[riffHeaderSize];
    // The length test comes first, so a file shorter than 12 bytes is refused without a read.
    // Bytes 4 to 7, the RIFF size, are not compared with anything.
    if (fileSize < riffHeaderSize || !readAt(in, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = where + " is not a RIFF/WAVE file";
        return false;
    }

    bool haveFormat = false;
    WavLayout read;
    std::uint64_t position = riffHeaderSize;
    // A 16-byte format chunk at 12 has its body at 20 and puts the next header at 36. An odd last
    // chunk without its pad byte leaves position one past the end, which simply ends the loop.
    while (position + chunkHeaderSize <= fileSize) {
        unsigned char header[chunkHeaderSize];
        if (!readAt(in, position, header, sizeof header)) {
            error = "cannot read " + where;
            return false;
        }
        const std::string id(reinterpret_cast<const char*>(header), 4);
        const std::uint64_t size = readLe32(header + 4);
        const std::uint64_t body = position + chunkHeaderSize;
        // Cannot wrap below zero, because the loop condition guarantees that the 8 header bytes
        // lie within the file.
        const std::uint64_t available = fileSize - body;

        // Handled before the general size test so that the message can give both byte counts.
        // Chunks after this one are not looked at.
        if (id == "data") {
            if (!haveFormat) {
                error = where + " has its data chunk before the format chunk";
                return false;
            }
            if (size > available) {
                error = where + " declares " + std::to_string(size) + " bytes of sample data but only "
                    + std::to_string(available) + " follow";
                return false;
            }
            read.dataBytes = size;
            if (layout)
                *layout = read;
            return true;
        }
        if (size > available) {
            error = where + " has a chunk \"" + id + "\" that runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            unsigned char format[minFormatSize];
            // Only the first 16 bytes are needed; anything beyond them in a longer chunk is
            // stepped over through size.
            if (size < minFormatSize || !readAt(in, body, format, sizeof format)) {
                error = where + " has a format chunk that is too short";
                return false;
            }
            const unsigned channels = readLe16(format + 2);
            const std::uint32_t sampleRate = readLe32(format + 4);
            const unsigned bits = readLe16(format + 14);
            if (channels == 0 || channels > maxChannels) {
                error = where + " has " + std::to_string(channels) + " channels";
                return false;
            }
            if (sampleRate == 0 || sampleRate > maxSampleRate) {
                error = where + " has a sample rate of " + std::to_string(sampleRate) + " Hz";
                return false;
            }
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
                error = where + " has " + std::to_string(bits) + " bits per sample";
                return false;
            }
            read.formatTag = readLe16(format);
            read.channels = channels;
            read.bitsPerSample = bits;
            haveFormat = true;
        }
        // Chunks are padded to an even size.
        position = body + size + (size & 1u);
    }
    // Reached when fewer than 8 bytes remain for another header, as in a file that holds nothing
    // but the 12-byte RIFF header.
    error = where + " has no data chunk";
    return false;
}
