#pragma once
// Where audio sources play. The silent backend keeps time only, so "is playing" holds
// for a clip's length in headless runs; the window supplies an SDL backend.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vt {

// A sound synthesised in code: mono float samples at `sampleRate`, either given in
// `samples` or made by `synth` the first time a sound device asks for them (Samples()):
// a headless run needs a clip's length only, so it never computes a sound.
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;
    // With a synth: how many samples it makes, known without running it.
    std::size_t frames = 0;
    std::function<std::vector<float>()> synth;

    [[nodiscard]] std::size_t frameCount() const { return synth ? frames : samples.size(); }
    [[nodiscard]] double length() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0; }
    // The samples; the first call on a synthesised clip makes them (safe from any thread).
    [[nodiscard]] const std::vector<float>& Samples() const;

private:
    mutable std::shared_ptr<const std::vector<float>> made_;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `clip` on a fresh voice and returns its id (never 0).
    virtual std::uint64_t Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
    virtual void Stop(std::uint64_t voice) = 0;
    [[nodiscard]] virtual bool IsPlaying(std::uint64_t voice) const = 0;
};

// Tracks each voice's end on the engine's unscaled clock.
class SilentAudioBackend final : public AudioBackend {
public:
    std::uint64_t Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(std::uint64_t voice) override;
    [[nodiscard]] bool IsPlaying(std::uint64_t voice) const override;
    // Voices started so far (tests count plays through it).
    [[nodiscard]] std::uint64_t playCount() const { return next_ - 1; }

private:
    struct Voice {
        std::uint64_t id;
        double end; // < 0: loops until stopped
    };
    std::vector<Voice> voices_;
    std::uint64_t next_ = 1;
};

} // namespace vt
