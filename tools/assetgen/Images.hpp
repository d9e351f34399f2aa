#pragma once
#include <string>

// Writes every PNG the game loads below `assets` (which ends in '/').
// `fonts` is the folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf.
// Prints what failed to standard error and returns false on any error.
bool writeImages(const std::string& assets, const std::string& fonts);
