#pragma once
// The sound families of the music; each song, and the fanfare, adjusts a few
// values of its copies.
#include "Synth.hpp"

Patch leadSynth();
Patch bellLead();
Patch bassSynth();
Patch padSynth();
Patch pluckArp();
