/*
 * Paints the hero portraits, weapon icons and small interface pictures from signed-distance
 * shapes, and registers a painter for each under its sprite name. A painter fills a transparent
 * canvas layer by layer, later layers covering earlier ones, and converts it to a sprite, so the
 * order of the calls is the depth order of the picture. Shapes are placed as fractions of the side
 * s, with y running down, while a few margins and outlines are fixed pixels. The class chooses the
 * headgear and the level adds or enlarges ornaments. The backdrop and the light rays are computed
 * once, for one portrait size, and shared by the portraits.
 */
#include "scenes/Portraits.h"

#include "platform/Math.h"
#include "scenes/PaintCanvas.h"
#include "scenes/Palette.h"
#include "state/ConstanceGame.h"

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

// An approximation, exact only on the outline: the scaled distance is multiplied by the smaller
// radius, so it comes out too short along the longer axis. With radii 10 and 2, a point 1 pixel
// beyond the long end gives 0.1 × 2 = 0.2 and is still partly covered, so thin ellipses have
// softer tips. Both radii must be above zero.
float Ellipse(Vec2 p, Vec2 c, Vec2 r) {
    const Vec2 q = (p - c) / r;
    return (glm::length(q) - 1.0f) * std::min(r.x, r.y);
}

// Any simple polygon.
template <std::size_t N> float Polygon(Vec2 p, const std::array<Vec2, N>& v) {
    // d holds the smallest squared distance to an edge so far, and s the sign, which flips at each
    // edge crossed by a ray from p. An odd number of crossings ends negative, meaning inside,
    // whichever way round the points are listed.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i by one and starts at the last point, so the closing edge is included. Two equal
    // neighbouring points would make the division by the edge's squared length 0 / 0.
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // An edge counts when p.y lies from its lower y up to, but not including, its higher y,
        // and p is on the proper side of it. The half-open range makes a vertex at exactly p's
        // height count for one of two edges passing through it, not both.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // Comparing squares in the loop leaves a single square root for the end.
    return s * std::sqrt(d);
}

// Points alternate between the outer and inner radius every 36 degrees. The first is at −90
// degrees, which is straight up because y runs down, so the star stands on two tips.
std::array<Vec2, 10> StarPoints(Vec2 c, float outer, float inner) {
    std::array<Vec2, 10> pts{};
    for (int i = 0; i < 10; ++i) {
        const float a = glm::radians(-90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? outer : inner;
        pts[static_cast<std::size_t>(i)] = c + Vec2{std::cos(a), std::sin(a)} * r;
    }
    return pts;
}

using palette::ClassColor;
using palette::Shade;

const Vec4 kGold{1.0f, 0.82f, 0.25f, 1.0f};
const Vec4 kSilver{0.74f, 0.77f, 0.82f, 1.0f};
const Vec4 kSkin{0.97f, 0.8f, 0.65f, 1.0f};
const Vec4 kInk{0.12f, 0.1f, 0.14f, 1.0f};
const Vec4 kWood{0.55f, 0.34f, 0.16f, 1.0f};

// The class part of the sprite names, shared by portraits and weapons. Registration and lookup
// both go through it, so a changed key stays consistent as long as nobody spells the name out by
// hand.
const char* ClassKey(TYPE_PLAYER type) {
    switch (type) {
    case ATK_FAR: return "far";
    case ATK_PHEP: return "phep";
    default: return "near";
    }
}

// Silver at the first levels, turning gold from the middle on.
Vec4 TrimColour(int level) { return Mix(kSilver, kGold, static_cast<float>(level - 2) / 4.0f); }

// A four-pointed star: the tips lie at size from the centre, and the notches between them at a
// quarter of it on both axes, which gives the thin, pinched arms.
void Sparkle(Canvas& c, Vec2 at, float size, const Vec4& colour) {
    const auto pts = std::array<Vec2, 8>{at + Vec2{0, -size}, at + Vec2{size * 0.25f, -size * 0.25f},
                                         at + Vec2{size, 0},  at + Vec2{size * 0.25f, size * 0.25f},
                                         at + Vec2{0, size},  at + Vec2{-size * 0.25f, size * 0.25f},
                                         at + Vec2{-size, 0}, at + Vec2{-size * 0.25f, -size * 0.25f}};
    c.Fill(
        Around(at, Vec2{size}), [&](Vec2 p) { return Polygon(p, pts); }, colour);
}

// The rounded card the portrait sits on, and each pixel's distance from the light behind
// the head; the same for every portrait, so worked out once.
struct Backdrop {
    // Both run row by row, entry y × n + x, the same index that Canvas::Blend hands to its colour
    // function.
    std::vector<float> cover, t;
};
const Backdrop& BackdropFor(float s) {
    // Built from the s of the first call; a later call with another s would get the old tables
    // back. This holds because PaintPortrait passes the same kPortraitSize each time.
    static const Backdrop b = [s] {
        const int n = static_cast<int>(s);
        Backdrop d;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                d.cover.push_back(
                    std::clamp(0.5f - RoundBox(p, Vec2{s * 0.5f}, Vec2{s * 0.5f}, s * 0.12f), 0.0f, 1.0f));
                // 0 at a point slightly above the middle, behind the head, rising to 1 at 0.7 of
                // the side. The bottom corners are about 0.74 away, so the clamp holds them at 1.
                d.t.push_back(std::clamp(glm::length(p - Vec2{s * 0.5f, s * 0.45f}) / (s * 0.7f), 0.0f, 1.0f));
            }
        return d;
    }();
    return b;
}

