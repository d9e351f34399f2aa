#pragma once

#include <functional>

namespace ui {

// Hooks the widgets call when the player moves between them or uses one, so
// the game can give feedback (sounds) without the GUI layer knowing how.
// Process-wide, like the GUI's fonts; an empty hook does nothing.
class Cues {
public:
    // The pointer moved onto a button. Keyboard or gamepad focus moving to
    // another widget is the same cue.
    static std::function<void()> focusMoved;
    // A button was pressed or a check box clicked; runs before the widget's
    // own signal.
    static std::function<void()> activated;

    static void focusMove();
    static void activate();
};

}  // namespace ui
