/*
 * Walks the pooled shot table at each draw and builds three concentric arcs, dark, coloured and
 * dark, round each owned active bullet until the ring limit is reached. All rings go into one mesh
 * that is drawn once at the end, and nothing is drawn before init has supplied the table.
 */
#include "gameplay/effects/OwnerRingsComponent.hpp"

#include "gameplay/ProjectileController.hpp"
#include "gameplay/effects/OwnerColours.hpp"
#include "objects/GameObject.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "render/SpriteBatch.hpp"

#include <utility>

namespace {

constexpr int segments = 20;
constexpr float gap = 1.f;    // pixels between the bullet's edge and the ring
constexpr float band = 2.5f;  // the coloured band
constexpr float edge = 1.5f;  // the dark edge on either side of it

}  // namespace

// Room for 128 rings of three arcs, each with 20 segments counted twice: 15360 in all.
OwnerRingsComponent::OwnerRingsComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    , mesh(maxRings * 3 * segments * 2)
{
}

bool OwnerRingsComponent::init()
{
    shots = &GameObjectManager::instance()->shotTable<ProjectileController>();
    return true;
}

void OwnerRingsComponent::draw(sf::RenderTarget& window)
{
    mesh.clear();
    shown = 0;
    if (!shots)
        return;
    for (const GameObjectManager::PooledShot& shot : *shots) {
        if (shown == maxRings)
            break;
        // Inactive slots stay in the table, so they are passed over before the projectile is read.
        if (!GameObject::activeAt(shot.id) || !shot.projectile)
            continue;
        const auto& projectile = *static_cast<const ProjectileController*>(shot.projectile);
        if (!projectile.owned() || !projectile.circle)
            continue;
        const float r = projectile.circle->radius();
        // The circle's position is its top-left corner, hence the shift by the radius.
        const sf::Vector2f centre = projectile.circle->position() + sf::Vector2f(r, r);
        // For a radius of 6, the dark edge spans 7 to 8.5, the colour 8.5 to 11 and the outer edge
        // 11 to 12.5.
        const float inner = r + gap;
        mesh.addArc(centre, inner, inner + edge, 0.f, 1.f, OwnerColours::outline, segments);
        mesh.addArc(centre, inner + edge, inner + edge + band, 0.f, 1.f, OwnerColours::of(projectile.owner), segments);
        mesh.addArc(centre, inner + edge + band, inner + 2.f * edge + band, 0.f, 1.f, OwnerColours::outline, segments);
        ++shown;
    }
    mesh.draw(window, sf::BlendAlpha);
}

void OwnerRingsComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    batch.flush(window);
    draw(window);
}
