/*
 * Steps rigid bodies with plain loops over the body list. ReferencePhysics::step gathers contacts
 * from pairs of active bodies, resolves them in the order found, then integrates forces and moves
 * each active body. That last move goes through stoppedMove, which asks stopAtBox whether a box
 * cuts it short. List order matters: later contacts and bodies see the velocities and positions
 * earlier ones have changed.
 */
#include "support/ReferencePhysics.hpp"

#include "objects/GameObject.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/Circle.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/CollisionData.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <algorithm>
#include <cmath>

namespace {

// An infinite inverse mass counts as 0, so such a body takes no impulse, position correction or
// acceleration.
float usableInverseMass(const RigidBodyComponent& body)
{
    return std::isinf(body.inverseMass()) ? 0.f : body.inverseMass();
}

// Object and colliders are moved by separate calls; without the same delta for both, hit tests
// would drift away from the object.
void moveWith(RigidBodyComponent& body, sf::Vector2f delta)
{
    body.gameObject->move(delta);
    for (const auto& collider : body.colliders)
        collider->move(delta);
}

struct BoxCircle {
    bool hit = false;
    float penetration = 0.f;
    // Unit vector along one axis, from the box towards the circle; (0, 0) without a hit.
    sf::Vector2f normal;
};

// Clamps the circle's centre to the box to get the nearest point, then compares its distance with
// the radius. Box left 100, centre x 95 level with the box, radius 10: d is (-5, 0), normal (-1,
// 0), penetration 5.
BoxCircle boxCircle(const BoxCollisionComponent& box, const Circle& circle)
{
    BoxCircle out;
    const float left = box.position().x;
    const float top = box.position().y;
    const float w = box.size().x;
    const float h = box.size().y;
    const float r = circle.radius;
    const sf::Vector2f c(circle.position.x + r, circle.position.y + r);
    float qx;
    if (left > c.x)
        qx = left;
    else
        qx = std::min(left + w, c.x);
    float qy;
    if (top > c.y)
        qy = top;
    else
        qy = std::min(top + h, c.y);
    const sf::Vector2f d(c.x - qx, c.y - qy);
    const float dist2 = d.x * d.x + d.y * d.y;
    if (r * r > dist2) {
        out.hit = true;
        // The larger offset picks the axis, and a tie goes to x. A centre inside the box has d =
        // (0, 0), which gives normal (-1, 0) and penetration r.
        if (d.y * d.y > d.x * d.x)
            out.normal = sf::Vector2f(0.f, d.y > 0.f ? 1.f : -1.f);
        else
            out.normal = sf::Vector2f(d.x > 0.f ? 1.f : -1.f, 0.f);
        out.penetration = r - std::sqrt(dist2);
    }
    return out;
}

bool circleCircle(const Circle& p, const Circle& q)
{
    const sf::Vector2f d((q.position.x - p.position.x) + (q.radius - p.radius),
                         (q.position.y - p.position.y) + (q.radius - p.radius));
    const float dist2 = d.x * d.x + d.y * d.y;
    return p.radius * p.radius + q.radius * q.radius > dist2;
}

Circle asCircle(const CollisionComponent& collider)
{
    const auto& circle = static_cast<const CircleCollisionComponent&>(collider);
    return Circle{circle.position(), circle.radius()};
}

bool isCircle(const CollisionComponent& collider)
{
    return collider.shape == CollisionComponent::Shape::Circle;
}

bool isBox(const CollisionComponent& collider)
{
    return collider.shape == CollisionComponent::Shape::Box;
}

// A player's move is cut short where its circle meets the face of a blocker's
// box that the move would carry its centre into; the speed into that face goes.
struct Stop {
    bool found = false;
    // Fraction of the move, 0 to 1, at which the circle touches the face.
    float time = 0.f;
    bool vertical = false;
    float target = 0.f;
};

Stop stopAtBox(const BoxCollisionComponent& box, sf::Vector2f c, float r, sf::Vector2f d)
{
    Stop none;
    const float left = box.position().x;
    const float top = box.position().y;
    const float right = box.position().x + box.size().x;
    const float bottom = box.position().y + box.size().y;
    if (c.x >= left && c.x <= right && c.y >= top && c.y <= bottom)
        return none;
    float enter = 0.f;
    float leave = 1.f;
    bool entered = false;
    bool vertical = false;
    if (d.x == 0.f) {
        if (c.x < left || c.x > right)
            return none;
    } else {
        const float a = (left - c.x) / d.x;
        const float b = (right - c.x) / d.x;
        const float near = std::min(a, b);
        const float far = std::max(a, b);
        if (near > enter) {
            enter = near;
            entered = true;
        }
        leave = std::min(leave, far);
        if (enter > leave)
            return none;
    }
    if (d.y == 0.f) {
        if (c.y < top || c.y > bottom)
            return none;
    } else {
        const float a = (top - c.y) / d.y;
        const float b = (bottom - c.y) / d.y;
        const float near = std::min(a, b);
        const float far = std::max(a, b);
        // Strictly later than the x entry, so a path through an exact corner counts as hitting a
        // side face.
        if (near > enter) {
            enter = near;
            entered = true;
            vertical = true;
        }
        leave = std::min(leave, far);
        if (enter > leave)
            return none;
    }
    if (!entered)
        return none;
    Stop stop;
    stop.found = true;
    stop.vertical = vertical;
    if (vertical) {
        stop.target = d.y > 0.f ? top - r : bottom + r;
        // Clamped to 0 when the circle already overlaps the face, since target then lies behind
        // the centre.
        stop.time = std::max((stop.target - c.y) / d.y, 0.f);
    } else {
        stop.target = d.x > 0.f ? left - r : right + r;
        stop.time = std::max((stop.target - c.x) / d.x, 0.f);
    }
    return stop;
}

// Returns how much of delta the body may travel and, on a stop, also changes its velocity. The
// caller must therefore store the new velocity first.
sf::Vector2f stoppedMove(const std::vector<std::shared_ptr<RigidBodyComponent>>& bodies, RigidBodyComponent& body,
                         sf::Vector2f delta)
{
    const int tP = body.gameObject->flags;
    if (!(tP & 0x04) || body.colliders.size() != 1 || !isCircle(*body.colliders[0]) || body.colliders[0]->muted())
        return delta;
    if (delta.x == 0.f && delta.y == 0.f)
        return delta;
    const Circle circle = asCircle(*body.colliders[0]);
    const float r = circle.radius;
    const sf::Vector2f c(circle.position.x + r, circle.position.y + r);
    Stop first;
    for (const auto& other : bodies) {
        if (other.get() == &body || !other->gameObject->isActive())
            continue;
        const int tB = other->gameObject->flags;
        if (!(tB & 0x40))
            continue;
        // The same pair filters as in step: a pair that can make no contact there does not stop
        // the move either.
        const int m = tP & tB & 0x54;
        if (m == 0x04 || m == 0x10 || m == 0x40)
            continue;
        if (((tP | tB) & 0x14) == 0x14)
            continue;
        if (body.mass() == 0.f && other->mass() == 0.f)
            continue;
        for (const auto& collider : other->colliders) {
            if (!isBox(*collider) || collider->muted())
                continue;
            const Stop stop = stopAtBox(static_cast<const BoxCollisionComponent&>(*collider), c, r, delta);
            if (stop.found && (!first.found || stop.time < first.time))
                first = stop;
        }
    }
    if (!first.found)
        return delta;
    // Both axes are cut at the stop; motion along the face goes on with the next step.
    sf::Vector2f moved = first.time * delta;
    sf::Vector2f n(0.f, 0.f);
    if (first.vertical) {
        // Taking the axis from target avoids the rounding of time * delta. At time 0 target may
        // lie behind the centre, and using it would push the circle backwards.
        if (first.time > 0.f)
            moved.y = first.target - c.y;
        n.y = delta.y > 0.f ? -1.f : 1.f;
    } else {
        if (first.time > 0.f)
            moved.x = first.target - c.x;
        n.x = delta.x > 0.f ? -1.f : 1.f;
    }
    const sf::Vector2f v = body.velocity();
    const float vn = v.x * n.x + v.y * n.y;
    // With bounciness 0, v (100, 30) and n (-1, 0), vn is -100 and the velocity becomes (0, 30);
    // bounciness adds a rebound.
    if (vn < 0.f)
        body.setVelocity(v - (1.f + body.bounciness()) * vn * n);
    return moved;
}

}  // namespace

