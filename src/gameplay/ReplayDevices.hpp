#pragma once

#include "gameplay/Replay.hpp"
#include "input/InputDevices.hpp"

// The input seam during a replay: the input manager reads the recorded
// frame instead of the keyboard and gamepads, so the players' controllers
// run as they did in the match. Keys are answered through the bindings the
// match was recorded with; no other key is ever down.
class ReplayDevices : public InputDevices {
public:
    explicit ReplayDevices(const ReplayHeader& header);

    bool isKeyPressed(sf::Keyboard::Key key) const override;
    bool isConnected(unsigned int controller) const override;
    bool isButtonPressed(unsigned int controller, unsigned int button) const override;
    float getAxisPosition(unsigned int controller, sf::Joystick::Axis axis) const override;

    // The frame the input manager reads next.
    ReplayFrame frame;

private:
    std::array<std::array<std::int16_t, 6>, ReplayFrame::players> bindings;
};
