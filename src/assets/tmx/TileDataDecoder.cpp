/*
 * Turns the text of a layer's tile data into one 32-bit gid per cell, in the order stored. CSV is
 * parsed directly; base64 goes through base64Decode, then an optional zlib, gzip or zstd step,
 * then a little-endian unpacking. The decompressors give up once their output passes the size that
 * width and height call for, and decodeTileData makes the final exact-length check. On the base64
 * route tiles is written only after the checks pass, whereas CSV overwrites it from the start.
 */
#include "assets/tmx/TileDataDecoder.hpp"

#include "assets/tmx/Base64.hpp"
#include "assets/tmx/TmxNumbers.hpp"

#define ZLIB_CONST
#include <zlib.h>
#include <zstd.h>

#include <climits>
#include <cstddef>
#include <memory>

namespace {
std::string sizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r';
}

// Relies on decodeTileData having refused negative sizes, since both are cast to size_t. A run of
// separators counts as one, so "1,,2" holds two numbers and an empty field is not a zero.
bool decodeCsv(const std::string& text, int width, int height, std::vector<std::uint32_t>& tiles, std::string& error)
{
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    tiles.assign(expected, 0u);
    std::size_t count = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        while (p < end && isSeparator(*p))
            ++p;
        if (p == end)
            break;
        const char* const piece = p;
        while (p < end && !isSeparator(*p))
            ++p;
        std::uint32_t gid = 0;
        if (!tmxAttributeGid(piece, p, gid)) {
            error = "tile data number " + std::to_string(count + 1) + " (\"" + std::string(piece, p)
                + "\") is not a gid from 0 to 4294967295";
            return false;
        }
        // Surplus numbers are counted but not stored, so the message can state the true total: a 2
        // x 2 layer given five numbers reports 5, expected 4.
        if (count < expected)
            tiles[count] = gid;
        ++count;
    }
    if (count != expected) {
        error = "tile data has " + std::to_string(count) + " numbers, expected " + std::to_string(expected) + " ("
            + sizeText(width, height) + ")";
        return false;
    }
    return true;
}

// Inflates a zlib or gzip stream (detected from its header) into out, which
// is sized expected + 1 so that an oversized stream is noticed without
// decompressing the rest of it.
bool inflateBounded(const std::vector<unsigned char>& in, std::size_t expected, std::vector<unsigned char>& out,
                    const std::string& kind, std::string& error)
{
    // zlib counts buffer space in uInt and the output needs expected + 1 bytes, so expected itself
    // must stay below UINT_MAX for the casts below.
    if (in.size() > UINT_MAX || expected >= UINT_MAX) {
        error = kind + " tile data is too large";
        return false;
    }
    z_stream stream{};
    // 15 is the largest window size in bits; adding 32 turns on the header detection.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        error = kind + " tile data could not be decompressed (zlib could not start)";
        return false;
    }
    out.assign(expected + 1, 0u);
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = Z_OK;
    // Ends because zlib returns Z_BUF_ERROR once it can make no progress, whether the input has
    // run out or the output is full.
    while (result == Z_OK)
        result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = stream.total_out;
    const std::string message = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    // Tested before result, because a full output buffer can also yield Z_BUF_ERROR and would be
    // reported as data ending early. With 16 bytes expected, a 17th one written settles it. A
    // complete stream that is too short passes here and is caught by decodeTileData.
    if (produced > expected) {
        error = kind + " tile data decompresses to more than " + std::to_string(expected) + " bytes";
        return false;
    }
    if (result != Z_STREAM_END) {
        if (result == Z_BUF_ERROR)
            error = kind + " tile data could not be decompressed (the compressed data ends early)";
        else
            error = kind + " tile data could not be decompressed (" + (message.empty() ? "corrupt data" : message)
                + ")";
        return false;
    }
    out.resize(produced);
    return true;
}

