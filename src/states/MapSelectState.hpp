#pragma once

#include "scene/MapScene.hpp"
#include "states/GameState.hpp"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Label;
class Texture;
}  // namespace ui

// The map choice after Play when the maps folder holds more than one map:
// a card per map (its preview and name), the map being played focused first.
// Choosing a card loads that map, remembers it in the `map` setting and
// starts the match; Back, Escape or B return to the main menu.
class MapSelectState : public GameState {
public:
    bool init(Game* game) override;
    void update(float deltaTime) override;

    // Whether Play goes through the map choice: more than one map to play.
    static bool offersChoice();

    // The preview is drawn into at most this many pixels.
    static constexpr unsigned previewWidth = 480;
    static constexpr unsigned previewHeight = 270;

private:
    struct Card {
        MapScene::Preview preview;
        std::shared_ptr<ui::Texture> image;
        std::shared_ptr<ui::Texture> hoverImage;
    };
    // Draws the previews again when the folder's list of maps has changed.
    void refreshCards(const std::vector<std::string>& files);
    void choose(const Card& card);

    std::vector<Card> cards;
    std::shared_ptr<ui::Label> message;
};
