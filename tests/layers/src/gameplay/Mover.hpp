#pragma once

#include "gameplay/effects/Burst.hpp"
