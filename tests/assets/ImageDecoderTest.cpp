/*
 * Checks that decodeImage turns a PNG into the right pixels and refuses bad input with an error
 * telling which file and why. The tests put their input into the fixture's temporary folder, or
 * pass a path that is no readable file, then look at the result, the error text and the image.
 * Refusals are fed with raw bytes, so a huge picture can be declared by a header alone.
 */
#include "assets/ImageDecoder.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A PNG signature and an IHDR chunk declaring the given size, with no pixel
// data: enough for the header check, which must refuse before decoding.
std::string pngHeader(unsigned width, unsigned height)
{
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    auto put32 = [&bytes](unsigned value) {
        // Writes the highest byte first, as PNG numbers are stored: 8193 becomes 00 00 20 01.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    // The length of the chunk's data alone: 4 bytes of width, 4 of height and the 5 format bytes
    // below.
    put32(13);
    bytes += "IHDR";
    put32(width);
    put32(height);
    // The explicit length keeps the zero bytes, at the first of which a plain literal would end.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    put32(0);                                         // CRC, not checked by the header read
    return bytes;
}

class ImageDecoderTest : public ::testing::Test {
protected:
    TempRuntimeFolder folder;
};

TEST_F(ImageDecoderTest, DecodesAPngIntoRgbaPixels)
{
    sf::Image source;
    source.create(3, 2, sf::Color(10, 20, 30, 255));
    // The last pixel differs from the rest and is half transparent, so swapped axes or a lost
    // alpha channel would show.
    source.setPixel(2, 1, sf::Color(200, 100, 50, 128));
    const std::string file = folder.path("assets/pixels.png").string();
    ASSERT_TRUE(source.saveToFile(file));

    sf::Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(file, decoded, error)) << error;
    EXPECT_EQ(decoded.getSize(), sf::Vector2u(3, 2));
    EXPECT_EQ(decoded.getPixel(0, 0), sf::Color(10, 20, 30, 255));
    EXPECT_EQ(decoded.getPixel(2, 1), sf::Color(200, 100, 50, 128));
}

TEST_F(ImageDecoderTest, RefusesBadFilesNamingThem)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::string truncated = pngHeader(4, 4);
    // Only one side is too large at a time, so neither limit can hide behind the other.
    const Case cases[] = {
        {"empty.png", "", "empty"},
        {"text.png", "this is not an image", "cannot be decoded"},
        {"truncated.png", truncated, "cannot be decoded"},
        {"wide.png", pngHeader(8193, 10), "8193x10"},
        {"tall.png", pngHeader(10, 9000), "10x9000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.path(std::string("assets/") + c.name).string();
        folder.writeFile(std::string("assets/") + c.name, c.bytes);

        sf::Image image;
        std::string error;
        EXPECT_FALSE(decodeImage(file, image, error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(image.getSize(), sf::Vector2u(0, 0));
    }
}

TEST_F(ImageDecoderTest, ReportsAMissingFileOrAFolder)
{
    sf::Image image;
    std::string error;
    EXPECT_FALSE(decodeImage("../assets/none.png", image, error));
    EXPECT_NE(error.find("cannot open image \"../assets/none.png\""), std::string::npos) << error;

    // On Linux a folder can be opened like a file and fails only when read, so only its name is
    // expected in the error.
    const std::string directory = folder.assets().string();
    EXPECT_FALSE(decodeImage(directory, image, error));
    EXPECT_NE(error.find(directory), std::string::npos) << error;
}

}  // namespace
