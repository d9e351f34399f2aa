// The per-frame object passes on their own: the update pass and the draw pass
// over 2000 registered objects, all inactive or all active. And a map's cover
// added box by box, then read once, as loading a map does.
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int objectCount = 2000;

// 2000 sprite objects registered with the update pass and the draw list; the
// registries are emptied again when the scene goes.
class SpriteScene {
public:
    explicit SpriteScene(bool active)
    {
        sf::Image image;
        image.create(22, 22, sf::Color(255, 160, 40));
        texture.loadFromImage(image);
        for (int i = 0; i < objectCount; ++i) {
            const sf::Vector2f position(static_cast<float>((i * 37) % 1900), static_cast<float>((i * 53) % 1060));
            auto object = std::make_shared<GameObject>("Bullet", 0x12, position);
            auto sprite = std::make_shared<SpriteComponent>(10, object);
            auto picture = std::make_shared<sf::Sprite>(texture);
            sprite->setSprite(picture);
            object->addComponent(sprite);
            object->setActive(active);
            GameObjectManager::instance()->add(object);
            UpdateManager::instance()->add(object);
            RenderManager::instance()->add(sprite);
            objects.push_back(object);
        }
    }

    ~SpriteScene()
    {
        GameObjectManager::instance()->clear();
        UpdateManager::instance()->clear();
        RenderManager::instance()->clear();
    }

    SpriteScene(const SpriteScene&) = delete;
    SpriteScene& operator=(const SpriteScene&) = delete;

private:
    sf::Texture texture;
    std::vector<std::shared_ptr<GameObject>> objects;
};

void BM_UpdatePass(benchmark::State& state)
{
    SpriteScene scene(state.range(0) != 0);
    for (auto _ : state)
        UpdateManager::instance()->update(1.f / 60.f);
}

void BM_DrawPass(benchmark::State& state)
{
    SpriteScene scene(state.range(0) != 0);
    sf::RenderTexture target;
    target.create(1920, 1080);
    for (auto _ : state) {
        target.clear();
        RenderManager::instance()->draw(target);
        target.display();
    }
}

// n boxes of cover in rows of 32-pixel blocks, each added on its own, then
// the grid read by the first bullet's test: linear in n.
void BM_CoverLoad(benchmark::State& state)
{
    const int boxes = static_cast<int>(state.range(0));
    GameObjectManager& objects = *GameObjectManager::instance();
    for (auto _ : state) {
        for (int i = 0; i < boxes; ++i) {
            const sf::FloatRect box(static_cast<float>((i % 256) * 40), static_cast<float>((i / 256) * 40), 32.f, 32.f);
            objects.addCover(nullptr, box);
        }
        benchmark::DoNotOptimize(objects.coverGrid().reach());
        objects.clear();
    }
}

}  // namespace

BENCHMARK(BM_CoverLoad)->Arg(500)->Arg(16000)->Unit(benchmark::kMillisecond);
// Argument: 0 = all 2000 objects inactive, 1 = all active.
BENCHMARK(BM_UpdatePass)->ArgName("active")->Arg(0)->Arg(1);
BENCHMARK(BM_DrawPass)->ArgName("active")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
