/*
 * Checks where box and circle colliders stand relative to their object, and how the offset,
 * setPosition() and move() add up. Objects and bodies are built by hand, without a manager.
 */
#include "objects/GameObject.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <gtest/gtest.h>

TEST(BoxCollisionComponent, StartsCentredOnTheObjectThenFollowsItsTopLeftCorner)
{
    auto object = std::make_shared<GameObject>("Blocker", 0x42, sf::Vector2f(96.f, 128.f));
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 1e30f);
    auto box = std::make_shared<BoxCollisionComponent>(false, 64.f, 32.f, object, body);
    body->colliders.push_back(box);

    // The box starts centred on the object: 96 - 64 / 2 = 64 and 128 - 32 / 2 = 112. After the
    // body's update its corner is the object's position itself, (96, 128).
    EXPECT_EQ(box->position(), sf::Vector2f(64.f, 112.f));
    EXPECT_EQ(box->size(), sf::Vector2f(64.f, 32.f));
    EXPECT_EQ(box->offset(), sf::Vector2f());
    EXPECT_FALSE(box->muted());
    EXPECT_EQ(box->body, body);

    body->update(0.f);
    EXPECT_EQ(box->position(), sf::Vector2f(96.f, 128.f));
    body->release();
}

TEST(CircleCollisionComponent, StoresTheObjectPositionAsItsCorner)
{
    auto object = std::make_shared<GameObject>("Bullet", 0x12, sf::Vector2f(100.f, 100.f));
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 1.f);
    CircleCollisionComponent circle(true, object, body, 8.f);
    EXPECT_EQ(circle.position(), sf::Vector2f(100.f, 100.f));
    EXPECT_EQ(circle.radius(), 8.f);
    EXPECT_TRUE(circle.muted());
}

TEST(CollisionComponent, SetPositionAddsTheOffsetAndMoveAddsTheDelta)
{
    auto object = std::make_shared<GameObject>("Thing", 0);
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 1.f);
    BoxCollisionComponent box(false, 10.f, 10.f, object, body);
    CircleCollisionComponent circle(false, object, body, 3.f);
    for (CollisionComponent* collider :
         {static_cast<CollisionComponent*>(&box), static_cast<CollisionComponent*>(&circle)}) {
        // Set first, because setPosition() adds the offset that is in place when it runs.
        collider->setOffset({1.f, 2.f});
        collider->setPosition({10.f, 20.f});
        collider->move({0.5f, -0.25f});
    }
    // 10 + 1 + 0.5 = 11.5 and 20 + 2 - 0.25 = 21.75: the offset counts once, and move() does not
    // add it again.
    EXPECT_EQ(box.position(), sf::Vector2f(11.5f, 21.75f));
    EXPECT_EQ(circle.position(), sf::Vector2f(11.5f, 21.75f));
}
