/*
 * Reads an image file into memory and decodes it with stb_image into an sf::Image, checking the
 * file size and then the header's dimensions before any pixels are decoded. It also compiles the
 * stb_image implementation, which may be defined in only one source file of the program.
 */
#include "ui/ImageDecoder.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include <fstream>
#include <limits>
#include <vector>

namespace ui {

// On failure returns false with a message in error and leaves out as it was; on success error is
// not touched.
bool decodeImage(const std::string& file, sf::Image& out, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open image \"" + file + "\"";
        return false;
    }
    // The size is checked before reading, so a huge file is refused without filling memory.
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    if (fileSize < 0) {
        error = "cannot read image \"" + file + "\"";
        return false;
    }
    if (fileSize == 0) {
        error = "image \"" + file + "\" is empty";
        return false;
    }
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (fileSize > std::numeric_limits<int>::max()) {
        error = "image \"" + file + "\" is too large a file";
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(fileSize));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), fileSize)) {
        error = "cannot read image \"" + file + "\"";
        return false;
    }
    const int length = static_cast<int>(bytes.size());

    // Check the header first so a huge image is refused before anything is allocated.
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = "image \"" + file + "\" cannot be decoded: " + stbi_failure_reason();
        return false;
    }
    if (width <= 0 || height <= 0 || static_cast<unsigned>(width) > maxImageSide ||
        static_cast<unsigned>(height) > maxImageSide) {
        error = "image \"" + file + "\" is " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels; the limit is " + std::to_string(maxImageSide) + "x" + std::to_string(maxImageSide);
        return false;
    }

    // The final 4 asks for RGBA whatever the file holds, the layout sf::Image expects; channels
    // still reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!pixels) {
        error = "image \"" + file + "\" cannot be decoded: " + stbi_failure_reason();
        return false;
    }
    // The image copies the pixels, so stb_image's buffer can be freed right after.
    out.create(static_cast<unsigned>(width), static_cast<unsigned>(height), pixels);
    stbi_image_free(pixels);
    return true;
}

} // namespace ui
