#pragma once
// The window, its sound device and the offscreen picture live in a module of their own,
// `vantorel-window.so` beside the program, which the program loads only when a run opens
// the window or takes a screenshot: a headless run maps no video, sound, font or image
// library. The module links only those libraries and takes every engine symbol from the
// program itself, so there is one copy of the engine's statics (log, sprites, meshes).
//
// It is looked for in the directory of the running executable only (never the current
// directory or a search path), and only a regular file owned by this user or root and not
// writable by everyone is loaded.
#include "platform/AudioBackend.h"

#include <memory>
#include <string>

namespace vt {

class Engine;
class LocalAdNetwork;

// A portrait window, or a hidden target drawing in memory; see sdl/SdlFrontEnd.h.
class WindowFrontEnd {
public:
    virtual ~WindowFrontEnd() = default;
    virtual bool PumpEvents(Engine& engine, LocalAdNetwork* ads) = 0;
    virtual bool Present(Engine& engine, const LocalAdNetwork* ads) = 0;
    virtual double FrameDelta() = 0;
    // An error text, empty on success.
    virtual std::string Screenshot(Engine& engine, const LocalAdNetwork* ads, const std::string& path) = 0;
    [[nodiscard]] virtual bool minimized() const = 0;
};

// The window's sound device; silenced while the window is minimised.
class WindowAudio : public AudioBackend {
public:
    virtual void SetPaused(bool paused) = 0;
};

// What the module hands out. Each call returns nullptr and a one-line `error` when it fails.
struct WindowModule {
    // Raised whenever this table or the classes above change shape, so a module left from
    // another build is refused instead of called.
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = "vantorel-window.so";
    static constexpr const char* kEntry = "vantorel_window_module"; // const WindowModule* (int version)

    int version = kVersion;
    std::unique_ptr<WindowFrontEnd> (*openWindow)(const std::string& title, std::string& error) = nullptr;
    std::unique_ptr<WindowFrontEnd> (*openOffscreen)(std::string& error) = nullptr;
    std::unique_ptr<WindowAudio> (*openAudio)(std::string& error) = nullptr;
};

// The module beside the running executable, loaded by the first call and kept for the
// rest of the process; nullptr and a one-line `error` (the same on every later call) when
// it is missing, unsafe or cannot be loaded.
const WindowModule* LoadWindowModule(std::string& error);
// The same for a module at `path` (not cached).
const WindowModule* LoadWindowModuleFrom(const std::string& path, std::string& error);

} // namespace vt
