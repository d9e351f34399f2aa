/*
 * Renders a Song into one stereo loop whose end runs seamlessly into its start. The form is walked
 * bar by bar, and each layer of a bar adds its notes or hits to four buses: dry, ducked, delaySend
 * and reverbSend. These run longer than the loop, so their tails can be folded back onto the start
 * before ducking, echo and reverb are applied, in that order. One random stream serves composing
 * and playing alike, so adding, removing or reordering a draw changes what follows it for the same
 * seed.
 */
#include "MusicRenderer.hpp"

#include "SynthEffects.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int stepsPerBar = 16;
// Longest release or drum tail that rings past a bar line, in seconds.
constexpr float tailSeconds = 4.0f;

// Unknown marks, rests included, give 0, which the callers take as no hit.
float hitVelocity(char mark)
{
    switch (mark) {
    case 'X':
        return 1.0f;
    case 'x':
        return 0.78f;
    case 'o':
        return 0.38f;
    default:
        return 0.0f;
    }
}

// There is no bounds check, so each pattern must hold at least 16 characters.
char at(const char* line, int stepInBar)
{
    return line[stepInBar];
}

// Length in steps of the note starting at `stepInBar`: itself plus the holds after it.
int heldSteps(const char* line, int stepInBar)
{
    // A hold ends at the bar line: "R--." at step 0 gives 3, while a note on step 15 is always 1
    // long.
    int length = 1;
    while (stepInBar + length < stepsPerBar && line[stepInBar + length] == '-')
        ++length;
    return length;
}

// The % operator keeps the sign in C++, so 12 is added before the second one: -5 becomes 7.
int wrap12(int semitones)
{
    return ((semitones % 12) + 12) % 12;
}

}  // namespace

// A step is a sixteenth note, 15 / bpm seconds, or 0.125 s at 120 bpm. It is rounded to whole
// frames once, so positions built from it cannot drift apart. The kit gets a seed different from
// that of the notes.
MusicRenderer::MusicRenderer(const Song& songToPlay)
    : song(songToPlay)
    , random(songToPlay.seed)
    , kit(songToPlay.seed ^ 0x5DEECE66u, songToPlay.drumTone)
    , step(static_cast<std::size_t>(std::lround(static_cast<float>(sampleRate) * 15.0f / songToPlay.bpm)))
{
}

// Must equal the sum of the bar lengths render() steps through, because the tails are folded back
// at this frame.
std::size_t MusicRenderer::loopFrames() const
{
    int bars = 0;
    for (const Section& section : song.form)
        bars += section.bars;
    return static_cast<std::size_t>(bars) * stepsPerBar * step;
}

// Layer letters: k kick, s snare or clap, h closed hat, o open hat, f fill, c crash, r riser, b
// bass, p pad, a arpeggio, l lead, d lead doubled an octave up.
bool MusicRenderer::has(const Section& section, char layer) const
{
    return section.layers.find(layer) != std::string::npos;
}

// Swing delays odd steps only, so beats and bar lines stay put: with swing 0.2, step 1 starts at
// 1.2 steps and step 2 still at 2.
std::size_t MusicRenderer::stepStart(int stepInBar) const
{
    std::size_t frame = static_cast<std::size_t>(stepInBar) * step;
    if (stepInBar % 2 == 1)
        frame += static_cast<std::size_t>(song.swing * static_cast<float>(step));
    return frame;
}

void MusicRenderer::composeThemes()
{
    // Theme 0 sits in the middle of the lead's range, later themes higher, like a chorus.
    for (const Section& section : song.form) {
        // A theme is composed once, over the progression of the first section that uses it; later
        // sections reuse it. A negative number means no theme.
        if (section.theme < 0 || themes.count(section.theme) != 0)
            continue;
        const std::vector<int>& progression = song.progressions[static_cast<std::size_t>(section.progression)];
        // Theme 0 spans degrees -3 to 9 and starts on 2; every later theme spans -1 to 11 and
        // starts on 4.
        const int lift = std::min(section.theme, 1) * 2;
        themes[section.theme] = composeMelody(random, progression, song.busyLead, -3 + lift, 9 + lift, 2 + lift);
    }
}

