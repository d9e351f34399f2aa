// The five tracks. Each has its own key, tempo, groove and sounds; the
// melodies are composed from the seed, the rest is written out here.
#include "MusicPatches.hpp"
#include "MusicSong.hpp"

namespace {

// Driving minor track: four to the floor, rolling bass, rising arpeggio.
Song neonDescent()
{
    // Bars, not seconds, set the length: a bar at 128 bpm lasts 4 * 60 / 128 = 1.875 s, so the 40
    // bars of the form make a loop of about 75 s.
    Song s;
    s.file = "zelk00.wav";
    s.seed = 0xC0FFEE01u;
    s.bpm = 128.0f;
    s.tonic = 62;  // D
    s.mode = Mode::Aeolian;
    s.swing = 0.0f;
    s.progressions = {{0, 5, 2, 6}, {3, 0, 5, 6}};
    // Each row must hold exactly 16 characters, one per sixteenth. In the first groove the bass
    // sounds with the kick on steps 0 and 8 but rests on 4 and 12, where the snare accents fall.
    // The rows are string literals, so copying a Song copies only pointers that stay valid.
    s.grooves = {
        {"X...X...X...X...", "....X.......X...", "xo.oxo.oxo.oxo.o", "..x...x...x...x.", "R.RR.RR.R.RR.RO.",
         "0132013201320132"},
        {"X...............", "................", "....x.......x...", "................", "R---------------",
         "0.1.2.3.4.3.2.1."},
    };
    // Layers decide which groove rows are heard. Section four leaves out 'k' and 'b', so the
    // second groove's kick and held bass stay silent there. The first section names theme 0 but
    // has no 'l' or 'd', which saves the melody for the second. Each 'r' section leads into one
    // with 'c', so the riser ends on a crash.
    s.form = {
        {0, 8, 0, 0, "ckhobpar"}, {0, 8, 0, 0, "ckshobpalf"},  {1, 8, 1, 0, "ckshobpalf"},
        {1, 8, 1, 1, "hpalr"},    {0, 8, 0, 0, "ckshobpaldf"},
    };
    s.clap = false;
    s.sevenths = false;
    s.busyLead = false;
    s.drumTone = 0.6f;
    s.drumLevel = 0.8f;
    s.pump = 0.45f;
    s.lead = leadSynth();
    s.bass = bassSynth();
    s.pad = padSynth();
    s.arp = pluckArp();
    return s;
}

// Slow, cold half-time piece in Phrygian: the flat second does the menace.
Song hollowSignal()
{
    Song s;
    s.file = "zelk01.wav";
    s.seed = 0x51C0A11Du;
    s.bpm = 100.0f;
    s.tonic = 66;  // F sharp
    s.mode = Mode::Phrygian;
    s.swing = 0.0f;
    // Degree 1 is the flat second, G over a tonic of F sharp, so the first progression leans on it
    // in its second bar and falls back to the tonic in the third.
    s.progressions = {{0, 1, 0, 6}, {5, 1, 6, 0}};
    // The half-time feel comes from the single snare accent on step 8, the third beat, where the
    // other tracks' main grooves accent steps 4 and 12.
    s.grooves = {
        {"X.........X..x..", "........X.......", "x.o.x.o.x.o.x.oo", "..............x.", "R-----R-R---O-R-",
         "0.2.4.2.1.3.5.3."},
        {"X...............", "................", "....x.......x...", "................", "R---------------",
         "0...2...4...2..."},
    };
    s.form = {
        {0, 8, 0, 1, "hbpa"},
        {0, 8, 0, 0, "ckshobpalf"},
        {1, 8, 1, 0, "ckshobpaldf"},
        {0, 8, 0, 0, "kshbpalf"},
    };
    s.clap = false;
    s.sevenths = false;
    s.busyLead = false;
    s.drumTone = 0.3f;
    s.drumLevel = 0.85f;
    s.pump = 0.2f;
    s.lead = bellLead();
    s.bass = bassSynth();
    // The overrides must come after bassSynth(), because that assignment replaces the whole patch
    // and would wipe out earlier changes.
    s.bass.wave = Wave::Square;
    s.bass.cutoff = 220.0f;
    s.bass.cutoffEnv = 600.0f;
    s.bass.sustain = 0.8f;
    s.bass.release = 0.12f;
    s.bass.gain = 0.22f;
    s.pad = padSynth();
    s.pad.cutoff = 800.0f;
    s.pad.attack = 0.9f;
    s.pad.release = 1.4f;
    s.pad.gain = 0.1f;
    s.arp = pluckArp();
    s.arp.wave = Wave::Triangle;
    s.arp.decay = 0.3f;
    s.arp.release = 0.2f;
    s.arp.cutoffEnv = 2000.0f;
    s.arp.gain = 0.24f;
    s.arp.delaySend = 0.45f;
    return s;
}

// Fast breakbeat chase in harmonic minor, sixteenth-note bass.
Song redline()
{
    Song s;
    s.file = "zelk02.wav";
    s.seed = 0x7ED11A3Eu;
    s.bpm = 145.0f;
    s.tonic = 69;  // A
    s.mode = Mode::HarmonicMinor;
    s.swing = 0.0f;
    // Both progressions end on degree 4, an E major chord here because harmonic minor raises the
    // seventh to G sharp. It pulls back to A, so the last bar of the form leads into the opening
    // tonic when the track loops.
    s.progressions = {{0, 5, 3, 4}, {3, 0, 5, 4}};
    s.grooves = {
        {"X.x.......X.x...", "....X..o.o..X..o", "xoxoxoxoxoxoxoxo", "..............x.", "R.RR.R.OR.RR.FO.",
         "0123012301230123"},
        {"X.......X.......", "................", "x.x.x.x.x.x.x.x.", "................", "R-------R-------",
         "0.1.2.3.4.5.4.3."},
    };
    // Theme and progression share an index in every section of all five tracks, so a theme is
    // heard over the same chords each time it returns. Changing one number without the other
    // breaks that pairing.
    s.form = {
        {0, 8, 0, 0, "ckhbar"}, {0, 8, 0, 0, "ckshobpalf"}, {1, 8, 1, 0, "ckshobpalf"},
        {0, 8, 0, 1, "hpalr"},  {0, 8, 0, 0, "ckshobpalf"}, {1, 8, 1, 0, "ckshobpaldf"},
    };
    s.clap = false;
    s.sevenths = false;
    s.busyLead = false;
    s.drumTone = 0.75f;
    s.drumLevel = 0.8f;
    s.pump = 0.35f;
    s.lead = leadSynth();
    s.lead.wave = Wave::Square;
    s.lead.wave2 = Wave::Saw;
    s.lead.pulseWidth = 0.4f;
    s.lead.cutoff = 2000.0f;
    s.lead.cutoffEnv = 2800.0f;
    s.lead.resonance = 0.3f;
    s.lead.release = 0.12f;
    s.lead.gain = 0.25f;
    s.bass = bassSynth();
    s.bass.decay = 0.12f;
    s.bass.sustain = 0.5f;
    s.bass.cutoffEnv = 1300.0f;
    s.pad = padSynth();
    s.pad.gain = 0.07f;
    s.arp = pluckArp();
    s.arp.gain = 0.09f;
    return s;
}

// Swung, spacious Dorian groove with seventh chords: the calm between waves.
Song coldOrbit()
{
    Song s;
    s.file = "zelk03.wav";
    s.seed = 0x0C01D0B1u;
    s.bpm = 92.0f;
    s.tonic = 60;  // C
    s.mode = Mode::Dorian;
    // A sixteenth at 92 bpm lasts about 163 ms, so the off-beat ones come roughly 29 ms late.
    s.swing = 0.18f;
    s.progressions = {{0, 3, 2, 6}, {1, 4, 2, 3}};
    s.grooves = {
        {"X......x..X.....", "....X.......X..o", "x.o.x.o.x.o.x.ox", "..............x.", "R-----RO..R---F-",
         "0.1.2.3.4.3.2.1."},
        {"X.........X.....", "................", "..x...x...x...x.", "................", "R---------------",
         "0...1...2...3..."},
    };
    // The arrangement grows by layers: no kick or snare at first, then both with the lead, then
    // crash and open hats, and finally the doubled lead.
    s.form = {
        {0, 8, 0, 1, "hbpa"},
        {0, 8, 0, 0, "kshbpalf"},
        {1, 8, 1, 0, "ckshobpalf"},
        {0, 8, 0, 0, "ckshobpaldf"},
    };
    s.clap = false;
    s.sevenths = true;
    s.busyLead = true;
    s.drumTone = 0.2f;
    s.drumLevel = 0.85f;
    s.pump = 0.15f;
    s.lead = bellLead();
    s.lead.wave = Wave::Sine;
    s.lead.wave2 = Wave::Triangle;
    s.lead.mix2 = 0.3f;
    s.lead.decay = 0.6f;
    s.lead.sustain = 0.35f;
    s.lead.release = 0.3f;
    s.lead.vibratoCents = 10.0f;
    s.lead.gain = 0.34f;
    s.bass = bassSynth();
    s.bass.wave = Wave::Triangle;
    s.bass.subLevel = 0.6f;
    s.bass.cutoff = 500.0f;
    s.bass.cutoffEnv = 300.0f;
    s.bass.sustain = 0.75f;
    s.bass.release = 0.1f;
    s.bass.gain = 0.3f;
    s.pad = padSynth();
    s.pad.wave2 = Wave::Square;
    s.pad.mix2 = 0.4f;
    s.pad.cutoff = 900.0f;
    s.pad.gain = 0.07f;
    s.arp = pluckArp();
    s.arp.wave = Wave::Sine;
    s.arp.wave2 = Wave::Sine;
    s.arp.mix2 = 0.25f;
    s.arp.octave2 = 2;
    s.arp.decay = 0.35f;
    s.arp.release = 0.25f;
    s.arp.cutoff = 3000.0f;
    s.arp.gain = 0.18f;
    return s;
}

// Trance-leaning minor anthem: clap back beat, off-beat bass, three-against-four arpeggio.
Song swarmProtocol()
{
    Song s;
    s.file = "zelk04.wav";
    s.seed = 0x5A4A1204u;
    s.bpm = 118.0f;
    s.tonic = 64;  // E
    s.mode = Mode::Aeolian;
    s.swing = 0.0f;
    s.progressions = {{0, 6, 5, 6}, {5, 2, 6, 0}};
    // The arpeggio repeats 012 four times over 12 steps, then plays 0123 to fill the remaining
    // four, so the pattern starts afresh on each bar line. Both grooves use the same row, which
    // keeps it running through the breakdown. The bass rests on the first two steps of each beat,
    // leaving room for the kick.
    s.grooves = {
        {"X...X...X...X...", "....X.......X...", "xox.xox.xox.xox.", "..x...x...x...x.", "..RO..RO..RO..RF",
         "0120120120120123"},
        {"................", "................", "................", "................", "R---------------",
         "0120120120120123"},
    };
    s.form = {
        {0, 8, 0, 0, "ckhobpar"}, {0, 8, 0, 0, "ckshobpalf"},  {1, 8, 1, 0, "ckshobpalf"},
        {1, 8, 1, 1, "bpalr"},    {0, 8, 0, 0, "ckshobpaldf"},
    };
    s.clap = true;
    s.sevenths = false;
    s.busyLead = false;
    s.drumTone = 0.55f;
    s.drumLevel = 0.8f;
    // This is the deepest dip of the five tracks, and with a kick on all four beats it is heard as
    // a steady pulse. The breakdown has no 'k', so the ducked parts hold their level there.
    s.pump = 0.5f;
    s.lead = leadSynth();
    s.lead.detune2 = 12.0f;
    s.lead.cutoff = 1900.0f;
    s.lead.attack = 0.02f;
    s.lead.release = 0.25f;
    s.bass = bassSynth();
    s.bass.release = 0.04f;
    s.pad = padSynth();
    s.pad.cutoff = 1400.0f;
    s.arp = pluckArp();
    s.arp.pulseWidth = 0.5f;
    return s;
}

}  // namespace

std::vector<Song> gameSongs()
{
    // The order follows the file numbers. A MusicRenderer holds a reference to its Song, so the
    // returned vector must outlive any renderer built on one of its elements.
    return {neonDescent(), hollowSignal(), redline(), coldOrbit(), swarmProtocol()};
}
