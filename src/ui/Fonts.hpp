#pragma once

#include <SFML/Graphics/Font.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ui {

// The two faces every text of the GUI uses, DejaVu Sans regular and bold,
// loaded on first use from the font folder and kept for the whole run.
// A face that cannot be loaded is reported once on stderr (naming the file)
// and returned as null; text in that face is then not drawn.
class Fonts {
public:
    static Fonts* instance();

    // Default "../assets/Fonts" (the game runs from bin/). Changing the folder
    // drops the loaded faces; widgets pick up the new ones on their next draw.
    static void setFolder(const std::string& folder);
    static const std::string& getFolder();

    static const sf::Font* regular();
    static const sf::Font* bold();
    // A face of its own, from the same file as bold() or regular(), for a
    // text whose glyphs should not stay in the shared face: SFML keeps every
    // glyph a face has drawn, in a texture per character size, as long as the
    // face lives. Null when the shared face could not be loaded (reported
    // there) or the file cannot be loaded again (reported now).
    static std::unique_ptr<sf::Font> loadFace(bool bold);

    // Bumped whenever the folder changes, so widgets know to rebuild their text.
    static unsigned generation();

private:
    struct Face {
        const char* fileName;
        std::unique_ptr<sf::Font> font;
        bool tried = false;
    };

    const sf::Font* get(Face& face);
    // Loads `face`'s file into a new font; null, with one ERROR line, when it fails.
    std::unique_ptr<sf::Font> load(const Face& face) const;

    std::string folder = "../assets/Fonts";
    Face regularFace{"DejaVuSans.ttf", nullptr};
    Face boldFace{"DejaVuSans-Bold.ttf", nullptr};
    // Faces dropped by setFolder stay alive: texts built on them may still point there.
    std::vector<std::unique_ptr<sf::Font>> retired;
    unsigned folderGeneration = 0;
};

}  // namespace ui
