/*
 * Makes synthesised samples on demand and imitates playback without sound. Play records when a
 * voice would end, and IsPlaying compares that with the engine's clock.
 */
#include "platform/AudioBackend.h"

#include "platform/Engine.h"

#include <algorithm>
#include <mutex>

namespace vt {
namespace {
double Now() { return Engine::HasCurrent() ? Engine::Current().realtime() : 0.0; }
} // namespace

const std::vector<float>& AudioClip::Samples() const {
    if (!synth) return samples;
    // One lock serves every clip and is not recursive, so a synth must not call Samples() on a
    // synthesised clip.
    static std::mutex making;
    std::lock_guard lock(making);
    if (!made_) {
        std::vector<float> v = synth();
        v.resize(frames, 0.0f); // the length the clip promised
        made_ = std::make_shared<const std::vector<float>>(std::move(v));
    }
    return *made_;
}

std::uint64_t SilentAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float) {
    const std::uint64_t id = next_++;
    const double now = Now();
    // Ended voices are cleared here, which keeps the list from growing; looping ones have a
    // negative end and stay.
    std::erase_if(voices_, [now](const Voice& v) { return v.end >= 0 && v.end <= now; });
    voices_.push_back({id, loop ? -1.0 : now + (clip ? clip->length() : 0.0)});
    return id;
}

void SilentAudioBackend::Stop(std::uint64_t voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool SilentAudioBackend::IsPlaying(std::uint64_t voice) const {
    const double now = Now();
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.id == voice && (v.end < 0 || now < v.end); });
}

} // namespace vt
