#pragma once

#include "objects/Component.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <memory>
#include <string>
#include <vector>

// Keeps a full-screen picture (menu, results, credits, options) in its
// texture only while its screen is shown: each is a 1920 x 1080 texture, 8 MB
// in the software GL's memory, and one screen shows at a time. The screen
// object's activityWatcher: showing the object decodes and uploads the file
// again; hiding it empties the texture once the screen change is done
// (releaseHidden), so a screen that hides and shows its picture again while it
// builds itself (every menu does) keeps it. Start-up checks the file (there,
// readable, a PNG of a sane size, complete chunks), so most faults are still
// reported then; a file that fails to decode when shown is reported then, with
// a WARNING naming it, and stays empty from then on.
class ScreenPicture : public Component {
public:
    enum class State {
        Held,      // in the texture
        Released,  // checked, loaded again when shown
        Broken     // reported; the screen shows nothing in its place
    };

    // `texture` is the one `sprite` shows, registered under `name`; `file` is
    // its path from bin/. Becomes the object's activityWatcher.
    ScreenPicture(std::shared_ptr<GameObject> gameObject, std::string name, std::string file,
                  std::shared_ptr<sf::Texture> texture, std::shared_ptr<sf::Sprite> sprite, State state);
    ~ScreenPicture() override;

    void activeChanged(bool active) override;
    // Empties the textures of the pictures hidden since the last call. The
    // state manager calls it once a screen has been entered.
    static void releaseHidden();

    State state() const { return current; }

private:
    void load();
    void forget();

    // Held, but their objects are switched off.
    static std::vector<ScreenPicture*> hidden;

    std::string name;
    std::string file;
    std::shared_ptr<sf::Texture> texture;
    std::shared_ptr<sf::Sprite> sprite;
    State current;
};
