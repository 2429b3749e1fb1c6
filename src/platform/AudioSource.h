#pragma once
// Plays one clip on the engine's audio backend. Each Play starts a fresh voice from the
// beginning, stopping the one before, so playing again restarts the sound. Whether it
// still plays is asked of the backend (the silent backend keeps time only). The voice
// stops when the object is destroyed. Play works whether or not the source is enabled
// or shown: sound cues are asked for by name from anywhere.
#include "platform/AudioBackend.h"
#include "platform/Component.h"

#include <cstdint>
#include <memory>

namespace vt {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<const AudioClip> c, bool loops = false, float vol = 1.0f)
        : clip(std::move(c)), loop(loops), volume(vol) {}

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.0f; // 0..1; read when a voice starts

    // Without a clip, Play stops the current voice and starts none.
    void Play();
    void Stop();
    [[nodiscard]] bool isPlaying() const;
    // Times Play was called.
    [[nodiscard]] int playCount() const { return playCount_; }

    void OnDestroy() override { Stop(); }

private:
    std::uint64_t voice_ = 0;
    int playCount_ = 0;
};

} // namespace vt
