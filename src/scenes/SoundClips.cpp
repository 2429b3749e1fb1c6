#include "scenes/SoundClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {
constexpr int kRate = 22050;

struct Synth {
    std::vector<float> s;
    std::uint32_t noise = 0x12345678u;

    float Noise() {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    // A tone sliding from f0 to f1 Hz with an exponential decay, mixed in at `start`.
    void Tone(double start, double len, double f0, double f1, float gain, double decay, bool square = false) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto n = static_cast<std::size_t>(len * kRate);
        if (s.size() < first + n) s.resize(first + n, 0.0f);
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            const double f = f0 + (f1 - f0) * (t / len);
            phase += 2.0 * std::numbers::pi * f / kRate;
            const double env = std::exp(-decay * t) * std::min(1.0, t * 400.0);
            const double wave = square ? (std::sin(phase) >= 0 ? 0.6 : -0.6) : std::sin(phase);
            s[first + i] += static_cast<float>(gain * env * wave);
        }
    }
    void Hiss(double start, double len, float gain, double decay, float smooth) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto n = static_cast<std::size_t>(len * kRate);
        if (s.size() < first + n) s.resize(first + n, 0.0f);
        float low = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            low += smooth * (Noise() - low); // one-pole low-pass: smaller is duller
            s[first + i] += static_cast<float>(gain * std::exp(-decay * t) * low);
        }
    }
    std::shared_ptr<const vt::AudioClip> Make(const char* name) {
        for (float& v : s)
            v = std::clamp(v, -1.0f, 1.0f);
        return std::make_shared<const vt::AudioClip>(vt::AudioClip{name, kRate, std::move(s)});
    }
};

SoundClips Build() {
    SoundClips c;
    {
        Synth x;
        x.Tone(0, 0.05, 1400, 1100, 0.5f, 60);
        c.click = x.Make("click");
    }
    {
        Synth x;
        const double notes[] = {523.25, 659.25, 783.99, 1046.5};
        for (int i = 0; i < 4; ++i)
            x.Tone(i * 0.14, i == 3 ? 0.6 : 0.2, notes[i], notes[i], 0.35f, i == 3 ? 4 : 10, true);
        c.win = x.Make("win");
    }
    {
        Synth x;
        const double notes[] = {392.0, 349.23, 311.13, 261.63};
        for (int i = 0; i < 4; ++i)
            x.Tone(i * 0.2, i == 3 ? 0.6 : 0.25, notes[i], notes[i] * 0.98, 0.35f, 5, true);
        c.lose = x.Make("lose");
    }
    {
        Synth x;
        x.Tone(0, 0.35, 300, 1200, 0.45f, 6);
        x.Tone(0.1, 0.25, 600, 2000, 0.2f, 8);
        c.merge = x.Make("merge");
    }
    {
        Synth x; // two footsteps; the source loops it
        x.Hiss(0.0, 0.08, 0.5f, 40, 0.15f);
        x.Hiss(0.25, 0.08, 0.5f, 40, 0.15f);
        x.s.resize(static_cast<std::size_t>(0.5 * kRate), 0.0f);
        c.runner = x.Make("runner");
    }
    {
        Synth x;
        x.Tone(0, 0.5, 320, 80, 0.5f, 5);
        x.Hiss(0, 0.3, 0.3f, 10, 0.3f);
        c.die = x.Make("die");
    }
    {
        Synth x;
        x.Hiss(0, 0.12, 0.7f, 30, 0.6f);
        x.Tone(0, 0.1, 150, 60, 0.5f, 25);
        c.nearAttack = x.Make("near_attack");
    }
    {
        Synth x;
        x.Hiss(0, 0.18, 0.45f, 18, 0.08f);
        x.Tone(0, 0.12, 900, 500, 0.15f, 20);
        c.farAttack = x.Make("far_attack");
    }
    {
        Synth x;
        x.Hiss(0, 0.09, 0.9f, 45, 0.9f);
        x.Tone(0, 0.06, 200, 90, 0.5f, 40);
        c.gunShoot = x.Make("gun_shoot");
    }
    return c;
}
} // namespace

const SoundClips& SoundClips::Get() {
    static const SoundClips clips = Build();
    return clips;
}
