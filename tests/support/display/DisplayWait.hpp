#pragma once

// Reaches the X display of $DISPLAY, waiting up to about five seconds for a
// server that is still starting or is resetting (its last client just left),
// and keeps that connection open until releaseDisplay(). Hold it while SFML
// opens its own connection: the server cannot reset in between. Returns
// whether the display answered.
bool holdDisplay();
void releaseDisplay();
