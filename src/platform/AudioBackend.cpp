#include "platform/AudioBackend.h"

#include "platform/Engine.h"

#include <algorithm>

namespace vt {
namespace {
double Now() { return Engine::HasCurrent() ? Engine::Current().realtime() : 0.0; }
} // namespace

std::uint64_t SilentAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float) {
    const std::uint64_t id = next_++;
    const double now = Now();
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
