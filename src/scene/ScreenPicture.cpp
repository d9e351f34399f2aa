#include "scene/ScreenPicture.hpp"

#include "assets/AssetManager.hpp"
#include "assets/TextureFile.hpp"
#include "core/Debug.hpp"
#include "objects/GameObject.hpp"

#include <algorithm>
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

std::vector<ScreenPicture*> ScreenPicture::hidden;

ScreenPicture::~ScreenPicture()
{
    forget();
    if (gameObject && gameObject->activityWatcher == this)
        gameObject->activityWatcher = nullptr;
}

void ScreenPicture::activeChanged(bool active)
{
    if (active) {
        forget();
        if (current == State::Released)
            load();
    } else if (current == State::Held) {
        hidden.push_back(this);
    }
}

void ScreenPicture::releaseHidden()
{
    for (ScreenPicture* picture : hidden) {
        // Assigning an empty texture deletes the old one's pixels; the sprite
        // keeps pointing at the same object and its cut, for the next show.
        *picture->texture = sf::Texture();
        picture->current = State::Released;
    }
    hidden.clear();
}

void ScreenPicture::forget()
{
    hidden.erase(std::remove(hidden.begin(), hidden.end(), this), hidden.end());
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
