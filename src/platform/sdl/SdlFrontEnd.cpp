#include "platform/sdl/SdlFrontEnd.h"

#define SDL_MAIN_HANDLED
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/services/LocalAdNetwork.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vt {
namespace {
// Logical size of the window's renderer and also the pixel size of the offscreen surface and the
// capture texture, so one canvas unit is one pixel in those two.
constexpr int kCanvasW = static_cast<int>(Engine::kCanvasWidth);
constexpr int kCanvasH = static_cast<int>(Engine::kCanvasHeight);

// The result indexes forwarded_, which has three slots, so callers must turn away -1 (extra
// buttons) before using it.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Drivers that open no real window: fine when asked for, not a display otherwise.
bool FakeDisplay(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
} // namespace

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::OpenWindow(const std::string& title, std::string& error) {
    SDL_SetMainReady();
    std::unique_ptr<SdlFrontEnd> fe(new SdlFrontEnd());
    fe->openedAt_ = SDL_GetPerformanceCounter();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The game reads no typed text, so X's input method needs no compose table: parsing
    // the locale's own (thousands of lines) was a tenth of the window's start. A player's
    // XCOMPOSEFILE is kept. In the program no other thread runs yet to read the environment.
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With no desktop session the only real display is the console's; probing the
    // desktop drivers there only prints their complaints.
    if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    fe->videoStarted_ = true;
    if (FakeDisplay(SDL_GetCurrentVideoDriver()) && !(asked && FakeDisplay(asked))) {
        error = std::string("no display (only the '") + SDL_GetCurrentVideoDriver() + "' video driver)";
        return nullptr;
    }
    // 540 x 960, or smaller to fit a short screen.
    int w = kCanvasW, h = kCanvasH;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 60) {
        h = std::max(320, usable.h - 60);
        w = h * kCanvasW / kCanvasH;
    }
    fe->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!fe->window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_SetWindowMinimumSize(fe->window_, kCanvasW / 3, kCanvasH / 3);
    const RendererChoice::Result choice = RendererChoice::Create(fe->window_);
    if (!choice.renderer) {
        error = "cannot draw in the window (" + choice.description + ")";
        return nullptr;
    }
    fe->renderer_ = choice.renderer;
    fe->paced_ = choice.software;
    fe->rendererNote_ = choice.description;
    SDL_RenderSetLogicalSize(fe->renderer_, kCanvasW, kCanvasH);
    if (!fe->Finish(error)) return nullptr;
    return fe;
}

// Starts no video subsystem, so videoStarted_ stays false and destroying this object leaves SDL
// running.
std::unique_ptr<SdlFrontEnd> SdlFrontEnd::OpenOffscreen(std::string& error) {
    SDL_SetMainReady();
    std::unique_ptr<SdlFrontEnd> fe(new SdlFrontEnd());
    fe->surface_ = SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!fe->surface_) {
        error = std::string("cannot make an offscreen picture (") + SDL_GetError() + ")";
        return nullptr;
    }
    fe->renderer_ = SDL_CreateSoftwareRenderer(fe->surface_);
    if (!fe->renderer_) {
        error = std::string("cannot draw offscreen (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (!fe->Finish(error)) return nullptr;
    return fe;
}

bool SdlFrontEnd::Finish(std::string&) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    scene_ = std::make_unique<SceneRenderer>(renderer_);
    // Gives the first FrameDelta a starting point; from zero it would measure a meaningless span
    // and return the maximum.
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

SdlFrontEnd::~SdlFrontEnd() {
    scene_.reset(); // its textures belong to the renderer
    if (captureTarget_) SDL_DestroyTexture(captureTarget_);
    // The renderer goes before the surface or window it draws into.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    // The window's SDL goes with it (its session bus connection too); the audio device,
    // owned by the engine, is closed before.
    if (videoStarted_) SDL_Quit();
}

double SdlFrontEnd::FrameDelta() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    // Time beyond the limit is dropped, not carried over: after a stall of 250 ms this returns
    // 0.1, and the next call counts from `now`.
    return std::clamp(dt, 0.0, kMaxFrameDelta);
}

// Target pixels per canvas unit, the smaller axis deciding: a 1080 x 1920 pixel output gives 2.
// Offscreen it is 1.
float SdlFrontEnd::PixelScale() const {
    if (!window_) return 1.0f;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    return std::clamp(std::min(sx, sy), 0.25f, 8.0f);
}

// SDL's y grows downwards and the canvas's upwards, so a logical y of 100 becomes 860.
Vec2 SdlFrontEnd::CanvasPoint(float x, float y) const { return {x, Engine::kCanvasHeight - y}; }

bool SdlFrontEnd::PumpEvents(Engine& engine, LocalAdNetwork* ads) {
    if (!window_) return true;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e, engine, ads);
    // Done after the queue is empty, so a minimise and a restore in one batch leave the engine in
    // the final state only.
    engine.SetPaused(minimized_);
    return !closeRequested_;
}

