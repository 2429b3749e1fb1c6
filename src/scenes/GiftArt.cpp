/*
 * Paints the gift and wheel sprites in code instead of loading pictures. Each painter makes a
 * canvas, lays shapes on it from back to front with Fill and returns the result as a sprite, so
 * the order of the Fill calls decides what covers what. A shape is a function giving a pixel's
 * signed distance to an edge, negative inside; its colour is either fixed or computed per pixel.
 * RegisterAll ties each painter to a sprite name, and painting waits until the registered function
 * is called.
 */
#include "scenes/GiftArt.h"

#include "platform/Math.h"
#include "scenes/PaintCanvas.h"
#include "scenes/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace {

using paint::Circle;
using paint::Mix;
using paint::RoundBox;
using palette::Shade;
using vt::Vec2;
using vt::Vec3;
using vt::Vec4;
using Painter = paint::Canvas;

constexpr float kPi = std::numbers::pi_v<float>;

// A triangle given anticlockwise or clockwise; exact distance.
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // For each edge, finds the squared distance to its nearest point and a value that is positive
    // on the inner side; s evens out the winding. The component-wise minimum keeps the smallest of
    // each, so d.y is positive only when p is inside all three edges. For corners (0,0), (4,0),
    // (0,4) and p (1,1), d is (1, 4) and the result -1.
    const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    // The clamp keeps the nearest point on the edge itself, not on its extension. Two equal
    // corners would divide by zero here.
    const auto seg = [](Vec2 v, Vec2 e) { return v - e * std::clamp(glm::dot(v, e) / glm::dot(e, e), 0.0f, 1.0f); };
    const Vec2 pq0 = seg(v0, e0), pq1 = seg(v1, e1), pq2 = seg(v2, e2);
    const float s = e0.x * e2.y - e0.y * e2.x > 0.0f ? 1.0f : -1.0f;
    const Vec2 d = glm::min(glm::min(Vec2{glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)},
                                     Vec2{glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x)}),
                            Vec2{glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)});
    return -std::sqrt(d.x) * (d.y > 0.0f ? 1.0f : -1.0f);
}

const Vec4 kGold{1.0f, 0.8f, 0.25f, 1.0f};
const Vec4 kDeepGold{0.75f, 0.48f, 0.1f, 1.0f};
const Vec4 kRim{0.55f, 0.1f, 0.2f, 1.0f};
// Used in turn as k % 4. As 12 sectors are a multiple of 4, the last and the first sector also
// differ in colour.
const Vec4 kSectorColours[4] = {
    {0.95f, 0.3f, 0.35f, 1.0f}, {1.0f, 0.74f, 0.2f, 1.0f}, {0.25f, 0.58f, 0.95f, 1.0f}, {0.36f, 0.8f, 0.45f, 1.0f}};

// Angle anticlockwise from the top, in degrees 0-360, of a pixel offset (y down).
float DegreesFromTop(Vec2 d) {
    // Straight up gives 0 and left gives 90; right comes out of atan2 as -90 and is moved to 270.
    float a = std::atan2(-d.x, -d.y) * 180.0f / kPi;
    return a < 0.0f ? a + 360.0f : a;
}

} // namespace