// Eight wedges around the head, as coverage per pixel; the same for every portrait, so
// painted once.
const std::vector<float>& RayMask(float s) {
    // Kept for the first size, under the same rule as the backdrop.
    static const std::vector<float> mask = [s] {
        const int n = static_cast<int>(s);
        std::vector<float> m(static_cast<std::size_t>(n * n));
        const Vec2 from{s * 0.5f, s * 0.45f};
        constexpr float kSector = glm::radians(45.0f);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Vec2 d = Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - from;
                const float r = glm::length(d);
                // Folds the full circle into one 45-degree sector with its wedge in the middle, so
                // one distance formula serves all eight. Straight down is 90 degrees: plus 22.5
                // makes 112.5, less two sectors leaves 22.5, the centre of a wedge.
                float a = std::atan2(d.y, d.x) + kSector * 0.5f;
                a -= kSector * std::floor(a / kSector);
                // Angle off the wedge's centre times radius gives the sideways distance in pixels,
                // less a half-width that grows outwards. With s = 100 and r = 50 the half-width is
                // 3.5 + 6 = 9.5 pixels.
                const float dist = std::abs(a - kSector * 0.5f) * r - (s * 0.035f + r * 0.12f);
                const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x);
                // Multiplying by the card's coverage keeps the rays out of its rounded-off
                // corners.
                m[i] = std::clamp(0.5f - dist, 0.0f, 1.0f) * BackdropFor(s).cover[i];
            }
        return m;
    }();
    return mask;
}

void Background(Canvas& c, TYPE_PLAYER type, int level, float s) {
    const Vec4 base = ClassColor(type);
    // Brightens the centre with level: the inner factor is 0.8 at level 0 and 1.2 at level 8.
    // Values past white are allowed here and clamped when the canvas becomes a sprite.
    const float glow = 0.25f + 0.05f * static_cast<float>(level);
    const Vec4 inner = Shade(base, 0.55f + glow), outer = Shade(base, 0.22f);
    const Backdrop& b = BackdropFor(s);
    c.Blend(b.cover, [&](std::size_t i) { return Mix(inner, outer, b.t[i]); });
    // Light rays behind the head from level 5: the heroes worth showing off.
    if (level >= 5) c.Blend(RayMask(s), Vec4{1.0f, 0.95f, 0.7f, 0.06f * static_cast<float>(level - 4)});
    static constexpr std::array<Vec2, 6> kSparkles{
        {{0.16f, 0.2f}, {0.84f, 0.16f}, {0.8f, 0.5f}, {0.14f, 0.56f}, {0.9f, 0.34f}, {0.24f, 0.38f}}};
    // The first sparkle comes at level 4 and the sixth at level 9. Below 4 the bound is zero or
    // negative and the loop doesn't run; the cap of 6 matches the table.
    for (int i = 0; i < std::min(level - 3, 6); ++i)
        Sparkle(c, kSparkles[static_cast<std::size_t>(i)] * s, s * 0.05f, Vec4{1.0f, 0.95f, 0.75f, 0.9f});
}

void Frame(Canvas& c, int level, float s) {
    const Vec2 mid{s * 0.5f};
    // From 3 percent of the side at level 0, with 0.6 more per level, so level 5 has 6 percent.
    const float w = s * (0.03f + 0.006f * static_cast<float>(level));
    const Vec4 colour = TrimColour(level);
    // The outline is pulled in by half the width and then thickened by half the width to either
    // side, so the ring's outer edge meets the edge of the card instead of being cut by the
    // canvas.
    const auto ring = [&](Vec2 p) { return std::abs(RoundBox(p, mid, mid - Vec2{w * 0.5f}, s * 0.12f)) - w * 0.5f; };
    const auto shade = [&](Vec2 p) { return Mix(Shade(colour, 1.1f), Shade(colour, 0.75f), p.y / s); };
    // The ring lies within its rounded corners' reach of the edges: paint those strips only.
    const float band = s * 0.12f + 2.0f;
    // Top and bottom strips take the full width and the side strips just the rows between them, so
    // the card's middle is not visited. The strips must stay deeper than the ring is wide.
    c.Fill({0, 0, s, band}, ring, shade);
    c.Fill({0, s - band, s, s}, ring, shade);
    c.Fill({0, band, band, s - band}, ring, shade);
    c.Fill({s - band, band, s, s - band}, ring, shade);
    // Corner studs from level 7.
    if (level >= 7)
        for (const Vec2 k : {Vec2{0.1f, 0.1f}, Vec2{0.9f, 0.1f}, Vec2{0.1f, 0.9f}, Vec2{0.9f, 0.9f}})
            c.Fill(
                Around(k * s, Vec2{s * 0.05f}), [&](Vec2 p) { return Circle(p, k * s, s * 0.035f); },
                Vec4{1.0f, 0.95f, 0.6f, 1.0f});
}

