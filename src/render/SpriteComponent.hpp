#pragma once

#include "render/RenderComponent.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>

// Draws one sprite that follows its object: the object's position is the
// sprite's top-left corner and the sprite turns about its centre.
class SpriteComponent : public RenderComponent {
public:
    SpriteComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // Takes the sprite (which must already have its texture), centres its
    // origin and puts its centre on the object's position.
    void setSprite(std::shared_ptr<sf::Sprite> value);

    void update(float deltaTime) override;
    // Puts the sprite on the object's spawn position.
    void respawn() override;
    void draw(sf::RenderTarget& window) override;
    // Adds the sprite to the batch's run.
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    std::shared_ptr<sf::Sprite> sprite;
    sf::Vector2f halfSize;

private:
    // Gives the sprite this rotation, skipping the library's call when the
    // sprite holds it already; only right after the sprite was placed.
    void turnSprite(float degrees);
};
