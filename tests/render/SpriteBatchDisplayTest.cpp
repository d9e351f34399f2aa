// The batched drawing must give the picture of drawing every sprite on its
// own: both are rendered into textures under the real OpenGL implementation
// and compared pixel by pixel.

#include "assets/AssetManager.hpp"
#include "assets/tmx/TmxMap.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/ProjectileController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/LayerComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteBatch.hpp"
#include "render/SpriteComponent.hpp"
#include "render/TilePlacement.hpp"
#include "support/ReferenceDrawing.hpp"
#include "support/Registries.hpp"
#include "support/ScriptedDevices.hpp"
#include "support/ShippedMatch.hpp"
#include "support/StartUp.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned width = 640;
constexpr unsigned height = 400;

// Draws into a fresh texture for each picture. The clear colour is the same each time, so
// translucent sprites blend over equal backgrounds and a difference can come only from the draw
// callback.
sf::Image render(unsigned w, unsigned h, const std::function<void(sf::RenderTarget&)>& draw)
{
    sf::RenderTexture target;
    EXPECT_TRUE(target.create(w, h));
    target.clear(sf::Color(20, 30, 40, 255));
    draw(target);
    // A render texture must be displayed before its texture is read, or the picture may be
    // incomplete.
    target.display();
    return target.getTexture().copyToImage();
}

