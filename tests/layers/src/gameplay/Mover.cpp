/*
 * Includes headers from several source folders around one small global array.
 */
#include "gameplay/Mover.hpp"
#include "physics/Body.hpp"
int sizes[2] = {1, 2};  // [ ; \ unbalanced on purpose
#include "states/Play.hpp"
#include <vector>
#include "stb/stb_image.h"
