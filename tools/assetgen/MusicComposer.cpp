#include "MusicComposer.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const int aeolian[7] = {0, 2, 3, 5, 7, 8, 10};
const int phrygian[7] = {0, 1, 3, 5, 7, 8, 10};
const int dorian[7] = {0, 2, 3, 5, 7, 9, 10};
const int harmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};

const int* scaleOf(Mode mode)
{
    switch (mode) {
    case Mode::Aeolian:
        return aeolian;
    case Mode::Phrygian:
        return phrygian;
    case Mode::Dorian:
        return dorian;
    case Mode::HarmonicMinor:
        return harmonicMinor;
    }
    return aeolian;
}

int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int wrap7(int degree)
{
    return degree - 7 * floorDiv(degree, 7);
}

// Bar rhythms: 'x' starts a note, '-' holds it, '.' is silence.
const char* const calmRhythms[] = {
    "x---x-x-x-----x-", "x-----x-x---x---", "x--x--x-x-------",
    "x-------x---x-x-", "x---x---x-x-x---", "..x-x-x-x-------",
};
const char* const busyRhythms[] = {
    "x-x-x---x-x-x---", "x-xxx-x-x---x-x-", "..x-x-x-x-x-x-x-",
    "x--x--x-x-x-x---", "x-x-x-x-x---x-x-", "x--x--x--x--x-x-",
};
const char* const cadenceRhythms[] = {
    "x---x---x-------",
    "x-x-x-----------",
    "x-----x---------",
    "x--x--x---------",
};

struct Onset {
    int step;
    int length;
};

std::vector<Onset> parseRhythm(const std::string& line)
{
    std::vector<Onset> onsets;
    for (int step = 0; step < 16; ++step) {
        if (line[static_cast<std::size_t>(step)] == 'x') {
            onsets.push_back({step, 1});
        } else if (line[static_cast<std::size_t>(step)] == '-' && !onsets.empty()) {
            ++onsets.back().length;
        }
    }
    return onsets;
}

std::vector<Onset> pickRhythm(SynthRandom& random, bool busy)
{
    if (busy)
        return parseRhythm(busyRhythms[random.below(6)]);
    return parseRhythm(calmRhythms[random.below(6)]);
}

bool isChordTone(int degree, int root)
{
    const int interval = wrap7(degree - root);
    return interval == 0 || interval == 2 || interval == 4;
}

// Searches outwards from `target`, upwards first, for a tone of the chord.
int nearestChordTone(int target, int root)
{
    for (int distance = 0; distance < 4; ++distance) {
        if (isChordTone(target + distance, root))
            return target + distance;
        if (isChordTone(target - distance, root))
            return target - distance;
    }
    return target;
}

int fold(int degree, int low, int high)
{
    while (degree > high)
        degree -= 7;
    while (degree < low)
        degree += 7;
    return degree;
}

// Notes that must sound with the chord: a bar's first, those on beats one and
// three, and any held for a beat or more. The rest may pass between chord tones.
bool isStrong(const MelodyNote& note, std::size_t index)
{
    return index == 0 || note.step % 8 == 0 || note.length >= 4;
}

struct LineWriter {
    SynthRandom& random;
    int low;
    int high;
    int current;

