#include "gameplay/ProjectileController.hpp"

#include "core/Debug.hpp"
#include "core/MathConstants.hpp"
#include "gameplay/VectorMath.hpp"
#include "objects/CoverGrid.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/SpriteComponent.hpp"

#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

ProjectileController::ProjectileController(std::shared_ptr<GameObject> gameObject, float speed, sf::Vector2f direction,
                                           sf::Vector2f bounds)
    : ControllerComponent(std::move(gameObject), direction, speed)
    , circleHandle(CollisionComponent::noHandle)
    , bounds(bounds)
{
}

bool ProjectileController::init()
{
    rigidBody = gameObject->getComponent<RigidBodyComponent>();
    if (!rigidBody) {
        Debug::log<ProjectileController>(gameObject->name + " has no RigidBodyComponent to launch; add one before init",
                                         LogLevel::Error);
        return false;
    }
    objects = GameObjectManager::instance();
    if (const auto collider = gameObject->getComponent<CircleCollisionComponent>()) {
        circle = collider.get();
        circleHandle = collider->handle;
        radius = collider->radius();
        GameObjectManager::instance()->coverBulletsOf(radius);
    }
    const auto spriteComponent = gameObject->getComponent<SpriteComponent>();
    sprite = spriteComponent.get();
    if (sprite && sprite->sprite && sprite->sprite->getTexture()) {
        firstCell = sprite->sprite->getTextureRect();
        const int width = static_cast<int>(sprite->sprite->getTexture()->getSize().x);
        cells = firstCell.width > 0 ? (width - firstCell.left) / firstCell.width : 1;
    }
    return true;
}

bool ProjectileController::launch(float x, float y)
{
    const sf::Vector2f course = normalize({x, y});
    if (!std::isfinite(course.x) || !std::isfinite(course.y))
        return false;
    direction = course;
    // The velocity is kept: the new force bends an old bullet onto its new
    // course. One that is not finite any more could never be bent back.
    assert(rigidBody && "ProjectileController::launch before a successful init");
    if (!std::isfinite(rigidBody->velocity().x) || !std::isfinite(rigidBody->velocity().y))
        rigidBody->setVelocity({0.f, 0.f});
    rigidBody->clearForces();
    rigidBody->addForce(direction * speed);
    clearOfCover = false;
    stoppedByCover = false;
    grazeInside = 0;
    grazeScored = 0;
    if (owner != noOwner) {
        owner = noOwner;
        if (circle)
            circle->setMuted(false);
    }
    return true;
}

void ProjectileController::deflect(sf::Vector2f newVelocity, float forceFactor, int player)
{
    const float length = std::sqrt(newVelocity.x * newVelocity.x + newVelocity.y * newVelocity.y);
    if (!(length > 0.f) || !std::isfinite(length))
        return;
    assert(rigidBody && "ProjectileController::deflect before a successful init");
    direction = newVelocity / length;
    rigidBody->setVelocity(newVelocity);
    rigidBody->clearForces();
    rigidBody->addForce(direction * (speed * forceFactor));
    owner = player;
    if (circle)
        circle->setMuted(true);
    // The long looks turn onto the new course.
    showAs(family);
}

void ProjectileController::showAs(BulletFamily value)
{
    family = value;
    const int cell = static_cast<int>(value);
    if (sprite && sprite->sprite && cell < cells) {
        sf::IntRect rect = firstCell;
        rect.left += cell * firstCell.width;
        sprite->sprite->setTextureRect(rect);
    }
    // Round shots need no turn; the cells draw the long ones pointing right.
    const bool alongCourse = value == BulletFamily::Sweep || value == BulletFamily::Aimed;
    const float degrees = alongCourse
        ? static_cast<float>(std::atan2(direction.y, direction.x) * 360.0 / static_cast<double>(twoPi))
        : 0.f;
    gameObject->setRotation(degrees);
}

bool ProjectileController::touchesCover(sf::Vector2f centre, sf::Vector2f& point) const
{
    // The boxes near the centre, in list order, so the first touched is the
    // first of the whole list; a larger bullet than the grid reaches tests all.
    const CoverGrid& grid = objects->coverGrid();
    for (const CoverGrid::Box& box : radius > grid.reach() ? grid.all() : grid.near(centre)) {
        if (touches(box, centre, point))
            return true;
    }
    return false;
}

bool ProjectileController::touches(const CoverGrid::Box& box, sf::Vector2f centre, sf::Vector2f& point) const
{
    // Most boxes are far off on one axis: two comparisons settle them.
    if (centre.x + radius <= box.left || centre.x - radius >= box.right || centre.y + radius <= box.top
        || centre.y - radius >= box.bottom)
        return false;
    const float qx = std::min(std::max(centre.x, box.left), box.right);
    const float qy = std::min(std::max(centre.y, box.top), box.bottom);
    const float dx = centre.x - qx;
    const float dy = centre.y - qy;
    // The touch of the physics step's box-circle test.
    if (radius * radius > dx * dx + dy * dy && objects->bulletCover()[box.index].object->isActive()) {
        point = {qx, qy};
        return true;
    }
    return false;
}

void ProjectileController::update(float)
{
    // The edges themselves are still inside the field.
    const sf::Vector2f p = gameObject->getPosition();
    if (p.x < 0.f || p.x > bounds.x || p.y < 0.f || p.y > bounds.y) {
        gameObject->setActive(false);
        return;
    }
    if (!objects || objects->bulletCover().empty())
        return;
    sf::Vector2f point;
    if (!touchesCover(p + sf::Vector2f(radius, radius), point)) {
        clearOfCover = true;
        return;
    }
    // Still on its way out of the box it was fired from.
    if (!clearOfCover)
        return;
    stoppedByCover = true;
    coverPoint = point;
    gameObject->setActive(false);
}
