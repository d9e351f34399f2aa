#pragma once

#include "scene/MapScene.hpp"
#include "states/GameState.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class BitmapButton;
class Label;
class Texture;
}  // namespace ui

// The map choice after Play when the maps folder holds more than one map:
// a card per map (its preview and name), a page of cards at a time, the map
// being played focused first. Choosing a card loads that map, remembers it in
// the `map` setting and starts the match; Back, Escape or B return to the
// main menu.
//
// Only the page shown has previews, drawn one a frame after the page opens,
// so the screen answers at once however many maps there are and holds at
// most one page of pictures.
class MapSelectState : public GameState {
public:
    bool init(Game* game) override;
    // Draws the next preview of the page that has none yet.
    void update(float deltaTime) override;

    // Whether Play goes through the map choice: more than one map to play.
    static bool offersChoice();

    // The preview is drawn into at most this many pixels.
    static constexpr unsigned previewWidth = 480;
    static constexpr unsigned previewHeight = 270;
    // Two rows of three.
    static constexpr std::size_t cardsPerPage = 6;

    // Whether a card of the page still waits for its preview.
    bool drawingPreviews() const;

private:
    struct Card {
        MapScene::Preview preview;
        bool drawn = false;
        std::shared_ptr<ui::Texture> image;
        std::shared_ptr<ui::Texture> hoverImage;
        std::shared_ptr<ui::BitmapButton> button;
        std::shared_ptr<ui::Label> name;
        std::shared_ptr<ui::Label> detail;
        std::shared_ptr<ui::Label> best;  // the map's record
    };
    // Makes the page's cards (each without its preview yet) and its widgets;
    // the focus goes to `focusFile`'s card, else to the first or last one.
    void showPage(std::size_t number, const std::string& focusFile, bool focusLast);
    // The cards of files[first, end), each with a blank preview until its map is read.
    void makeCards(std::size_t first, std::size_t end);
    void addCard(std::size_t index);
    // Shows the card's image, size, title and detail as they now are.
    void placeCard(Card& card, std::size_t index) const;
    void drawPreview(Card& card);
    void choose(std::size_t index);

    std::vector<std::string> files;
    std::size_t page = 0;
    std::vector<Card> cards;  // of the page shown
    std::shared_ptr<ui::Label> message;
};