// Draws the shoulders, neck and ornaments. It has to come before the face, whose head circle
// covers the top of the neck.
void Body(Canvas& c, TYPE_PLAYER type, int level, float s) {
    const Vec4 base = ClassColor(type);
    // The centre lies below the picture, so only the top of the ellipse shows as shoulders,
    // starting at 1.02 − 0.32 = 0.70 of the height. The max with the line at 0.96 cuts it off flat
    // above the frame.
    const Vec2 centre{s * 0.5f, s * 1.02f};
    const Vec2 radii{s * 0.36f, s * 0.32f};
    c.Fill(
        {s * 0.12f, s * 0.68f, s * 0.88f, s},
        [&](Vec2 p) { return std::max(Ellipse(p, centre, radii), p.y - s * 0.96f); },
        [&](Vec2 p) { return Mix(Shade(base, 1.15f), Shade(base, 0.7f), (p.y - s * 0.7f) / (s * 0.3f)); });
    // Neck.
    c.Fill(
        Around({s * 0.5f, s * 0.68f}, {s * 0.06f, s * 0.06f}),
        [&](Vec2 p) {
            return RoundBox(p, {s * 0.5f, s * 0.68f}, {s * 0.055f, s * 0.05f}, 2.0f);
        },
        Shade(kSkin, 0.85f));
    // Collar trim from level 2, pauldrons from level 6, a chest gem from level 3.
    if (level >= 2) {
        const Vec4 trim = TrimColour(level);
        const float w = s * (0.018f + 0.002f * static_cast<float>(level));
        c.Fill(
            {s * 0.33f, s * 0.67f, s * 0.67f, s * 0.92f},
            [&](Vec2 p) {
                // The min joins two strokes into one V-shaped collar meeting at the chest.
                // Painting them as one shape avoids blending the joint twice.
                return std::min(Segment(p, {s * 0.38f, s * 0.72f}, {s * 0.5f, s * 0.86f}, w),
                                Segment(p, {s * 0.62f, s * 0.72f}, {s * 0.5f, s * 0.86f}, w));
            },
            trim);
    }
    if (level >= 6) {
        const Vec4 pad = Mix(base, kGold, 0.6f);
        for (const float x : {0.23f, 0.77f})
            c.Fill(
                Around({x * s, s * 0.8f}, {s * 0.12f, s * 0.08f}),
                [&](Vec2 p) {
                    return Ellipse(p, {x * s, s * 0.8f}, {s * 0.11f, s * 0.065f});
                },
                [&](Vec2 p) { return Mix(Shade(pad, 1.2f), Shade(pad, 0.8f), (p.y - s * 0.74f) / (s * 0.12f)); });
    }
    if (level >= 3) {
        const Vec2 g{s * 0.5f, s * 0.9f};
        const float r = s * (0.025f + 0.004f * static_cast<float>(level));
        // The gem stands out from the class colour: blue on the red near fighter, red on the green
        // far one, and cyan on the violet magic user.
        const Vec4 gem = type == ATK_NEAR  ? Vec4{0.3f, 0.6f, 1.0f, 1.0f}
                         : type == ATK_FAR ? Vec4{1.0f, 0.35f, 0.3f, 1.0f}
                                           : Vec4{0.3f, 1.0f, 0.9f, 1.0f};
        // A gold disc 1.5 pixels larger goes first, and the gem then leaves its rim visible as a
        // setting.
        c.Fill(
            Around(g, Vec2{r + 2}), [&](Vec2 p) { return Circle(p, g, r + 1.5f); }, kGold);
        // The white highlight sits 0.4 r up and to the left of the centre. At the centre itself
        // the distance is about 0.57 r, so the colour there is 57 percent gem.
        c.Fill(
            Around(g, Vec2{r}), [&](Vec2 p) { return Circle(p, g, r); },
            [&](Vec2 p) { return Mix(Vec4{1.0f}, gem, glm::length(p - g + Vec2{r * 0.4f}) / r); });
    }
}

void Face(Canvas& c, TYPE_PLAYER type, int level, float s) {
    const Vec2 head{s * 0.5f, s * 0.5f};
    const float r = s * 0.19f;
    // A magic user's beard grows with experience; draw it under the face's chin line.
    if (type == ATK_PHEP && level >= 4) {
        // The tip hangs at 0.72 of the height at level 4 and 0.82 at level 8. Subtracting 2 from
        // the polygon's distance below swells the triangle by 2 pixels and rounds its corners.
        const float len = s * (0.1f + 0.025f * static_cast<float>(level - 4));
        const std::array<Vec2, 3> beard{{{s * 0.36f, s * 0.55f}, {s * 0.64f, s * 0.55f}, {s * 0.5f, s * 0.62f + len}}};
        c.Fill(
            {s * 0.32f, s * 0.52f, s * 0.68f, s * 0.66f + len}, [&](Vec2 p) { return Polygon(p, beard) - 2.0f; },
            Vec4{0.93f, 0.93f, 0.96f, 1.0f});
    }
    // The shade runs from light at the top left to dark at the bottom right. The blend is 0.3 at
    // the middle of the face and 0.6 at both its right edge and its chin.
    c.Fill(
        Around(head, Vec2{r}), [&](Vec2 p) { return Circle(p, head, r); },
        [&](Vec2 p) {
            return Mix(kSkin, Shade(kSkin, 0.82f), (p.x - head.x + r) / (2 * r) * 0.6f + (p.y - head.y) / r * 0.3f);
        });
    // dx is signed, so the same code serves both sides, and the cheek, shifted by a share of dx,
    // moves outwards on each.
    for (const float dx : {-0.07f, 0.07f}) {
        const Vec2 eye{s * (0.5f + dx), s * 0.52f};
        // The boxes for the eye, glint and cheek are fixed pixels while the shapes scale with s. A
        // much larger portrait size needs wider boxes: at s = 300 the eye would reach 8.4 pixels
        // up, but its box only 6.
        c.Fill(
            Around(eye, Vec2{4}),
            [&](Vec2 p) {
                return Ellipse(p, eye, {s * 0.022f, s * 0.028f});
            },
            kInk);
        c.Fill(
            Around(eye, Vec2{3}),
            [&](Vec2 p) {
                return Circle(p, eye + Vec2{-0.6f, -0.9f}, s * 0.008f);
            },
            Vec4{1.0f});
        c.Fill(
            Around(eye + Vec2{0, s * 0.06f}, Vec2{5}),
            [&](Vec2 p) {
                return Ellipse(p, eye + Vec2{dx * s * 0.35f, s * 0.06f}, {s * 0.03f, s * 0.016f});
            },
            Vec4{1.0f, 0.45f, 0.45f, 0.35f});
    }
    // A small smile: the lower part of a thin ring.
    const Vec2 m{s * 0.5f, s * 0.56f};
    // A ring of radius 0.05 s, of which the second term keeps the part more than 0.025 s below its
    // centre. Moving that limit up makes the smile wider.
    c.Fill(
        Around(m, Vec2{s * 0.08f}),
        [&](Vec2 p) { return std::max(std::abs(Circle(p, m, s * 0.05f)) - s * 0.008f, (m.y + s * 0.025f) - p.y); },
        Vec4{0.55f, 0.2f, 0.2f, 1.0f});
}

