#include "render/SpriteComponent.hpp"

#include "objects/GameObject.hpp"
#include "render/SpriteBatch.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <cmath>
#include <utility>

SpriteComponent::SpriteComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
{
}

void SpriteComponent::setSprite(std::shared_ptr<sf::Sprite> value)
{
    sprite = std::move(value);
    const sf::FloatRect bounds = sprite->getLocalBounds();
    halfSize = {bounds.width * 0.5f, bounds.height * 0.5f};
    sprite->setPosition(gameObject->getPosition());
    sprite->setOrigin(halfSize);
}

void SpriteComponent::update(float)
{
    if (!sprite)
        return;
    sprite->setPosition(gameObject->getPosition() + halfSize);
    turnSprite(gameObject->getRotation());
}

void SpriteComponent::turnSprite(float degrees)
{
    // The library keeps an angle in [0, 360) as given (it wraps the others,
    // a call of fmod each time): when the sprite already holds exactly that
    // angle, sign included, setting it again would change nothing but the
    // transform's recompute mark, which the move before it set already.
    // Most objects never turn.
    const float held = sprite->getRotation();
    if (degrees >= 0.f && degrees < 360.f && !std::signbit(degrees) && held == degrees && !std::signbit(held))
        return;
    sprite->setRotation(degrees);
}

void SpriteComponent::respawn()
{
    // Where update would put it: the count before a match shows the ships
    // before any update has run.
    if (sprite) {
        sprite->setPosition(gameObject->spawnPosition + halfSize);
        turnSprite(0.f);
    }
}

void SpriteComponent::draw(sf::RenderTarget& window)
{
    // Nothing to draw before the creator handed over the sprite.
    if (sprite)
        window.draw(*sprite);
}

void SpriteComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    if (sprite)
        batch.add(*sprite, window);
}
