// The 3D half of the renderer: meshes, trails and world-space labels.
#include "platform/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MeshRenderer.h"
#include "platform/UiRect.h"
#include "platform/sdl/ShapeMeshes.h"

namespace vt {

struct SceneRenderer::WorldTriangle {
    Vec2 p[3];
    Vec4 color[3];
    float depth;
    std::uint32_t order; // ties keep scene order, so pictures repeat exactly
    bool floor;          // a floor layer (see IsFloorLayer), drawn first
    float floorTop;      // its top, for the order among floor layers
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
    for (int i = 0; i < 3; ++i) ext += glm::abs(Vec3{model[i]});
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

// A health bar is a mesh with a horizontally filled Image beside it (no UiRect): shrink
// the mesh to the fill, keeping the end that is on the left of the screen.
Mat4 ApplyFill(const GameObject& obj, const Mat4& model, const Mat4& viewProj, float nearClip, bool& hidden) {
    hidden = false;
    if (obj.GetComponent<UiRect>()) return model;
    const Image* img = obj.GetComponent<Image>();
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

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer), text_(renderer) {}

SceneRenderer::~SceneRenderer() {
    for (auto& [name, s] : sprites_)
        if (s.texture) SDL_DestroyTexture(s.texture);
}

void SceneRenderer::Draw(Engine& engine, const LocalAdNetwork* ads, float pixelScale) {
    pixelScale_ = pixelScale > 0.0f && std::isfinite(pixelScale) ? pixelScale : 1.0f;
    DrawBackdrop();
    DrawWorld(engine);
    DrawUi(engine);
    if (ads) DrawAds(*ads);
    Flush();
    text_.EndFrame();
    lastDrawCalls_ = drawCalls_;
    drawCalls_ = 0;
}

void SceneRenderer::DrawBackdrop() {
    // Sky to haze behind whatever the camera does not cover, in bands: plain fills are
    // nearly free where a smooth gradient costs the software renderer a millisecond.
    const Vec4 top{0.42f, 0.62f, 0.86f, 1.0f}, bottom{0.8f, 0.87f, 0.94f, 1.0f};
    constexpr int kBands = 32;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (int i = 0; i < kBands; ++i) {
        const Vec4 c = glm::mix(top, bottom, (float(i) + 0.5f) / kBands);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(c.x * 255), static_cast<Uint8>(c.y * 255),
                               static_cast<Uint8>(c.z * 255), 255);
        const SDL_FRect band{0.0f, kH * float(i) / kBands, kW, kH / kBands + 1.0f};
        SDL_RenderFillRectF(renderer_, &band);
        ++drawCalls_;
    }
}

void SceneRenderer::DrawWorld(Engine& engine) {
    triangles_.clear();
    lastTriangles_ = 0;
    Camera* cam = engine.mainCamera();
    if (!cam || !cam->isActiveAndEnabled()) return;
    const Mat4 proj = cam->ProjectionMatrix();
    const Mat4 viewProj = proj * cam->ViewMatrix();
    const Vec3 eye = cam->transform().position();
    const float nearClip = cam->nearClip > 0.0f ? cam->nearClip : 0.1f;
    const float focal = proj[1][1] * kH * 0.5f; // target pixels per world unit at depth 1
    const double now = engine.time();
    std::uint32_t order = 0;

    struct WorldLabel {
        const Label* label;
        Vec2 at;
        float depth;
    };
    std::vector<WorldLabel> labels;

    engine.ForEachObject([&](GameObject& obj) {
        if (!obj.activeInHierarchy()) return;
        const std::vector<MeshRenderer*> meshes = obj.GetComponents<MeshRenderer>();
        const Label* label = obj.GetComponent<Label>();
        const TrailRenderer* trail = obj.GetComponent<TrailRenderer>();
        if (meshes.empty() && !label && !trail) return;
        const Mat4 objectToWorld = obj.transform().localToWorld();

        for (const MeshRenderer* m : meshes) {
            if (!m->enabled() || m->material.color.w <= 0.0f) continue;
            Mat4 model = objectToWorld * glm::translate(Mat4{1.0f}, m->offset) * glm::scale(Mat4{1.0f}, m->size);
            bool hidden = false;
            model = ApplyFill(obj, model, viewProj, nearClip, hidden);
            if (hidden) continue;
            float top = 0.0f;
            const bool floor = IsFloorLayer(model, top);
            const auto& mesh = ShapeMeshes::Get(m->shape);
            // A mirroring scale turns the winding inside out.
            const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
            for (const ShapeTriangle& t : mesh) {
                const Vec3 a{model * Vec4{t.v[0], 1.0f}}, b{model * Vec4{t.v[1], 1.0f}}, c{model * Vec4{t.v[2], 1.0f}};
                Vec3 n = glm::cross(b - a, c - a);
                if (mirrored) n = -n;
                if (glm::dot(n, a - eye) >= 0.0f) continue; // faces away
                const float len = glm::length(n);
                if (!(len > 1e-12f)) continue;
                n /= len;
                const Projected pa = Project(viewProj, a, nearClip), pb = Project(viewProj, b, nearClip),
                                pc = Project(viewProj, c, nearClip);
                if (!pa.inFront || !pb.inFront || !pc.inFront) continue;
                WorldTriangle w;
                w.p[0] = pa.screen;
                w.p[1] = pb.screen;
                w.p[2] = pc.screen;
                if (OffScreen(w.p)) continue;
                const Vec4 col = Lit(m->material.color, kAmbient + kDiffuse * std::max(0.0f, glm::dot(n, kToLight)));
                w.color[0] = w.color[1] = w.color[2] = col;
                w.depth = (pa.depth + pb.depth + pc.depth) / 3.0f;
                w.order = order++;
                w.floor = floor;
                w.floorTop = top;
                triangles_.push_back(w);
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
                triangles_.push_back({{q[0], q[1], q[2]}, {c0, c0, c1}, depth, order++, false, 0.0f});
                triangles_.push_back({{q[0], q[2], q[3]}, {c0, c1, c1}, depth, order++, false, 0.0f});
            }
        }

        if (label && label->enabled() && !label->text.empty() && !obj.GetComponent<UiRect>()) {
            const Projected p = Project(viewProj, obj.transform().position(), nearClip);
            if (p.inFront) labels.push_back({label, p.screen, p.depth});
        }
    });

    std::sort(triangles_.begin(), triangles_.end(), [](const WorldTriangle& a, const WorldTriangle& b) {
        if (a.floor != b.floor) return a.floor;
        if (a.floor && a.floorTop != b.floorTop) return a.floorTop < b.floorTop;
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    UseTexture(nullptr);
    for (const WorldTriangle& t : triangles_) {
        UseBlending(t.color[0].w < 1.0f || t.color[1].w < 1.0f || t.color[2].w < 1.0f);
        for (int i = 0; i < 3; ++i) Push(t.p[i], t.color[i]);
    }
    lastTriangles_ = triangles_.size();
    Flush();

    // Labels over the meshes, far ones first.
    std::stable_sort(labels.begin(), labels.end(), [](const WorldLabel& a, const WorldLabel& b) { return a.depth > b.depth; });
    for (const WorldLabel& l : labels) {
        const Label& lab = *l.label;
        DrawText(lab.text, l.at, lab.fontSize, lab.bold, lab.color, 0.0f, 2);
    }
}

} // namespace vt
