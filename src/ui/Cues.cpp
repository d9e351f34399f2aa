/*
 * Runs the cue hooks, skipping an unset one because calling an empty std::function throws.
 */
#include "ui/Cues.hpp"

namespace ui {

std::function<void()> Cues::focusMoved;
std::function<void()> Cues::activated;

void Cues::focusMove()
{
    if (focusMoved)
        focusMoved();
}

void Cues::activate()
{
    if (activated)
        activated();
}

}  // namespace ui