vt::SpriteImage GiftArt::PaintWheel() {
    const float s = static_cast<float>(kWheelSize);
    const Vec2 c{s * 0.5f};
    const float outer = s * 0.5f - 1.0f;
    const float rimWidth = s * 0.06f;
    const float inner = outer - rimWidth;
    Painter p(kWheelSize, kWheelSize);
    // The rim, darker towards its edge.
    p.Fill([&](Vec2 q) { return Circle(q, c, outer); },
           [&](Vec2 q) { return Mix(kRim, Shade(kRim, 0.6f), (glm::length(q - c) - inner) / rimWidth); });
    // The sectors, lighter at the hub, parted by thin gold lines.
    p.Fill([&](Vec2 q) { return Circle(q, c, inner); },
           [&](Vec2 q) {
               const Vec2 d = q - c;
               const float r = glm::length(d);
               const float a = DegreesFromTop(d);
               // Sectors are 30 degrees wide and centred on multiples of 30, so half a sector is
               // added first. An angle of 50 gives 65 / 30, sector 2; 350 gives 365 / 30, which is
               // 12 and wraps to sector 0.
               const int k = static_cast<int>(std::floor((a + 15.0f) / 30.0f)) % 12;
               // Sector 0 lies on both sides of the top, so its angles above 180 are taken a full
               // turn back: 350 counts as -10, 10 degrees off centre.
               const float off = std::abs(a - SectorCentreDegrees(k) - (k == 0 && a > 180.0f ? 360.0f : 0.0f));
               // The distance in pixels to the nearer sector border: at radius 100 and 10 degrees
               // off centre, 100 * sin(5) is about 8.7.
               const float toEdge = r * std::sin((15.0f - off) * kPi / 180.0f);
               const Vec4 base =
                   Mix(Shade(kSectorColours[k % 4], 1.12f), Shade(kSectorColours[k % 4], 0.78f), r / inner);
               // Gold turns into the sector colour between 1 and 2 pixels from the border.
               // Measuring in pixels rather than degrees keeps the lines equally thin from hub to
               // rim.
               return Mix(kGold, base, toEdge - 1.0f);
           });
    // A thin gold ring between the sectors and the rim.
    p.Fill([&](Vec2 q) { return std::abs(glm::length(q - c) - inner) - 2.0f; }, kGold);
    // Bulbs on the rim, every other one lit.
    for (int i = 0; i < 24; ++i) {
        // Steps of 15 degrees take 24 bulbs exactly once round. The start at 7.5 keeps each bulb
        // 7.5 degrees away from the sector borders and centres.
        const float a = (7.5f + 15.0f * static_cast<float>(i)) * kPi / 180.0f;
        const Vec2 at = c + Vec2{std::sin(a), -std::cos(a)} * (inner + rimWidth * 0.5f);
        const Vec4 lit = i % 2 == 0 ? Vec4{1.0f, 0.97f, 0.75f, 1.0f} : Vec4{1.0f, 0.72f, 0.3f, 1.0f};
        p.Fill([&](Vec2 q) { return Circle(q, at, rimWidth * 0.26f); },
               [&](Vec2 q) { return Mix(lit, Shade(lit, 0.75f), glm::length(q - at) / (rimWidth * 0.26f)); });
    }
    // The hub: a gold cap with a highlight.
    const float hub = s * 0.1f;
    // A darker disc 4 pixels larger than the cap. Drawn first, it remains visible as a ring round
    // it.
    p.Fill([&](Vec2 q) { return Circle(q, c, hub + 4.0f); }, Shade(kDeepGold, 0.8f));
    // The gradient starts up and left of the centre, so the cap looks lit from that side.
    p.Fill([&](Vec2 q) { return Circle(q, c, hub); },
           [&](Vec2 q) { return Mix(kGold, kDeepGold, glm::length(q - (c + Vec2{-hub * 0.35f})) / (hub * 1.6f)); });
    p.Fill(
        [&](Vec2 q) {
            return Circle(q, c + Vec2{-hub * 0.3f, -hub * 0.35f}, hub * 0.28f);
        },
        Vec4{1.0f, 1.0f, 0.9f, 0.55f});
    return p.ToSprite();
}

vt::SpriteImage GiftArt::PaintPointer() {
    const int w = 56, h = 76;
    Painter p(w, h);
    const Vec4 red{0.9f, 0.15f, 0.2f, 1.0f};
    const Vec2 head{28.0f, 24.0f};
    // The smaller of the two distances joins head and tip into one shape, which lets the next fill
    // outline both without a seam between them.
    const auto pin = [&](Vec2 q) {
        return std::min(Circle(q, head, 20.0f), Triangle(q, {10.0f, 34.0f}, {46.0f, 34.0f}, {28.0f, 73.0f}));
    };
    // Subtracting 2.5 grows the shape by that many pixels for the white border, which must be
    // painted before the red. The tip at 73 then ends at 75.5, just within the height of 76.
    p.Fill([&](Vec2 q) { return pin(q) - 2.5f; }, Vec4{1.0f, 1.0f, 1.0f, 1.0f});
    p.Fill(pin, [&](Vec2 q) { return Mix(Shade(red, 1.15f), Shade(red, 0.7f), (q.x - 8.0f) / 40.0f); });
    p.Fill([&](Vec2 q) { return Circle(q, head, 8.0f); }, kGold);
    return p.ToSprite();
}

vt::SpriteImage GiftArt::PaintGlow() {
    const int n = 128;
    Painter p(n, n);
    const Vec2 c{n * 0.5f};
    p.Fill([&](Vec2 q) { return Circle(q, c, n * 0.5f); },
           [&](Vec2 q) {
               // Opacity falls with the square: 0.55 at the centre, about 0.14 halfway and 0 at
               // the edge, so the glow ends without a visible rim.
               const float t = glm::length(q - c) / (n * 0.5f);
               return Vec4{1.0f, 0.85f, 0.35f, 0.55f * (1.0f - t) * (1.0f - t)};
           });
    return p.ToSprite();
}

