#pragma once
// The description of one track: key, tempo, harmony, form, grooves and sounds.
// The composer and renderer turn it into audio; nothing here is random.
#include "Synth.hpp"

#include <cstdint>
#include <string>
#include <vector>

enum class Mode { Aeolian, Phrygian, Dorian, HarmonicMinor };

// One bar's drum, bass and arpeggio figures. Every line has 16 sixteenth steps.
//   drums: 'X' accent, 'x' normal, 'o' ghost, '.' rest
//   bass:  'R' chord root, 'O' root an octave up, 'F' fifth, '-' hold, '.' rest
//   arp:   '0'..'5' chord tone (counting up through the voicing and octaves), '.' rest
struct Groove {
    const char* kick;
    const char* snare;
    const char* hats;
    const char* openHats;
    const char* bass;
    const char* arp;
};

// A run of bars over one chord progression.
// `layers` switches parts on: 'k' kick, 's' snare or clap, 'h' hats, 'o' open hats,
// 'b' bass, 'p' pad, 'a' arpeggio, 'l' lead, 'd' lead doubled an octave up, 'c' crash on the first beat,
// 'f' drum fill in the last bar, 'r' noise riser over the last bar.
struct Section {
    int progression;  // index into Song::progressions
    int bars;
    int theme;   // lead melody index, -1 for none
    int groove;  // index into Song::grooves
    std::string layers;
};

struct Song {
    std::string file;  // below Audio/
    std::uint32_t seed;
    float bpm;
    int tonic;  // MIDI note of the key's tonic in the lead's octave
    Mode mode;
    float swing;                                 // 0..0.3 of a step that off-beat sixteenths are late
    std::vector<std::vector<int>> progressions;  // chord roots as scale degrees 0..6, one per bar
    std::vector<Section> form;
    std::vector<Groove> grooves;
    bool clap;       // clap instead of snare on the back beat
    bool sevenths;   // pads and arpeggios add the chord's seventh
    bool busyLead;   // the lead picks its rhythms from the busier set
    float drumTone;  // 0 dark .. 1 bright
    float drumLevel;
    float pump;  // 0..0.7: how far ducked parts dip under each kick
    Patch lead;
    Patch bass;
    Patch pad;
    Patch arp;
};

// The five tracks of the game, zelk00 to zelk04.
std::vector<Song> gameSongs();
