#pragma once

// Asks the game to close: Escape, the menu's Quit button, the window's close
// button and a stop signal all raise it. Only the frame loop acts on it, after
// the state's update, so the window is closed in one place.
class QuitRequest {
public:
    static void raise();
    static bool raised();
    // Forgets a request (start-up and tests).
    static void clear();
};
