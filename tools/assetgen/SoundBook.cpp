#include "SoundBook.h"

#include <initializer_list>

namespace assetgen {

namespace {

using Format = SoundPlan::Format;

// A run of bell notes, `step` seconds apart, each ringing for `ring` seconds.
SoundSynth chimes(std::initializer_list<int> notes, double step, double ring, double gain = 0.5) {
    // The length leaves one spare step after the last note: {84, 88} with a step of 0.05 and a
    // ring of 0.25 gets 0.35 s, and its last bell ends at 0.30 s.
    SoundSynth s(step * static_cast<double>(notes.size()) + ring);
    double at = 0;
    for (int note : notes) {
        s.bell(at, ring, noteHz(note), gain);
        at += step;
    }
    return s;
}

// Builds the phrase for tiers 0 to 4. The tier indexes the table, so a new tier needs a new row
// here as well as a longer loop in soundPlans().
SoundSynth praise(int tier) {
    // Each tier a longer, fuller rising phrase in C major, ending on a chord.
    static const int phrases[5][7] = {{72, 76, 0, 0, 0, 0, 0},
                                      {72, 76, 79, 0, 0, 0, 0},
                                      {72, 76, 79, 84, 0, 0, 0},
                                      {72, 74, 76, 79, 84, 0, 0},
                                      {67, 72, 76, 79, 84, 88, 91}};
    SoundSynth s(2.2);
    double at = 0;
    int last = 72;
    for (int note : phrases[tier]) {
        // Zeros pad the shorter rows; the fullest row has none and runs to the end of the array.
        if (note == 0) {
            break;
        }
        s.bell(at, 0.5, noteHz(note), 0.45);
        last = note;
        at += 0.09;
    }
    // The chord is a major triad rooted an octave below the last note: tier 3 ends on 84, which
    // gives 72, 76 and 79. Higher tiers hold it longer and louder.
    for (int chord : {0, 4, 7}) {
        s.pad(at, 0.5 + tier * 0.15, noteHz(last - 12 + chord), 0.12 + tier * 0.02);
    }
    return s;
}

// One chord of the tune: its root (MIDI note) and whether it is minor.
struct Chord {
    int root;
    bool minor;
};

// One eight-bar section of the tune: two rounds of four chords, a bell line of four quarter notes a
// bar (0 rests, so the line breathes), and which layers play.
struct Section {
    Chord chords[4];
    int melody[8][4];
    bool arpeggio;     // marimba eighths over the chord
    bool lifted;       // the arpeggio jumps an octave on every fourth eighth
    bool shaker;       // soft noise on the off-beats
    bool walkingBass;  // eighth-note bass instead of two notes a bar
};

// The roots lie between 48 and 57, and the layers are placed from them in octaves: bass one below,
// pads one above, arpeggio two above.
const Chord kAm{57, true}, kF{53, false}, kC{48, false}, kG{55, false}, kEm{52, true};

// The reef tune: 32 bars at 100 beats a minute (76.8 s) in four sections, A (calm arpeggio, the theme
// enters halfway), B (brighter chords, a fuller bass and a shaker), A again with a counter-line, and a
// thinned-out C that breathes before the loop returns to A. Rendered with wrap-around so the last bar
// rings on into the first.
SoundSynth backgroundTune() {
    static const Section sections[4] = {
        {{kAm, kF, kC, kG},
         {{0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {76, 0, 74, 72},
          {72, 0, 69, 0},
          {67, 69, 72, 0},
          {74, 0, 71, 0}},
         true,
         false,
         false,
         false},
        {{kF, kG, kEm, kAm},
         {{77, 76, 74, 72},
          {74, 76, 79, 0},
          {79, 77, 76, 71},
          {72, 0, 76, 0},
          {77, 79, 81, 77},
          {79, 0, 74, 76},
          {76, 74, 71, 74},
          {69, 0, 0, 0}},
         true,
         false,
         true,
         true},
        {{kAm, kF, kC, kG},
         {{84, 0, 83, 81},
          {81, 0, 77, 0},
          {79, 0, 76, 79},
          {83, 0, 79, 0},
          {84, 83, 81, 76},
          {77, 81, 84, 0},
          {79, 76, 72, 76},
          {74, 79, 83, 0}},
         true,
         true,
         true,
         false},
        {{kAm, kF, kC, kG},
         {{69, 0, 72, 0},
          {77, 0, 76, 0},
          {72, 0, 67, 0},
          {71, 0, 0, 0},
          {69, 0, 76, 0},
          {77, 0, 81, 0},
          {79, 0, 76, 0},
          {74, 0, 71, 0}},
         false,
         false,
         false,
         false},
    };
    // 60 s / 100 beats, which makes a bar 2.4 s and an eighth 0.3 s.
    const double beat = 0.6;
    const double bar = 4 * beat;
    const int barsPerSection = 8;
    SoundSynth s(4 * barsPerSection * bar);
    // Steps 0 to 2 pick the root, third and fifth, and step 3 the root an octave up. Over A minor
    // the eighths play 81, 88, 84, 88, 81, 88, 84, 93.
    const int pattern[8] = {0, 2, 1, 2, 0, 2, 1, 3};
    unsigned shakerSeed = 11;
    for (int part = 0; part < 4; ++part) {
        const Section& section = sections[part];
        for (int b = 0; b < barsPerSection; ++b) {
            const Chord chord = section.chords[b % 4];
            const int tones[3] = {0, chord.minor ? 3 : 4, 7};
            const double barStart = (part * barsPerSection + b) * bar;
            for (int tone : tones) {
                // The pads run half a second into the next bar, so the old chord fades out while
                // the new one fades in and no gap opens at the bar line.
                s.pad(barStart, bar + 0.5, noteHz(chord.root + 12 + tone), 0.06);
            }
            if (section.walkingBass) {
                const int walk[8] = {0, 0, 7, 0, 12, 7, 0, 7};
                for (int eighth = 0; eighth < 8; ++eighth) {
                    const double hz = noteHz(chord.root - 12 + walk[eighth]);
                    s.tone(barStart + eighth * beat / 2, beat / 2, hz, hz, 0.16, 0.01, 1);
                }
            } else {
                s.tone(barStart, 2 * beat, noteHz(chord.root - 12), noteHz(chord.root - 12), 0.22, 0.02, 1);
                // The second half of the bar moves to the fifth: 5 below the chord's root is 7
                // above the bass note of the first half.
                s.tone(barStart + 2 * beat, 2 * beat, noteHz(chord.root - 5), noteHz(chord.root - 5), 0.18,
                       0.02, 1);
            }
            // The last bar of C brings the arpeggio back, leading into the return of A.
            const bool arpeggio = section.arpeggio || (part == 3 && b == barsPerSection - 1);
            for (int eighth = 0; arpeggio && eighth < 8; ++eighth) {
                const int step = pattern[eighth];
                const int interval = tones[step % 3] + (step == 3 ? 12 : 0);
                // Eighths 3 and 7 are lifted; eighth 7 already has step 3, so over A minor it
                // rises from 93 to 105.
                const int lift = (section.lifted && eighth % 4 == 3) ? 12 : 0;
                s.bell(barStart + eighth * beat / 2, 0.7, noteHz(chord.root + 24 + interval + lift), 0.13);
            }
            for (int quarter = 0; quarter < 4; ++quarter) {
                if (const int note = section.melody[b][quarter]) {
                    s.bell(barStart + quarter * beat, 1.1, noteHz(note), 0.24);
                }
                if (section.shaker) {
                    s.noise(barStart + quarter * beat + beat / 2, 0.06, 0.05, 0.9, shakerSeed++);
                }
            }
        }
    }
    // Must come last: notes near the end ring past the 76.8 s, and this adds that overhang to the
    // opening and cuts the buffer to the loop's length. The longest overhang, 0.5 s, fits in the
    // synth's spare tail.
    s.wrapAround();
    return s;
}

}  // namespace

std::vector<SoundPlan> soundPlans() {
    std::vector<SoundPlan> plans = {
        {"button_click.mp3", Format::Mp3, false,
         [] {
             // A soft wooden tick: short, but with enough body to be heard at the effects' level.
             SoundSynth s(0.12);
             s.tone(0, 0.1, 1500, 900, 0.5, 0.001, 1);
             s.tone(0, 0.1, 750, 600, 0.3, 0.002);
             s.noise(0, 0.015, 0.2, 0.6, 1);
             return s;
         }},
        {"select.mp3", Format::Mp3, false,
         [] {
             return chimes({84, 88}, 0.05, 0.25, 0.4);
         }},
        {"landing.mp3", Format::Mp3, false,
         [] {
             // A small wooden knock: its body sits where a phone's speaker plays, with only a hint of
             // the low thud under it.
             SoundSynth s(0.16);
             s.tone(0, 0.12, 820, 520, 0.5, 0.001, 2);
             s.tone(0, 0.1, 1650, 1200, 0.15, 0.001);
             s.noise(0, 0.04, 0.3, 0.6, 2);
             s.tone(0, 0.14, 190, 90, 0.2, 0.002);
             return s;
         }},
        {"popsup.mp3", Format::Mp3, false,
         [] {
             SoundSynth s(0.16);
             s.tone(0, 0.15, 560, 1500, 0.55, 0.003, 1);
             return s;
         }},
        {"clearpop.aac", Format::Wav, false,
         [] {
             SoundSynth s(0.14);
             s.tone(0, 0.12, 700, 1500, 0.55, 0.001, 2);
             s.noise(0, 0.05, 0.25, 0.5, 3);
             return s;
         }},
        {"targetclear.mp3", Format::Mp3, false,
         [] {
             return chimes({72, 76, 79, 84, 88}, 0.08, 0.6);
         }},
        {"bomb.mp3", Format::Mp3, false,
         [] {
             // A crackling blast: the roar of the debris and a falling growl carry it on a small
             // speaker; the deep thump under them is for headphones.
             SoundSynth s(0.8);
             s.noise(0, 0.7, 1.0, 0.55, 4);
             s.noise(0, 0.25, 0.35, 0.75, 6);
             s.tone(0, 0.5, 900, 220, 0.45, 0.002, 3);
             s.tone(0, 0.6, 90, 40, 0.35, 0.002);
             return s;
         }},
        {"changecolor.mp3", Format::Mp3, false,
         [] {
             return chimes({72, 76, 79, 83, 86}, 0.045, 0.35, 0.35);
         }},
        {"undo.mp3", Format::Mp3, false,
         [] {
             SoundSynth s(0.25);
             s.tone(0, 0.22, 900, 300, 0.45, 0.01, 1);
             s.noise(0, 0.18, 0.1, 0.4, 5);
             return s;
         }},
        {"fail.mp3", Format::Mp3, false,
         [] {
             SoundSynth s(1.2);
             const int notes[3] = {79, 75, 72};
             for (int i = 0; i < 3; ++i) {
                 s.tone(i * 0.25, 0.45, noteHz(notes[i]), noteHz(notes[i]) * 0.98, 0.35, 0.02, 2);
             }
             s.pad(0.75, 0.45, noteHz(60), 0.15);
             return s;
         }},
        {"newrecord.mp3", Format::Mp3, false,
         [] {
             SoundSynth s = chimes({72, 76, 79, 84, 88, 91, 96}, 0.07, 0.7, 0.4);
             for (int note : {60, 64, 67}) {
                 s.pad(0.5, 0.8, noteHz(note), 0.12);
             }
             return s;
         }},
        {"money_receive.mp3", Format::Mp3, false,
         [] {
             return chimes({83, 88, 83, 88}, 0.06, 0.3, 0.35);
         }},
        {"nocoins.mp3", Format::Mp3, false,
         [] {
             SoundSynth s(0.4);
             s.tone(0, 0.13, 660, 600, 0.4, 0.005, 3);
             s.tone(0.17, 0.16, 588, 510, 0.4, 0.005, 3);
             return s;
         }},
        {"coins.mp3", Format::Mp3, false, [] { return chimes({86}, 0.02, 0.18, 0.35); }},
        {"spinstart.mp3", Format::Mp3, false,
         [] {
             SoundSynth s(0.4);
             for (int i = 0; i < 6; ++i) {
                 s.tone(i * 0.05, 0.03, 1800 + i * 150, 1400 + i * 150, 0.35, 0.001);
             }
             return s;
         }},
        {"spingo.wav", Format::Wav, false,
         [] {
             // The wheel's clicks, slowing down as it turns.
             SoundSynth s(4.0);
             double at = 0;
             double gap = 0.06;
             while (at < 3.8) {
                 s.tone(at, 0.025, 2200, 1600, 0.3, 0.0008);
                 at += gap;
                 gap *= 1.045;
             }
             return s;
         }},
        {"spinwin1.wav", Format::Wav, false,
         [] {
             return chimes({76, 79, 84, 88}, 0.1, 0.6);
         }},
        {"spinwin2.wav", Format::Wav, false,
         [] {
             SoundSynth s = chimes({72, 76, 79, 84, 79, 84, 88, 91, 96}, 0.09, 0.7, 0.4);
             for (int note : {60, 64, 67, 72}) {
                 s.pad(0.8, 1.0, noteHz(note), 0.1);
             }
             return s;
         }},
        {"spinlose.wav", Format::Wav, false,
         [] {
             SoundSynth s(0.8);
             s.tone(0, 0.35, noteHz(76), noteHz(74), 0.35, 0.01, 2);
             s.tone(0.3, 0.5, noteHz(72), noteHz(69), 0.35, 0.01, 2);
             return s;
         }},
        {"background.mp3", Format::Mp3, true, backgroundTune},
    };
    for (int tier = 0; tier < 5; ++tier) {
        plans.push_back({"effect" + std::to_string(tier + 1) + ".mp3", Format::Mp3, false,
                         [tier] { return praise(tier); }});
    }
    for (int stars = 1; stars <= 3; ++stars) {
        plans.push_back({"star" + std::to_string(stars) + ".mp3", Format::Mp3, false, [stars] {
                             const int notes[3] = {79, 84, 88};
                             SoundSynth s(0.9);
                             for (int i = 0; i < stars; ++i) {
                                 s.bell(i * 0.12, 0.6, noteHz(notes[i]), 0.45);
                             }
                             s.bell(0, 0.8, noteHz(67), 0.2);
                             return s;
                         }});
    }
    return plans;
}

}  // namespace assetgen
