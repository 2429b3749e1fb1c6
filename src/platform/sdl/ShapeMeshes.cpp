#include "platform/sdl/ShapeMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace vt {
namespace {

// Around round shapes and from pole to pole of a sphere, per detail: low-poly on purpose.
struct Facets {
    int segments, rings;
};
constexpr Facets kFacets[3] = {{12, 6}, {8, 4}, {6, 2}};
// Below these widths on the target a coarser detail reads the same: a 12-gon and an 8-gon
// 48 pixels across differ by under a pixel and a half at the rim.
constexpr float kCoarseBelow = 48.0f;
constexpr float kTinyBelow = 14.0f;

struct ShapeTriangle {
    std::array<Vec3, 3> v;
};

// A quad a-b-c-d, corners in order around the face, seen clockwise from outside.
void Quad(std::vector<ShapeTriangle>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    out.push_back({{a, b, c}});
    out.push_back({{a, c, d}});
}

// One face of the unit box, cut into nu x nv tiles. `origin` is a corner, `u` and `v`
// its edges, with u x v pointing inwards (clockwise seen from outside).
void Face(std::vector<ShapeTriangle>& out, Vec3 origin, Vec3 u, Vec3 v, int nu, int nv) {
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const Vec3 p = origin + u * (float(i) / nu) + v * (float(j) / nv);
            const Vec3 du = u / float(nu), dv = v / float(nv);
            Quad(out, p, p + dv, p + du + dv, p + du);
        }
}

std::vector<ShapeTriangle> Box(int nx, int ny, int nz) {
    std::vector<ShapeTriangle> t;
    const float h = 0.5f;
    // Each face: corner, then two edges ordered so the winding faces outwards.
    Face(t, {-h, h, -h}, {2 * h, 0, 0}, {0, 0, 2 * h}, nx, nz);  // top (+y)
    Face(t, {-h, -h, -h}, {0, 0, 2 * h}, {2 * h, 0, 0}, nz, nx); // bottom
    Face(t, {-h, -h, -h}, {2 * h, 0, 0}, {0, 2 * h, 0}, nx, ny); // front (-z)
    Face(t, {-h, -h, h}, {0, 2 * h, 0}, {2 * h, 0, 0}, ny, nx);  // back (+z)
    Face(t, {-h, -h, -h}, {0, 2 * h, 0}, {0, 0, 2 * h}, ny, nz); // left (-x)
    Face(t, {h, -h, -h}, {0, 0, 2 * h}, {0, 2 * h, 0}, nz, ny);  // right (+x)
    return t;
}

Vec3 Ring(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

// A solid of revolution from a profile of (radius, y) points, bottom to top.
std::vector<ShapeTriangle> Lathe(std::vector<Vec2> profile, int segments) {
    std::vector<ShapeTriangle> t;
    for (Vec2& p : profile)
        if (p.x < 1e-6f) p.x = 0.0f; // poles meet in one corner
    const float step = 2.0f * std::numbers::pi_v<float> / float(segments);
    for (int s = 0; s < segments; ++s) {
        // The last segment closes on the very corners the first one starts from.
        const float a0 = step * float(s), a1 = step * float((s + 1) % segments);
        for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
            const Vec2 lo = profile[k], hi = profile[k + 1];
            const Vec3 p00 = Ring(a0, lo.x, lo.y), p01 = Ring(a1, lo.x, lo.y);
            const Vec3 p10 = Ring(a0, hi.x, hi.y), p11 = Ring(a1, hi.x, hi.y);
            if (lo.x > 1e-6f) t.push_back({{p00, p10, p01}});
            if (hi.x > 1e-6f) t.push_back({{p01, p10, p11}});
        }
        // Caps where the profile ends on a rim.
        if (profile.front().x > 1e-6f) {
            const Vec2 b = profile.front();
            t.push_back({{Vec3{0, b.y, 0}, Ring(a0, b.x, b.y), Ring(a1, b.x, b.y)}});
        }
        if (profile.back().x > 1e-6f) {
            const Vec2 top = profile.back();
            t.push_back({{Vec3{0, top.y, 0}, Ring(a1, top.x, top.y), Ring(a0, top.x, top.y)}});
        }
    }
    return t;
}

