// Generates every image, music track and sound effect the game loads.
// Usage: assetgen <assets folder> <DejaVu font folder>
#include "Images.hpp"
#include "Music.hpp"
#include "SoundEffects.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen <assets folder> <font folder>\n");
        return 2;
    }
    const std::string assets = std::string(argv[1]) + "/";
    const std::string fonts = std::string(argv[2]) + "/";
    if (!writeImages(assets, fonts))
        return 1;
    if (!writeMusic(assets))
        return 1;
    if (!writeSoundEffects(assets))
        return 1;
    return 0;
}
