// The window module's one entry point: the SDL front end and sound device behind the
// interfaces of platform/WindowModule.h. Built only into vantorel-window.so.
#include "platform/WindowModule.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlFrontEnd.h"

namespace {

// Owns the SDL front end and passes the calls of vt::WindowFrontEnd straight to it, adding no
// state of its own. fe_ is used without a null check, so an instance must be built only from a
// non-null pointer; Wrap sees to that.
class Front final : public vt::WindowFrontEnd {
public:
    explicit Front(std::unique_ptr<vt::SdlFrontEnd> fe) : fe_(std::move(fe)) {}
    bool PumpEvents(vt::Engine& engine, vt::LocalAdNetwork* ads) override { return fe_->PumpEvents(engine, ads); }
    bool Present(vt::Engine& engine, const vt::LocalAdNetwork* ads) override { return fe_->Present(engine, ads); }
    double FrameDelta() override { return fe_->FrameDelta(); }
    std::string Screenshot(vt::Engine& engine, const vt::LocalAdNetwork* ads, const std::string& path) override {
        return fe_->Screenshot(engine, ads, path);
    }
    [[nodiscard]] bool minimized() const override { return fe_->minimized(); }

private:
    std::unique_ptr<vt::SdlFrontEnd> fe_;
};

// The same kind of adapter for sound. The voice number from Play is the device's own and is handed
// back as it is to Stop and IsPlaying, so no table of voices is kept here.
class Sound final : public vt::WindowAudio {
public:
    explicit Sound(std::unique_ptr<vt::SdlAudioBackend> device) : device_(std::move(device)) {}
    std::uint64_t Play(const std::shared_ptr<const vt::AudioClip>& clip, bool loop, float volume) override {
        return device_->Play(clip, loop, volume);
    }
    void Stop(std::uint64_t voice) override { device_->Stop(voice); }
    [[nodiscard]] bool IsPlaying(std::uint64_t voice) const override { return device_->IsPlaying(voice); }
    void SetPaused(bool paused) override { device_->SetPaused(paused); }

private:
    std::unique_ptr<vt::SdlAudioBackend> device_;
};

// Null stays null instead of becoming a Front around nothing, so the caller can detect a failed
// open by testing the returned pointer.
std::unique_ptr<vt::WindowFrontEnd> Wrap(std::unique_ptr<vt::SdlFrontEnd> fe) {
    return fe ? std::make_unique<Front>(std::move(fe)) : nullptr;
}

std::unique_ptr<vt::WindowFrontEnd> OpenWindow(const std::string& title, std::string& error) {
    return Wrap(vt::SdlFrontEnd::OpenWindow(title, error));
}

std::unique_ptr<vt::WindowFrontEnd> OpenOffscreen(std::string& error) {
    return Wrap(vt::SdlFrontEnd::OpenOffscreen(error));
}

std::unique_ptr<vt::WindowAudio> OpenAudio(std::string& error) {
    auto device = vt::SdlAudioBackend::Open(error);
    return device ? std::make_unique<Sound>(std::move(device)) : nullptr;
}

// Filled by position: the version and the three openers must stay in the order in which
// vt::WindowModule declares them.
const vt::WindowModule kModule{vt::WindowModule::kVersion, OpenWindow, OpenOffscreen, OpenAudio};

} // namespace

// C linkage keeps the name unmangled, so it can be looked up by plain text in the loaded library,
// and default visibility exports it even in a build that hides symbols. A version mismatch gives
// null, so a host built against another table layout never reads this one. The table is static:
// don't free it, and don't use it after the library is unloaded.
extern "C" __attribute__((visibility("default"))) const vt::WindowModule* vantorel_window_module(int version) {
    return version == vt::WindowModule::kVersion ? &kModule : nullptr;
}
