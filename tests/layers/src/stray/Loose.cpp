#include "core/Log.hpp"
