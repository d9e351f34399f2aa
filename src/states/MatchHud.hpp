#pragma once

#include "core/BotLevel.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <memory>
#include <vector>

class GameObject;
class ScoreComponent;
namespace ui {
class Gui;
class Label;
class Picture;
}  // namespace ui

// The HUD corners of a match: per player its portrait and, on a dark card
// next to it, its label ("P1", in the player's colour, with "Bot (easy)" for
// a ship a computer flies), its score and its time alive in large figures.
// A player who is out keeps its figures, dimmed but readable; a ship flying
// under a portrait or a card shows through it.
class MatchHud {
public:
    struct Corner {
        std::size_t slot = 0;  // the player's PlayerID: which corner, which portrait
        std::shared_ptr<ui::Picture> portrait;
        std::shared_ptr<ui::Label> card;  // the dark box under the figures
        std::shared_ptr<ui::Label> name;  // "P1"
        std::shared_ptr<ui::Label> score;
        std::shared_ptr<ui::Label> alive;  // "42 s", whole seconds
        // "Bot (hard)" beside the name of a ship a computer flies; null for a person's.
        std::shared_ptr<ui::Label> botTag;
        BotLevel bot = BotLevel::None;
        std::shared_ptr<ScoreComponent> points;
        const GameObject* player = nullptr;
        int shownScore = 0;
        int shownSeconds = 0;  // whole seconds on show
        bool dimmed = false;
        bool portraitSeeThrough = false;
        bool cardSeeThrough = false;
    };

    static constexpr std::size_t cornerCount = 4;
    static constexpr float portraitScale = 1.5f;
    static constexpr unsigned nameSize = 30;   // pixels
    static constexpr unsigned scoreSize = 54;  // pixels
    static constexpr unsigned aliveSize = 28;  // pixels

    // The portrait of a player's corner, by PlayerID (0..3).
    static const char* portraitFile(std::size_t player);

    // Makes a corner for each of `players` (in player-list order) that has
    // one and adds its widgets to `gui`: portraits first, the cards and
    // figures over them.
    void build(ui::Gui& gui, const std::vector<std::shared_ptr<GameObject>>& players);
    // Shows the scores and times as they are now; allocates only when a
    // figure on show changes (a point, a whole second).
    void refresh(const std::vector<std::shared_ptr<GameObject>>& players);

    // Whether an active ship of `players` is seen under the screen rectangle
    // at `topLeft` of `size` (the ships fly in the map's view).
    static bool shipUnder(sf::Vector2f topLeft, sf::Vector2f size,
                          const std::vector<std::shared_ptr<GameObject>>& players);

    const std::vector<Corner>& corners() const { return cornerList; }
    // The score label of the corner `slot` (0 top left, 1 top right, 2 bottom
    // right, 3 bottom left); null when no player of the match has it.
    std::shared_ptr<ui::Label> scoreLabel(std::size_t slot) const;

private:
    std::vector<Corner> cornerList;  // one per player of the match, in player-list order
};