// The result is moved out of dry, and random has advanced by then, so a second call on the same
// object need not repeat the first.
StereoBuffer MusicRenderer::render()
{
    composeThemes();
    const std::size_t loop = loopFrames();
    const std::size_t total = loop + static_cast<std::size_t>(tailSeconds * static_cast<float>(sampleRate));
    dry = StereoBuffer(total);
    delaySend.assign(total, 0.0f);
    reverbSend.assign(total, 0.0f);
    ducked = StereoBuffer(total);
    kicks.clear();

    std::size_t barStart = 0;
    for (const Section& section : song.form) {
        for (int bar = 0; bar < section.bars; ++bar) {
            playBar(section, bar, barStart);
            barStart += stepsPerBar * step;
        }
    }

    // What rings past the last bar line belongs to the start of the next pass.
    for (std::vector<float>* bus : {&dry.left, &dry.right, &ducked.left, &ducked.right, &delaySend, &reverbSend}) {
        // Frame loop + 100 is added to frame 100. The tail wraps round once, so the loop must be
        // no shorter than tailSeconds.
        for (std::size_t i = loop; i < total; ++i)
            (*bus)[i - loop] += (*bus)[i];
        bus->resize(loop);
    }
    // Needs the buses already cut to the loop, since the dips are computed round the loop as well.
    addDucked(loop);
    // The echo repeats also go into the room, so they sit in the same space.
    StereoBuffer echoes(loop);
    // Repeats come three sixteenths apart, a dotted eighth, so they fall between the beats.
    addLoopedDelay(delaySend, echoes, 3 * step, 0.42f, 3200.0f);
    for (std::size_t i = 0; i < loop; ++i) {
        dry.left[i] += echoes.left[i];
        dry.right[i] += echoes.right[i];
        reverbSend[i] += 0.15f * (echoes.left[i] + echoes.right[i]);
    }
    // Runs last because its input now includes the echoes; it adds the room straight into dry.
    addLoopedReverb(reverbSend, dry, 0.78f, 0.55f);
    return std::move(dry);
}

void MusicRenderer::addDucked(std::size_t loop)
{
    // A quick dip at each kick that recovers over a beat; kicks near the end dip the start.
    const auto dipFrames = static_cast<std::size_t>(0.004f * static_cast<float>(sampleRate));
    const std::size_t recoverFrames = 4 * step;
    // Decays by e^-5 over one beat, so less than 1% of the dip is left at its end.
    const float recoverStep = std::exp(-5.0f / static_cast<float>(recoverFrames));
    std::vector<float> dip(loop, 0.0f);
    for (std::size_t kick : kicks) {
        // The dip rises linearly from 0 to song.pump over the first 4 ms, as a sudden drop would
        // click, and only then does shape start to decay.
        float shape = song.pump;
        for (std::size_t j = 0; j < recoverFrames; ++j) {
            float amount = shape;
            if (j < dipFrames)
                amount = song.pump * static_cast<float>(j) / static_cast<float>(dipFrames);
            else
                shape *= recoverStep;
            float& slot = dip[(kick + j) % loop];
            // Taking the maximum keeps overlapping kicks from dipping deeper than song.pump, as a
            // sum would.
            slot = std::max(slot, amount);
        }
    }
    for (std::size_t i = 0; i < loop; ++i) {
        dry.left[i] += ducked.left[i] * (1.0f - dip[i]);
        dry.right[i] += ducked.right[i] * (1.0f - dip[i]);
    }
}

void MusicRenderer::playBar(const Section& section, int barInSection, std::size_t barStart)
{
    const std::vector<int>& progression = song.progressions[static_cast<std::size_t>(section.progression)];
    // A progression shorter than the section repeats: with four chords, bar 5 counted from 0 takes
    // chord 1. It must not be empty.
    const int chord = progression[static_cast<std::size_t>(barInSection) % progression.size()];
    const Groove& groove = song.grooves[static_cast<std::size_t>(section.groove)];
    const bool lastBar = barInSection == section.bars - 1;

    playDrums(section, groove, lastBar, barStart);
    if (barInSection == 0 && has(section, 'c'))
        playDrum(Drum::Crash, barStart, 0.55f, -0.3f, 0.35f);
    if (lastBar && has(section, 'r'))
        playRiser(barStart);
    if (has(section, 'b'))
        playBass(groove, chord, barStart);
    if (has(section, 'p'))
        playPad(chord, barStart);
    if (has(section, 'a'))
        playArp(groove, chord, barStart);
    // The theme check matches composeThemes(), which skips negative themes; without it the lookup
    // would create an empty melody and the modulo below would divide by zero.
    if (has(section, 'l') && section.theme >= 0) {
        const Melody& melody = themes[section.theme];
        playLead(melody[static_cast<std::size_t>(barInSection) % melody.size()], has(section, 'd'), barStart);
    }
}