// Counts differing pixels and names the first one.
::testing::AssertionResult samePixels(const sf::Image& batched, const sf::Image& reference)
{
    // Has to come first: the loops run over the reference's size and would read outside a smaller
    // batched image.
    if (batched.getSize() != reference.getSize())
        return ::testing::AssertionFailure() << "sizes differ";
    std::size_t differing = 0;
    std::string first;
    for (unsigned y = 0; y < reference.getSize().y; ++y) {
        for (unsigned x = 0; x < reference.getSize().x; ++x) {
            const sf::Color a = batched.getPixel(x, y);
            const sf::Color b = reference.getPixel(x, y);
            if (a != b) {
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

// A texture with a different colour and alpha in every pixel, so any shift
// of a corner or of a texture coordinate shows.
std::shared_ptr<sf::Texture> patternTexture(unsigned w, unsigned h, bool smooth, unsigned seed)
{
    sf::Image image;
    image.create(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            // For x = 1, y = 2 and seed 1 this is 272 ^ 2 = 274. Red keeps the low byte, 18, and
            // alpha becomes 128 + 274 % 128 = 146. Alpha thus stays within 128 to 255: every pixel
            // is visible, and those below 255 also show a wrong blending order.
            const unsigned v = (x * 37u + y * 91u + seed * 53u) ^ (x * y);
            image.setPixel(x, y,
                           sf::Color(static_cast<sf::Uint8>(v), static_cast<sf::Uint8>(x * 8u + seed),
                                     static_cast<sf::Uint8>(y * 8u), static_cast<sf::Uint8>(128u + v % 128u)));
        }
    }
    auto texture = std::make_shared<sf::Texture>();
    EXPECT_TRUE(texture->loadFromImage(image));
    // Smooth textures are filtered between neighbouring pixels, so small errors in texture
    // coordinates change the colour even where a sharp texture would hide them.
    texture->setSmooth(smooth);
    return texture;
}

class SpriteBatchDrawing : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override
    {
        // Objects are released while the registries still stand as the test left them; the reset
        // follows.
        releaseObjects(owned);
        resetRegistries();
    }

    // Makes a sprite and keeps a share of it in the fixture. An sf::Sprite stores only a pointer
    // to its texture, so the caller must hold the texture for as long as the sprite is drawn.
    std::shared_ptr<sf::Sprite> sprite(const std::shared_ptr<sf::Texture>& texture, sf::IntRect rect)
    {
        auto result = std::make_shared<sf::Sprite>(*texture, rect);
        sprites.push_back(result);
        return result;
    }

    std::vector<std::shared_ptr<sf::Texture>> textures;
    std::vector<std::shared_ptr<sf::Sprite>> sprites;
    std::vector<std::shared_ptr<GameObject>> owned;
};

}  // namespace

TEST_F(SpriteBatchDrawing, TransformedFlippedAndTintedSpritesMatchLoneDraws)
{
    const auto sharp = patternTexture(64, 64, false, 1);
    const auto smooth = patternTexture(64, 64, true, 2);
    std::vector<std::shared_ptr<sf::Sprite>> scene;

    // Every flip combination a map tile can carry, as the loader places it.
    const std::uint32_t flips[] = {0u,
                                   tmxFlipHorizontal,
                                   tmxFlipVertical,
                                   tmxFlipDiagonal,
                                   tmxFlipHorizontal | tmxFlipVertical,
                                   tmxFlipHorizontal | tmxFlipDiagonal,
                                   tmxFlipVertical | tmxFlipDiagonal,
                                   tmxFlipHorizontal | tmxFlipVertical | tmxFlipDiagonal};
    // Each flip is placed once per texture, in two rows. For i = 5 the rectangle starts at (16,
    // 16) and the anchor is (110, 26) or (110, 46), the tile's bottom-left corner. Steps of 20
    // leave gaps between the 16-pixel tiles, and the texture changes with every tile added.
    for (int i = 0; i < 8; ++i) {
        for (int row = 0; row < 2; ++row) {
            auto tile = sprite(row == 0 ? sharp : smooth, sf::IntRect(16 * (i % 4), 16 * (i / 4), 16, 16));
            TilePlacement{sf::Vector2f(10.f + 20.f * static_cast<float>(i), 26.f + 20.f * static_cast<float>(row)),
                          sf::Vector2f(16.f, 16.f), sf::Vector2f(), flips[i]}
                .place(*tile);
            scene.push_back(tile);
        }
    }
    // Odd transforms: fractional places, turns, scales, mirrored rectangles,
    // tints with alpha, overlaps that blend, a switch of texture in between.
    for (int i = 0; i < 40; ++i) {
        // Runs of five sprites share a texture, 0 to 4 sharp and 5 to 9 smooth, so both staying on
        // a texture and switching are covered.
        const bool useSmooth = (i / 5) % 2 == 1;
        sf::IntRect rect(i % 7, (i * 3) % 11, 20 + i % 9, 14 + i % 5);
        // A negative width starting at the right edge reads the same columns backwards: for i = 6,
        // left 6 and width 26 become left 32 and width -26. The height below works alike, and i =
        // 0, 18 and 36 are mirrored both ways.
        if (i % 6 == 0)
            rect = sf::IntRect(rect.left + rect.width, rect.top, -rect.width, rect.height);
        if (i % 9 == 0)
            rect = sf::IntRect(rect.left, rect.top + rect.height, rect.width, -rect.height);
        auto s = sprite(useSmooth ? smooth : sharp, rect);
        s->setOrigin(static_cast<float>(i % 5) * 2.5f, static_cast<float>(i % 3) * 3.25f);
        s->setPosition(30.f + 13.37f * static_cast<float>(i), 80.f + 7.1f * static_cast<float>(i % 13));
        s->setRotation(static_cast<float>(i) * 33.3f);
        // Every fourth sprite is also mirrored by a negative scale, which reverses the order of
        // its corners on screen, apart from any mirroring in its rectangle.
        s->setScale(i % 4 == 0 ? -1.5f : 1.f + 0.05f * static_cast<float>(i), i % 3 == 0 ? 0.75f : 1.25f);
        // The largest i, 39, gives green 239, blue 228 and alpha 237, so no channel wraps.
        s->setColor(sf::Color(255, static_cast<sf::Uint8>(200 + i), static_cast<sf::Uint8>(150 + 2 * i),
                              static_cast<sf::Uint8>(120 + 3 * i)));
        scene.push_back(s);
    }
    // No texture: drawn as nothing either way.
    scene.push_back(std::make_shared<sf::Sprite>());

    const sf::Image reference = render(width, height, [&](sf::RenderTarget& target) {
        for (const auto& s : scene)
            target.draw(*s);
    });
    const sf::Image batched = render(width, height, [&](sf::RenderTarget& target) {
        SpriteBatch batch;
        for (const auto& s : scene)
            batch.add(*s, target);
        // Draws what the batch still holds after the last add; without it the end of the scene
        // would be missing.
        batch.flush(target);
    });
    EXPECT_TRUE(samePixels(batched, reference));

    // The same through a layer component, and through the draw list with
    // sprite components on either side of it.
    auto layerOwner = std::make_shared<GameObject>("Background", ObjectFlag::Background);
    layerOwner->setActive(true);
    auto layer = std::make_shared<LayerComponent>(1, layerOwner, scene);
    layerOwner->addComponent(layer);
    // Kept in owned so that TearDown releases it along with the objects made below.
    owned.push_back(layerOwner);
    // Calls the layer directly, so a mismatch here points to the component and not to the draw
    // list.
    const sf::Image layered = render(width, height, [&](sf::RenderTarget& target) { layer->draw(target); });
    EXPECT_TRUE(samePixels(layered, reference));

    // The sprite components take layers 0, 1 and 2 around this layer 1. Added first, it comes
    // before the sprites of its own layer: components 0 and 3, the tiles, then 1, 4 and 5.
    // Component 2 belongs to an inactive object and must not show.
    RenderManager::instance()->add(layer);
    for (int i = 0; i < 6; ++i) {
        auto object = std::make_shared<GameObject>("Thing", 0, sf::Vector2f(50.f * static_cast<float>(i), 200.f));
        object->setActive(i != 2);
        auto component = std::make_shared<SpriteComponent>(i % 3, object);
        component->setSprite(sprite(i % 2 == 0 ? sharp : smooth, sf::IntRect(0, 0, 40, 40)));
        object->setRotation(15.f * static_cast<float>(i));
        // Carries the object's turn and position over to the sprite; it has to follow setRotation,
        // or the sprite would be drawn unturned.
        component->update(0.f);
        object->addComponent(component);
        RenderManager::instance()->add(component);
        owned.push_back(object);
    }
    const sf::Image listed = render(width, height,
                                    [&](sf::RenderTarget& target) { RenderManager::instance()->draw(target); });
    // The earlier reference cannot serve here, since the list now holds more than the scene's
    // sprites.
    const sf::Image listedReference = render(width, height, [&](sf::RenderTarget& target) { drawEachSprite(target); });
    EXPECT_TRUE(samePixels(listed, listedReference));
}

// The shipped map and assets, a match with the whole bullet pool in flight:
// the frame the game draws most.
TEST(SpriteBatchMatchDrawing, ShippedMatchFrameMatchesLoneDraws)
{
    const ShippedMatch match(4);
    ASSERT_TRUE(match.started);
    for (const auto& object : GameObjectManager::instance()->objects) {
        object->setActive(false);
        // Both bits are masked but only PlayScene may remain, so a bullet that also carries
        // PlayScene stays inactive until it is placed below.
        if ((object->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet)) == ObjectFlag::PlayScene)
            object->setActive(true);
    }
    // Background and foreground layers are drawn in a match as well.
    for (const auto& object : GameObjectManager::instance()->objects) {
        if (object->flags & (ObjectFlag::Background | ObjectFlag::Foreground))
            object->setActive(true);
    }
    const auto& bullets = GameObjectManager::instance()->bullets;
    // Spreads the bullets over the frame without random numbers, so every run gives the same
    // picture. Bullet 20 lands at x = 1940 % 1900 + 3.7 = 43.7 and y = 1220 % 1060 + 5.3 = 165.3.
    // Positions stay below 1920 and 1080, and the fractions keep the bullets off whole pixels.
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        const float x = static_cast<float>((i * 97) % 1900) + 3.7f;
        const float y = static_cast<float>((i * 61) % 1060) + 5.3f;
        bullets[i]->setPosition(x, y);
        bullets[i]->setRotation(static_cast<float>(i % 360));
        bullets[i]->setActive(true);
    }
    // One step after everything is placed lets the components take up the new positions. No update
    // runs between the two renders below, so both show the same state.
    UpdateManager::instance()->update(1.f / 60.f);

    const sf::Image batched = render(1920, 1080,
                                     [](sf::RenderTarget& target) { RenderManager::instance()->draw(target); });
    const sf::Image reference = render(1920, 1080, [](sf::RenderTarget& target) { drawEachSprite(target); });
    EXPECT_TRUE(samePixels(batched, reference));
}
