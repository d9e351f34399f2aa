#pragma once
#include "core/Log.hpp"
