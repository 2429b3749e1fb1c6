// The 3D half of the renderer: meshes, trails and world-space labels.
#include "platform/sdl/SceneRenderer.h"

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/UiRect.h"
#include "platform/sdl/ShapeMeshes.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <typeinfo>
#include <utility>

namespace vt {

// Colours already in bytes, rounded as the path that draws them rounds them: half the
// size with float colours, and the frame's triangles are read back in depth order.
struct SceneRenderer::WorldTriangle {
    Vec2 p[3];
    SoftRaster::Rgba color[3];
    float depth;
    float floorTop; // its top, for the order among floor layers
    bool floor;     // a floor layer (see IsFloorLayer), drawn first
};

namespace {

constexpr float kW = Engine::kCanvasWidth;
constexpr float kH = Engine::kCanvasHeight;
// Towards the light: above, a little left and in front, so faces turned to the camera
// read brighter than the tops of the boards' edges.
const Vec3 kToLight = glm::normalize(Vec3{-0.45f, 1.0f, -0.55f});
constexpr float kAmbient = 0.5f;
constexpr float kDiffuse = 0.55f;
// Large thin horizontal slabs (the ground, cells, their outlines) are floor layers: drawn
// before everything else, lowest first, so painter's sorting of their big triangles
// never paints them over what stands on them.
constexpr float kFloorThickness = 0.06f;
constexpr float kFloorMinSpan = 0.9f;

bool IsFloorLayer(const Mat4& model, float& top) {
    // World extents of the unit cube under `model`, as an axis-aligned box.
    Vec3 ext{0.0f};
    for (int i = 0; i < 3; ++i)
        ext += glm::abs(Vec3{model[i]});
    top = model[3].y + ext.y * 0.5f;
    const float span = std::max(ext.x, ext.z);
    const bool thin = ext.y <= kFloorThickness || ext.y * 8.0f < std::min(ext.x, ext.z);
    return thin && span >= kFloorMinSpan;
}

struct Projected {
    Vec2 screen; // target coordinates, y down
    float depth; // distance along the camera's forward
    bool inFront;
};

Projected Project(const Mat4& viewProj, const Vec3& world, float nearClip) {
    const Vec4 clip = viewProj * Vec4{world, 1.0f};
    Projected p;
    p.depth = clip.w;
    p.inFront = clip.w > nearClip;
    const float w = p.inFront ? clip.w : 1.0f;
    p.screen = {(clip.x / w + 1.0f) * 0.5f * kW, (1.0f - clip.y / w) * 0.5f * kH};
    return p;
}

bool OffScreen(const Vec2 (&p)[3]) {
    const float margin = 4.0f;
    auto all = [&](auto pred) { return pred(p[0]) && pred(p[1]) && pred(p[2]); };
    return all([&](Vec2 v) { return v.x < -margin; }) || all([&](Vec2 v) { return v.x > kW + margin; }) ||
           all([&](Vec2 v) { return v.y < -margin; }) || all([&](Vec2 v) { return v.y > kH + margin; });
}

// A health bar is a mesh with a horizontally filled Image beside it (no UiRect; `img` is
// that Image): shrink the mesh to the fill, keeping the end that is on the left of the screen.
Mat4 ApplyFill(const Image* img, const Mat4& model, const Mat4& viewProj, float nearClip, bool& hidden) {
    hidden = false;
    if (!img || !img->enabled() || img->fillMethod == Image::FillMethod::None) return model;
    const float f = img->fillAmount;
    if (f <= 0.0f) {
        hidden = true;
        return model;
    }
    if (f >= 1.0f) return model;
    const int axis = img->fillMethod == Image::FillMethod::Vertical ? 1 : 0;
    Vec3 lo{0.0f}, hi{0.0f};
    lo[axis] = -0.5f;
    hi[axis] = 0.5f;
    const Projected a = Project(viewProj, Vec3{model * Vec4{lo, 1.0f}}, nearClip);
    const Projected b = Project(viewProj, Vec3{model * Vec4{hi, 1.0f}}, nearClip);
    // Horizontal fills grow from the left of the screen, vertical ones from the bottom.
    const bool keepLow = axis == 0 ? a.screen.x <= b.screen.x : a.screen.y >= b.screen.y;
    Vec3 shift{0.0f}, scale{1.0f};
    scale[axis] = f;
    shift[axis] = keepLow ? -0.5f * (1.0f - f) : 0.5f * (1.0f - f);
    return model * glm::translate(Mat4{1.0f}, shift) * glm::scale(Mat4{1.0f}, scale);
}

Vec4 Lit(const Vec4& c, float light) {
    return {std::min(1.0f, c.x * light), std::min(1.0f, c.y * light), std::min(1.0f, c.z * light), c.w};
}

// What a component is to this renderer. Worked out by dynamic_cast once per concrete
// type and then found by its type_info alone: the world's objects carry many game
// components, and a cast of each to each kind every frame cost a good part of the frame.
enum class Kind : std::uint8_t { Other, Mesh, Text, Trail, Rect, Picture, Press };

Kind KindOf(const Component& c) {
    // Open addressing on the type_info's address: a walk through every type known, for each
    // component of each object, was a part of the frame of its own. Kept at most half full,
    // so a free slot always ends the search. Drawing is main-thread only.
    constexpr std::size_t kSlots = 256;
    static std::array<std::pair<const std::type_info*, Kind>, kSlots> known{};
    static std::size_t used = 0;
    const std::type_info* type = &typeid(c);
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
    for (; known[slot].first; slot = (slot + 1) % kSlots)
        if (known[slot].first == type) return known[slot].second;
    Kind k = Kind::Other;
    if (dynamic_cast<const MeshRenderer*>(&c))
        k = Kind::Mesh;
    else if (dynamic_cast<const Label*>(&c))
        k = Kind::Text;
    else if (dynamic_cast<const TrailRenderer*>(&c))
        k = Kind::Trail;
    else if (dynamic_cast<const UiRect*>(&c))
        k = Kind::Rect;
    else if (dynamic_cast<const Image*>(&c))
        k = Kind::Picture;
    else if (dynamic_cast<const Button*>(&c))
        k = Kind::Press;
    if (used < kSlots / 2) { // past that, each look is a cast again: slower, never wrong
        known[slot] = {type, k};
        ++used;
    }
    return k;
}

// As SDL_Vertex colours are rounded.
SoftRaster::Rgba ToRgba(const Vec4& c) {
    // Clamped, so never negative: adding a half and cutting rounds as SDL does.
    // NOLINTBEGIN(bugprone-incorrect-roundings)
    auto b = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // NOLINTEND(bugprone-incorrect-roundings)
    return {b(c.x), b(c.y), b(c.z), b(c.w)};
}

// As the renderer's own geometry takes them.
SoftRaster::Rgba ToSdlRgba(const Vec4& c) {
    return {ColourByte(c.x), ColourByte(c.y), ColourByte(c.z), ColourByte(c.w)};
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer), text_(renderer) {
    SDL_RendererInfo info;
    softwareWorld_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SceneRenderer::~SceneRenderer() {
    for (auto& [name, s] : sprites_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    if (worldTexture_) SDL_DestroyTexture(worldTexture_);
}

void SceneRenderer::UiParts(const GameObject& obj, const Image*& image, const Button*& button, const Label*& label) {
    // The first of each kind, as GetComponent finds them, in one look at each component.
    image = nullptr;
    button = nullptr;
    label = nullptr;
    for (const auto& c : obj.components()) {
        const Component* k = c.get();
        switch (KindOf(*k)) {
        case Kind::Picture: image = image ? image : static_cast<const Image*>(k); break;
        case Kind::Press: button = button ? button : static_cast<const Button*>(k); break;
        case Kind::Text: label = label ? label : static_cast<const Label*>(k); break;
        default: break;
        }
    }
}

void SceneRenderer::Draw(Engine& engine, const LocalAdNetwork* ads, float pixelScale) {
    engine.PrepareDraw();
    pixelScale_ = pixelScale > 0.0f && std::isfinite(pixelScale) ? pixelScale : 1.0f;
    onGround_ = false;
    directing_ = softwareWorld_ && direct_ && BeginDirect();
    rastering_ = directing_ || (softwareWorld_ && BeginRaster());
    if (!rastering_) DrawBackdrop(); // else drawn with the world's floor layers
    DrawWorld(engine);
    DrawUi(engine);
    if (ads) DrawAds(*ads);
    Flush();
    pictureOnGround_ = directing_ && onGround_;
    if (pictureOnGround_) {
        pictureTouched_ = raster_.touched();
        picturePixels_ = raster_.pixels();
        picturePitch_ = raster_.pitch();
    }
    if (directing_) {
        directing_ = rastering_ = false;
        raster_.SetTarget(nullptr, 0, 0, 0);
        if (SDL_MUSTLOCK(direct_)) SDL_UnlockSurface(direct_);
    }
    text_.EndFrame();
    lastDrawCalls_ = drawCalls_;
    drawCalls_ = 0;
}

bool SceneRenderer::BeginDirect() {
    // Only a plain 32- or 24-bit RGB picture, and only where the renderer's viewport maps
    // canvas units to its pixels by one scale.
    const SDL_PixelFormat* f = direct_->format;
    if (!f || f->Rmask != 0x00FF0000u || f->Gmask != 0x0000FF00u || f->Bmask != 0x000000FFu) return false;
    // Three-byte pixels (a 24-bit X display) lie blue first in memory on this byte order only.
    if (f->BytesPerPixel != 4 && !(f->BytesPerPixel == 3 && SDL_BYTEORDER == SDL_LIL_ENDIAN)) return false;
    SDL_Rect vp;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetViewport(renderer_, &vp);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (!(sx > 0.0f) || std::abs(sx - sy) > 1e-3f * sx) return false;
    const int x0 = static_cast<int>(std::lround(float(vp.x) * sx)),
              y0 = static_cast<int>(std::lround(float(vp.y) * sy));
    const int w = std::min(static_cast<int>(std::lround(float(vp.w) * sx)), direct_->w - x0);
    const int h = std::min(static_cast<int>(std::lround(float(vp.h) * sy)), direct_->h - y0);
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0) return false;
    if (SDL_RenderFlush(renderer_) != 0) return false;
    if (SDL_MUSTLOCK(direct_) && SDL_LockSurface(direct_) != 0) return false;
    const int bpp = f->BytesPerPixel;
    raster_.SetTarget(static_cast<std::uint8_t*>(direct_->pixels) + std::ptrdiff_t(y0) * direct_->pitch +
                          std::ptrdiff_t(x0) * bpp,
                      w, h, direct_->pitch, bpp);
    worldScale_ = sx;
    sdlPending_ = false;
    return true;
}

void SceneRenderer::BeforeRaster() {
    // SDL draws what it was given when asked to; what went before must be there first.
    if (directing_ && sdlPending_) SDL_RenderFlush(renderer_);
    sdlPending_ = false;
}

bool SceneRenderer::BeginRaster() {
    // As sharp as the target, up to twice the canvas.
    worldScale_ = std::clamp(pixelScale_, 1.0f, 2.0f);
    const int w = static_cast<int>(std::lround(kW * worldScale_)), h = static_cast<int>(std::lround(kH * worldScale_));
    if (!worldTexture_ || w != worldWidth_ || h != worldHeight_) {
        if (worldTexture_) SDL_DestroyTexture(worldTexture_);
        worldTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!worldTexture_) return false;
        SDL_SetTextureBlendMode(worldTexture_, SDL_BLENDMODE_NONE);
        worldWidth_ = w;
        worldHeight_ = h;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(worldTexture_, nullptr, &pixels, &pitch) != 0) return false;
    raster_.SetTarget(pixels, w, h, pitch);
    return true;
}

void SceneRenderer::EndRaster() {
    if (!rastering_ || directing_) return; // drawing straight into the target goes on
    rastering_ = false;
    raster_.SetTarget(nullptr, 0, 0, 0);
    SDL_UnlockTexture(worldTexture_);
    const SDL_FRect all{0.0f, 0.0f, kW, kH};
    SDL_RenderCopyF(renderer_, worldTexture_, nullptr, &all);
    ++drawCalls_;
}

void SceneRenderer::DrawBackdrop() {
    // Sky to haze behind whatever the camera does not cover, in bands: plain fills are
    // nearly free where a smooth gradient costs the software renderer a millisecond.
    const Vec4 top{0.42f, 0.62f, 0.86f, 1.0f}, bottom{0.8f, 0.87f, 0.94f, 1.0f};
    constexpr int kBands = 32;
    if (!rastering_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (int i = 0; i < kBands; ++i) {
        const Vec4 c = glm::mix(top, bottom, (float(i) + 0.5f) / kBands);
        const auto r = static_cast<Uint8>(c.x * 255), g = static_cast<Uint8>(c.y * 255),
                   b = static_cast<Uint8>(c.z * 255);
        const SDL_FRect band{0.0f, kH * float(i) / kBands, kW, kH / kBands + 1.0f};
        if (rastering_) {
            // The rows whose centres the band covers, as the renderer's fill would take them.
            const float s = worldScale_;
            raster_.FillRows(static_cast<int>(std::ceil(band.y * s - 0.5f)),
                             static_cast<int>(std::ceil((band.y + band.h) * s - 0.5f)), {r, g, b, 255});
            continue;
        }
        SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
        SDL_RenderFillRectF(renderer_, &band);
        ++drawCalls_;
    }
}

void SceneRenderer::DrawGround() {
    static_assert(sizeof(GroundTriangle) == sizeof(Vec2) * 3 + sizeof(SoftRaster::Rgba) * 3, "compared bytewise");
    const bool same = raster_.width() == groundWidth_ && raster_.height() == groundHeight_ &&
                      raster_.bytesPerPixel() == groundBytes_ && worldScale_ == groundScale_ &&
                      ground_.size() == lastGround_.size() &&
                      (ground_.empty() ||
                       std::memcmp(ground_.data(), lastGround_.data(), ground_.size() * sizeof(GroundTriangle)) == 0);
    if (same && groundSaved_) {
        // The last picture in this very target was drawn over the same ground: only where
        // it was drawn over needs the ground again.
        const bool patch =
            directing_ && pictureOnGround_ && picturePixels_ == raster_.pixels() && picturePitch_ == raster_.pitch();
        if (patch ? raster_.RestoreTouched(groundPixels_, pictureTouched_) : raster_.Restore(groundPixels_)) {
            onGround_ = true;
            raster_.StartTouched();
            return;
        }
    }
    DrawBackdrop();
    for (const GroundTriangle& g : ground_)
        raster_.Triangle(g.p, g.c);
    if (same) {
        // Kept only once it came out the same twice: a ground that changes every frame
        // would pay for the copy and never use it.
        raster_.Save(groundPixels_);
        groundSaved_ = true;
        onGround_ = true;
        raster_.StartTouched();
        return;
    }
    groundSaved_ = false;
    lastGround_.swap(ground_);
    groundWidth_ = raster_.width();
    groundHeight_ = raster_.height();
    groundBytes_ = raster_.bytesPerPixel();
    groundScale_ = worldScale_;
}

void SceneRenderer::Touch(float x0, float y0, float x1, float y1) {
    if (!onGround_) return;
    // SDL rounds its rects its own way: a pixel more each side. Far-off or broken
    // corners take the whole target.
    const float s = worldScale_, far = 1e6f;
    auto lo = [&](float v) {
        return std::isfinite(v) ? int(std::floor(std::clamp(v * s, -far, far))) - 2 : -(1 << 30);
    };
    auto hi = [&](float v) { return std::isfinite(v) ? int(std::ceil(std::clamp(v * s, -far, far))) + 2 : 1 << 30; };
    raster_.Touch(lo(x0), lo(y0), hi(x1), hi(y1));
}

namespace {
// Farther first, then scene order, as one integer: a positive float's bits order as the
// float does.
std::uint64_t DepthKey(float depth, std::uint32_t index) {
    std::uint32_t bits = 0;
    const float d = depth > 0.0f ? depth : 0.0f; // drawn triangles lie in front of the camera
    std::memcpy(&bits, &d, sizeof bits);
    return std::uint64_t(~bits) << 32 | index;
}

// Orders keys by their high halves, keeping the order given among equal ones: for keys
// whose low halves rise as given (DepthKey's scene order), what sorting them whole gives,
// in a few passes over a byte each instead of a comparison sort.
void SortByHighHalf(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
    if (keys.size() < 2) return;
    std::size_t count[4][256] = {};
    for (const std::uint64_t k : keys)
        for (int d = 0; d < 4; ++d)
            ++count[d][(k >> (32 + 8 * d)) & 0xFFu];
    scratch.resize(keys.size());
    for (int d = 0; d < 4; ++d) {
        const int shift = 32 + 8 * d;
        if (count[d][(keys[0] >> shift) & 0xFFu] == keys.size()) continue; // all alike in this byte
        std::size_t at[256];
        std::size_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            at[b] = sum;
            sum += count[d][b];
        }
        for (const std::uint64_t k : keys)
            scratch[at[(k >> shift) & 0xFFu]++] = k;
        keys.swap(scratch);
    }
}
} // namespace

void SceneRenderer::CollectDrawables(Engine& engine) {
    // Every change to the tree or to an object's components moves the generation on; an
    // object taken into the persistent scene moves a root from one scene to the other.
    const DrawablesKey key{gHierarchyGeneration, &engine.activeScene(), engine.activeScene().roots().size(),
                           engine.persistentScene().roots().size()};
    if (drawablesValid_ && key == drawablesKey_) return;
    drawablesKey_ = key;
    drawablesValid_ = true;
    drawables_.clear();
    drawableMeshes_.clear();
    engine.ForEachObject([&](GameObject& obj) {
        // One look at each component, for what the world half draws.
        Drawable d{&obj, nullptr, nullptr, nullptr, false, static_cast<std::uint32_t>(drawableMeshes_.size()), 0};
        for (const auto& c : obj.components()) {
            const Component* k = c.get();
            switch (KindOf(*k)) {
            case Kind::Mesh:
                drawableMeshes_.push_back(static_cast<const MeshRenderer*>(k));
                ++d.meshCount;
                break;
            case Kind::Text: d.label = d.label ? d.label : static_cast<const Label*>(k); break;
            case Kind::Trail: d.trail = d.trail ? d.trail : static_cast<const TrailRenderer*>(k); break;
            case Kind::Rect: d.onUi = true; break;
            case Kind::Picture: d.image = d.image ? d.image : static_cast<const Image*>(k); break;
            case Kind::Other:
            case Kind::Press: break;
            }
        }
        if (d.meshCount || d.label || d.trail) drawables_.push_back(d);
    });
}

void SceneRenderer::DrawWorld(Engine& engine) {
    triangles_.clear();
    lastTriangles_ = 0;
    Camera* cam = engine.mainCamera();
    if (!cam || !cam->isActiveAndEnabled()) {
        if (rastering_) {
            BeforeRaster();
            ground_.clear();
            DrawGround();
        }
        EndRaster();
        return;
    }
    const Mat4 proj = cam->ProjectionMatrix();
    const Mat4 viewProj = proj * cam->ViewMatrix();
    const Vec3 eye = cam->transform().position();
    const float nearClip = cam->nearClip > 0.0f ? cam->nearClip : 0.1f;
    const float focal = proj[1][1] * kH * 0.5f; // target pixels per world unit at depth 1
    const float widest = std::max(focal, std::abs(proj[0][0]) * kW * 0.5f);
    const double now = engine.time();
    const bool raster = rastering_;
    auto bytes = [raster](const Vec4& c) { return raster ? ToRgba(c) : ToSdlRgba(c); }; // inlined, unlike a pointer

    struct WorldLabel {
        const Label* label;
        Vec2 at;
        float depth;
    };
    std::vector<WorldLabel> labels;

    CollectDrawables(engine);
    for (const Drawable& d : drawables_) {
        GameObject& obj = *d.object;
        if (!obj.activeInHierarchy()) continue;
        const Label* label = d.label;
        const TrailRenderer* trail = d.trail;
        const Image* image = d.image;
        const bool onUi = d.onUi;
        const auto meshes = std::span(drawableMeshes_).subspan(d.firstMesh, d.meshCount);
        const Mat4 objectToWorld = obj.transform().localToWorld();

        for (const MeshRenderer* m : meshes) {
            if (!m->enabled() || m->material.color.w <= 0.0f) continue;
            Mat4 model = objectToWorld * glm::translate(Mat4{1.0f}, m->offset) * glm::scale(Mat4{1.0f}, m->size);
            bool hidden = false;
            model = ApplyFill(onUi ? nullptr : image, model, viewProj, nearClip, hidden);
            if (hidden) continue;
            float top = 0.0f;
            const bool floor = IsFloorLayer(model, top);
            // The whole mesh lies within a sphere round its centre: skip it when that is
            // off the target, and take fewer facets when it is small there.
            const Vec3 centre{model[3]};
            const float radius =
                0.5f * std::sqrt(glm::dot(Vec3{model[0]}, Vec3{model[0]}) + glm::dot(Vec3{model[1]}, Vec3{model[1]}) +
                                 glm::dot(Vec3{model[2]}, Vec3{model[2]}));
            const Projected pc = Project(viewProj, centre, nearClip);
            MeshDetail detail = MeshDetail::Full;
            if (pc.inFront && pc.depth > radius + nearClip) {
                const float r = radius * widest / (pc.depth - radius);
                if (pc.screen.x + r < -4.0f || pc.screen.x - r > kW + 4.0f || pc.screen.y + r < -4.0f ||
                    pc.screen.y - r > kH + 4.0f)
                    continue;
                detail = ShapeMeshes::DetailFor(2.0f * radius * focal / pc.depth);
            }
            const ShapeMesh& mesh = ShapeMeshes::Get(m->shape, detail);
            const std::size_t n = mesh.vertices.size();
            worldCorners_.resize(n);
            screenCorners_.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                worldCorners_[i] = Vec3{model * Vec4{mesh.vertices[i], 1.0f}};
                const Projected p = Project(viewProj, worldCorners_[i], nearClip);
                screenCorners_[i] = {p.screen, p.inFront ? p.depth : -1.0f};
            }
            // A mirroring scale turns the winding inside out.
            const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
            for (const auto& f : mesh.faces) {
                const Vec3 &a = worldCorners_[f[0]], &b = worldCorners_[f[1]], &c = worldCorners_[f[2]];
                Vec3 nrm = glm::cross(b - a, c - a);
                if (mirrored) nrm = -nrm;
                if (glm::dot(nrm, a - eye) >= 0.0f) continue; // faces away
                const float len = glm::length(nrm);
                if (!(len > 1e-12f)) continue;
                nrm /= len;
                const Vec3 &pa = screenCorners_[f[0]], &pb = screenCorners_[f[1]], &pcn = screenCorners_[f[2]];
                if (pa.z < 0.0f || pb.z < 0.0f || pcn.z < 0.0f) continue;
                const Vec2 corners[3] = {Vec2{pa}, Vec2{pb}, Vec2{pcn}};
                if (OffScreen(corners)) continue;
                const SoftRaster::Rgba col =
                    bytes(Lit(m->material.color, kAmbient + kDiffuse * std::max(0.0f, glm::dot(nrm, kToLight))));
                // Written in place: a triangle built aside and copied in stalled on its own stores.
                WorldTriangle& w = triangles_.emplace_back();
                for (int i = 0; i < 3; ++i) {
                    w.p[i] = corners[i];
                    w.color[i] = col;
                }
                w.depth = (pa.z + pb.z + pcn.z) / 3.0f;
                w.floor = floor;
                w.floorTop = top;
            }
        }

        if (trail && trail->enabled()) {
            const auto& points = trail->points();
            const double keep = trail->time > 0.0f ? trail->time : 0.0;
            // Oldest first; each segment is a quad as wide as the trail at its depth.
            const std::size_t n = points.size();
            for (std::size_t i = 0; i + 1 < n; ++i) {
                const Projected p0 = Project(viewProj, points[i].position, nearClip);
                const Projected p1 = Project(viewProj, points[i + 1].position, nearClip);
                if (!p0.inFront || !p1.inFront) continue;
                const Vec2 d = p1.screen - p0.screen;
                const float dl = glm::length(d);
                if (dl < 0.01f) continue;
                const Vec2 side{-d.y / dl, d.x / dl};
                const float age0 = keep > 0 ? float((now - points[i].time) / keep) : 1.0f;
                const float age1 = keep > 0 ? float((now - points[i + 1].time) / keep) : 0.0f;
                const Vec4 c0 = glm::mix(trail->startColor, trail->endColor, std::clamp(age0, 0.0f, 1.0f));
                const Vec4 c1 = glm::mix(trail->startColor, trail->endColor, std::clamp(age1, 0.0f, 1.0f));
                const float w0 = std::max(0.75f, trail->width * 0.5f * focal / p0.depth * (1.0f - 0.5f * age0));
                const float w1 = std::max(0.75f, trail->width * 0.5f * focal / p1.depth * (1.0f - 0.5f * age1));
                const Vec2 q[4] = {p0.screen + side * w0, p0.screen - side * w0, p1.screen - side * w1,
                                   p1.screen + side * w1};
                const float depth = (p0.depth + p1.depth) * 0.5f;
                const SoftRaster::Rgba b0 = bytes(c0), b1 = bytes(c1);
                triangles_.push_back({{q[0], q[1], q[2]}, {b0, b0, b1}, depth, 0.0f, false});
                triangles_.push_back({{q[0], q[2], q[3]}, {b0, b1, b1}, depth, 0.0f, false});
            }
        }

        if (label && label->enabled() && !label->text.empty() && !onUi) {
            const Projected p = Project(viewProj, obj.transform().position(), nearClip);
            if (p.inFront) labels.push_back({label, p.screen, p.depth});
        }
    }

