/*
 * Synthesises the game's sound cues from short scores that mix tones and filtered noise into a
 * buffer of samples. Build passes each score to Make, which runs it once without samples to learn
 * the clip's length and stores a function that runs it again to render them. Both runs must ask
 * for the same spans, or the announced frame count would not match the rendered data. Get builds
 * the set on first use and hands out the same one afterwards.
 */
#include "scenes/SoundClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {
constexpr int kRate = 22050;

// Each cue is a score played on a Synth twice: dry, which only measures its length, when
// the clip is made, and for real when a sound device first plays it.
struct Synth {
    bool dry = false;
    std::size_t length = 0;
    std::vector<float> s;
    // The fixed seed makes a cue's noise identical at each rendering. It must not be zero, since
    // the xorshift steps below would then yield zero for ever.
    std::uint32_t noise = 0x12345678u;

    float Noise() {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Dividing by 2^31 maps the 32-bit value to 0..2, and subtracting 1 centres it on zero.
        return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    // Grows the clip to at least `n` samples; false on the dry run.
    bool Reach(std::size_t n) {
        length = std::max(length, n);
        // The buffer only grows here and new samples are zero, so sounds that overlap can simply
        // be added together.
        if (!dry && s.size() < length) s.resize(length, 0.0f);
        return !dry;
    }
    // A tone sliding from f0 to f1 Hz with an exponential decay, mixed in at `start`.
    void Tone(double start, double len, double f0, double f1, float gain, double decay, bool square = false) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto n = static_cast<std::size_t>(len * kRate);
        if (!Reach(first + n)) return;
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            const double f = f0 + (f1 - f0) * (t / len);
            // The phase is accumulated step by step because the frequency slides; computing it as
            // frequency times time would give the wrong pitch during the slide.
            phase += 2.0 * std::numbers::pi * f / kRate;
            // The second factor is a fade-in that reaches 1 after 2.5 ms (0.0025 * 400), which
            // avoids a click at the start.
            const double env = std::exp(-decay * t) * std::min(1.0, t * 400.0);
            const double wave = square ? (std::sin(phase) >= 0 ? 0.6 : -0.6) : std::sin(phase);
            s[first + i] += static_cast<float>(gain * env * wave);
        }
    }
    void Hiss(double start, double len, float gain, double decay, float smooth) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto n = static_cast<std::size_t>(len * kRate);
        if (!Reach(first + n)) return;
        float low = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            low += smooth * (Noise() - low); // one-pole low-pass: smaller is duller
            s[first + i] += static_cast<float>(gain * std::exp(-decay * t) * low);
        }
    }
    // Silence to the end of `seconds`.
    void Pad(double seconds) {
        // Unlike Reach this sets the length outright, so it would also cut off anything longer;
        // call it last in a score.
        length = static_cast<std::size_t>(seconds * kRate);
        if (!dry) s.resize(length, 0.0f);
    }
};

using Score = void (*)(Synth&);

std::shared_ptr<const vt::AudioClip> Make(const char* name, Score score) {
    Synth measure;
    measure.dry = true;
    score(measure);
    auto clip = std::make_shared<vt::AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->frames = measure.length;
    // The score is a plain function pointer, so the stored function owns all it needs; score
    // lambdas must not capture anything.
    clip->synth = [score] {
        Synth x;
        score(x);
        // Overlapping parts can sum past full scale: gun_shoot mixes gains of 0.9 and 0.5.
        // Clamping waits until the whole mix is done.
        for (float& v : x.s)
            v = std::clamp(v, -1.0f, 1.0f);
        return std::move(x.s);
    };
    return clip;
}

SoundClips Build() {
    SoundClips c;
    c.click = Make("click", [](Synth& x) { x.Tone(0, 0.05, 1400, 1100, 0.5f, 60); });
    // Notes start every 0.14 s but last 0.2 s, so neighbours overlap; the last starts at 0.42 and
    // rings until 1.02 s.
    c.win = Make("win", [](Synth& x) {
        const double notes[] = {523.25, 659.25, 783.99, 1046.5};
        for (int i = 0; i < 4; ++i)
            x.Tone(i * 0.14, i == 3 ? 0.6 : 0.2, notes[i], notes[i], 0.35f, i == 3 ? 4 : 10, true);
    });
    c.lose = Make("lose", [](Synth& x) {
        const double notes[] = {392.0, 349.23, 311.13, 261.63};
        for (int i = 0; i < 4; ++i)
            x.Tone(i * 0.2, i == 3 ? 0.6 : 0.25, notes[i], notes[i] * 0.98, 0.35f, 5, true);
    });
    c.merge = Make("merge", [](Synth& x) {
        x.Tone(0, 0.35, 300, 1200, 0.45f, 6);
        x.Tone(0.1, 0.25, 600, 2000, 0.2f, 8);
    });
    // The second step ends at 0.33 s, and padding to 0.5 keeps the steps 0.25 s apart when the
    // clip repeats.
    c.runner = Make("runner", [](Synth& x) { // two footsteps; the source loops it
        x.Hiss(0.0, 0.08, 0.5f, 40, 0.15f);
        x.Hiss(0.25, 0.08, 0.5f, 40, 0.15f);
        x.Pad(0.5);
    });
    c.die = Make("die", [](Synth& x) {
        x.Tone(0, 0.5, 320, 80, 0.5f, 5);
        x.Hiss(0, 0.3, 0.3f, 10, 0.3f);
    });
    c.nearAttack = Make("near_attack", [](Synth& x) {
        x.Hiss(0, 0.12, 0.7f, 30, 0.6f);
        x.Tone(0, 0.1, 150, 60, 0.5f, 25);
    });
    c.farAttack = Make("far_attack", [](Synth& x) {
        x.Hiss(0, 0.18, 0.45f, 18, 0.08f);
        x.Tone(0, 0.12, 900, 500, 0.15f, 20);
    });
    c.gunShoot = Make("gun_shoot", [](Synth& x) {
        x.Hiss(0, 0.09, 0.9f, 45, 0.9f);
        x.Tone(0, 0.06, 200, 90, 0.5f, 40);
    });
    return c;
}
} // namespace

const SoundClips& SoundClips::Get() {
    static const SoundClips clips = Build();
    return clips;
}
