#pragma once
// Draws what the engine's objects hold onto an SDL renderer, in canvas units (540 x 960,
// y down on the target): the shown MeshRenderers through the main camera, flat shaded
// and sorted back to front; trails; Labels on objects without a UiRect at their object's
// screen point; then the UI in UiSystem::DrawList order; then the simulated ad network's
// banner and full-screen overlay. It knows no game: only engine components.
//
// On a GPU the world goes out as one batch of triangles. On SDL's software renderer the
// sky and the world are filled by SoftRaster into one streaming texture, copied under the
// UI in one go: SDL's own software triangles cost several times as much.
//
// Draw reads the scene and must run on the main thread between frames.
#include "platform/Math.h"
#include "platform/sdl/SoftRaster.h"
#include "platform/sdl/TextCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace vt {

// A colour channel as SDL's geometry and the UI's copies take it: clamped, then rounded.
inline std::uint8_t ColourByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

class Button;
class Engine;
class GameObject;
class Image;
class Label;
class LocalAdNetwork;
class MeshRenderer;
class TrailRenderer;
class UiRect;

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete; // owns textures of one renderer
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // On SDL's software renderer, the surface it draws into (an offscreen picture, a
    // window's own surface): SoftRaster then fills the world and the plain shapes of the
    // UI straight into it. Null: the world goes through a texture. Set before each Draw.
    void SetDirectSurface(SDL_Surface* surface) { direct_ = surface; }

    // Clears the current target and draws the frame. `pixelScale` is the target's pixels
    // per canvas unit, so text is rasterised sharp on a high-DPI window. `ads` may be null.
    void Draw(Engine& engine, const LocalAdNetwork* ads, float pixelScale = 1.0f);

    // Whether a pointer at this canvas point (origin bottom left, y up) is taken by the ad
    // network's overlay or banner rather than the game.
    [[nodiscard]] static bool AdTakesPointer(const LocalAdNetwork* ads, Vec2 canvasPoint);
    // Whether the point is on the open full-screen ad's close button (shown once it can close).
    [[nodiscard]] static bool OnAdCloseButton(const LocalAdNetwork* ads, Vec2 canvasPoint);

    // The direct surface may no longer hold the last picture drawn (the window changed):
    // the next Draw paints it whole.
    void ForgetPicture() { pictureOnGround_ = false; }

    // Triangles drawn by the last Draw (the benchmark reports it).
    [[nodiscard]] std::size_t lastTriangleCount() const { return lastTriangles_; }
    // Calls into SDL that drew something (geometry batches and texture copies) in the last Draw.
    [[nodiscard]] std::size_t lastDrawCalls() const { return lastDrawCalls_; }

private:
    struct WorldTriangle;
    struct FloorKey {
        float top, depth;
        std::uint32_t index; // into triangles_, in scene order
    };

    void DrawBackdrop();
    // drawables_ as the engine's objects now are: rebuilt only when the tree or a set of
    // components changed, as walking every object's components each frame cost more than
    // most of what they draw.
    void CollectDrawables(Engine& engine);
    void DrawWorld(Engine& engine);
    // SoftRaster's backdrop and floor layers (ground_), or their picture kept from an
    // earlier frame when they are the same: the ground is most of the picture, and
    // while the camera holds still it does not change.
    void DrawGround();
    // Something SDL draws over the target (canvas units): where the ground is put back
    // next frame.
    void Touch(float x0, float y0, float x1, float y1);
    // The software renderer's world texture: locked for SoftRaster, then copied to the target.
    bool BeginRaster();
    void EndRaster();
    bool BeginDirect();
    void BeforeRaster(); // lets SDL finish what it was given before SoftRaster draws over it
    void DrawUi(Engine& engine);
    static void UiParts(const GameObject& obj, const Image*& image, const Button*& button, const Label*& label);
    void DrawAds(const LocalAdNetwork& ads);
    void DrawImage(const UiRect& rect, const Image& image, const Button* button);
    void DrawLabel(const UiRect& rect, const Label& label);
    // A text box centred on `centre` (target coordinates), turned by `angle` degrees
    // clockwise, with a dark outline `outline` units wide or else a shadow `shadowDown`
    // units below it.
    void DrawText(const std::string& text, Vec2 centre, float canvasPixels, bool bold, const Vec4& color,
                  float angle = 0.0f, int outline = 0, float maxWidth = 0.0f, float shadowDown = 0.0f);

    // Untextured and textured triangles collected between flushes, so runs of plain rects
    // go out in one call.
    void Push(const Vec2& p, const Vec4& color, Vec2 uv = {0.0f, 0.0f});
    void Flush();
    void UseTexture(SDL_Texture* texture);
    // Opaque runs are drawn without blending: the software renderer fills them far faster.
    void UseBlending(bool blend);
    // A convex polygon (target coordinates) as a fan.
    void Polygon(const std::vector<Vec2>& points, const Vec4& color, const std::vector<Vec2>* uvs = nullptr);
    SDL_Texture* SpriteTexture(const std::string& name, int& width, int& height);

    SDL_Renderer* renderer_;
    TextCache text_;
    float pixelScale_ = 1.0f;
    std::vector<SDL_Vertex> batch_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchBlends_ = true;
    std::vector<WorldTriangle> triangles_;
    std::vector<FloorKey> floorOrder_;
    std::vector<std::uint64_t> order_, orderScratch_;
    std::vector<std::uint32_t> drawOrder_;
    // The objects with meshes, a label or a trail, in the engine's visiting order, with
    // those components (the first label, trail and image of each; meshes in drawableMeshes_).
    struct Drawable {
        GameObject* object;
        const Label* label;
        const TrailRenderer* trail;
        const Image* image;
        bool onUi; // has a UiRect
        std::uint32_t firstMesh, meshCount;
    };
    struct DrawablesKey {
        std::uint64_t generation;
        const void* activeScene;
        std::size_t activeRoots, persistentRoots;
        bool operator==(const DrawablesKey&) const = default;
    };
    std::vector<Drawable> drawables_;
    std::vector<const MeshRenderer*> drawableMeshes_;
    DrawablesKey drawablesKey_{};
    bool drawablesValid_ = false;
    std::vector<Vec3> worldCorners_;  // one mesh's corners, transformed once
    std::vector<Vec3> screenCorners_; // x, y on the target; z the depth (negative: behind)

    struct GroundTriangle { // as given to SoftRaster, compared bytewise
        Vec2 p[3];
        SoftRaster::Rgba c[3];
    };
    std::vector<GroundTriangle> ground_, lastGround_;
    std::vector<std::uint8_t> groundPixels_; // the last ground drawn twice alike, as drawn
    bool groundSaved_ = false;
    int groundWidth_ = 0, groundHeight_ = 0, groundBytes_ = 0;
    float groundScale_ = 0.0f;
    // The direct target after the last Draw: the kept ground with pictureTouched_ drawn
    // over it, so the next frame puts the ground back there only.
    bool onGround_ = false, pictureOnGround_ = false;
    const void* picturePixels_ = nullptr;
    int picturePitch_ = 0;
    std::vector<std::uint64_t> pictureTouched_;

    bool softwareWorld_ = false; // SDL's software renderer: the world goes through raster_
    SoftRaster raster_;
    SDL_Texture* worldTexture_ = nullptr;
    int worldWidth_ = 0, worldHeight_ = 0;
    float worldScale_ = 1.0f; // target pixels per canvas unit of the world texture
    bool rastering_ = false;
    SDL_Surface* direct_ = nullptr;
    bool directing_ = false;  // rastering straight into direct_
    bool sdlPending_ = false; // SDL was given drawing since the last flush

    struct SpriteEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    std::map<std::string, SpriteEntry, std::less<>> sprites_;
    std::uint64_t spriteGeneration_ = ~std::uint64_t{0};

    std::size_t lastTriangles_ = 0;
    std::size_t drawCalls_ = 0, lastDrawCalls_ = 0;
};

} // namespace vt
