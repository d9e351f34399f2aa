#pragma once
// Harmony and melody: scales, chord voicings and the phrase-built lead lines.
#include "MusicSong.hpp"
#include "Synth.hpp"

#include <vector>

// One lead note inside a bar: start and length in sixteenth steps, pitch as a
// scale degree counted from the tonic (7 is the tonic an octave up).
struct MelodyNote {
    int step;
    int length;
    int degree;
    float velocity;
};

// The notes of each bar of a theme.
using Melody = std::vector<std::vector<MelodyNote>>;

// MIDI note of `degree` (any whole number) in the scale of `mode` on `tonic`.
int degreeToMidi(int tonic, Mode mode, int degree);

// MIDI notes of the chord on scale degree `root` (a triad, or with its seventh),
// each placed in the octave nearest `centre`, sorted upwards. Neighbouring
// chords voiced around one centre move by small steps.
std::vector<int> voiceChord(int tonic, Mode mode, int root, bool seventh, int centre);

// An eight-bar theme over `chords` (one chord root per bar, eight bars):
// a two-bar motif, its sequence on the next chords, a half cadence after four
// bars, the motif again with a varied answer, and a close on the last chord's
// root. Degrees stay within [low, high]; `start` is where the line begins.
Melody composeMelody(SynthRandom& random, const std::vector<int>& chords, bool busy, int low, int high, int start);
