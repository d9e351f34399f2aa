#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <vector>

class EffectMesh;

// A fixed ring of short-lived sparks for the effects: a new spark takes the
// next slot, the oldest one when all are alive. The room is taken at
// construction, so a frame never allocates.
class SparkPool {
public:
    struct Spark {
        sf::Vector2f position;
        sf::Vector2f velocity;  // pixels per second
        float age = 0.f;        // seconds
        float life = 0.f;       // seconds; 0 for a free slot
        float half = 1.f;       // pixels, the size it is born with
        sf::Color color;
    };

    explicit SparkPool(std::size_t capacity);

    // The next slot, with its age set to 0; the caller sets the rest.
    Spark& take();
    // Frees every slot.
    void clear();
    // Ages every live spark, frees the ones past their life and moves the
    // rest, losing `drag` of their speed per second.
    void update(float deltaTime, float drag);
    std::size_t live() const;
    // Each live spark as a diamond of half size half * (base + grow * left),
    // fading with left, which runs from 1 at its birth to 0 at its end.
    void addTo(EffectMesh& mesh, float base, float grow) const;

private:
    std::vector<Spark> sparks;
    std::size_t next = 0;
};
