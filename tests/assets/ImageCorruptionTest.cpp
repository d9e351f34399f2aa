// Corrupt copies of a shipped PNG through the decoder: each either decodes
// to a sane image or is refused with a reason naming the file. A hang would
// show as the test suite's timeout.

#include "assets/ImageDecoder.hpp"

#include "support/TempDir.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

std::string shippedPng()
{
    std::ifstream in(KORVATH_GAME_DIR "/assets/Buttons/PlayButton.png", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One of several kinds of damage, chosen by the round number.
std::string corrupt(const std::string& original, int round, std::mt19937& random)
{
    std::string bytes = original;
    const auto anywhere = [&]() { return std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random); };
    const auto anyByte = [&]() { return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)); };
    switch (round % 5) {
    case 0:  // a few bytes anywhere
        for (int i = 0; i < 1 + round % 7; ++i)
            bytes[anywhere()] = anyByte();
        break;
    case 1:  // cut short
        bytes.resize(anywhere());
        break;
    case 2:  // the header and the first chunks, where sizes and lengths live
        for (int i = 0; i < 4; ++i)
            bytes[std::uniform_int_distribution<std::size_t>(8, 64)(random)] = anyByte();
        break;
    case 3: {  // a run of garbage
        const std::size_t start = anywhere();
        for (std::size_t i = start; i < bytes.size() && i < start + 512; ++i)
            bytes[i] = anyByte();
        break;
    }
    default:  // a chunk length made huge
        bytes[33] = '\x7f';
        bytes[34] = anyByte();
        break;
    }
    return bytes;
}

}  // namespace

TEST(ImageCorruption, CorruptCopiesOfARealPngDecodeOrFailNamingTheFile)
{
    const std::string original = shippedPng();
    ASSERT_GT(original.size(), 1000u) << "the shipped picture is missing";

    TempRuntimeFolder folder;
    std::mt19937 random(4242);
    int refused = 0;
    for (int round = 0; round < 200; ++round) {
        const std::string file = folder.path("corrupt" + std::to_string(round) + ".png").string();
        {
            std::ofstream out(file, std::ios::binary);
            const std::string bytes = corrupt(original, round, random);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        sf::Image image;
        std::string error;
        if (decodeImage(file, image, error)) {
            EXPECT_GT(image.getSize().x, 0u) << round;
            EXPECT_LE(image.getSize().x, maxImageSide) << round;
            EXPECT_LE(image.getSize().y, maxImageSide) << round;
        } else {
            ++refused;
            EXPECT_NE(error.find(file), std::string::npos) << round << ": " << error;
            EXPECT_EQ(image.getSize(), sf::Vector2u(0, 0)) << round;
        }
    }
    // Most of the damage is noticed (stb checks no CRCs, so not all of it).
    EXPECT_GT(refused, 50);
}

TEST(ImageCorruption, AChunkLongerThanTheFileIsRefusedBeforeDecoding)
{
    std::string bytes = shippedPng();
    ASSERT_GT(bytes.size(), 40u);
    // The length field of the chunk after the header: 2 GB of compressed data
    // that the decoder would otherwise reserve room for.
    bytes[33] = '\x7f';
    TempRuntimeFolder folder;
    const std::string file = folder.path("long-chunk.png").string();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    sf::Image image;
    std::string error;
    EXPECT_FALSE(decodeImage(file, image, error));
    EXPECT_EQ(error, "image \"" + file + "\" cannot be decoded: a PNG chunk runs past the end of the file");
}

TEST(ImageCorruption, OnlyPngIsDecoded)
{
    // A JPEG whose Huffman table declares more codes than fit: the JPEG
    // decoder of the system's stb_image wrote past its table on it.
    const std::string crafted = KORVATH_SOURCE_DIR "/tests/fuzz/corpus/image/jpeg-huffman-overflow.jpg";
    sf::Image image;
    std::string error;
    EXPECT_FALSE(decodeImage(crafted, image, error));
    EXPECT_NE(error.find(crafted), std::string::npos) << error;

    // A well-formed file of another format is refused as well.
    TempRuntimeFolder folder;
    sf::Image red;
    red.create(4, 4, sf::Color::Red);
    const std::string bmp = folder.path("red.bmp").string();
    ASSERT_TRUE(red.saveToFile(bmp));
    EXPECT_FALSE(decodeImage(bmp, image, error));
    EXPECT_NE(error.find("cannot be decoded"), std::string::npos) << error;
}
