/*
 * Prepares the asset folders and the two fonts, then runs the four image writers; a folder or font
 * failure stops it before any image is written.
 */
#include "Images.hpp"

#include "ImageParts.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool writeImages(const std::string& assets, const std::string& fonts)
{
    // A folder that already exists sets no error, so repeated runs pass.
    for (const char* dir : {"Projectile", "Screens", "Buttons", "Labels", "Other", "Player", "Maps"}) {
        std::error_code ec;
        std::filesystem::create_directories(assets + dir, ec);
        if (ec) {
            std::fprintf(stderr, "assetgen: cannot create %s%s: %s\n", assets.c_str(), dir, ec.message().c_str());
            return false;
        }
    }
    Fonts f;
    if (!f.regular.load(fonts + "DejaVuSans.ttf") || !f.bold.load(fonts + "DejaVuSans-Bold.ttf"))
        return false;
    // Run every part even after a failure, so one report names every file that failed.
    bool ok = writeSprites(assets, f);
    // The call stands left of && because short-circuiting would skip it once ok is false.
    ok = writeUi(assets, f) && ok;
    ok = writeScreens(assets, f) && ok;
    ok = writeTileset(assets) && ok;
    return ok;
}
