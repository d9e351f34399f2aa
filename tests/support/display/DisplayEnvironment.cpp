// Linked into every test program that needs a display. One GL context held
// for the whole program keeps SFML's X display connection open: SFML closes
// it whenever its last resource goes, and reopening it on a server that
// resets when its last client leaves can find the server resetting, after
// which SFML aborts ("Failed to open X11 display"). So the test program
// first waits for the display and keeps its own connection open until
// SFML's exists.
#include "DisplayWait.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!holdDisplay())
            std::fprintf(stderr, "No X display could be opened in 5 s (DISPLAY=%s)\n",
                         std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        context = std::make_unique<sf::Context>();
        releaseDisplay();
    }
    void TearDown() override { context.reset(); }

private:
    std::unique_ptr<sf::Context> context;
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace
