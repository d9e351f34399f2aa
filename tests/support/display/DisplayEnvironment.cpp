// Linked into every test program that needs a display. One GL context held
// for the whole program keeps SFML's X display connection open: SFML closes
// it whenever its last resource goes and reopening it fails now and then
// ("Failed to open X11 display").
#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override { context = std::make_unique<sf::Context>(); }
    void TearDown() override { context.reset(); }

private:
    std::unique_ptr<sf::Context> context;
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

} // namespace
