#pragma once
// The game's sound effects: one-shots for the dash, a hit, the spawners'
// shots, the menu and the results. Each is mono at 44.1 kHz, made from the
// same synth as the music, and the same on every run.
#include <string>
#include <vector>

struct SoundEffect {
    std::string file;  // below Audio/
    float peakDb;      // the level its loudest sample is brought to
    std::vector<float> samples;
};

// Every effect, rendered and finished: no offset, soft edges, the peak at `peakDb`.
std::vector<SoundEffect> gameSoundEffects();

// Writes every effect into `assets`Audio/; reports failures on standard error.
bool writeSoundEffects(const std::string& assets);