// A fill takes over the second half of a section's last bar: the kick plays on step 8 at most,
// open hats drop out, closed hats stop at step 12, and the snare pattern gives way to one of three
// fills.
void MusicRenderer::playDrums(const Section& section, const Groove& groove, bool lastBar, std::size_t barStart)
{
    const bool fill = lastBar && has(section, 'f');
    const int fillKind = fill ? random.below(3) : -1;
    const Drum backBeat = song.clap ? Drum::Clap : Drum::Snare;
    for (int s = 0; s < stepsPerBar; ++s) {
        const std::size_t frame = barStart + stepStart(s);
        const bool inFill = fill && s >= 8;
        if (has(section, 'k')) {
            const float velocity = hitVelocity(at(groove.kick, s));
            if (velocity > 0.0f && (!inFill || s == 8))
                playDrum(Drum::Kick, frame, velocity, 0.0f, 0.02f);
        }
        if (has(section, 'h') && !(inFill && s >= 12)) {
            const float velocity = hitVelocity(at(groove.hats, s));
            // Each hit varies between 85% and 100% of its level, so the hats sound less
            // mechanical.
            if (velocity > 0.0f)
                playDrum(Drum::ClosedHat, frame, velocity * (0.85f + 0.15f * random.unit()), 0.3f, 0.05f);
        }
        if (has(section, 'o') && !inFill) {
            const float velocity = hitVelocity(at(groove.openHats, s));
            if (velocity > 0.0f)
                playDrum(Drum::OpenHat, frame, velocity, -0.25f, 0.08f);
        }
        if (inFill) {
            // Three fills: a snare build, a tom run and a short roll into the downbeat.
            const float rise = 0.45f + 0.55f * static_cast<float>(s - 8) / 7.0f;
            // Hits on 8, 10 and then 12 to 15, doubling in speed while rise climbs from 0.45 to 1.
            if (fillKind == 0 && (s % 2 == 0 || s >= 12))
                playDrum(Drum::Snare, frame, rise, 0.0f, 0.2f);
            if (fillKind == 1) {
                if (s == 8 || s == 10 || s == 11)
                    playDrum(Drum::HighTom, frame, rise, 0.35f, 0.2f);
                if (s == 12 || s == 14)
                    playDrum(Drum::LowTom, frame, rise, -0.35f, 0.2f);
                if (s == 15)
                    playDrum(Drum::Snare, frame, 0.9f, 0.0f, 0.2f);
            }
            if (fillKind == 2) {
                // The groove's own back beat carries on until step 12, then four snares lead out.
                const float velocity = hitVelocity(at(groove.snare, s));
                if (s < 12 && velocity > 0.0f)
                    playDrum(backBeat, frame, velocity, 0.0f, 0.2f);
                if (s >= 12)
                    playDrum(Drum::Snare, frame, rise, 0.0f, 0.2f);
            }
        } else if (has(section, 's')) {
            const char mark = at(groove.snare, s);
            const float velocity = hitVelocity(mark);
            // Quiet 'o' hits stay on the snare even in songs whose back beat is a clap.
            if (velocity > 0.0f)
                playDrum(mark == 'o' ? Drum::Snare : backBeat, frame, velocity, 0.0f, 0.2f);
        }
    }
}

void MusicRenderer::playBass(const Groove& groove, int chord, std::size_t barStart)
{
    const int rootMidi = degreeToMidi(song.tonic, song.mode, chord);
    // Four scale degrees up, so it follows the mode: usually 7 semitones, but 6 on degree 1 of
    // Aeolian, from 2 to 8.
    const int fifth = degreeToMidi(song.tonic, song.mode, chord + 4) - rootMidi;
    // Folds any root into 36 to 47: 57 lies 21 above 36, wraps to 9 and gives 45.
    const int root = 36 + wrap12(rootMidi - 36);  // E2 region: heavy but still clear
    for (int s = 0; s < stepsPerBar; ++s) {
        const char mark = at(groove.bass, s);
        int midi = 0;
        if (mark == 'R')
            midi = root;
        else if (mark == 'O')
            midi = root + 12;
        else if (mark == 'F')
            midi = root + fifth;
        else
            continue;
        // Stops a fifth of a step early so that repeated notes stay separate: "R--" sounds for
        // about 2.8 steps.
        const std::size_t gate = heldSteps(groove.bass, s) * step - step / 5;
        const float velocity = s % 4 == 0 ? 1.0f : 0.85f;
        playNote(song.bass, midi, barStart + stepStart(s), gate, velocity, song.bass.pan);
    }
}

void MusicRenderer::playPad(int chord, std::size_t barStart)
{
    const std::vector<int> notes = voiceChord(song.tonic, song.mode, chord, song.sevenths, 60);
    const std::size_t gate = stepsPerBar * step - step / 2;
    // Low notes to the left, high ones to the right: a wide chord from single voices.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Runs from -1 to 1: a triad gives -1, 0, 1. It needs at least two notes, and voiceChord
        // returns three or four.
        const float place = 2.0f * static_cast<float>(i) / static_cast<float>(notes.size() - 1) - 1.0f;
        playNote(song.pad, notes[i], barStart, gate, 1.0f, song.pad.pan + place * song.pad.width);
    }
}

