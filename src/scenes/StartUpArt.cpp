#include "scenes/StartUpArt.h"

#include "platform/Math.h"
#include "scenes/PaintCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using paint::Around;
using paint::Bounds;
using paint::Canvas;
using paint::Circle;
using paint::Mix;
using paint::RoundBox;
using paint::Segment;
using vt::Vec2;
using vt::Vec3;
using vt::Vec4;

// A convex polygon given clockwise on screen (y down): the farthest edge line.
template <std::size_t N> float Convex(Vec2 p, const std::array<Vec2, N>& v) {
    // Starts far below any real distance so that the first edge replaces it. Neighbouring corners
    // must differ, because a zero-length edge cannot be normalised.
    float d = -1e9f;
    for (std::size_t i = 0; i < N; ++i) {
        const Vec2 a = v[i], b = v[(i + 1) % N];
        const Vec2 e = glm::normalize(b - a);
        // With y down and clockwise corners this normal points out of the polygon: a top edge
        // running right, (1, 0), gives (0, -1), which is up. Corners in the other order would turn
        // the shape inside out.
        const Vec2 outward{e.y, -e.x};
        d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
}

// The box round `pts` widened by `pad`: where a shape inside them, or within `pad` of
// them, may cover pixels. A convex shape's corners reach out by its edge distances, which
// at a sharp corner run further than the distance: a few pixels of pad cover that.
template <std::size_t N> Bounds Spanning(const std::array<Vec2, N>& pts, float pad) {
    Vec2 lo = pts[0], hi = pts[0];
    for (const Vec2& q : pts) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return {lo.x - pad, lo.y - pad, hi.x + pad, hi.y + pad};
}

// An arc of a ring around `c` facing +x, opening half-angle `spread` radians.
float Arc(Vec2 p, Vec2 c, float r, float width, float spread) {
    const Vec2 q = p - c;
    const float ring = std::abs(glm::length(q) - r) - width * 0.5f;
    // Taking the absolute angle makes the arc symmetrical about +x, so `spread` counts on both
    // sides.
    const float angle = std::abs(std::atan2(q.y, q.x));
    // Multiplying the excess angle by the radius turns it into a length in pixels, comparable with
    // the ring distance.
    const float side = (angle - spread) * glm::length(q);
    return std::max(ring, side);
}

const Vec4 kGold{1.0f, 0.82f, 0.25f, 1.0f};
const Vec4 kDeepGold{0.78f, 0.52f, 0.1f, 1.0f};
const Vec4 kSteel{0.85f, 0.88f, 0.94f, 1.0f};
const Vec4 kInk{0.1f, 0.08f, 0.14f, 1.0f};
const Vec4 kRed{0.9f, 0.18f, 0.2f, 1.0f};

// Negative at every point, so a fill with it covers the whole canvas.
const auto kEverywhere = [](Vec2) { return -1.0f; };

} // namespace

vt::SpriteImage StartUpArt::PaintBackground() {
    constexpr int w = 216, h = 384;
    Canvas c(w, h);
    const Vec4 top{0.05f, 0.07f, 0.2f, 1.0f}, mid{0.22f, 0.12f, 0.38f, 1.0f}, low{0.85f, 0.42f, 0.25f, 1.0f};
    c.Fill(kEverywhere, [&](Vec2 p) {
        const float t = p.y / h;
        return t < 0.62f ? Mix(top, mid, t / 0.62f) : Mix(mid, low, (t - 0.62f) / 0.38f);
    });
    // A soft glow behind the crest, and stars in the upper sky.
    c.Fill(
        Around(Vec2{w * 0.5f, h * 0.36f}, Vec2{w * 0.42f}),
        [&](Vec2 p) {
            return Circle(p, Vec2{w * 0.5f, h * 0.36f}, w * 0.42f);
        },
        [&](Vec2 p) {
            const float k = 1.0f - glm::length(p - Vec2{w * 0.5f, h * 0.36f}) / (w * 0.42f);
            return Vec4{0.55f, 0.45f, 0.95f, 0.35f * k * k};
        });
    constexpr std::array<Vec2, 9> stars{
        {{24, 28}, {60, 80}, {180, 44}, {140, 20}, {196, 116}, {16, 140}, {104, 12}, {168, 172}, {40, 200}}};
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const float r = i % 3 == 0 ? 1.3f : 0.8f;
        c.Fill(
            Around(stars[i], Vec2{r}), [&](Vec2 p) { return Circle(p, stars[i], r); }, Vec4{1.0f, 1.0f, 0.9f, 0.9f});
    }
    // Hills along the horizon.
    c.Fill(
        [&](Vec2 p) {
            return std::min(Circle(p, Vec2{40, 500}, 170), Circle(p, Vec2{190, 524}, 180));
        },
        Vec4{0.12f, 0.08f, 0.2f, 1.0f});
    return c.ToSprite();
}