void Helmet(Canvas& c, int level, float s) {
    const Vec2 head{s * 0.5f, s * 0.5f};
    // Each level adds a tenth of gold to the silver, so level 5 is an even mix; from level 6 the
    // metal is plain gold.
    const Vec4 metal = level >= 6 ? kGold : Mix(kSilver, kGold, static_cast<float>(level) / 10.0f);
    // Crest from level 3, taller with level.
    if (level >= 3) {
        // h is the half-height of the crest's ellipse. At level 3 it is 0.16 s, so the crest spans
        // 0.06 s to 0.38 s, and the dome painted next hides its foot.
        const float h = s * (0.1f + 0.02f * static_cast<float>(level));
        const Vec4 plume = level >= 7 ? Vec4{1.0f, 0.95f, 0.9f, 1.0f} : Vec4{0.9f, 0.15f, 0.12f, 1.0f};
        c.Fill(
            Around({s * 0.5f, s * 0.3f - h * 0.5f}, {s * 0.05f, h}),
            [&](Vec2 p) {
                return Ellipse(p, {s * 0.5f, s * 0.3f - h * 0.5f}, {s * 0.05f, h});
            },
            [&](Vec2 p) { return Mix(plume, Shade(plume, 0.7f), (p.x - s * 0.45f) / (s * 0.1f)); });
    }
    // A circle slightly larger than the head, cut off at 0.47 of the height so that the face stays
    // free. The brim painted next covers the cut.
    c.Fill(
        {s * 0.28f, s * 0.28f, s * 0.72f, s * 0.48f},
        [&](Vec2 p) { return std::max(Circle(p, head, s * 0.215f), p.y - s * 0.47f); },
        [&](Vec2 p) { return Mix(Shade(metal, 1.25f), Shade(metal, 0.7f), (p.x - s * 0.3f) / (s * 0.4f)); });
    c.Fill(
        Around({s * 0.5f, s * 0.47f}, {s * 0.23f, s * 0.03f}),
        [&](Vec2 p) {
            return RoundBox(p, {s * 0.5f, s * 0.47f}, {s * 0.23f, s * 0.03f}, 2.0f);
        },
        Shade(metal, 0.85f));
    c.Fill(
        {s * 0.46f, s * 0.44f, s * 0.54f, s * 0.6f},
        [&](Vec2 p) {
            return Segment(p, {s * 0.5f, s * 0.46f}, {s * 0.5f, s * 0.57f}, s * 0.018f);
        },
        Shade(metal, 0.75f));
    // Rivets along the brim, one more every other level.
    for (int i = 0; i < level / 2; ++i) {
        const float x = s * (0.33f + 0.085f * static_cast<float>(i));
        c.Fill(
            Around({x, s * 0.47f}, Vec2{3}),
            [&](Vec2 p) {
                return Circle(p, {x, s * 0.47f}, s * 0.012f);
            },
            Vec4{1.0f, 0.97f, 0.8f, 1.0f});
    }
}

// The rear half of the hood, painted before body and face so that those cover its middle and leave
// a rim of cloth around the head. The min joins the round part and the peak into one outline.
void HoodBack(Canvas& c, TYPE_PLAYER type, float s) {
    const Vec4 cloth = Shade(ClassColor(type), 0.6f);
    const std::array<Vec2, 3> peak{{{s * 0.3f, s * 0.4f}, {s * 0.7f, s * 0.4f}, {s * 0.56f, s * 0.12f}}};
    c.Fill(
        {s * 0.24f, s * 0.1f, s * 0.76f, s * 0.77f},
        [&](Vec2 p) {
            return std::min(Circle(p, {s * 0.5f, s * 0.5f}, s * 0.25f), Polygon(p, peak));
        },
        [&](Vec2 p) { return Mix(Shade(cloth, 1.2f), Shade(cloth, 0.7f), p.y / (s * 0.75f)); });
}