vt::SpriteImage GiftArt::PaintSpinButton() {
    const int w = 240, h = 96;
    Painter p(w, h);
    const Vec2 c{w * 0.5f, h * 0.5f};
    const Vec4 green{0.2f, 0.75f, 0.3f, 1.0f};
    p.Fill(
        [&](Vec2 q) {
            return RoundBox(q, c + Vec2{0.0f, 3.0f}, Vec2{w * 0.5f - 2.0f, h * 0.5f - 5.0f}, 30.0f);
        },
        Shade(green, 0.5f));
    // The face is as large as the dark plate beneath but lies 6 pixels higher, from 2 to 88
    // against 8 to 94, which leaves a dark lip along the bottom.
    p.Fill(
        [&](Vec2 q) {
            return RoundBox(q, c - Vec2{0.0f, 3.0f}, Vec2{w * 0.5f - 2.0f, h * 0.5f - 5.0f}, 30.0f);
        },
        [&](Vec2 q) { return Mix(Shade(green, 1.25f), Shade(green, 0.85f), q.y / static_cast<float>(h)); });
    p.Fill(
        [&](Vec2 q) {
            return RoundBox(q, Vec2{c.x, h * 0.3f}, Vec2{w * 0.5f - 16.0f, h * 0.13f}, 12.0f);
        },
        Vec4{1.0f, 1.0f, 1.0f, 0.22f});
    return p.ToSprite();
}

vt::SpriteImage GiftArt::PaintGiftBox() {
    const int n = 96;
    Painter p(n, n);
    const Vec4 box{0.85f, 0.2f, 0.35f, 1.0f};
    const Vec4 ribbon = kGold;
    // Body and lid.
    p.Fill(
        [&](Vec2 q) {
            return RoundBox(q, {48.0f, 64.0f}, {34.0f, 26.0f}, 4.0f);
        },
        [&](Vec2 q) { return Mix(Shade(box, 1.1f), Shade(box, 0.75f), (q.x - 14.0f) / 68.0f); });
    // The lid reaches from 8 to 88 across and the body from 14 to 82, so it overhangs by 6 pixels
    // on each side; painted later, it hides the body's top edge.
    p.Fill([&](Vec2 q) { return RoundBox(q, {48.0f, 38.0f}, {40.0f, 9.0f}, 4.0f); }, Shade(box, 1.2f));
    // Ribbons.
    p.Fill([&](Vec2 q) { return RoundBox(q, {48.0f, 62.0f}, {6.0f, 30.0f}, 1.0f); }, ribbon);
    p.Fill([&](Vec2 q) { return RoundBox(q, {48.0f, 38.0f}, {40.0f, 4.0f}, 1.0f); }, Shade(ribbon, 0.9f));
    // The bow: two loops and a knot.
    for (float side : {-1.0f, 1.0f})
        p.Fill(
            [&](Vec2 q) {
                // side mirrors the loop about x = 48, which also reverses the order of the
                // corners; Triangle accepts either winding.
                return Triangle(q, {48.0f, 28.0f}, {48.0f + side * 24.0f, 12.0f}, {48.0f + side * 22.0f, 30.0f});
            },
            Shade(ribbon, 0.95f));
    // Painted last to cover the point where the two loops meet.
    p.Fill([&](Vec2 q) { return Circle(q, {48.0f, 27.0f}, 6.0f); }, Shade(ribbon, 0.8f));
    return p.ToSprite();
}

vt::SpriteImage GiftArt::PaintNotice() {
    const int n = 40;
    Painter p(n, n);
    const Vec2 c{n * 0.5f};
    p.Fill([&](Vec2 q) { return Circle(q, c, n * 0.5f - 1.0f); }, Vec4{1.0f});
    // A red disc of radius 16 over a white one of radius 19 leaves a white ring 3 pixels wide.
    p.Fill([&](Vec2 q) { return Circle(q, c, n * 0.5f - 4.0f); },
           [&](Vec2 q) {
               return Mix(Vec4{1.0f, 0.35f, 0.35f, 1.0f}, Vec4{0.8f, 0.05f, 0.12f, 1.0f}, q.y / n);
           });
    return p.ToSprite();
}

void GiftArt::RegisterAll() {
    // Lasts for the whole process and is not cleared by ResetGameState, so later calls return
    // without registering again.
    static bool done = false;
    if (done) return;
    done = true;
    vt::Sprites::RegisterPainter(kWheel, [] { return PaintWheel(); });
    vt::Sprites::RegisterPainter(kPointer, [] { return PaintPointer(); });
    vt::Sprites::RegisterPainter(kGlow, [] { return PaintGlow(); });
    vt::Sprites::RegisterPainter(kSpinButton, [] { return PaintSpinButton(); });
    vt::Sprites::RegisterPainter(kGiftBox, [] { return PaintGiftBox(); });
    vt::Sprites::RegisterPainter(kNotice, [] { return PaintNotice(); });
}
