#include "UiTestFixture.hpp"
#include "support/AllocationCounter.hpp"

#include "ui/BitmapButton.hpp"
#include "ui/CheckBox.hpp"
#include "ui/Group.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Slider.hpp"

#include <SFML/Window/GlResource.hpp>

namespace {

// SFML 2.5 allocates a small transient-context record on every textured draw
// unless one is held already; holding one while measuring leaves only the
// allocations of the GUI itself.
struct HeldTransientContext : sf::GlResource {
    TransientContextLock lock;
};

// A screen like the options screen: frames of mouse moves and drawing
// (hover changes, a slider drag, unchanged score texts) allocate nothing.
TEST_F(UiTest, FramesAllocateNothing)
{
    auto button = ui::BitmapButton::create();
    button->setImage(solidTexture(sf::Color::Red));
    button->setHoverImage(solidTexture(sf::Color::Blue));
    button->setPosition(10, 10);
    button->setSize(97, 48);
    gui.add(button);

    auto row = ui::Group::create();
    row->setPosition(0, 100);
    row->setSize(400, 48);
    auto box = ui::CheckBox::create();
    box->setPosition(5, 8);
    auto slider = ui::Slider::create(0, 100);
    slider->setPosition(100, 8);
    slider->setSize(200, 32);
    auto value = ui::Label::create("Volume 37");
    value->setHorizontalAlignment(ui::Label::HorizontalAlignment::Right);
    value->setPosition(395, 0);
    row->add(ui::Picture::create(solidTexture(sf::Color::White, 40, 40)));
    row->add(box);
    row->add(slider);
    row->add(value);
    gui.add(row);
    slider->onValueChange = [&value](float) { value->setText("Volume 37"); };

    const sf::Vector2i path[] = {{50, 30}, {300, 30}, {20, 120}, {110, 124}, {250, 124}, {390, 110}, {5, 5}};
    auto frame = [&](int i) {
        const sf::Vector2i at = path[i % 7];
        move(at.x, at.y);
        value->setText("Volume 37");
        gui.draw();
    };
    // Warm up: caches, glyphs and the dragging state are built here.
    press(110, 124);
    for (int i = 0; i < 14; ++i)
        frame(i);

    long made = 0;
    {
        const HeldTransientContext held;
        AllocationCount count;
        for (int i = 0; i < 140; ++i)
            frame(i);
        made = count.stop();
    }
    release(5, 5);
    EXPECT_EQ(made, 0);
}

}  // namespace
