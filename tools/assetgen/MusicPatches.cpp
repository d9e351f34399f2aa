/*
 * Builds the starting values for five kinds of instrument as plain Patch objects, returned by
 * value so a caller can change its own copy freely. Fields a function leaves alone keep the
 * defaults of Patch. The renderer reads pan, width, ducked and the two sends when it places a note
 * in the mix, and passes the whole patch on to renderNote for the sound itself.
 */
#include "MusicPatches.hpp"

Patch leadSynth()
{
    Patch p;
    p.wave = Wave::Saw;
    p.wave2 = Wave::Square;
    p.mix2 = 0.5f;
    p.detune2 = 7.0f;
    p.attack = 0.01f;
    p.decay = 0.3f;
    p.sustain = 0.6f;
    p.release = 0.18f;
    p.cutoff = 1600.0f;
    p.cutoffEnv = 2200.0f;
    p.filterDecay = 0.25f;
    p.resonance = 0.25f;
    p.vibratoCents = 12.0f;
    p.vibratoRate = 5.5f;
    p.gain = 0.28f;
    p.pan = 0.05f;
    p.delaySend = 0.32f;
    p.reverbSend = 0.3f;
    return p;
}

Patch bellLead()
{
    Patch p;
    p.wave = Wave::Triangle;
    p.wave2 = Wave::Sine;
    p.mix2 = 0.45f;
    p.octave2 = 1;
    p.attack = 0.006f;
    p.decay = 0.45f;
    p.sustain = 0.45f;
    p.release = 0.4f;
    p.cutoff = 2600.0f;
    p.cutoffEnv = 1500.0f;
    p.filterDecay = 0.2f;
    p.resonance = 0.1f;
    p.vibratoCents = 14.0f;
    p.vibratoRate = 4.8f;
    p.gain = 0.3f;
    p.pan = -0.05f;
    p.delaySend = 0.4f;
    p.reverbSend = 0.45f;
    return p;
}

Patch bassSynth()
{
    Patch p;
    p.wave = Wave::Saw;
    p.subLevel = 0.8f;
    p.attack = 0.003f;
    p.decay = 0.2f;
    p.sustain = 0.65f;
    p.release = 0.05f;
    p.cutoff = 280.0f;
    p.cutoffEnv = 900.0f;
    p.filterDecay = 0.1f;
    p.resonance = 0.35f;
    p.gain = 0.38f;
    return p;
}

Patch padSynth()
{
    Patch p;
    p.wave = Wave::Saw;
    p.wave2 = Wave::Saw;
    p.mix2 = 0.8f;
    p.detune2 = 9.0f;
    p.attack = 0.45f;
    p.decay = 1.2f;
    p.sustain = 0.8f;
    p.release = 0.9f;
    p.cutoff = 1100.0f;
    p.resonance = 0.12f;
    p.gain = 0.085f;
    // Spreads the chord: the renderer pans a triad's notes to -0.6, 0 and 0.6 around the patch's
    // own pan.
    p.width = 0.6f;
    p.ducked = true;
    p.reverbSend = 0.5f;
    return p;
}

Patch pluckArp()
{
    Patch p;
    p.wave = Wave::Square;
    p.pulseWidth = 0.3f;
    p.attack = 0.002f;
    p.decay = 0.13f;
    p.sustain = 0.0f;
    p.release = 0.08f;
    p.cutoff = 900.0f;
    p.cutoffEnv = 3200.0f;
    p.filterDecay = 0.07f;
    p.resonance = 0.3f;
    p.gain = 0.11f;
    // Mirrored on odd steps by the renderer, so the pattern alternates between 0.35 and -0.35.
    p.pan = 0.35f;
    p.delaySend = 0.35f;
    p.reverbSend = 0.25f;
    p.ducked = true;
    return p;
}
