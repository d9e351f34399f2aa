/*
 * Checks the order in which the render manager draws its components, and where a sprite component
 * puts its sprite, without a window. Recorder components append their layer number to a vector in
 * the fixture instead of drawing, so a pass over the draw list can be compared as a plain list of
 * numbers. The manager is shared between tests, so the fixture resets the registries before and
 * after each one.
 */
#include "render/RenderManager.hpp"
#include "objects/GameObject.hpp"
#include "render/LayerComponent.hpp"
#include "render/SpriteComponent.hpp"
#include "support/Registries.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Holds the fixture's vector by reference, so the vector must outlive every draw call made on the
// recorder.
class Recorder : public RenderComponent {
public:
    Recorder(int layer, std::shared_ptr<GameObject> owner, std::vector<int>& drawn)
        : RenderComponent(layer, std::move(owner))
        , drawn(drawn)
    {
    }
    void draw(sf::RenderTarget&) override { drawn.push_back(layer); }
    std::vector<int>& drawn;
};

// A target that is never drawn into, so no display or GL context is needed.
class NullTarget : public sf::RenderTarget {
public:
    sf::Vector2u getSize() const override { return {1, 1}; }
    bool setActive(bool) override { return true; }
};

class DrawList : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }

    std::shared_ptr<GameObject> addAt(int layer)
    {
        auto object = std::make_shared<GameObject>("Thing", 0);
        object->setActive(true);
        auto recorder = std::make_shared<Recorder>(layer, object, drawn);
        object->addComponent(recorder);
        RenderManager::instance()->add(recorder);
        owned.push_back(object);
        return object;
    }

    std::vector<int> drawn;
    std::vector<std::shared_ptr<GameObject>> owned;
    NullTarget target;

    // Runs after TearDown and before the members are destroyed, so owned still holds the objects
    // here.
    ~DrawList() override { releaseObjects(owned); }
};

}  // namespace

TEST_F(DrawList, DrawsInLayerOrderAndSkipsInactiveObjects)
{
    addAt(5);
    const auto middle = addAt(1);
    addAt(3);
    RenderManager::instance()->draw(target);
    EXPECT_EQ(drawn, (std::vector<int>{1, 3, 5}));

    // Recorders only append, so the list is emptied before each pass.
    drawn.clear();
    middle->setActive(false);
    RenderManager::instance()->draw(target);
    EXPECT_EQ(drawn, (std::vector<int>{3, 5}));

    drawn.clear();
    middle->setActive(true);
    RenderManager::instance()->draw(target);
    EXPECT_EQ(drawn, (std::vector<int>{1, 3, 5}));
    // Still three entries: an inactive object is passed over while drawing, not taken off the
    // list, which is why it came back in its old place.
    EXPECT_EQ(RenderManager::instance()->renderComponents.size(), 3u);
}

TEST_F(DrawList, KeepsTheOrderOfAddingWithinALayerWhateverTheLayersArriveIn)
{
    // Layers arriving out of order, with repeats at the front, middle and end.
    const std::vector<int> layers{4, 2, 4, 0, 2, 9, 0, 4, 2, 9};
    std::vector<std::shared_ptr<GameObject>> objects;
    for (int layer : layers)
        objects.push_back(addAt(layer));

    // Builds a stable sort by layer: indices 3, 6 for layer 0, then 1, 4, 8 for layer 2, then 0,
    // 2, 7 for layer 4 and 5, 9 for layer 9. Objects are compared by address because layer numbers
    // cannot tell equals apart.
    std::vector<const GameObject*> expected;
    for (int layer : {0, 2, 4, 9})
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (layers[i] == layer)
                expected.push_back(objects[i].get());
    std::vector<const GameObject*> listed;
    for (const auto& component : RenderManager::instance()->renderComponents)
        listed.push_back(component->gameObject.get());
    EXPECT_EQ(listed, expected);
}

TEST_F(DrawList, SpriteFollowsItsObjectFromTheTopLeftCorner)
{
    auto object = std::make_shared<GameObject>("Thing", 0, sf::Vector2f(100.f, 50.f));
    auto component = std::make_shared<SpriteComponent>(1, object);
    object->addComponent(component);
    // A sprite without a texture still has a rectangle, which is all the
    // placement rules look at.
    auto sprite = std::make_shared<sf::Sprite>();
    sprite->setTextureRect(sf::IntRect(0, 0, 32, 20));
    component->setSprite(sprite);
    EXPECT_EQ(component->halfSize, sf::Vector2f(16.f, 10.f));
    EXPECT_EQ(sprite->getOrigin(), sf::Vector2f(16.f, 10.f));
    // Setting the sprite puts its origin, the centre, on the object's position; the half size is
    // added only by update.
    EXPECT_EQ(sprite->getPosition(), sf::Vector2f(100.f, 50.f));

    object->setPosition(200.f, 300.f);
    object->setRotation(45.f);
    component->update(0.f);
    // 200 + 16 and 300 + 10: the centre lies half a sprite from the object's corner, and the turn
    // leaves it there because it is also the origin.
    EXPECT_EQ(sprite->getPosition(), sf::Vector2f(216.f, 310.f));
    EXPECT_FLOAT_EQ(sprite->getRotation(), 45.f);
    // This object never entered owned, so the test releases it itself.
    object->release();
}

TEST_F(DrawList, ComponentsWithoutContentDrawNothing)
{
    auto object = std::make_shared<GameObject>("Thing", 0);
    object->setActive(true);
    auto sprite = std::make_shared<SpriteComponent>(0, object);
    auto layer = std::make_shared<LayerComponent>(0, object, std::vector<std::shared_ptr<sf::Sprite>>{});
    object->addComponent(sprite);
    object->addComponent(layer);
    sprite->update(0.f);
    // Neither touches the (never created) target.
    sprite->draw(target);
    layer->draw(target);
    object->release();
}
