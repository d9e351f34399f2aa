#include "render/SpriteComponent.hpp"

#include "objects/GameObject.hpp"
#include "render/SpriteBatch.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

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
    sprite->setRotation(gameObject->getRotation());
}

void SpriteComponent::respawn()
{
    // Where update would put it: the count before a match shows the ships
    // before any update has run.
    if (sprite) {
        sprite->setPosition(gameObject->spawnPosition + halfSize);
        sprite->setRotation(0.f);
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
