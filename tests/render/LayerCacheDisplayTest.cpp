// A layer drawn from its cache in place of the clear must give the picture of
// clearing and drawing every tile: both are rendered under the real OpenGL
// implementation and compared pixel by pixel, also after the tiles or the
// view change, into a render texture and into a window (whose rows the
// driver keeps the other way up, and where the cache is a straight copy).

#include "assets/AssetManager.hpp"
#include "core/SettingsManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "render/LayerComponent.hpp"
#include "render/RenderManager.hpp"
#include "support/ReferenceDrawing.hpp"
#include "support/Registries.hpp"
#include "support/ScriptedDevices.hpp"
#include "support/ShippedMatch.hpp"
#include "support/StartUp.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const sf::Color clearColour(20, 30, 40, 255);
// What the target holds before a frame: shows wherever a clear was left out wrongly.
const sf::Color stale(255, 0, 255, 255);

// The same target for both ways, as the game draws every frame into one window.
class Frames {
public:
    Frames(unsigned w, unsigned h) { EXPECT_TRUE(target.create(w, h)); }

    sf::Image scene()
    {
        target.clear(stale);
        RenderManager::instance()->drawScene(target, clearColour);
        target.display();
        return target.getTexture().copyToImage();
    }
    sf::Image reference()
    {
        target.clear(clearColour);
        drawEachSprite(target);
        target.display();
        return target.getTexture().copyToImage();
    }

    sf::RenderTexture target;
};

// The same on a window, read back before it is shown.
class WindowFrames {
public:
    WindowFrames(unsigned w, unsigned h)
        : target(sf::VideoMode(w, h), "Korvath layer cache test", sf::Style::None)
    {
        EXPECT_TRUE(target.isOpen());
    }

    sf::Image scene()
    {
        target.clear(stale);
        RenderManager::instance()->drawScene(target, clearColour);
        return shown();
    }
    sf::Image reference()
    {
        target.clear(clearColour);
        drawEachSprite(target);
        return shown();
    }

    sf::RenderWindow target;

private:
    sf::Image shown()
    {
        sf::Texture copy;
        EXPECT_TRUE(copy.create(target.getSize().x, target.getSize().y));
        copy.update(target);
        target.display();
        return copy.copyToImage();
    }
};

::testing::AssertionResult samePixels(const sf::Image& drawn, const sf::Image& reference)
{
    if (drawn.getSize() != reference.getSize())
        return ::testing::AssertionFailure() << "sizes differ";
    std::size_t differing = 0;
    std::string first;
    for (unsigned y = 0; y < reference.getSize().y; ++y) {
        for (unsigned x = 0; x < reference.getSize().x; ++x) {
            if (drawn.getPixel(x, y) != reference.getPixel(x, y)) {
                if (differing == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                ++differing;
            }
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at " << first;
}

// Tiles of 16 x 16 pixels, each a different colour per pixel; alpha as given.
std::shared_ptr<sf::Texture> tileTexture(sf::Uint8 alpha)
{
    sf::Image image;
    image.create(64, 16);
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 64; ++x)
            image.setPixel(x, y,
                           sf::Color(static_cast<sf::Uint8>(x * 4u), static_cast<sf::Uint8>(y * 16u),
                                     static_cast<sf::Uint8>((x * y) % 256u), alpha));
    }
    auto texture = std::make_shared<sf::Texture>();
    EXPECT_TRUE(texture->loadFromImage(image));
    return texture;
}

class LayerCacheDrawing : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }

    // A layer of 4 x 3 tiles over a 64 x 48 target, plus one sprite above it.
    std::shared_ptr<LayerComponent> addLayer(const std::shared_ptr<sf::Texture>& texture)
    {
        std::vector<std::shared_ptr<sf::Sprite>> tiles;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                auto tile = std::make_shared<sf::Sprite>(*texture, sf::IntRect((x + y) % 4 * 16, 0, 16, 16));
                tile->setPosition(static_cast<float>(x * 16), static_cast<float>(y * 16));
                tiles.push_back(tile);
            }
        }
        auto object = std::make_shared<GameObject>("Background", ObjectFlag::Background, sf::Vector2f(0.f, 0.f));
        auto layer = std::make_shared<LayerComponent>(0, object, tiles);
        object->addComponent(layer);
        object->setActive(true);
        GameObjectManager::instance()->add(object);
        RenderManager::instance()->add(layer);
        return layer;
    }

    std::shared_ptr<sf::Texture> opaque = tileTexture(255);
    std::shared_ptr<sf::Texture> translucent = tileTexture(140);
};

}  // namespace