vt::SpriteImage StartUpArt::PaintCrest() {
    constexpr int s = 160;
    Canvas c(s, s);
    const auto shield = [](Vec2 p, float grow) {
        const std::array<Vec2, 6> pts{{{28 - grow, 22 - grow},
                                       {132 + grow, 22 - grow},
                                       {132 + grow, 80},
                                       {80, 146 + grow},
                                       {28 - grow, 80},
                                       {28 - grow, 50}}};
        // A rounded bottom: the polygon softened by a circle.
        return std::min(Convex(p, pts), Circle(p, Vec2{80, 84}, 52 + grow));
    };
    c.Fill([&](Vec2 p) { return shield(p, 6.0f); }, kDeepGold);
    c.Fill([&](Vec2 p) { return shield(p, 0.0f); },
           [](Vec2 p) {
               return Mix(Vec4{0.25f, 0.4f, 0.9f, 1.0f}, Vec4{0.12f, 0.16f, 0.5f, 1.0f}, p.y / 150.0f);
           });
    c.Fill([&](Vec2 p) { return std::abs(shield(p, -8.0f)) - 1.5f; }, Vec4{1.0f, 0.9f, 0.5f, 0.8f});
    // Two crossed swords: blades, guards and grips.
    for (int side = 0; side < 2; ++side) {
        const float m = side == 0 ? 1.0f : -1.0f;
        const Vec2 tip{80 - m * 44, 34}, hilt{80 + m * 34, 118};
        const Vec2 dir = glm::normalize(hilt - tip);
        const Vec2 across{-dir.y, dir.x};
        const Vec2 guard = tip + dir * 92.0f;
        // Each part filled only over the box it lies in (a segment's ends, widened by its
        // radius and two pixels): the same pixels as a fill of the whole canvas.
        const auto segment = [&](Vec2 a, Vec2 b, float r, const Vec4& colour) {
            c.Fill(
                Spanning(std::array{a, b}, r + 2.0f), [&](Vec2 p) { return Segment(p, a, b, r); }, colour);
        };
        segment(tip + dir * 4.0f, guard, 5.0f, kSteel);
        segment(tip + dir * 8.0f, guard, 1.2f, Vec4{1.0f});
        segment(guard - across * 13.0f, guard + across * 13.0f, 3.5f, kGold);
        segment(guard, hilt, 3.8f, Vec4{0.45f, 0.25f, 0.1f, 1.0f});
        c.Fill(
            Around(hilt + dir * 3.0f, Vec2{5.0f}), [&](Vec2 p) { return Circle(p, hilt + dir * 3.0f, 5.0f); }, kGold);
    }
    // A star over the crossing.
    std::array<Vec2, 10> star{};
    for (int i = 0; i < 10; ++i) {
        const float a = glm::radians(-90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? 17.0f : 7.5f;
        star[static_cast<std::size_t>(i)] = Vec2{80, 70} + Vec2{std::cos(a), std::sin(a)} * r;
    }
    // The star as five convex kites around its centre.
    for (int k = 0; k < 5; ++k) {
        const std::size_t o = 2 * static_cast<std::size_t>(k);
        const std::array<Vec2, 4> kite{{Vec2{80, 70}, star[(o + 9) % 10], star[o], star[o + 1]}};
        c.Fill(
            Spanning(kite, 8.0f), [&](Vec2 p) { return Convex(p, kite) - 0.3f; }, kGold);
    }
    return c.ToSprite();
}

vt::SpriteImage StartUpArt::PaintLoadingBar() {
    constexpr int w = 128, h = 24;
    Canvas c(w, h);
    c.Fill(
        [](Vec2 p) {
            return RoundBox(p, Vec2{w * 0.5f, h * 0.5f}, Vec2{w * 0.5f - 1, h * 0.5f - 1}, 10.0f);
        },
        [](Vec2 p) {
            return Mix(Vec4{1.0f, 0.92f, 0.45f, 1.0f}, kDeepGold, p.y / h);
        });
    c.Fill(
        [](Vec2 p) {
            // A pale strip from y 5 to 9 gives the bar a highlight near its top.
            return RoundBox(p, Vec2{w * 0.5f, 7.0f}, Vec2{w * 0.5f - 8, 2.0f}, 2.0f);
        },
        Vec4{1.0f, 1.0f, 1.0f, 0.45f});
    return c.ToSprite();
}

vt::SpriteImage StartUpArt::PaintSound(bool on) {
    constexpr int s = 128;
    Canvas c(s, s);
    const Vec2 mid{s * 0.5f};
    const Vec4 tile = on ? Vec4{0.2f, 0.72f, 0.35f, 1.0f} : Vec4{0.42f, 0.45f, 0.52f, 1.0f};
    // A darker disc lies beneath the button's face. As the face is smaller and set 3 higher, about
    // 8 of the disc shows below it and only 2 above, which looks like a raised edge.
    c.Fill([&](Vec2 p) { return Circle(p, mid, 60.0f); }, Vec4{tile.x * 0.6f, tile.y * 0.6f, tile.z * 0.6f, 1.0f});
    c.Fill(
        [&](Vec2 p) {
            return Circle(p, mid - Vec2{0, 3}, 55.0f);
        },
        [&](Vec2 p) {
            return Mix(Vec4{Vec3{tile} * 1.25f, 1.0f}, tile, p.y / s);
        });
    // The speaker: a box and its cone.
    const Vec4 ink{1.0f, 1.0f, 1.0f, 1.0f};
    c.Fill([](Vec2 p) { return RoundBox(p, Vec2{38, 62}, Vec2{9, 12}, 3.0f); }, ink);
    const std::array<Vec2, 4> cone{{{44, 50}, {68, 30}, {68, 94}, {44, 74}}};
    // Growing the cone by 2 rounds its corners and lets it run into the box.
    c.Fill([&](Vec2 p) { return Convex(p, cone) - 2.0f; }, ink);
    if (on) {
        // Sound on draws two waves of radius 16 and 29, opening about 43 degrees to either side of
        // the axis.
        for (int i = 0; i < 2; ++i)
            c.Fill(
                [&](Vec2 p) {
                    return Arc(p, Vec2{62, 62}, 16.0f + 13.0f * static_cast<float>(i), 6.0f, 0.75f);
                },
                ink);
    } else {
        // Sound off draws a small cross in place of the waves, then a red slash over the whole
        // speaker.
        c.Fill([](Vec2 p) { return Segment(p, Vec2{78, 48}, Vec2{102, 76}, 4.5f); }, ink);
        c.Fill([](Vec2 p) { return Segment(p, Vec2{102, 48}, Vec2{78, 76}, 4.5f); }, ink);
        c.Fill([&](Vec2 p) { return Segment(p, Vec2{26, 26}, Vec2{102, 102}, 6.0f); }, kRed);
    }
    return c.ToSprite();
}

vt::SpriteImage StartUpArt::PaintNoInternet() {
    constexpr int s = 128;
    Canvas c(s, s);
    const Vec2 base{64, 98};
    // The signal fan opens upwards: arcs about the base point, turned to face up.
    const auto fan = [&](Vec2 p, float r) {
        // A point 50 straight above the base becomes (50, 0), which has angle 0 and so falls in
        // the middle of the second arc.
        const Vec2 q{base.y - p.y, p.x - base.x}; // up becomes +x
        // Arc subtracts its centre again, so the base is added back first.
        return Arc(q + base, base, r, 9.0f, 0.8f);
    };
    c.Fill([&](Vec2 p) { return Circle(p, base, 8.0f); }, kSteel);
    for (float r : {28.0f, 50.0f, 72.0f})
        c.Fill([&](Vec2 p) { return fan(p, r); }, kSteel);
    // The wider dark stroke goes under the red one and leaves a border of 3 that sets it off from
    // the arcs.
    c.Fill([](Vec2 p) { return Segment(p, Vec2{24, 22}, Vec2{104, 106}, 8.0f); }, kInk);
    c.Fill([](Vec2 p) { return Segment(p, Vec2{24, 22}, Vec2{104, 106}, 5.0f); }, kRed);
    return c.ToSprite();
}

void StartUpArt::RegisterAll() {
    static bool registered = false;
    // Repeated calls return here, so each scene may call this without registering the painters
    // again.
    if (registered) return;
    registered = true;
    // A function is registered, not a finished picture, so this step itself does no painting.
    vt::Sprites::RegisterPainter(kSplashBackground, [] { return PaintBackground(); });
    vt::Sprites::RegisterPainter(kSplashCrest, [] { return PaintCrest(); });
    vt::Sprites::RegisterPainter(kLoadingBar, [] { return PaintLoadingBar(); });
    vt::Sprites::RegisterPainter(kSoundOff, [] { return PaintSound(false); });
    vt::Sprites::RegisterPainter(kSoundOn, [] { return PaintSound(true); });
    vt::Sprites::RegisterPainter(kNoInternet, [] { return PaintNoInternet(); });
}