void SdlFrontEnd::HandleEvent(const SDL_Event& e, Engine& engine, LocalAdNetwork* ads) {
    Input& input = engine.input();
    const bool fullScreenAd = ads && ads->currentOverlay().has_value();
    switch (e.type) {
    case SDL_QUIT: closeRequested_ = true; break;
    case SDL_WINDOWEVENT:
        // A resized window gets a new surface, which may hold anything.
        if (scene_) scene_->ForgetPicture();
        // Hidden counts as minimised, and merely being exposed counts as visible again, so drawing
        // resumes even if no restore event comes.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) minimized_ = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
            minimized_ = false;
        break;
    case SDL_KEYDOWN:
        // Key repeats are skipped, so holding the key down queues one back press.
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
            input.QueueBackKey();
        break;
    case SDL_MOUSEMOTION:
        // During a full-screen ad the game sees no pointer, except to finish a press it had.
        if (!fullScreenAd || std::any_of(std::begin(forwarded_), std::end(forwarded_), [](bool b) { return b; }))
            input.QueueMouseMove(CanvasPoint(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN: {
        const int b = ButtonIndex(e.button.button);
        const Vec2 p = CanvasPoint(float(e.button.x), float(e.button.y));
        if (b < 0) break;
        if (SceneRenderer::AdTakesPointer(ads, p)) {
            // Assigned rather than only set, so a left press elsewhere on the ad disarms an
            // earlier one. forwarded_ stays false, which keeps the release from the game too.
            if (b == 0) closePressed_ = SceneRenderer::OnAdCloseButton(ads, p);
            break;
        }
        // The position is queued first, so the press lands where the click was and not at the last
        // motion.
        input.QueueMouseMove(p);
        input.QueueMouseButton(b, true);
        forwarded_[b] = true;
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        const int b = ButtonIndex(e.button.button);
        const Vec2 p = CanvasPoint(float(e.button.x), float(e.button.y));
        if (b < 0) break;
        // The release follows its press: a button the game saw go down is released there even if
        // an ad has appeared since, or it would stay held.
        if (forwarded_[b]) {
            input.QueueMouseMove(p);
            input.QueueMouseButton(b, false);
            forwarded_[b] = false;
        } else if (b == 0 && closePressed_ && ads && SceneRenderer::OnAdCloseButton(ads, p)) {
            // Closing takes a left press and its release both on the close button; sliding off
            // before letting go cancels it.
            ads->CloseCurrentAd();
        }
        if (b == 0) closePressed_ = false;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(renderer_, static_cast<int>(e.tfinger.x * float(ww)),
                                  static_cast<int>(e.tfinger.y * float(wh)), &lx, &ly);
        const Vec2 p = CanvasPoint(lx, ly);
        const std::int64_t id = e.tfinger.fingerId;
        auto it = std::find(fingers_.begin(), fingers_.end(), id);
        // The low 31 bits make a non-negative int: id 0x100000005 becomes 5. fingers_ is searched
        // by the full id.
        const int small = static_cast<int>(id & 0x7fffffff);
        if (e.type == SDL_FINGERDOWN) {
            // A touch starting on an ad is never listed, so its later moves and lift are ignored
            // as well. A second down for a listed finger is dropped.
            if (SceneRenderer::AdTakesPointer(ads, p) || it != fingers_.end()) break;
            fingers_.push_back(id);
            input.QueueTouch(small, p, TouchPhase::Began);
        } else if (it != fingers_.end()) {
            // A listed finger is followed until it lifts, even across an ad, so each Began gets
            // its Ended.
            input.QueueTouch(small, p, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
            if (e.type == SDL_FINGERUP) fingers_.erase(it);
        }
        break;
    }
    default: break;
    }
}

bool SdlFrontEnd::Present(Engine& engine, const LocalAdNetwork* ads) {
    if (window_ && minimized_) {
        SDL_Delay(30);
        return false;
    }
    // A scene loaded at the end of this frame keeps the last picture until it has run.
    if (!engine.activeSceneHasRun()) return false;
    // Asked for anew each frame, because resizing invalidates the window's surface. A window with
    // vsync passes nullptr.
    scene_->SetDirectSurface(window_ ? (paced_ ? SDL_GetWindowSurface(window_) : nullptr) : surface_);
    scene_->Draw(engine, ads, PixelScale());
    if (window_) {
        SDL_RenderPresent(renderer_);
        AfterPresent();
    }
    return true;
}

void SdlFrontEnd::AfterPresent() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    if (presented_++ == 0)
        Log::Debug("window: drawn by the " + rendererNote_ + (paced_ ? ", paced to the display" : "") +
                   "; first frame presented " + std::to_string(std::lround(double(now - openedAt_) / freq * 1000.0)) +
                   " ms after the window was asked for");
    if (!paced_) return;
    // No vsync here: wait out the rest of the display's frame, as vsync would.
    SDL_DisplayMode mode;
    // An unknown rate, or one under 30 Hz, is taken as 60.
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate >= 30 ? mode.refresh_rate : 60;
    const double period = 1.0 / hz;
    // The first frame has no predecessor and counts as a full period late, so it does not wait.
    const double since = lastPresent_ ? double(now - lastPresent_) / freq : period;
    // At 60 Hz, a frame presented 10 ms after the last one has 6.67 ms left and sleeps 6, as the
    // cast drops the fraction.
    if (since < period) SDL_Delay(static_cast<Uint32>((period - since) * 1000.0));
    // The next frame is due a period after this one was due, not after the wake-up.
    lastPresent_ = since < period ? now + static_cast<std::uint64_t>((period - since) * freq) : now;
}

bool SdlFrontEnd::Capture(Engine& engine, const LocalAdNetwork* ads, std::vector<std::uint8_t>& rgb,
                          std::string& error) {
    rgb.assign(static_cast<std::size_t>(kCanvasW) * kCanvasH * 3, 0);
    bool toTarget = false;
    if (window_) {
        // Drawn again at canvas size, so the picture does not depend on the window's size.
        if (!captureTarget_ && SDL_RenderTargetSupported(renderer_))
            captureTarget_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kCanvasW, kCanvasH);
        // Stays false when the texture could not be made or selected, which sends a window down
        // the path that reads its own pixels.
        toTarget = captureTarget_ && SDL_SetRenderTarget(renderer_, captureTarget_) == 0;
    }
    int w = kCanvasW, h = kCanvasH;
    // The window's own surface is read back only where the picture goes there.
    scene_->SetDirectSurface(window_ ? (paced_ && !toTarget ? SDL_GetWindowSurface(window_) : nullptr) : surface_);
    if (window_ && !toTarget) {
        // No render targets: read the window as it is.
        scene_->Draw(engine, ads, PixelScale());
        SDL_Rect vp;
        SDL_RenderGetViewport(renderer_, &vp);
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        // The viewport comes in logical units, so the scale turns it into pixels: 540 x 960 at 1.5
        // reads 810 x 1440, and `rgb` is resized to match.
        w = std::max(1, static_cast<int>(float(vp.w) * sx));
        h = std::max(1, static_cast<int>(float(vp.h) * sy));
        rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
    } else {
        scene_->Draw(engine, ads, 1.0f);
    }
    const int status = surface_ ? ReadOffscreen(rgb)
                                : SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3);
    // Must follow the read, which takes its pixels from the current target, and must precede the
    // next Present, which would otherwise draw into the texture.
    if (toTarget) SDL_SetRenderTarget(renderer_, nullptr);
    if (status != 0) {
        error = std::string("cannot read the picture back (") + SDL_GetError() + ")";
        return false;
    }
    // Updated only on success, so after a failure the sizes still describe the last good capture.
    captureWidth_ = w;
    captureHeight_ = h;
    return true;
}

