/*
 * Moves and fades a fixed set of sparks: take hands out a slot for the caller to fill, update ages
 * and moves it, and addTo turns it into mesh squares. A life above 0 is the one mark of a live
 * spark that counting, moving and drawing go by.
 */
#include "render/SparkPool.hpp"

#include "render/EffectMesh.hpp"

#include <algorithm>

SparkPool::SparkPool(std::size_t capacity)
    : sparks(capacity)
{
}

SparkPool::Spark& SparkPool::take()
{
    Spark& spark = sparks[next];
    next = (next + 1) % sparks.size();
    spark.age = 0.f;
    return spark;
}

void SparkPool::clear()
{
    for (Spark& spark : sparks)
        spark.life = 0.f;
}

void SparkPool::update(float deltaTime, float drag)
{
    // Held at 0 so that a long step stops a spark instead of reversing it: a drag of 3 over 0.5 s
    // would give -0.5.
    const float keep = std::max(0.f, 1.f - drag * deltaTime);
    for (Spark& spark : sparks) {
        if (spark.life <= 0.f)
            continue;
        spark.age += deltaTime;
        if (spark.age >= spark.life) {
            spark.life = 0.f;
            continue;
        }
        spark.position += spark.velocity * deltaTime;
        spark.velocity *= keep;
    }
}

std::size_t SparkPool::live() const
{
    return static_cast<std::size_t>(
        std::count_if(sparks.begin(), sparks.end(), [](const Spark& spark) { return spark.life > 0.f; }));
}

void SparkPool::addTo(EffectMesh& mesh, float base, float grow) const
{
    for (const Spark& spark : sparks) {
        if (spark.life <= 0.f)
            continue;
        // Stays above 0 after an update, which frees sparks whose age has reached their life. An
        // age of 0.5 in a life of 2 leaves 0.75.
        const float left = 1.f - spark.age / spark.life;
        mesh.addSquare(spark.position, spark.half * (base + grow * left), 45.f,
                       EffectMesh::withAlpha(spark.color, 255.f * left));
    }
}
