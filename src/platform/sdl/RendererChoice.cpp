/*
 * Picks the SDL renderer for a window by ruling out cases in order: a driver named in
 * SDL_RENDER_DRIVER, then a forced software GL, then a machine with no GPU device node, and last
 * an accelerated renderer whose GL name is checked once it exists. Each rejected case ends in the
 * same software fallback, which carries the reason into the result's description.
 */
#include "platform/sdl/RendererChoice.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vt {
namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, so each character goes through unsigned char
    // first.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The GL_RENDERER of the renderer's current context, empty when it is not a GL renderer.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    // Matches by substring, so SDL's "opengl" and "opengles2" drivers both pass.
    if (std::string_view(info.name).find("opengl") == std::string_view::npos) return {};
    // glGetString answers for the current context, so without one there is no name to read.
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const unsigned char* name = getString(kGlRenderer);
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string{};
}

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    // Unset, empty and "0" all count as off; other text, even "false", counts as on.
    return v && *v && std::string_view(v) != "0";
}

RendererChoice::Result Software(SDL_Window* window, const std::string& why) {
    // Straight to the window system's surface: SDL would otherwise put a GL texture
    // behind the software renderer's picture, which on these machines is llvmpipe again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    RendererChoice::Result r;
    r.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    // Second try without render-target support; if this fails too, the description becomes SDL's
    // error instead of the reason.
    if (!r.renderer) r.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    r.software = true;
    r.description = r.renderer ? "software renderer (" + why + ")" : std::string(SDL_GetError());
    return r;
}

} // namespace

bool RendererChoice::IsSoftwareGl(std::string_view glRenderer) {
    const std::string n = Lower(glRenderer);
    // The needles must stay lower case, since "Software Rasterizer" is lowered before the search.
    // An empty name matches none, so a renderer that is not GL is kept.
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

bool RendererChoice::HasGpuDevice() {
    std::error_code ec;
    // With the error code passed in, a failed lookup counts as absent instead of throwing, and the
    // next node is tried.
    for (const char* node : {"/dev/dri", "/dev/nvidia0", "/dev/nvidiactl"})
        if (std::filesystem::exists(node, ec)) return true;
    return false;
}

RendererChoice::Result RendererChoice::Create(SDL_Window* window) {
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    if (const char* asked = std::getenv("SDL_RENDER_DRIVER"); asked && *asked) {
        // Asked for by name: SDL picks it; say what came of it.
        Result r;
        const bool software = std::string_view(asked) == "software";
        if (software) return Software(window, "SDL_RENDER_DRIVER");
        r.renderer = SDL_CreateRenderer(window, -1, accelerated);
        if (!r.renderer) return Software(window, std::string("SDL_RENDER_DRIVER=") + asked + " failed");
        SDL_RendererInfo info;
        SDL_GetRendererInfo(r.renderer, &info);
        r.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        r.description = std::string(info.name ? info.name : "?") + " (SDL_RENDER_DRIVER)";
        return r;
    }
    if (EnvSet("LIBGL_ALWAYS_SOFTWARE")) return Software(window, "LIBGL_ALWAYS_SOFTWARE is set");
    // Tested before any renderer is created, so no GL context is started just to be thrown away.
    if (!HasGpuDevice()) return Software(window, "no GPU: GL would be a software rasterizer");

    Result r;
    r.renderer = SDL_CreateRenderer(window, -1, accelerated);
    if (!r.renderer) return Software(window, std::string("no accelerated renderer: ") + SDL_GetError());
    const std::string gl = GlRendererName(r.renderer);
    if (IsSoftwareGl(gl)) {
        // SDL allows one renderer per window, so this one must go before the software one is
        // created. The name in gl is a copy and outlives the context.
        SDL_DestroyRenderer(r.renderer);
        return Software(window, "GL is " + gl);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r.renderer, &info);
    r.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    r.description = std::string(info.name ? info.name : "?") + (gl.empty() ? "" : " on " + gl) +
                    ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
    return r;
}

} // namespace vt
