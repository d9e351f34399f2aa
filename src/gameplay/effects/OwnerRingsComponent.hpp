#pragma once

#include "objects/GameObjectManager.hpp"
#include "render/EffectMesh.hpp"
#include "render/RenderComponent.hpp"

#include <vector>

// A ring in its owner's colour (OwnerColours) round every deflected bullet,
// over the bullet's own look, with a dark edge so it reads on every tile.
// One for all bullets, on an object of its own, from room taken at
// construction: past `maxRings` owned bullets at once the rest go unringed.
class OwnerRingsComponent : public RenderComponent {
public:
    static constexpr std::size_t maxRings = 128;

    OwnerRingsComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // Takes the registry's bullet table.
    bool init() override;
    // The rings are made from the bullets at each draw: nothing to update.
    bool updatesEachFrame() const override { return false; }
    void draw(sf::RenderTarget& window) override;
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    // Rings drawn by the last draw.
    std::size_t shown = 0;

private:
    const std::vector<GameObjectManager::PooledShot>* shots = nullptr;
    EffectMesh mesh;
};