struct ZstdContextDeleter {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

bool zstdBounded(const std::vector<unsigned char>& in, std::size_t expected, std::vector<unsigned char>& out,
                 std::string& error)
{
    std::unique_ptr<ZSTD_DCtx, ZstdContextDeleter> context(ZSTD_createDCtx());
    if (!context) {
        error = "zstd tile data could not be decompressed (zstd could not start)";
        return false;
    }
    // The window a frame may ask for: enough for this layer, with room for
    // streaming compressors, but not the library's 128 MiB default.
    int windowLog = 23;
    // A 2000 x 2000 layer needs 16000000 bytes, more than 2^23, so windowLog becomes 24. It stops
    // at 27 however large the layer is.
    while (windowLog < 27 && (std::size_t{1} << windowLog) < expected)
        ++windowLog;
    ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, windowLog);

    out.assign(expected + 1, 0u);
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    std::size_t result = 1;
    for (;;) {
        const std::size_t inBefore = input.pos;
        const std::size_t outBefore = output.pos;
        result = ZSTD_decompressStream(context.get(), &output, &input);
        if (ZSTD_isError(result)) {
            error = std::string("zstd tile data could not be decompressed (") + ZSTD_getErrorName(result) + ")";
            return false;
        }
        if (output.pos > expected) {
            error = "zstd tile data decompresses to more than " + std::to_string(expected) + " bytes";
            return false;
        }
        // Zero means a frame is complete and flushed. If input remains, the loop goes on with the
        // next frame, whose output follows in the same buffer.
        if (result == 0 && input.pos == input.size)
            break;
        // A call that neither reads nor writes would repeat forever; here it means a truncated
        // frame or empty input.
        if (input.pos == inBefore && output.pos == outBefore) {
            error = "zstd tile data could not be decompressed (the compressed data ends early)";
            return false;
        }
    }
    out.resize(output.pos);
    return true;
}
}  // namespace

bool decodeTileData(const std::string& text, const std::string& encoding, const std::string& compression, int width,
                    int height, std::vector<std::uint32_t>& tiles, std::string& error)
{
    // Must precede the casts to size_t, where -1 would become a huge count.
    if (width < 0 || height < 0) {
        error = "tile data size " + sizeText(width, height) + " is negative";
        return false;
    }
    if (encoding.empty() || encoding == "csv")
        return decodeCsv(text, width, height, tiles, error);
    if (encoding != "base64") {
        error = "tile data encoding \"" + encoding
            + "\" is not supported; only CSV or base64 tile data is read (in Tiled: Map > Map Properties > Tile "
              "Layer Format)";
        return false;
    }
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t expectedBytes = expected * 4u;

    std::vector<unsigned char> raw;
    std::size_t badOffset = 0;
    if (!base64Decode(text, raw, badOffset)) {
        if (badOffset >= text.size())
            error = "tile data is not valid base64 (it ends in the middle of a group)";
        else
            error = "tile data is not valid base64 (bad character at offset " + std::to_string(badOffset)
                + " of the data text)";
        return false;
    }

    std::vector<unsigned char> bytes;
    if (compression.empty())
        bytes.swap(raw);
    else if (compression == "zlib" || compression == "gzip") {
        if (!inflateBounded(raw, expectedBytes, bytes, compression, error))
            return false;
    } else if (compression == "zstd") {
        if (!zstdBounded(raw, expectedBytes, bytes, error))
            return false;
    } else {
        error = "tile data compression \"" + compression + "\" is not supported; only zlib, gzip and zstd are read";
        return false;
    }

    // Guarantees the four bytes per tile read below. Decompressed output that is too short, or
    // uncompressed data of the wrong length, is refused only here.
    if (bytes.size() != expectedBytes) {
        error = "tile data decodes to " + std::to_string(bytes.size()) + " bytes, expected "
            + std::to_string(expectedBytes) + " (" + sizeText(width, height) + " tiles of 4 bytes)";
        return false;
    }
    tiles.resize(expected);
    for (std::size_t i = 0; i < expected; ++i) {
        const unsigned char* b = bytes.data() + i * 4u;
        // Lowest byte first, whatever the machine's own byte order. Bytes 01 00 00 80 (hex) give
        // 2147483649: gid 1 with the top bit set, which is kept.
        tiles[i] = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8)
            | (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    return true;
}
