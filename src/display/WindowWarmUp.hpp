#pragma once

#include <future>

namespace sf {
class RenderWindow;
}

// The first frame a new window shows costs several times the frames after
// it: the GL driver builds its pipeline for each kind of draw the first time
// that window's context makes it (under llvmpipe, programs taken from Mesa's
// shader cache and linked, or compiled when the cache is cold). The warm-up
// makes each kind of draw the first frame makes (pictures plain and smoothed,
// triangles blended and added) once, small, into the window's back buffer,
// on a thread of its own while the caller loads the scene. Nothing it draws
// is ever shown: it clears the buffer, and the first frame clears it again.
// Before and after drawing it unmaps the code that ran once (CodePages): the
// driver's set-up, then the compiles.
class WindowWarmUp {
public:
    WindowWarmUp() = default;
    WindowWarmUp(const WindowWarmUp&) = delete;
    WindowWarmUp& operator=(const WindowWarmUp&) = delete;
    // Waits for the drawing, leaving the window's context with no thread.
    ~WindowWarmUp() = default;

    // Takes the window's context from the calling thread and starts drawing.
    // Until finish(), the calling thread must not draw into `window`; its own
    // texture loads go through SFML's shared context meanwhile.
    void start(sf::RenderWindow& window);
    // Waits for the drawing to end and makes the window's context the calling
    // thread's again. Does nothing when not started.
    void finish();

private:
    sf::RenderWindow* window = nullptr;
    std::future<void> drawing;
};
