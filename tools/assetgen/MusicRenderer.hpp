#pragma once
// The sequencer: plays a Song's form bar by bar into stereo buses, wraps the
// tails of the last bar round to the start and adds the send effects, giving
// one seamless loop of the whole track.
#include "MusicComposer.hpp"
#include "MusicSong.hpp"
#include "Synth.hpp"
#include "SynthDrums.hpp"

#include <cstddef>
#include <map>
#include <vector>

class MusicRenderer {
public:
    explicit MusicRenderer(const Song& song);
    // Frames in one sixteenth step (the tempo rounded to whole frames).
    std::size_t stepFrames() const { return step; }
    std::size_t loopFrames() const;
    // The whole track, loopFrames() long, unscaled (peaks may pass 1). Call once.
    StereoBuffer render();

private:
    void composeThemes();
    void playBar(const Section& section, int barInSection, std::size_t barStart);
    void playDrums(const Section& section, const Groove& groove, bool lastBar, std::size_t barStart);
    void playBass(const Groove& groove, int chord, std::size_t barStart);
    void playPad(int chord, std::size_t barStart);
    void playArp(const Groove& groove, int chord, std::size_t barStart);
    void playLead(const std::vector<MelodyNote>& notes, bool doubled, std::size_t barStart);
    void playRiser(std::size_t barStart);
    void playNote(const Patch& patch, int midi, std::size_t start, std::size_t gate, float velocity, float pan);
    void playDrum(Drum drum, std::size_t start, float velocity, float pan, float reverb);
    void addDucked(std::size_t loop);
    std::size_t stepStart(int stepInBar) const;
    bool has(const Section& section, char layer) const;

    const Song& song;
    SynthRandom random;
    DrumKit kit;
    std::size_t step;
    std::map<int, Melody> themes;
    StereoBuffer dry;
    std::vector<float> delaySend;  // mono sends into the echo and the room
    std::vector<float> reverbSend;
    StereoBuffer ducked;             // parts that dip under the kick, before the dip
    std::vector<std::size_t> kicks;  // start frame of every kick
    std::vector<float> scratch;
};
