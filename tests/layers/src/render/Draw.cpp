#include "core/Log.hpp"
  #  include "audio/Sound.hpp"
