#include "gameplay/Mover.hpp"
#include "display/Window.hpp"