void MusicRenderer::playArp(const Groove& groove, int chord, std::size_t barStart)
{
    std::vector<int> tones = voiceChord(song.tonic, song.mode, chord, song.sevenths, 67);
    // Taken before the loop, which appends to the same vector the octave above each tone.
    const std::size_t count = tones.size();
    for (std::size_t i = 0; i < count; ++i)
        tones.push_back(tones[i] + 12);
    for (int s = 0; s < stepsPerBar; ++s) {
        const char mark = at(groove.arp, s);
        if (mark < '0' || mark > '9')
            continue;
        // Digits climb through the 6 or 8 tones and wrap: over a triad, 7 plays tone 1.
        const int midi = tones[static_cast<std::size_t>(mark - '0') % tones.size()];
        const float velocity = s % 4 == 0 ? 1.0f : 0.75f + 0.1f * random.unit();
        const float pan = s % 2 == 0 ? song.arp.pan : -song.arp.pan;
        // Multiplying before dividing keeps the integer result at 70% of a step; 7 / 10 alone
        // would be 0.
        playNote(song.arp, midi, barStart + stepStart(s), step * 7 / 10, velocity, pan);
    }
}

void MusicRenderer::playLead(const std::vector<MelodyNote>& notes, bool doubled, std::size_t barStart)
{
    for (const MelodyNote& note : notes) {
        const int midi = degreeToMidi(song.tonic, song.mode, note.degree);
        const std::size_t start = barStart + stepStart(note.step);
        // Longer notes lose the same sixth of a step, just enough to part them from the next.
        const std::size_t gate = static_cast<std::size_t>(note.length) * step - step / 6;
        playNote(song.lead, midi, start, gate, note.velocity, song.lead.pan);
        // The last time round the tune gets a quiet octave above it, so the close lifts.
        if (doubled)
            playNote(song.lead, midi + 12, start, gate, 0.35f * note.velocity, -song.lead.pan - 0.2f);
    }
}

void MusicRenderer::playRiser(std::size_t barStart)
{
    // Band-passed noise sweeping up through the bar, swelling into the next downbeat.
    const std::size_t length = stepsPerBar * step;
    // The buffer only grows and may hold older sound past length, so length is passed along with
    // it.
    if (scratch.size() < length)
        scratch.resize(length);
    StateVariableFilter band;
    // 5 ms at any sample rate; the closing ramp avoids a click where the noise stops at its
    // loudest.
    const std::size_t fade = static_cast<std::size_t>(sampleRate / 200);
    for (std::size_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(length);
        // The filter is retuned every 32 frames rather than on each one, which saves work. The
        // sweep is exponential, from 300 Hz through 1500 Hz at mid-bar to 7500 Hz.
        if ((i & 31u) == 0)
            band.setup(300.0f * std::pow(25.0f, t), 0.6f);
        band.process(random.bipolar());
        float envelope = t * t;
        if (i + fade > length)
            envelope *= static_cast<float>(length - i) / static_cast<float>(fade);
        scratch[i] = band.band() * envelope * 0.5f * song.drumLevel;
    }
    dry.addPanned(scratch, length, barStart, 1.0f, 0.0f);
    addScaled(reverbSend, scratch, length, barStart, 0.6f);
}

// Each call overwrites scratch, so the note must reach all its buses before the next one is
// rendered. Ducking applies to the direct sound only; the sends keep their level. The pan argument
// is used in place of patch.pan.
void MusicRenderer::playNote(const Patch& patch, int midi, std::size_t start, std::size_t gate, float velocity,
                             float pan)
{
    const std::size_t frames = renderNote(patch, midiToHz(static_cast<float>(midi)), gate, velocity, scratch);
    (patch.ducked ? ducked : dry).addPanned(scratch, frames, start, 1.0f, pan);
    if (patch.delaySend > 0.0f)
        addScaled(delaySend, scratch, frames, start, patch.delaySend);
    if (patch.reverbSend > 0.0f)
        addScaled(reverbSend, scratch, frames, start, patch.reverbSend);
}

void MusicRenderer::playDrum(Drum drum, std::size_t start, float velocity, float pan, float reverb)
{
    // The kit's balance: one-shots are rendered near full scale, so they are mixed here.
    static const float drumMix[static_cast<int>(Drum::Count)] = {0.75f, 0.8f, 0.8f, 2.2f, 1.3f, 0.8f, 0.7f, 0.7f};
    const std::vector<float>& hit = kit.sound(drum);
    // The table is indexed by the enum's value, so its entries must keep the order of Drum.
    const float gain = velocity * song.drumLevel * drumMix[static_cast<int>(drum)];
    // addDucked() later reads these starts, so each kick played also dips the ducked bus.
    if (drum == Drum::Kick)
        kicks.push_back(start);
    dry.addPanned(hit, hit.size(), start, gain, pan);
    // The send is scaled by gain too, so quiet hits get proportionally less room.
    addScaled(reverbSend, hit, hit.size(), start, gain * reverb);
}
