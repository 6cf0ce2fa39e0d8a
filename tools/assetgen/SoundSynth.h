#pragma once

#include <string>
#include <vector>

namespace assetgen {

// A mono sound being built: floating-point samples at 44 100 Hz, mixed from simple voices.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    explicit SoundSynth(double seconds);

    // A tone at `start` seconds gliding from `fromHz` to `toHz`, with a short attack and an
    // exponential decay to silence by the end of `length`. `harmonics` adds soft overtones.
    void tone(double start, double length, double fromHz, double toHz, double gain, double attack = 0.004,
              int harmonics = 0);
    // A struck bell or marimba note: decaying partials at 1, 2.76 and 5.4 times the pitch.
    void bell(double start, double length, double hz, double gain);
    // A held pad chord tone with slow attack and release and a gentle vibrato.
    void pad(double start, double length, double hz, double gain);
    // Filtered noise: `brightness` 0 … 1 is the low-pass amount (0 muffled, 1 bright).
    void noise(double start, double length, double gain, double brightness, unsigned seed);

    // Folds everything past the end back onto the start, so that a tune loops without a seam.
    void wrapAround();
    // Brings the sound to `levelDb` (dBFS) and fades the first and last milliseconds of an effect so
    // that no sound begins or ends with a click. An effect's level is the RMS of its loudest 100 ms (a
    // click and a long chime then sound alike); a loop's is the RMS of the whole loop. Peaks that would
    // pass full scale are rounded off softly rather than clipped.
    void finish(double levelDb, bool loop);

    // The level `finish` brings the sound to, in dBFS.
    double level(bool loop) const;

    const std::vector<float>& samples() const { return samples_; }
    // Length in seconds without the tail room that notes ringing past the end use.
    double length() const { return length_; }

private:
    void addSample(long index, double value);

    double length_;
    std::vector<float> samples_;
};

// The note frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(int midiNote);

}  // namespace assetgen
