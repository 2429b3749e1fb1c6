#pragma once
// Which SDL renderer draws the window. A GPU's GL driver where the machine has one; SDL's
// software renderer where GL would itself be a software rasterizer (Mesa's llvmpipe or
// softpipe): that costs the game's process some 60 MB and a slower first frame, and draws
// the same triangles slower than the software renderer does. SDL_RENDER_DRIVER, when set,
// still decides.
//
// The software renderer presents through the window system's own surface (never a GL
// texture behind it) and has no vsync: the front end paces its frames to the display.
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Window;

namespace vt {

class RendererChoice {
public:
    RendererChoice() = delete;

    struct Result {
        SDL_Renderer* renderer = nullptr;
        bool software = false;   // no vsync: the caller paces frames
        std::string description; // for the one log line saying which
    };

    // Creates the renderer for `window`. On failure `renderer` is null and `description`
    // holds SDL's reason.
    static Result Create(SDL_Window* window);

    // Whether a GL_RENDERER string names a software rasterizer.
    [[nodiscard]] static bool IsSoftwareGl(std::string_view glRenderer);
    // Whether this machine shows a GPU device at all (a DRM node or a vendor driver's node).
    [[nodiscard]] static bool HasGpuDevice();
};

} // namespace vt