    // Back to front; floor layers first, lowest first. Ties keep scene order, so pictures
    // repeat exactly. Keys are sorted, not the triangles: the few floor layers by their
    // fields, the rest as one integer each (depth, then scene order).
    order_.clear();
    order_.reserve(triangles_.size());
    floorOrder_.clear();
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        const WorldTriangle& t = triangles_[i];
        if (t.floor)
            floorOrder_.push_back({t.floorTop, t.depth, static_cast<std::uint32_t>(i)});
        else
            order_.push_back(DepthKey(t.depth, static_cast<std::uint32_t>(i)));
    }
    std::sort(floorOrder_.begin(), floorOrder_.end(), [](const FloorKey& a, const FloorKey& b) {
        if (a.top != b.top) return a.top < b.top;
        return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
    });
    SortByHighHalf(order_, orderScratch_);
    drawOrder_.clear();
    drawOrder_.reserve(triangles_.size());
    for (const FloorKey& k : floorOrder_)
        drawOrder_.push_back(k.index);
    for (std::uint64_t k : order_)
        drawOrder_.push_back(static_cast<std::uint32_t>(k & 0xFFFFFFFFu));
    if (rastering_) {
        BeforeRaster();
        const float s = worldScale_;
        auto toRaster = [s](const WorldTriangle& t, GroundTriangle& g) {
            for (int i = 0; i < 3; ++i) {
                g.p[i] = t.p[i] * s;
                g.c[i] = t.color[i];
            }
        };
        ground_.resize(floorOrder_.size());
        for (std::size_t i = 0; i < floorOrder_.size(); ++i)
            toRaster(triangles_[floorOrder_[i].index], ground_[i]);
        DrawGround();
        for (std::size_t i = floorOrder_.size(); i < drawOrder_.size(); ++i) {
            GroundTriangle g;
            toRaster(triangles_[drawOrder_[i]], g);
            raster_.Triangle(g.p, g.c);
        }
        EndRaster();
    } else {
        // One batch: blending an opaque colour gives that colour.
        UseTexture(nullptr);
        UseBlending(true);
        for (std::uint32_t index : drawOrder_) {
            const WorldTriangle& t = triangles_[index];
            for (int i = 0; i < 3; ++i) {
                const SoftRaster::Rgba& c = t.color[i];
                batch_.push_back({{t.p[i].x, t.p[i].y}, {c.r, c.g, c.b, c.a}, {0.0f, 0.0f}});
            }
        }
        Flush();
    }
    lastTriangles_ = triangles_.size();

    // Labels over the meshes, far ones first.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const WorldLabel& a, const WorldLabel& b) { return a.depth > b.depth; });
    for (const WorldLabel& l : labels) {
        const Label& lab = *l.label;
        DrawText(lab.text, l.at, lab.fontSize, lab.bold, lab.color, 0.0f, 2);
    }
}

} // namespace vt
