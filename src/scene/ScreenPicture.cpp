#include "scene/ScreenPicture.hpp"

#include "assets/AssetManager.hpp"
#include "assets/TextureFile.hpp"
#include "core/Debug.hpp"
#include "objects/GameObject.hpp"

#include <utility>

ScreenPicture::ScreenPicture(std::shared_ptr<GameObject> gameObject, std::string name, std::string file,
                             std::shared_ptr<sf::Texture> texture, std::shared_ptr<sf::Sprite> sprite, State state)
    : Component(std::move(gameObject))
    , name(std::move(name))
    , file(std::move(file))
    , texture(std::move(texture))
    , sprite(std::move(sprite))
    , current(state)
{
    this->gameObject->activityWatcher = this;
}

ScreenPicture::~ScreenPicture()
{
    if (gameObject && gameObject->activityWatcher == this)
        gameObject->activityWatcher = nullptr;
}

void ScreenPicture::activeChanged(bool active)
{
    if (active && current == State::Released) {
        load();
    } else if (!active && current == State::Held) {
        // Assigning an empty texture deletes the old one's pixels; the sprite
        // keeps pointing at the same object and its cut, for the next show.
        *texture = sf::Texture();
        current = State::Released;
    }
}

void ScreenPicture::load()
{
    DecodedPicture picture = decodeTextureFile(file);
    std::string error;
    if (uploadPicture(*texture, picture, file, error)) {
        current = State::Held;
        return;
    }
    // Cut to nothing: a sprite over an empty texture would draw a white screen.
    sprite->setTextureRect(sf::IntRect());
    current = State::Broken;
    Debug::log<AssetManager>("Couldn't load " + name + ": " + error, LogLevel::Warning);
}