// Expects `rgb` to hold canvas width x height x 3 bytes already, as Capture arranges; it writes
// without checking. Flushing first matters because SDL batches draw calls, and unflushed ones
// would be missing from the surface.
int SdlFrontEnd::ReadOffscreen(std::vector<std::uint8_t>& rgb) {
    // The offscreen picture is our own surface: read it straight, as SDL's general
    // converter takes a good part of a frame for the same bytes.
    if (SDL_RenderFlush(renderer_) != 0 || SDL_LockSurface(surface_) != 0) return -1;
    const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < kCanvasH; ++y) {
        // Rows are stepped by the pitch in bytes, which may be more than the width times four.
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + std::ptrdiff_t(y) * surface_->pitch);
        for (int x = 0; x < kCanvasW; ++x, out += 3) {
            const std::uint32_t v = row[x]; // ARGB8888
            // Alpha is dropped: 0xFF336699 gives the bytes 33, 66, 99.
            out[0] = static_cast<std::uint8_t>(v >> 16);
            out[1] = static_cast<std::uint8_t>(v >> 8);
            out[2] = static_cast<std::uint8_t>(v);
        }
    }
    SDL_UnlockSurface(surface_);
    return 0;
}

std::string SdlFrontEnd::Screenshot(Engine& engine, const LocalAdNetwork* ads, const std::string& path) {
    std::vector<std::uint8_t> rgb;
    std::string error;
    if (!Capture(engine, ads, rgb, error)) return error;
    // Uses the captured size, not the canvas constants, since a window without render targets is
    // read at its own size.
    return PngWriter::WriteRgb(path, captureWidth_, captureHeight_, rgb);
}

} // namespace vt
