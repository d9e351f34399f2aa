#pragma once

#include "assets/TextureFile.hpp"

#include <string>

namespace ui {
class Texture;
}

// Loads the whole PNG `file` into a GUI texture: decoded with stb_image
// (decodeImage), then uploaded; smoothing is on by default. On failure the
// texture is left empty and `error` names the file and the reason; the caller
// decides how to report it. Needs an OpenGL context.
bool loadGuiTexture(ui::Texture& texture, const std::string& file, std::string& error, bool smooth = true);
// The same with `file` decoded already (decodeTextureFile, on any thread);
// frees the decoded pixels.
bool loadGuiTexture(ui::Texture& texture, DecodedPicture& picture, const std::string& file, std::string& error,
                    bool smooth = true);
