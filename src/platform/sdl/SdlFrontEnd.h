#pragma once
// The desktop front end: the portrait window (or a hidden offscreen target), its event
// pump into vt::Input, drawing each frame with SceneRenderer, and screenshots.
//
// The window is 540 x 960 canvas units, resizable and letterboxed, sharp on high-DPI
// screens, with vsync (paced to the display where the renderer, chosen by RendererChoice,
// has none). The pointer is the mouse; touches are passed on too. Escape (and a device's
// back key) is the back key. While the window is minimised the engine is
// paused. When the simulated ad network shows a full-screen ad or a banner, pointer
// presses on it go to the ad (its close button), never to the game.
//
// The offscreen target is a software renderer drawing into memory: it needs no display
// and no video driver, and gives the same picture on every run.
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace vt {

class Engine;
class LocalAdNetwork;
class SceneRenderer;

class SdlFrontEnd {
public:
    // nullptr and a one-line `error` when no window can open (no display). A video driver
    // that only fakes a display (offscreen, dummy) counts as none unless SDL_VIDEODRIVER
    // asks for it.
    // Destroy the window after any SdlAudioBackend: closing it shuts SDL down.
    static std::unique_ptr<SdlFrontEnd> OpenWindow(const std::string& title, std::string& error);
    static std::unique_ptr<SdlFrontEnd> OpenOffscreen(std::string& error);
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete; // owns the window and its renderer
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // Hands pending window events to the engine's input, closes the ad on a click on its
    // close button, and pauses the engine while minimised. Returns false once the window
    // was asked to close. Does nothing offscreen.
    bool PumpEvents(Engine& engine, LocalAdNetwork* ads);
    // Draws the current frame and shows it (offscreen: draws only); true when it did. While
    // minimised it draws nothing and sleeps a little instead, as vsync no longer paces the
    // loop. A scene that has not run its first frame yet is not drawn: the window keeps the
    // previous picture.
    bool Present(Engine& engine, const LocalAdNetwork* ads);
    // Real seconds since the previous call, at most kMaxFrameDelta (a stall, a drag of the
    // window, a breakpoint do not fast-forward the game).
    double FrameDelta();
    static constexpr double kMaxFrameDelta = 0.1;

    // The current frame, RGB rows top to bottom, at canvas size (540 x 960) unless the
    // renderer cannot draw to a texture; captureWidth/Height tell.
    bool Capture(Engine& engine, const LocalAdNetwork* ads, std::vector<std::uint8_t>& rgb, std::string& error);
    // Capture into a PNG file; returns an error text, empty on success.
    std::string Screenshot(Engine& engine, const LocalAdNetwork* ads, const std::string& path);

    [[nodiscard]] int captureWidth() const { return captureWidth_; }
    [[nodiscard]] int captureHeight() const { return captureHeight_; }
    [[nodiscard]] bool isWindow() const { return window_ != nullptr; }
    [[nodiscard]] bool minimized() const { return minimized_; }
    [[nodiscard]] bool closeRequested() const { return closeRequested_; }
    [[nodiscard]] SceneRenderer& scene() { return *scene_; }

private:
    SdlFrontEnd() = default;
    bool Finish(std::string& error); // common to both modes, after the renderer exists
    void HandleEvent(const SDL_Event& e, Engine& engine, LocalAdNetwork* ads);
    [[nodiscard]] Vec2 CanvasPoint(float logicalX, float logicalY) const;
    [[nodiscard]] float PixelScale() const;
    void AfterPresent();                               // paces a renderer without vsync; notes the first frame
    int ReadOffscreen(std::vector<std::uint8_t>& rgb); // 0, or -1 with SDL's error

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;       // offscreen pixels
    SDL_Texture* captureTarget_ = nullptr; // window screenshots are drawn at canvas size
    std::unique_ptr<SceneRenderer> scene_;
    bool videoStarted_ = false;
    bool minimized_ = false;
    bool closeRequested_ = false;
    bool forwarded_[3] = {};            // mouse buttons whose press went to the game
    bool closePressed_ = false;         // a press on the ad's close button, waiting for its release
    std::vector<std::int64_t> fingers_; // touches that began on the game
    std::uint64_t lastCounter_ = 0;
    int captureWidth_ = 0, captureHeight_ = 0;
    bool paced_ = false;       // the renderer has no vsync
    std::string rendererNote_; // which renderer and why, said with the first frame
    std::uint64_t openedAt_ = 0, lastPresent_ = 0, presented_ = 0;
};

} // namespace vt
