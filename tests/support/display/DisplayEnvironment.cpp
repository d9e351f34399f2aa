// Linked into every test program that needs a display. One GL context held
// for the whole program keeps SFML's X display connection open: SFML closes
// it whenever its last resource goes, and every opening can fail now and
// then on a busy virtual display ("Failed to open X11 display"), after which
// SFML aborts. So the display is first reached with retries, then held.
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
        if (!waitForDisplay())
            std::fprintf(stderr, "No X display could be opened in 5 s (DISPLAY=%s)\n",
                         std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        context = std::make_unique<sf::Context>();
    }
    void TearDown() override { context.reset(); }

private:
    std::unique_ptr<sf::Context> context;
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace
