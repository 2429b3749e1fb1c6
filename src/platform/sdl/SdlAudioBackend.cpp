#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vt {
namespace {
// Headroom so a few loud voices together do not clip at once.
constexpr float kMasterGain = 0.7f;

SDL_AudioDeviceID OpenDevice(SDL_AudioSpec& have, void* self, void (*cb)(void*, Uint8*, int)) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = cb;
    want.userdata = self;
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
}
// Whether a sound server or a sound card could be there. Without either, SDL's ALSA
// probe fails anyway and fills the terminal with the library's complaints first.
bool MaySound() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        if (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec))
            return true;
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return false; // no ALSA in this kernel
    std::string first;
    std::getline(cards, first);
    return first.find("no soundcards") == std::string::npos && !first.empty();
}
} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    std::unique_ptr<SdlAudioBackend> a(new SdlAudioBackend());
    SDL_AudioSpec have{};
    if (MaySound() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        a->started_ = true;
        a->device_ = OpenDevice(have, a.get(), &SdlAudioBackend::Callback);
    }
    if (a->device_ == 0) {
        // No sound card (or no server): keep the game's timing with the silent driver.
        if (a->started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        a->started_ = false;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            a->started_ = true;
            a->device_ = OpenDevice(have, a.get(), &SdlAudioBackend::Callback);
        }
    }
    if (a->device_ == 0) {
        error = std::string("no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    a->rate_ = have.freq > 0 ? have.freq : 44100;
    a->channels_ = have.channels > 0 ? have.channels : 2;
    if (const char* d = SDL_GetCurrentAudioDriver()) a->driver_ = d;
    SDL_PauseAudioDevice(a->device_, 0);
    return a;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_) SDL_CloseAudioDevice(device_); // waits for the callback to return
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint64_t SdlAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = next_++;
    // Made here, not on the audio thread, the first time a clip plays.
    const std::vector<float>* samples = clip ? &clip->Samples() : nullptr;
    if (!samples || samples->empty() || clip->sampleRate <= 0) return id; // nothing to hear, ends at once
    if (voices_.size() >= kVoiceLimit) {
        // Drop the oldest one-shot (a looping voice is music or a steady effect).
        auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        voices_.erase(it != voices_.end() ? it : voices_.begin());
    }
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    voices_.push_back({id, clip, samples, 0.0, double(clip->sampleRate) / double(rate_), v, loop});
    return id;
}

void SdlAudioBackend::Stop(std::uint64_t voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool SdlAudioBackend::IsPlaying(std::uint64_t voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void SdlAudioBackend::SetPaused(bool paused) {
    if (paused == paused_ || !device_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioBackend::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* a = static_cast<SdlAudioBackend*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / a->channels_;
    a->Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::Mix(float* out, int frames) {
    const int ch = channels_;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * ch, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const std::vector<float>& s = *v.samples;
        const double n = double(s.size());
        for (int f = 0; f < frames; ++f) {
            if (v.position >= n) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, n);
            }
            // Linear interpolation between neighbouring samples.
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - double(i));
            const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = (s[i] + (next - s[i]) * frac) * v.volume * kMasterGain;
            for (int c = 0; c < ch; ++c)
                out[f * ch + c] += sample;
            v.position += v.step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= double(v.samples->size()); });
    for (int i = 0; i < frames * ch; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace vt
