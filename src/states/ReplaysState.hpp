#pragma once

#include "gameplay/ReplayLibrary.hpp"
#include "states/GameState.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class BitmapButton;
class Gui;
class Label;
}  // namespace ui

// The main menu's "Replays": the kept replays, newest first, a page of rows
// at a time (date and time, map, the players' final scores, length). A row
// plays its replay; a replay that cannot be played says why. Delete asks
// once more before it removes the file. Back, Escape or B lead to the main
// menu.
class ReplaysState : public GameState {
public:
    static constexpr std::size_t rowsPerPage = 8;

    bool init(Game* game) override;
    void update(float deltaTime) override;

    // "Sun 21 Dec 18:05  \u00b7  Arena  \u00b7  P1 14, P2 9  \u00b7  48.3 s"
    static std::string rowText(const ReplayLibrary::Entry& entry);

    std::vector<ReplayLibrary::Entry> entries;
    std::size_t page = 0;

private:
    static constexpr std::size_t noRow = static_cast<std::size_t>(-1);

    void build();
    // The row of entries[index] at `y` with its Delete button; returns the row.
    std::shared_ptr<ui::BitmapButton> addRow(ui::Gui& gui, std::size_t index, float y);
    // Newer, Older and "Page 2 of 5" under the rows.
    void addPageBar(ui::Gui& gui, std::size_t pages);
    void showPage(std::size_t number);
    void watch(std::size_t index);
    void askToDelete(std::size_t index);

    ReplayLibrary library;
    // The row whose Delete was pressed once; noRow when none.
    std::size_t confirming = noRow;
    std::shared_ptr<ui::Label> message;
};
