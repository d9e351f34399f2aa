/*
 * Turns base64 text into bytes, gathering four 6-bit values at a time in one buffer and emitting
 * three bytes per full group. Padding is counted apart from the data characters, so the end of the
 * text can be judged with or without it. When decoding fails, bytes may already hold the groups
 * decoded so far.
 */
#include "assets/tmx/Base64.hpp"

namespace {
int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isSkipped(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

bool base64Decode(const std::string& text, std::vector<unsigned char>& bytes, std::size_t& badOffset)
{
    bytes.clear();
    // Room for the whole result, including an unpadded tail: 7 characters give 5 bytes and reserve
    // 6.
    bytes.reserve(text.size() / 4 * 3 + 3);
    unsigned buffer = 0;
    int pending = 0;  // sextets collected in the current group of four
    int padding = 0;  // "=" seen at the end
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isSkipped(c))
            continue;
        if (c == '=') {
            // Padding completes a group of two or three sextets, nothing else.
            if (pending + padding < 2) {
                badOffset = i;
                return false;
            }
            ++padding;
            if (pending + padding > 4) {
                badOffset = i;
                return false;
            }
            continue;
        }
        const int value = sextet(c);
        // A data character after padding is refused at its own offset, so two padded texts cannot
        // be joined.
        if (value < 0 || padding > 0) {
            badOffset = i;
            return false;
        }
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        if (++pending == 4) {
            bytes.push_back(static_cast<unsigned char>(buffer >> 16));
            bytes.push_back(static_cast<unsigned char>(buffer >> 8));
            bytes.push_back(static_cast<unsigned char>(buffer));
            buffer = 0;
            pending = 0;
        }
    }
    // A group of one sextet carries no whole byte; padding must fill its group.
    if (pending == 1 || (padding > 0 && pending + padding != 4)) {
        badOffset = text.size();
        return false;
    }
    // The tail's spare low bits are dropped. For "QUI=" the buffer holds 66824; shifted by 10 it
    // gives 65, and shifted by 2 its low byte is 66, which is "AB".
    if (pending == 2)
        bytes.push_back(static_cast<unsigned char>(buffer >> 4));
    else if (pending == 3) {
        bytes.push_back(static_cast<unsigned char>(buffer >> 10));
        bytes.push_back(static_cast<unsigned char>(buffer >> 2));
    }
    return true;
}