    // Strong beats land on chord tones near the line; the notes between walk by step.
    std::vector<MelodyNote> bar(const std::vector<Onset>& rhythm, int chord)
    {
        static const int walk[] = {-1, 1, -1, 1, -2, 2, 1, -1, 0, 3, -3, 2};
        std::vector<MelodyNote> notes;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            MelodyNote note{rhythm[i].step, rhythm[i].length, current, 0.0f};
            if (isStrong(note, i)) {
                note.degree = chordToneWithin(current + random.below(5) - 2, chord);
                note.velocity = 1.0f;
            } else {
                int move = walk[random.below(12)];
                // Lean back towards the middle of the range near its edges.
                if (current + move > high - 1 || current + move < low + 1)
                    move = -move;
                note.degree = current + move;
                note.velocity = 0.72f + 0.18f * random.unit();
            }
            note.degree = std::clamp(note.degree, low, high);
            current = note.degree;
            notes.push_back(note);
        }
        return notes;
    }

    // The chord tone nearest `target` that lies inside the range.
    int chordToneWithin(int target, int chord)
    {
        int degree = nearestChordTone(std::clamp(target, low, high), chord);
        while (degree > high)
            degree = nearestChordTone(degree - 2, chord);
        while (degree < low)
            degree = nearestChordTone(degree + 2, chord);
        return degree;
    }

    // The same figure moved to another chord, its strong notes kept on chord tones.
    // `lift` raises a repeat over the same chord by a third, so it is not a plain copy.
    std::vector<MelodyNote> sequence(const std::vector<MelodyNote>& source, int fromChord, int toChord, bool lift)
    {
        int shift = wrap7(toChord - fromChord);
        if (shift > 3)
            shift -= 7;
        if (shift == 0 && lift)
            shift = 2;
        int top = low;
        int bottom = high;
        for (const MelodyNote& note : source) {
            top = std::max(top, note.degree);
            bottom = std::min(bottom, note.degree);
        }
        // Move the whole figure by an octave rather than break it at the edge of the range.
        if (top + shift > high && bottom + shift - 7 >= low)
            shift -= 7;
        else if (bottom + shift < low && top + shift + 7 <= high)
            shift += 7;
        std::vector<MelodyNote> notes = source;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            notes[i].degree += shift;
            if (isStrong(notes[i], i))
                notes[i].degree = chordToneWithin(notes[i].degree, toChord);
            else
                notes[i].degree = std::clamp(notes[i].degree, low, high);
        }
        if (!notes.empty())
            current = notes.back().degree;
        return notes;
    }

    // A closing bar: few notes, the last one long and on the chord (its root when `final`).
    std::vector<MelodyNote> cadence(int chord, bool final)
    {
        const std::vector<Onset> rhythm = parseRhythm(cadenceRhythms[random.below(4)]);
        std::vector<MelodyNote> notes = bar(rhythm, chord);
        MelodyNote& last = notes.back();
        int target = final ? chord : nearestChordTone(last.degree, chord);
        if (final) {
            // The root in the octave closest to where the line is.
            while (target - last.degree > 3)
                target -= 7;
            while (last.degree - target > 3)
                target += 7;
        } else if (wrap7(target - chord) == 0) {
            target = nearestChordTone(target + 1, chord);  // leave the half cadence open
        }
        last.degree = fold(target, low, high);
        last.length = 16 - last.step;
        last.velocity = 0.95f;
        current = last.degree;
        return notes;
    }
};

}  // namespace

int degreeToMidi(int tonic, Mode mode, int degree)
{
    return tonic + 12 * floorDiv(degree, 7) + scaleOf(mode)[wrap7(degree)];
}

std::vector<int> voiceChord(int tonic, Mode mode, int root, bool seventh, int centre)
{
    std::vector<int> notes;
    const int count = seventh ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        int midi = degreeToMidi(tonic, mode, root + 2 * i);
        while (midi > centre + 6)
            midi -= 12;
        while (midi < centre - 6)
            midi += 12;
        notes.push_back(midi);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

Melody composeMelody(SynthRandom& random, const std::vector<int>& chords, bool busy, int low, int high, int start)
{
    auto chord = [&](int bar) { return chords[static_cast<std::size_t>(bar) % chords.size()]; };
    LineWriter writer{random, low, high, start};
    Melody melody(8);
    melody[0] = writer.bar(pickRhythm(random, busy), chord(0));
    melody[1] = writer.bar(pickRhythm(random, busy), chord(1));
    melody[2] = writer.sequence(melody[0], chord(0), chord(2), true);
    melody[3] = writer.cadence(chord(3), false);
    melody[4] = writer.sequence(melody[0], chord(0), chord(4), false);
    // The answer: the second bar again, with a new ending to it.
    melody[5] = writer.sequence(melody[1], chord(1), chord(5), false);
    for (std::size_t i = 0; i < melody[5].size(); ++i) {
        MelodyNote& note = melody[5][i];
        if (note.step >= 8 && !isStrong(note, i))
            note.degree = std::clamp(note.degree + (random.chance(0.5f) ? 1 : -1), low, high);
    }
    writer.current = std::min(high - 2, writer.current + 2);  // climb before the close
    melody[6] = writer.bar(pickRhythm(random, busy), chord(6));
    melody[7] = writer.cadence(chord(7), true);
    return melody;
}