void ReferencePhysics::step(std::vector<std::shared_ptr<RigidBodyComponent>>& bodies,
                            std::vector<std::shared_ptr<CollisionData>>& contacts, float dt, float damping)
{
    contacts.clear();

    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::shared_ptr<RigidBodyComponent>& bodyA = bodies[i];
        if (!bodyA->gameObject->isActive())
            continue;
        // Starting at i + 1 meets each pair once, with the body earlier in the list as bodyA.
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const std::shared_ptr<RigidBodyComponent>& bodyB = bodies[j];
            if (!bodyB->gameObject->isActive())
                continue;
            const int tA = bodyA->gameObject->flags;
            const int tB = bodyB->gameObject->flags;
            // Skips pairs sharing exactly one of these three bits: 0x04 with 0x44 gives 0x04 and
            // is skipped, while 0x04 with 0x40 shares none and goes on.
            const int m = tA & tB & 0x54;
            if (m == 0x04 || m == 0x10 || m == 0x40)
                continue;
            if (bodyA->mass() == 0.f && bodyB->mass() == 0.f)
                continue;
            for (const auto& cA : bodyA->colliders) {
                for (const auto& cB : bodyB->colliders) {
                    const bool muted = cA->muted() || cB->muted();
                    // Such a pair is only reported through onCollision; it adds no contact, so
                    // this step neither bounces it nor pushes it apart.
                    if (((tA | tB) & 0x14) == 0x14) {
                        if (!isCircle(*cA) || !isCircle(*cB))
                            continue;
                        if (circleCircle(asCircle(*cA), asCircle(*cB)) && !muted)
                            bodyA->onCollision(bodyB);
                    } else if ((tB & 0x40) && (tA & 0x04)) {
                        if (!isCircle(*cA) || !isBox(*cB))
                            continue;
                        const BoxCircle hit = boxCircle(static_cast<const BoxCollisionComponent&>(*cB), asCircle(*cA));
                        if (hit.hit && !muted) {
                            contacts.push_back(std::make_shared<CollisionData>(
                                CollisionData{bodyA, bodyB, hit.penetration, hit.normal}));
                            bodyA->onCollision(bodyB);
                        }
                    } else if ((tA & 0x40) && (tB & 0x04)) {
                        if (!isBox(*cA) || !isCircle(*cB))
                            continue;
                        const BoxCircle hit = boxCircle(static_cast<const BoxCollisionComponent&>(*cA), asCircle(*cB));
                        if (hit.hit && !muted) {
                            // Negated because the box is bodyA here: contact normals point from
                            // bodyB to bodyA in both branches.
                            contacts.push_back(std::make_shared<CollisionData>(
                                CollisionData{bodyA, bodyB, hit.penetration, -hit.normal}));
                            bodyA->onCollision(bodyB);
                        }
                    }
                }
            }
        }
    }

    for (const auto& contact : contacts) {
        RigidBodyComponent& a = *contact->bodyA;
        RigidBodyComponent& b = *contact->bodyB;
        const sf::Vector2f n = contact->normal;
        const sf::Vector2f rel = a.velocity() - b.velocity();
        const float vrel = rel.x * n.x + rel.y * n.y;
        // Already separating along n, so neither impulse nor position correction; at exactly 0 the
        // correction still runs.
        if (vrel > 0.f)
            continue;
        const float wA = usableInverseMass(a);
        const float wB = usableInverseMass(b);
        const float wSum = wA + wB;
        if (wSum == 0.f)
            continue;
        const float j = -(1.f + a.bounciness()) * vrel / wSum;
        a.setVelocity(a.velocity() + wA * j * n);
        b.setVelocity(b.velocity() - wB * j * n);
        // Corrects a fifth of the overlap beyond 0.01, shared by inverse mass: penetration 5.01,
        // wA 1 and wB 0 move a by 1 along n.
        const float k = std::max(contact->penetration - 0.01f, 0.f) / wSum * 0.2f;
        const sf::Vector2f c = k * n;
        moveWith(a, wA * c);
        moveWith(b, -wB * c);
    }

    for (const auto& body : bodies) {
        if (!body->gameObject->isActive())
            continue;
        sf::Vector2f sum(0.f, 0.f);
        sum += body->forceSum();  // the persistent forces, summed in their order
        for (const sf::Vector2f& f : body->stepForces())
            sum += f;
        // Step forces count for one step; an inactive body, skipped above, keeps its own.
        body->clearStepForces();
        const sf::Vector2f acceleration = sum * usableInverseMass(*body);
        body->setAcceleration(acceleration);
        sf::Vector2f velocity = body->velocity();
        velocity += dt * acceleration;
        // Damping is a factor per step, not scaled by dt, and the move uses the updated velocity:
        // velocity 100, acceleration 60, dt 0.5 and damping 0.9 give 117 and a move of 58.5.
        velocity *= damping;
        body->setVelocity(velocity);
        moveWith(*body, stoppedMove(bodies, *body, dt * velocity));
    }
}
