#pragma once
// Plays audio sources through an SDL audio device: each voice reads its clip's mono
// samples (resampled to the device rate) and the voices are summed, clipped, into the
// device's stereo stream on SDL's audio thread.
//
// If no device opens, SDL's "dummy" driver is used instead, which keeps time but makes
// no sound; voices still start, end and loop on the audio clock.
#include "platform/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vt {

class SdlAudioBackend final : public AudioBackend {
public:
    static constexpr int kVoiceLimit = 32;

    // nullptr and `error` when even the dummy driver fails.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete; // the audio thread holds `this`
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::uint64_t Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(std::uint64_t voice) override;
    [[nodiscard]] bool IsPlaying(std::uint64_t voice) const override;

    // Silences the device while the window is minimised; voices resume where they were.
    void SetPaused(bool paused);
    [[nodiscard]] const std::string& driver() const { return driver_; }

private:
    SdlAudioBackend() = default;
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    void Mix(float* out, int frames);

    struct Voice {
        std::uint64_t id;
        std::shared_ptr<const AudioClip> clip;
        const std::vector<float>* samples; // the clip's, kept alive by `clip`
        double position;                   // in clip samples
        double step;                       // clip samples per device frame
        float volume;
        bool loop;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::uint64_t next_ = 1;
    std::uint32_t device_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
    bool paused_ = false;
    bool started_ = false;
    std::string driver_;
};

} // namespace vt
