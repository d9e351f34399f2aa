#include "render/EffectMesh.hpp"

#include "support/AllocationCounter.hpp"

#include <gtest/gtest.h>

// The room is taken once: whatever a frame adds beyond it is left out, so
// filling a mesh never allocates.
TEST(EffectMeshTest, FillingPastItsRoomAllocatesNothing)
{
    EffectMesh mesh(10);
    const std::size_t room = mesh.capacity();
    ASSERT_GE(room, 30u);
    long made = 0;
    {
        AllocationCount count;
        for (int frame = 0; frame < 3; ++frame) {
            mesh.clear();
            mesh.addGlow({10.f, 10.f}, 5.f, sf::Color::White, sf::Color::Transparent, 4);  // 4 triangles
            mesh.addSquare({20.f, 20.f}, 2.f, 30.f, sf::Color::Red);                       // 2
            mesh.addArc({0.f, 0.f}, 3.f, 4.f, 0.f, 0.5f, sf::Color::Green, 8);             // 16, 4 fit
            mesh.addTriangle(sf::Vertex(), sf::Vertex(), sf::Vertex());                    // no room
        }
        made = count.stop();
    }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(mesh.size(), 30u);
    EXPECT_EQ(mesh.capacity(), room);
}