std::vector<Vec2> SphereProfile(float yFrom, float yTo, float radius, float centreY, int rings) {
    std::vector<Vec2> p;
    for (int i = 0; i <= rings; ++i) {
        const float a = -std::numbers::pi_v<float> * 0.5f + std::numbers::pi_v<float> * float(i) / float(rings);
        const float y = centreY + std::sin(a) * radius;
        if (y < yFrom - 1e-6f || y > yTo + 1e-6f) continue;
        p.push_back({std::cos(a) * radius, y});
    }
    return p;
}

std::vector<ShapeTriangle> Build(MeshShape shape, Facets f) {
    const int rings = f.rings;
    switch (shape) {
    case MeshShape::Box: return Box(1, 1, 1);
    case MeshShape::Plane: {
        // A thin slab, so it reads from above and below.
        std::vector<ShapeTriangle> t;
        Face(t, {-0.5f, 0.0f, -0.5f}, {1, 0, 0}, {0, 0, 1}, 2, 2);
        Face(t, {-0.5f, 0.0f, -0.5f}, {0, 0, 1}, {1, 0, 0}, 2, 2);
        return t;
    }
    case MeshShape::Sphere: return Lathe(SphereProfile(-0.5f, 0.5f, 0.5f, 0.0f, rings), f.segments);
    case MeshShape::Cylinder: return Lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, f.segments);
    case MeshShape::Cone: return Lathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, f.segments);
    case MeshShape::Capsule: {
        // Hemispheres of radius 0.25 on a body 0.5 tall, all within the unit cube.
        std::vector<Vec2> p;
        const int halfRings = rings / 2; // one hemisphere
        for (int i = 0; i <= halfRings; ++i) {
            const float a =
                -std::numbers::pi_v<float> * 0.5f + std::numbers::pi_v<float> * 0.5f * float(i) / float(halfRings);
            p.push_back({std::cos(a) * 0.5f, -0.25f + std::sin(a) * 0.25f});
        }
        for (int i = 0; i <= halfRings; ++i) {
            const float a = std::numbers::pi_v<float> * 0.5f * float(i) / float(halfRings);
            p.push_back({std::cos(a) * 0.5f, 0.25f + std::sin(a) * 0.25f});
        }
        return Lathe(p, f.segments);
    }
    case MeshShape::Diamond: {
        // An octahedron: four faces up, four down.
        std::vector<ShapeTriangle> t;
        const Vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
        const Vec3 rim[4] = {{0.5f, 0, 0}, {0, 0, 0.5f}, {-0.5f, 0, 0}, {0, 0, -0.5f}};
        for (int i = 0; i < 4; ++i) {
            const Vec3 a = rim[i], b = rim[(i + 1) % 4];
            t.push_back({{top, b, a}});
            t.push_back({{bottom, a, b}});
        }
        return t;
    }
    }
    return Box(1, 1, 1);
}

// Shares corners between the triangles that meet there.
ShapeMesh Indexed(const std::vector<ShapeTriangle>& triangles) {
    ShapeMesh mesh;
    std::map<std::array<float, 3>, std::uint16_t> index;
    for (const ShapeTriangle& t : triangles) {
        std::array<std::uint16_t, 3> face{};
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = t.v[static_cast<std::size_t>(k)];
            const std::array<float, 3> key{v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}; // -0 is 0
            auto [it, fresh] = index.emplace(key, static_cast<std::uint16_t>(mesh.vertices.size()));
            if (fresh) mesh.vertices.push_back(v);
            face[static_cast<std::size_t>(k)] = it->second;
        }
        mesh.faces.push_back(face);
    }
    return mesh;
}

constexpr int kShapes = 7;

} // namespace

const ShapeMesh& ShapeMeshes::Get(MeshShape shape, MeshDetail detail) {
    static const std::array<std::array<ShapeMesh, 3>, kShapes> meshes = [] {
        std::array<std::array<ShapeMesh, 3>, kShapes> m;
        for (int i = 0; i < kShapes; ++i)
            for (int d = 0; d < 3; ++d)
                m[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)] =
                    Indexed(Build(static_cast<MeshShape>(i), kFacets[d]));
        return m;
    }();
    const auto i = static_cast<std::size_t>(shape);
    const auto d = static_cast<std::size_t>(detail);
    return meshes[i < meshes.size() ? i : 0][d < 3 ? d : 0];
}

MeshDetail ShapeMeshes::DetailFor(float pixelsAcross) {
    if (pixelsAcross < kTinyBelow) return MeshDetail::Tiny;
    return pixelsAcross < kCoarseBelow ? MeshDetail::Coarse : MeshDetail::Full;
}

} // namespace vt