// The front half, painted after the face. It repeats the circle of HoodBack, cut at 0.39 of the
// height, so the two must change together or the hood's edge will show a step.
void HoodFront(Canvas& c, TYPE_PLAYER type, int level, float s) {
    const Vec4 cloth = Shade(ClassColor(type), 0.6f);
    c.Fill(
        {s * 0.24f, s * 0.23f, s * 0.76f, s * 0.41f},
        [&](Vec2 p) {
            return std::max(Circle(p, {s * 0.5f, s * 0.5f}, s * 0.25f), p.y - s * 0.39f);
        },
        [&](Vec2 p) { return Mix(Shade(cloth, 1.3f), cloth, p.y / (s * 0.4f)); });
    if (level >= 2) {
        const Vec4 trim = TrimColour(level);
        c.Fill(
            {s * 0.24f, s * 0.35f, s * 0.76f, s * 0.42f},
            [&](Vec2 p) {
                // A level stripe limited to a circle just inside the hood's, so that the trim
                // doesn't stick out past the cloth.
                return std::max(std::abs(p.y - s * 0.385f) - s * 0.012f, Circle(p, {s * 0.5f, s * 0.5f}, s * 0.245f));
            },
            trim);
    }
    // A feather tucked in the hood from level 3, gold from level 7.
    if (level >= 3) {
        const Vec4 feather = level >= 7 ? kGold : Vec4{0.95f, 0.95f, 0.9f, 1.0f};
        c.Fill(
            {s * 0.69f, s * 0.11f, s * 0.79f, s * 0.41f},
            [&](Vec2 p) {
                return Ellipse(p, {s * 0.74f, s * 0.26f}, {s * 0.035f, s * 0.13f});
            },
            feather);
        // The feather's shaft, a slanting line in a darker shade. Its width is fixed in pixels, so
        // it doesn't scale with the picture.
        c.Fill(
            {s * 0.68f, s * 0.12f, s * 0.78f, s * 0.42f},
            [&](Vec2 p) {
                return Segment(p, {s * 0.76f, s * 0.14f}, {s * 0.7f, s * 0.4f}, 0.6f);
            },
            Shade(feather, 0.6f));
    }
}

// Painted first of the archer's layers, so the hood and the shoulder cover part of it and it
// appears to hang behind the back.
void Quiver(Canvas& c, float s) {
    c.Fill(
        {s * 0.65f, s * 0.55f, s * 0.91f, s * 0.99f},
        [&](Vec2 p) {
            return Segment(p, {s * 0.72f, s * 0.92f}, {s * 0.84f, s * 0.62f}, s * 0.05f);
        },
        kWood);
    for (const float dx : {-0.03f, 0.0f, 0.03f})
        c.Fill(
            Around({s * (0.86f + dx), s * 0.58f}, {s * 0.015f, s * 0.04f}),
            [&](Vec2 p) {
                return Ellipse(p, {s * (0.86f + dx), s * 0.58f}, {s * 0.015f, s * 0.04f});
            },
            Vec4{0.95f, 0.95f, 0.9f, 1.0f});
}

void WizardHat(Canvas& c, TYPE_PLAYER type, int level, float s) {
    const Vec4 felt = Shade(ClassColor(type), 0.55f);
    // The tip leans to the right, a hundredth of the side further with each level.
    const float tipX = s * (0.62f + 0.01f * static_cast<float>(level));
    const std::array<Vec2, 3> cone{{{s * 0.31f, s * 0.38f}, {s * 0.69f, s * 0.38f}, {tipX, s * 0.04f}}};
    c.Fill(
        {s * 0.29f, s * 0.02f, s * 0.78f, s * 0.4f}, [&](Vec2 p) { return Polygon(p, cone); },
        [&](Vec2 p) { return Mix(Shade(felt, 1.3f), Shade(felt, 0.8f), (p.x - s * 0.3f) / (s * 0.4f)); });
    // The brim follows the cone in order to hide its straight lower edge.
    c.Fill(
        Around({s * 0.5f, s * 0.39f}, {s * 0.3f, s * 0.05f}),
        [&](Vec2 p) {
            return Ellipse(p, {s * 0.5f, s * 0.39f}, {s * 0.3f, s * 0.05f});
        },
        Shade(felt, 0.9f));
    // The max with the cone clips the stripe to the hat's slanted sides, whatever the lean of the
    // tip.
    if (level >= 2)
        c.Fill(
            {s * 0.29f, s * 0.31f, s * 0.71f, s * 0.38f},
            [&](Vec2 p) { return std::max(std::abs(p.y - s * 0.345f) - s * 0.018f, Polygon(p, cone)); },
            TrimColour(level));
    // Stars on the hat, one more every other level from 4.
    static constexpr std::array<Vec2, 3> kHatStars{{{0.5f, 0.25f}, {0.58f, 0.15f}, {0.44f, 0.31f}}};
    // Level 4 gives one star, 6 two and 8 three; the cap keeps the index within the table. Lower
    // levels give zero or less and paint none.
    for (int i = 0; i < std::min((level - 2) / 2, 3); ++i) {
        const Vec2 at = kHatStars[static_cast<std::size_t>(i)] * s;
        const auto pts = StarPoints(at, s * 0.04f, s * 0.017f);
        c.Fill(
            Around(at, Vec2{s * 0.05f}), [&](Vec2 p) { return Polygon(p, pts); }, kGold);
    }
}

