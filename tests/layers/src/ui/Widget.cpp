#include "core/Log.hpp"
#include "objects/Thing.hpp"