TEST_F(LayerCacheDrawing, CachedLayerMatchesTheTilesThroughEveryChange)
{
    auto layer = addLayer(opaque);
    Frames frames(64, 48);
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "first frame";
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "from the cache";

    // Each change must show in the next frame, and a later frame from the
    // cache must keep it.
    struct Change {
        const char* what;
        void (*apply)(LayerComponent&, const sf::Texture&);
    };
    const Change changes[] = {
        {"a tile re-cut",
         [](LayerComponent& l, const sf::Texture&) {
             l.tiles[1]->setTextureRect({48, 0, 16, 16});
         }},
        {"a tile tinted",
         [](LayerComponent& l, const sf::Texture&) {
             l.tiles[2]->setColor({200, 90, 255, 255});
         }},
        {"a tile moved", [](LayerComponent& l, const sf::Texture&) { l.tiles[3]->move(0.5f, 0.25f); }},
        {"a tile turned", [](LayerComponent& l, const sf::Texture&) { l.tiles[4]->setRotation(90.f); }},
        {"a tile made translucent",
         [](LayerComponent& l, const sf::Texture&) {
             l.tiles[5]->setColor({255, 255, 255, 128});
         }},
        {"the translucent tile back",
         [](LayerComponent& l, const sf::Texture&) { l.tiles[5]->setColor(sf::Color::White); }},
        {"a tile given another texture", [](LayerComponent& l, const sf::Texture& t) { l.tiles[6]->setTexture(t); }},
        {"a tile taken out", [](LayerComponent& l, const sf::Texture&) { l.tiles.pop_back(); }},
    };
    for (const Change& change : changes) {
        change.apply(*layer, *translucent);
        EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << change.what;
        EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << change.what << ", from the cache";
    }
}

TEST_F(LayerCacheDrawing, LayersThatLetTheClearShowMatchTheTiles)
{
    // Translucent tiles, a view that leaves a border, a view that turns.
    addLayer(translucent);
    Frames frames(64, 48);
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "translucent";
    resetRegistries();

    addLayer(opaque);
    sf::View letterbox(sf::FloatRect(0.f, 0.f, 64.f, 48.f));
    letterbox.setViewport(sf::FloatRect(0.f, 0.125f, 1.f, 0.75f));
    frames.target.setView(letterbox);
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "letterboxed";
    sf::View turned(sf::FloatRect(0.f, 0.f, 64.f, 48.f));
    turned.setRotation(10.f);
    frames.target.setView(turned);
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "turned";
    frames.target.setView(frames.target.getDefaultView());
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "back to the plain view";
}

TEST_F(LayerCacheDrawing, CachedLayerOnAWindowMatchesTheTiles)
{
    auto layer = addLayer(opaque);
    WindowFrames frames(64, 48);
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "first frame";
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "from the cache";
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "from the cache, again";
    layer->tiles[1]->setTextureRect({48, 0, 16, 16});
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "a tile re-cut";
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "a tile re-cut, from the cache";
}

// The shipped map in a match with the whole bullet pool in flight: the frame
// the game draws most, with its background drawn from the cache.
TEST(LayerCacheMatchDrawing, ShippedMatchFrameMatchesLoneDraws)
{
    const ShippedMatch match(4);
    ASSERT_TRUE(match.started);
    for (const auto& object : GameObjectManager::instance()->objects)
        object->setActive((object->flags & ObjectFlag::PlayScene) != 0);
    const auto& bullets = GameObjectManager::instance()->bullets;
    for (std::size_t i = 0; i < bullets.size(); ++i)
        bullets[i]->setPosition(static_cast<float>((i * 97) % 1900) + 3.7f, static_cast<float>((i * 61) % 1060) + 5.3f);
    UpdateManager::instance()->update(1.f / 60.f);

    Frames frames(1920, 1080);
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference()));
    EXPECT_TRUE(samePixels(frames.scene(), frames.reference())) << "from the cache";
    WindowFrames window(1920, 1080);
    EXPECT_TRUE(samePixels(window.scene(), window.reference())) << "on a window";
    EXPECT_TRUE(samePixels(window.scene(), window.reference())) << "on a window, from the cache";
}