void Crown(Canvas& c, float s) {
    // Listed from the lower left, up over three tips with the middle one highest, and down to the
    // lower right; the polygon closes the base by itself.
    const std::array<Vec2, 7> crown{{{s * 0.36f, s * 0.2f},
                                     {s * 0.36f, s * 0.08f},
                                     {s * 0.43f, s * 0.14f},
                                     {s * 0.5f, s * 0.05f},
                                     {s * 0.57f, s * 0.14f},
                                     {s * 0.64f, s * 0.08f},
                                     {s * 0.64f, s * 0.2f}}};
    c.Fill(
        {s * 0.34f, s * 0.03f, s * 0.66f, s * 0.22f}, [&](Vec2 p) { return Polygon(p, crown); },
        [&](Vec2 p) {
            return Mix(Vec4{1.0f, 0.95f, 0.6f, 1.0f}, Shade(kGold, 0.8f), p.y / (s * 0.2f));
        });
}

const Vec4 kSteel{0.85f, 0.88f, 0.94f, 1.0f};

// The weapon icons, one function a class, on a canvas of side s.
void Sword(Canvas& c, float s) {
    // x + y equals s along the blade's axis, so the colour blend is 0.5 there and changes across
    // the blade, not along it. That gives one bright and one dark edge.
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return Segment(p, {s * 0.33f, s * 0.67f}, {s * 0.84f, s * 0.16f}, s * 0.06f);
        },
        [&](Vec2 p) { return Mix(Vec4{1.0f}, Shade(kSteel, 0.8f), (p.x + p.y - s) / (s * 0.12f) + 0.5f); });
    // The guard crosses the blade at right angles, centred on the blade's lower end, and hides
    // that rounded end. Grip and pommel follow on the same diagonal.
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return Segment(p, {s * 0.2f, s * 0.54f}, {s * 0.46f, s * 0.8f}, s * 0.045f);
        },
        kGold);
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return Segment(p, {s * 0.3f, s * 0.7f}, {s * 0.16f, s * 0.84f}, s * 0.04f);
        },
        kWood);
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return Circle(p, {s * 0.14f, s * 0.86f}, s * 0.06f);
        },
        kGold);
}

void Bow(Canvas& c, float s) {
    // Only the part of the ring left of 0.62 s is kept, which makes the bow's curve; the string
    // painted next runs down that same line and closes it.
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return std::max(std::abs(Circle(p, {s * 0.85f, s * 0.5f}, s * 0.42f)) - s * 0.045f, p.x - s * 0.62f);
        },
        [&](Vec2 p) { return Mix(Shade(kWood, 1.3f), kWood, std::abs(p.y - s * 0.5f) / (s * 0.4f)); });
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return Segment(p, {s * 0.62f, s * 0.13f}, {s * 0.62f, s * 0.87f}, 0.9f);
        },
        Vec4{0.95f, 0.95f, 0.9f, 1.0f});
    // The arrow comes after the bow and string so that it lies across both, and its steel head
    // then covers the front end of the shaft.
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return Segment(p, {s * 0.14f, s * 0.5f}, {s * 0.86f, s * 0.5f}, s * 0.025f);
        },
        Shade(kWood, 1.2f));
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return Polygon(
                p, std::array<Vec2, 3>{{{s * 0.98f, s * 0.5f}, {s * 0.84f, s * 0.42f}, {s * 0.84f, s * 0.58f}}});
        },
        kSteel);
    for (const float dy : {-0.06f, 0.06f})
        c.Fill(
            c.all(),
            [&](Vec2 p) {
                return Segment(p, {s * 0.06f, s * (0.5f + dy)}, {s * 0.2f, s * 0.5f}, s * 0.025f);
            },
            Vec4{0.9f, 0.2f, 0.2f, 1.0f});
}

void Staff(Canvas& c, float s) {
    const Vec2 orb{s * 0.66f, s * 0.28f};
    // A halo rather than a solid disc: its alpha is 0.45 at the orb's centre and fades to 0 at the
    // rim, so no edge shows.
    c.Fill(
        c.all(), [&](Vec2 p) { return Circle(p, orb, s * 0.26f); },
        [&](Vec2 p) {
            return Vec4{0.6f, 0.4f, 1.0f, 0.45f * (1.0f - glm::length(p - orb) / (s * 0.26f))};
        });
    // The shaft ends 0.1 s from the orb's centre, so the ring and orb painted afterwards cover its
    // end.
    c.Fill(
        c.all(),
        [&](Vec2 p) {
            return Segment(p, {s * 0.22f, s * 0.92f}, {s * 0.6f, s * 0.36f}, s * 0.045f);
        },
        kWood);
    // The ring reaches from 0.11 s to 0.17 s, and the orb's radius is 0.11 s, so the orb fills its
    // opening. Change these radii together.
    c.Fill(
        c.all(), [&](Vec2 p) { return std::abs(Circle(p, orb, s * 0.14f)) - s * 0.03f; }, kGold);
    c.Fill(
        c.all(), [&](Vec2 p) { return Circle(p, orb, s * 0.11f); },
        [&](Vec2 p) {
            return Mix(Vec4{1.0f}, Vec4{0.45f, 0.85f, 1.0f, 1.0f},
                       glm::length(p - orb + Vec2{s * 0.04f}) / (s * 0.12f));
        });
}

