/*
 * Runs checkWavHeader on one valid file, one with an extra chunk and a series of damaged copies.
 * Each case takes fresh bytes from wavBytes, edits them in place and writes them into a temporary
 * folder before the check. A refused file must give false and a message that holds both the reason
 * and the path. Two further tests cover a file that does not exist and the layout handed back for
 * an accepted one.
 */
#include "assets/WavCheck.hpp"

#include "support/TempDir.hpp"
#include "support/WavBytes.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Read from the working directory, while the tests write "assets/Audio/test.wav" below the
// temporary folder. Both name one file only if the working directory lies one level below that
// folder.
const char* const file = "../assets/Audio/test.wav";

struct Corruption {
    const char* name;
    std::function<void(std::string&)> apply;
    const char* errorPart;  // empty: the header is accepted
};

}  // namespace

TEST(WavCheck, AcceptsPlainFilesAndRefusesCorruptHeaders)
{
    // The fixed offsets follow the plain layout: the RIFF header takes 12 bytes, the format
    // chunk's id sits at 12 and its size at 16, and with 8 + 16 bytes that chunk ends at 36.
    // Renaming its id to "junk" makes it an unknown chunk, so the data chunk is met first.
    const Corruption cases[] = {
        {"valid", [](std::string&) {}, ""},
        {"odd chunk before data",
         [](std::string& b) {
             // Three bytes of content and one pad byte: a chunk of odd size is padded to an even
             // one, so the next chunk starts 12 bytes on, at 48. The explicit length 8 is needed
             // because the text holds zero bytes.
             std::string list = "LIST";
             list += std::string("\x03\0\0\0abc\0", 8);
             b.insert(36, list);
         },
         ""},
        {"data size beyond the file", [](std::string& b) { patchLe32(b, wavDataSizeOffset, 0x7FFFFFF0u); },
         "declares 2147483632 bytes of sample data but only 16000 follow"},
        {"truncated samples", [](std::string& b) { b.resize(b.size() - 1); }, "but only 15999 follow"},
        {"no channels", [](std::string& b) { patchLe16(b, wavChannelsOffset, 0); }, "has 0 channels"},
        {"too many channels", [](std::string& b) { patchLe16(b, wavChannelsOffset, 65535); }, "has 65535 channels"},
        {"huge sample rate", [](std::string& b) { patchLe32(b, wavSampleRateOffset, 0xFFFFFFFFu); },
         "sample rate of 4294967295 Hz"},
        {"odd bit depth", [](std::string& b) { patchLe16(b, wavBitsOffset, 12); }, "12 bits per sample"},
        {"not RIFF", [](std::string& b) { b[0] = 'X'; }, "is not a RIFF/WAVE file"},
        {"not WAVE", [](std::string& b) { b[8] = 'A'; }, "is not a RIFF/WAVE file"},
        {"header only", [](std::string& b) { b.resize(10); }, "is not a RIFF/WAVE file"},
        {"no data chunk", [](std::string& b) { b.resize(36); }, "has no data chunk"},
        {"format chunk runs past the end", [](std::string& b) { patchLe32(b, 16, 0xFFFFFFF0u); },
         "chunk \"fmt \" that runs past the end"},
        {"format chunk too short", [](std::string& b) { patchLe32(b, 16, 8); }, "format chunk that is too short"},
        {"data before format", [](std::string& b) { b.replace(12, 4, "junk"); }, "data chunk before the format"},
    };

    TempRuntimeFolder folder;
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = wavBytes();
        c.apply(bytes);
        folder.writeFile("assets/Audio/test.wav", bytes);
        std::string error;
        const bool accepted = checkWavHeader(file, error);
        if (std::string(c.errorPart).empty()) {
            EXPECT_TRUE(accepted) << error;
        } else {
            EXPECT_FALSE(accepted);
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            EXPECT_NE(error.find(file), std::string::npos) << error;
        }
    }
}

TEST(WavCheck, MissingFileIsNamed)
{
    TempRuntimeFolder folder;
    std::string error;
    EXPECT_FALSE(checkWavHeader(file, error));
    EXPECT_EQ(error, std::string("cannot open music file \"") + file + "\"");
}

TEST(WavCheck, ReportsTheFormatOfAnAcceptedFile)
{
    TempRuntimeFolder folder;
    std::string bytes = wavBytes({22050, 2, 8, 0.5f});
    patchLe16(bytes, wavFormatTagOffset, 3);
    folder.writeFile("assets/Audio/test.wav", bytes);
    std::string error;
    WavLayout layout;
    ASSERT_TRUE(checkWavHeader(file, error, &layout)) << error;
    EXPECT_EQ(layout.formatTag, 3u);
    EXPECT_EQ(layout.channels, 2u);
    EXPECT_EQ(layout.bitsPerSample, 8u);
    // 22050 samples a second x 2 channels x 1 byte x 0.5 seconds.
    EXPECT_EQ(layout.dataBytes, 22050u);
}
