#pragma once

// Tries to reach the X display of $DISPLAY for up to about five seconds;
// returns whether it answered.
bool waitForDisplay();