// Starts from a fully transparent canvas, so whatever the painter leaves untouched stays
// see-through in the sprite.
vt::SpriteImage Painted(int w, int h, const auto& paint) {
    Canvas c(w, h);
    paint(c);
    return c.ToSprite();
}

} // namespace

// For instance "portrait/far/3". The level is not clamped here, so one outside 0 to NUMBER_PLAYER
// − 1 yields a name that RegisterAll has not registered.
std::string Portraits::Portrait(TYPE_PLAYER type, int level) {
    return std::string("portrait/") + ClassKey(type) + "/" + std::to_string(level);
}

std::string Portraits::Weapon(TYPE_PLAYER type) { return std::string("weapon/") + ClassKey(type); }

vt::SpriteImage Portraits::PaintPortrait(TYPE_PLAYER type, int level) {
    // Keeps the level within the registered range, and so above the negative values that the
    // ornament formulas are not meant for.
    level = std::clamp(level, 0, ConstanceGame::NUMBER_PLAYER - 1);
    const auto s = static_cast<float>(kPortraitSize);
    return Painted(kPortraitSize, kPortraitSize, [&](Canvas& c) {
        Background(c, type, level, s);
        // The archer's back layers must precede the body and face; the matching front of the hood
        // follows them below.
        if (type == ATK_FAR) {
            Quiver(c, s);
            HoodBack(c, type, s);
        }
        Body(c, type, level, s);
        Face(c, type, level, s);
        if (type == ATK_NEAR) Helmet(c, level, s);
        if (type == ATK_FAR) HoodFront(c, type, level, s);
        if (type == ATK_PHEP) WizardHat(c, type, level, s);
        // The top two levels of the fighters wear a crown over their headgear.
        if (level >= 8 && type != ATK_PHEP) Crown(c, s);
        // The frame goes last so that it covers anything that reaches the card's edge, such as a
        // tall crest.
        Frame(c, level, s);
    });
}

vt::SpriteImage Portraits::PaintWeapon(TYPE_PLAYER type) {
    const auto s = static_cast<float>(kIconSize);
    return Painted(kIconSize, kIconSize, [&](Canvas& c) {
        // A type outside these three paints nothing and results in an empty, transparent icon.
        switch (type) {
        case ATK_NEAR: Sword(c, s); break;
        case ATK_FAR: Bow(c, s); break;
        case ATK_PHEP: Staff(c, s); break;
        }
    });
}

vt::SpriteImage Portraits::PaintTab(bool selected) {
    constexpr int w = 160, h = 64;
    return Painted(w, h, [&](Canvas& c) {
        const Vec2 mid{w * 0.5f, h * 0.5f};
        const Vec4 top = selected ? Vec4{1.0f, 0.72f, 0.2f, 1.0f} : Vec4{0.3f, 0.35f, 0.48f, 1.0f};
        const Vec4 bottom = selected ? Vec4{0.88f, 0.45f, 0.08f, 1.0f} : Vec4{0.18f, 0.21f, 0.3f, 1.0f};
        const Vec4 edge = selected ? Vec4{1.0f, 0.95f, 0.7f, 1.0f} : Vec4{0.45f, 0.5f, 0.62f, 1.0f};
        c.Fill(
            c.all(), [&](Vec2 p) { return RoundBox(p, mid, mid - Vec2{1.0f}, 16.0f); },
            [&](Vec2 p) { return Mix(top, bottom, p.y / static_cast<float>(h)); });
        // The outline is centred 2.5 pixels inside the edge and 1.5 thick to either side, so it
        // spans 1 to 4 pixels and its outer side lines up with the face's own 1-pixel inset.
        c.Fill(
            c.all(), [&](Vec2 p) { return std::abs(RoundBox(p, mid, mid - Vec2{2.5f}, 15.0f)) - 1.5f; }, edge);
    });
}

vt::SpriteImage Portraits::PaintLock() {
    const auto s = static_cast<float>(kIconSize);
    return Painted(kIconSize, kIconSize, [&](Canvas& c) {
        const Vec4 metal{0.7f, 0.72f, 0.78f, 1.0f};
        // The shackle is a ring cut off at half height. The lock's body begins at 0.44 s, so it
        // overlaps the cut ends.
        c.Fill(
            c.all(),
            [&](Vec2 p) {
                return std::max(std::abs(Circle(p, {s * 0.5f, s * 0.4f}, s * 0.2f)) - s * 0.05f, p.y - s * 0.5f);
            },
            Shade(metal, 0.9f));
        c.Fill(
            c.all(),
            [&](Vec2 p) {
                return RoundBox(p, {s * 0.5f, s * 0.66f}, {s * 0.3f, s * 0.22f}, s * 0.06f);
            },
            [&](Vec2 p) {
                return Mix(Vec4{1.0f, 0.85f, 0.35f, 1.0f}, Vec4{0.75f, 0.5f, 0.12f, 1.0f},
                           (p.y - s * 0.44f) / (s * 0.44f));
            });
        c.Fill(
            c.all(),
            [&](Vec2 p) {
                // The keyhole is a disc and a downward stroke joined by the min.
                return std::min(Circle(p, {s * 0.5f, s * 0.62f}, s * 0.06f),
                                Segment(p, {s * 0.5f, s * 0.62f}, {s * 0.5f, s * 0.76f}, s * 0.025f));
            },
            kInk);
    });
}

