#pragma once

// pi as the ships' facing and the spawners' aim work it out: five places,
// as those rules are written. A truer value would turn every shot a little
// and change the match hash.
constexpr float pi = 3.14159f;
// A whole turn in radians, as close as a float holds, for the effects'
// circles and waves; nothing of the match depends on it.
constexpr float twoPi = 6.2831853f;
