/*
 * Checks that a picture shows its texture at the image's size or stretched, and stays empty when
 * the load failed. The tests write image files into a temporary runtime folder, load them with
 * loadGuiFile into a shared texture, hand that to the pictures and examine the drawn frame.
 */
#include "UiTestFixture.hpp"

#include "support/StartUp.hpp"
#include "ui/Picture.hpp"

#include "support/TempDir.hpp"

namespace {

using ui::Picture;

class PictureTest : public UiTest {
protected:
    // A 4 x 2 PNG, left half red and right half green, in the runtime folder.
    std::string writeTwoColourPng()
    {
        sf::Image image;
        image.create(4, 2, sf::Color::Red);
        for (unsigned y = 0; y < 2; ++y) {
            image.setPixel(2, y, sf::Color::Green);
            image.setPixel(3, y, sf::Color::Green);
        }
        const std::string file = folder.path("assets/two.png").string();
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(image.saveToFile(file));
        return file;
    }

    TempRuntimeFolder folder;
};

TEST_F(PictureTest, ShowsALoadedFileAtItsOwnSizeOrScaled)
{
    auto texture = std::make_shared<ui::Texture>();
    // Smoothing is off so that stretching does not blend red into green; the colour checks below
    // need pure pixels.
    ASSERT_TRUE(loadGuiFile(*texture, writeTwoColourPng(), false)) << texture->getError();
    EXPECT_EQ(texture->getImageSize(), sf::Vector2u(4, 2));

    auto picture = Picture::create(texture);
    picture->setPosition(10, 20);
    gui.add(picture);
    EXPECT_EQ(picture->getSize(), sf::Vector2f(4.f, 2.f));
    EXPECT_EQ(inkBounds(render()), sf::IntRect(10, 20, 4, 2));

    // Scaled by 1.5 as the HUD portraits are: 6 x 3.
    picture->setSize(picture->getSize() * 1.5f);
    const sf::Image image = render();
    EXPECT_EQ(inkBounds(image), sf::IntRect(10, 20, 6, 3));
    // The picture covers x 10 to 15 and y 20 to 22, so these are its two bottom corners.
    EXPECT_EQ(image.getPixel(10, 22), sf::Color::Red);
    EXPECT_EQ(image.getPixel(15, 22), sf::Color::Green);
}

TEST_F(PictureTest, ATextureThatFailedToLoadShowsNothing)
{
    // The PNG signature is right but what follows is not an image, so the load has to fail on the
    // content.
    folder.writeFile("assets/broken.png", "\x89PNG\r\n\x1a\nnot really");
    auto texture = std::make_shared<ui::Texture>();
    EXPECT_FALSE(loadGuiFile(*texture, folder.path("assets/broken.png").string()));
    EXPECT_FALSE(texture->isLoaded());
    EXPECT_NE(texture->getError().find("broken.png"), std::string::npos) << texture->getError();
    EXPECT_EQ(texture->getImageSize(), sf::Vector2u(0, 0));

    auto picture = Picture::create(texture);
    picture->setPosition(10, 10);
    auto sized = Picture::create(texture);
    // A size set by hand gives this picture an area to fill, yet it must draw nothing either.
    sized->setSize(50, 50);
    gui.add(picture);
    gui.add(sized);
    EXPECT_EQ(picture->getSize(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(inkBounds(render()), sf::IntRect());
}

TEST_F(PictureTest, SmoothingIsOnByDefault)
{
    auto smooth = std::make_shared<ui::Texture>();
    auto sharp = std::make_shared<ui::Texture>();
    ASSERT_TRUE(loadGuiFile(*smooth, writeTwoColourPng()));
    ASSERT_TRUE(loadGuiFile(*sharp, writeTwoColourPng(), false));
    EXPECT_TRUE(smooth->getTexture().isSmooth());
    EXPECT_FALSE(sharp->getTexture().isSmooth());
}

}  // namespace