vt::SpriteImage Portraits::PaintStar() {
    constexpr int n = 32;
    const auto s = static_cast<float>(n);
    return Painted(n, n, [&](Canvas& c) {
        // The centre is a little below the middle because a five-pointed star reaches less far
        // down than up: tips at 0.06 s on top and about 0.93 s at the bottom leave similar
        // margins.
        const auto outer = StarPoints({s * 0.5f, s * 0.54f}, s * 0.48f, s * 0.2f);
        const auto inner = StarPoints({s * 0.5f, s * 0.54f}, s * 0.38f, s * 0.16f);
        // The larger dark star goes first; what the smaller one leaves uncovered becomes its
        // border.
        c.Fill(
            c.all(), [&](Vec2 p) { return Polygon(p, outer); }, Vec4{0.7f, 0.42f, 0.05f, 1.0f});
        c.Fill(
            c.all(), [&](Vec2 p) { return Polygon(p, inner); },
            [&](Vec2 p) {
                return Mix(Vec4{1.0f, 0.97f, 0.6f, 1.0f}, kGold, p.y / s);
            });
    });
}

vt::SpriteImage Portraits::PaintHand() {
    const float s = kIconSize;
    Canvas c(kIconSize, kIconSize);
    const Vec4 outline = Shade(kSkin, 0.55f);
    // The whole hand as one distance, with grow added to each part's size. Joining the parts
    // before filling keeps outlines from appearing where the fingers meet the palm.
    const auto hand = [s](Vec2 p, float grow) {
        // Palm, raised index finger, folded fingers and thumb.
        float d = RoundBox(p, Vec2{s * 0.52f, s * 0.68f}, Vec2{s * 0.2f, s * 0.17f} + grow, s * 0.08f + grow);
        d = std::min(d, Segment(p, Vec2{s * 0.42f, s * 0.52f}, Vec2{s * 0.42f, s * 0.12f}, s * 0.075f + grow));
        d = std::min(d, Segment(p, Vec2{s * 0.36f, s * 0.72f}, Vec2{s * 0.22f, s * 0.56f}, s * 0.07f + grow));
        return d;
    };
    // The same hand, 2.5 pixels larger and darker, lies under the skin-coloured one and shows as
    // an even outline.
    c.Fill(
        c.all(), [&](Vec2 p) { return hand(p, 2.5f); }, outline);
    c.Fill(
        c.all(), [&](Vec2 p) { return hand(p, 0.0f); }, kSkin);
    // The cuff comes last, over the lower end of the palm and its outline.
    c.Fill(
        c.all(),
        [s](Vec2 p) {
            return RoundBox(p, Vec2{s * 0.52f, s * 0.92f}, Vec2{s * 0.22f, s * 0.06f}, 3.0f);
        },
        Vec4{0.25f, 0.45f, 0.85f, 1.0f});
    return c.ToSprite();
}

vt::SpriteImage Portraits::PaintCoin() {
    const float s = kIconSize;
    const Vec2 mid{s * 0.5f};
    Canvas c(kIconSize, kIconSize);
    // A dark disc under a smaller bright one leaves a rim 0.06 s wide; the thin ring and the star
    // are then laid on top.
    c.Fill(
        c.all(), [&](Vec2 p) { return Circle(p, mid, s * 0.46f); }, Shade(kGold, 0.7f));
    c.Fill(
        c.all(), [&](Vec2 p) { return Circle(p, mid, s * 0.4f); }, kGold);
    c.Fill(
        c.all(), [&](Vec2 p) { return std::abs(Circle(p, mid, s * 0.3f)) - 1.5f; }, Shade(kGold, 0.8f));
    // A star stamped in the middle.
    const auto star = StarPoints(mid, s * 0.2f, s * 0.09f);
    c.Fill(
        c.all(), [&](Vec2 p) { return Polygon(p, star); }, Mix(kGold, Vec4{1.0f}, 0.5f));
    return c.ToSprite();
}

// The flag makes later calls return at once. What is registered are functions, not pictures, so
// when each is painted is up to vt::Sprites.
void Portraits::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    for (const TYPE_PLAYER type : {ATK_NEAR, ATK_FAR, ATK_PHEP}) {
        // The level range equals the clamp in PaintPortrait, so each name gets its own picture.
        // Type and level are captured by value, since the painter may run after these loop
        // variables are gone.
        for (int level = 0; level < ConstanceGame::NUMBER_PLAYER; ++level)
            vt::Sprites::RegisterPainter(Portrait(type, level), [type, level] { return PaintPortrait(type, level); });
        vt::Sprites::RegisterPainter(Weapon(type), [type] { return PaintWeapon(type); });
    }
    vt::Sprites::RegisterPainter(kTabNormal, [] { return PaintTab(false); });
    vt::Sprites::RegisterPainter(kTabSelected, [] { return PaintTab(true); });
    vt::Sprites::RegisterPainter(kLock, [] { return PaintLock(); });
    vt::Sprites::RegisterPainter(kStar, [] { return PaintStar(); });
    vt::Sprites::RegisterPainter(kHand, [] { return PaintHand(); });
    vt::Sprites::RegisterPainter(kCoin, [] { return PaintCoin(); });
}
