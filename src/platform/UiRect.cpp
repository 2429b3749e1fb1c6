/*
 * Turns a rect's size and pivot into canvas geometry through its transform's world matrix, and
 * answers point hits and overlaps from the corners. CanvasCorners feeds both Contains and the
 * separating axis test, which rely on its order: neighbours in the array share an edge. Awake and
 * the destructor enter the rect in the UI system's list and take it out again.
 */
#include "platform/UiRect.h"

#include "platform/Engine.h"
#include "platform/UiSystem.h"

#include <cmath>
#include <limits>

namespace vt {

UiRect::~UiRect() {
    // Only an awoken rect was registered, and the engine may already be gone; Unregister clears
    // the list's raw pointer to this rect.
    if (awoken() && Engine::HasCurrent()) Engine::Current().ui().Unregister(*this);
}

void UiRect::Awake() { Engine::Current().ui().Register(*this); }
namespace {
// Twice the signed area; zero for a rect with no size or a zero scale.
float Area2(const std::array<Vec2, 4>& c) {
    // Corners run clockwise, so an upright 100 x 100 rect gives -10000; HasArea therefore tests
    // the magnitude.
    const Vec2 a = c[1] - c[0];
    const Vec2 b = c[3] - c[0];
    return a.x * b.y - a.y * b.x;
}

bool SeparatedAlong(Vec2 axis, const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    float minA = std::numeric_limits<float>::max(), maxA = -minA;
    float minB = minA, maxB = -minA;
    for (const Vec2& p : a) {
        const float d = glm::dot(p, axis);
        minA = std::min(minA, d);
        maxA = std::max(maxA, d);
    }
    for (const Vec2& p : b) {
        const float d = glm::dot(p, axis);
        minB = std::min(minB, d);
        maxB = std::max(maxB, d);
    }
    // Spans 0..100 and 100..200 count as separated, so touching rects don't overlap.
    return maxA <= minB || maxB <= minA;
}
} // namespace

Vec2 UiRect::ToCanvas(Vec2 rectLocal) const {
    const Vec4 w = transform().localToWorld() * Vec4{rectLocal, 0.0f, 1.0f};
    return {w.x, w.y};
}

Vec2 UiRect::CanvasCenter() const { return ToCanvas({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y}); }

std::array<Vec2, 4> UiRect::CanvasCorners() const {
    const float x0 = -pivot.x * size.x;
    const float y0 = -pivot.y * size.y;
    const float x1 = x0 + size.x;
    const float y1 = y0 + size.y;
    const Mat4 m = transform().localToWorld();
    auto at = [&](float x, float y) {
        const Vec4 w = m * Vec4{x, y, 0.0f, 1.0f};
        return Vec2{w.x, w.y};
    };
    return {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
}

bool UiRect::Contains(Vec2 p) const {
    const auto c = CanvasCorners();
    const Vec2 u = c[3] - c[0]; // along the rect's width
    const Vec2 v = c[1] - c[0]; // along its height
    const float det = u.x * v.y - u.y * v.x;
    if (!(std::abs(det) > 1e-6f)) return false; // no area (or NaN): nothing to hit
    const Vec2 d = p - c[0];
    // Solves d = s * u + t * v: with u = (100, 0), v = (0, 100) and d = (50, 25), s is 0.5 and t
    // is 0.25.
    const float s = (d.x * v.y - d.y * v.x) / det;
    const float t = (u.x * d.y - u.y * d.x) / det;
    constexpr float kEdge = 1e-5f;
    return s >= -kEdge && s <= 1.0f + kEdge && t >= -kEdge && t <= 1.0f + kEdge;
}

bool UiRect::Overlap(const UiRect& a, const UiRect& b) { return OverlapCorners(a.CanvasCorners(), b.CanvasCorners()); }

bool UiRect::HasArea(const std::array<Vec2, 4>& c) { return std::abs(Area2(c)) > 1e-6f; }

bool UiRect::OverlapCorners(const std::array<Vec2, 4>& ca, const std::array<Vec2, 4>& cb) {
    if (!HasArea(ca) || !HasArea(cb)) return false;
    // The edge normals of both shapes; the edges of a (sheared) rect come in two pairs.
    for (const auto* c : {&ca, &cb}) {
        for (int i = 0; i < 2; ++i) {
            const Vec2 e = (*c)[i + 1] - (*c)[i];
            // The normal needs no unit length, since its length scales both projections alike.
            if (SeparatedAlong({-e.y, e.x}, ca, cb)) return false;
        }
    }
    return true;
}

float UiRect::CanvasRotation() const {
    // Scale is left out, so a mirrored rect keeps its angle.
    const Vec3 r = transform().rotation() * Vec3{1.0f, 0.0f, 0.0f};
    return glm::degrees(std::atan2(r.y, r.x));
}

} // namespace vt
