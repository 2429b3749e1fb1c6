/*
 * Holds at most one backend voice at a time, with 0 meaning none.
 */
#include "platform/AudioSource.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

namespace vt {

void AudioSource::Play() {
    ++playCount_;
    Stop();
    if (!clip || !Engine::HasCurrent()) return;
    // clamp would let NaN through, so a volume that is not finite plays at 0.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    voice_ = Engine::Current().audio().Play(clip, loop, v);
}

void AudioSource::Stop() {
    if (voice_ == 0) return;
    if (Engine::HasCurrent()) Engine::Current().audio().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    return voice_ != 0 && Engine::HasCurrent() && Engine::Current().audio().IsPlaying(voice_);
}

} // namespace vt
