// The world's triangles on the software renderer: coverage by pixel centres, shared edges
// filled exactly once, blending and clipping.
#include "platform/sdl/SoftRaster.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Rgba = vt::SoftRaster::Rgba;

struct Canvas {
    Canvas(int w, int h) : pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u) {
        raster.SetTarget(pixels.data(), w, h, w * 4);
    }
    void Fill(vt::Vec2 a, vt::Vec2 b, vt::Vec2 c, Rgba color) {
        const vt::Vec2 p[3] = {a, b, c};
        const Rgba k[3] = {color, color, color};
        raster.Triangle(p, k);
    }
    [[nodiscard]] int Red(int x, int y) const { return static_cast<int>((raster.At(x, y) >> 16) & 0xFF); }
    [[nodiscard]] int Covered() const {
        int n = 0;
        for (std::uint32_t v : pixels)
            n += (v & 0x00FFFFFFu) != 0;
        return n;
    }
    std::vector<std::uint32_t> pixels;
    vt::SoftRaster raster;
};

TEST(SoftRaster, TrianglesSharingEdgesCoverEachCentreOnceWhateverTheirWinding) {
    // A fan round an off-grid centre: half-transparent red over black reads 128 where a
    // pixel was filled once, more where twice, 0 where never.
    Canvas c(64, 64);
    const vt::Vec2 centre{31.3f, 30.7f};
    const int n = 13;
    std::vector<vt::Vec2> rim;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / n;
        rim.push_back(centre + vt::Vec2{std::cos(a), std::sin(a)} * (20.0f + float(i % 3) * 3.37f));
    }
    for (int i = 0; i < n; ++i) {
        const vt::Vec2 a = rim[static_cast<std::size_t>(i)], b = rim[static_cast<std::size_t>((i + 1) % n)];
        if (i % 2)
            c.Fill(centre, a, b, {255, 0, 0, 128});
        else
            c.Fill(centre, b, a, {255, 0, 0, 128});
    }
    int once = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int r = c.Red(x, y);
            ASSERT_TRUE(r == 0 || r == 128) << "pixel " << x << "," << y << " reads " << r;
            once += r == 128;
        }
    EXPECT_GT(once, 1200); // the fan is some 1,500 pixels
}

TEST(SoftRaster, FillsThePixelsWhoseCentresAreInsideAndClipsToTheTarget) {
    struct Case {
        const char* what;
        vt::Vec2 a, b, c;
        int covered;
    };
    const Case cases[] = {
        // Centres at .5: x 2..5 and y 1..2 of this rectangle's lower-left half and upper-right half.
        {"a rectangle's half on the grid", {2.0f, 1.0f}, {6.0f, 1.0f}, {6.0f, 3.0f}, 4},
        {"a sliver between two centres", {2.6f, 0.0f}, {3.4f, 0.0f}, {3.0f, 9.0f}, 0},
        {"off the target", {-30.0f, -5.0f}, {-10.0f, -5.0f}, {-20.0f, 5.0f}, 0},
        {"larger than the target", {-1000.0f, -1000.0f}, {1000.0f, -1000.0f}, {0.0f, 1000.0f}, 16 * 16},
        {"far beyond any sum", {-1e30f, -1e30f}, {1e30f, -1e30f}, {0.0f, 1e30f}, 16 * 16},
        {"a corner that is not a number", {NAN, 0.0f}, {8.0f, 0.0f}, {0.0f, 8.0f}, -1},
    };
    for (const Case& k : cases) {
        Canvas c(16, 16);
        c.Fill(k.a, k.b, k.c, {200, 10, 10, 255});
        if (k.covered >= 0) {
            EXPECT_EQ(c.Covered(), k.covered) << k.what;
        }
    }
    // The two halves of a rectangle fill it exactly.
    Canvas c(16, 16);
    c.Fill({2.0f, 1.0f}, {6.0f, 1.0f}, {6.0f, 3.0f}, {200, 0, 0, 255});
    c.Fill({2.0f, 1.0f}, {6.0f, 3.0f}, {2.0f, 3.0f}, {200, 0, 0, 255});
    EXPECT_EQ(c.Covered(), 8);
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 6; ++x)
            EXPECT_EQ(c.Red(x, y), 200) << x << "," << y;
}

// The rule itself, pixel by pixel: a centre is covered when it is inside all three edges,
// or on an edge whose inside lies to its right (a left edge) or below it (a top edge).
// Corners are given in sixteenths of a pixel, as the raster snaps them.
bool CentreInside(const std::int64_t (&x)[3], const std::int64_t (&y)[3], std::int64_t cx, std::int64_t cy) {
    const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) return false;
    for (int i = 0; i < 3; ++i) {
        int a = i, b = (i + 1) % 3;
        if (area < 0) std::swap(a, b);
        const std::int64_t dx = x[b] - x[a], dy = y[b] - y[a];
        const std::int64_t e = dx * (cy - y[a]) - dy * (cx - x[a]);
        if (e < 0) return false;
        const bool leftOrTop = -dy > 0 || (dy == 0 && dx > 0);
        if (e == 0 && !leftOrTop) return false;
    }
    return true;
}

TEST(SoftRaster, CoversExactlyTheCentresTheEdgeRuleGivesForAnyTriangle) {
    // Slivers, triangles a few pixels across as the world's are, large ones reaching off the
    // target; corners often on half pixels, so edges and middle corners run through centres.
    std::mt19937 rng(11);
    const int w = 40, h = 36;
    for (int n = 0; n < 3000; ++n) {
        const int reach = n % 3 == 0 ? 4 * 16 : n % 3 == 1 ? 16 * 16 : 60 * 16;
        std::uniform_int_distribution<int> at(-8 * 16, (w + 8) * 16), step(-reach, reach);
        std::int64_t x[3], y[3];
        x[0] = at(rng);
        y[0] = at(rng) * h / w;
        for (int k = 1; k < 3; ++k) {
            x[k] = x[0] + step(rng);
            y[k] = y[0] + step(rng);
        }
        if (n % 2 == 0)
            for (int k = 0; k < 3; ++k) {
                x[k] = x[k] / 8 * 8;
                y[k] = y[k] / 8 * 8;
            }
        Canvas c(w, h);
        const vt::Vec2 p[3] = {{float(x[0]) / 16.0f, float(y[0]) / 16.0f},
                               {float(x[1]) / 16.0f, float(y[1]) / 16.0f},
                               {float(x[2]) / 16.0f, float(y[2]) / 16.0f}};
        const Rgba k[3] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
        c.raster.Triangle(p, k);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                ASSERT_EQ(c.Red(px, py) == 255, CentreInside(x, y, px * 16 + 8, py * 16 + 8))
                    << "triangle " << n << " (" << x[0] << "," << y[0] << " " << x[1] << "," << y[1] << " " << x[2]
                    << "," << y[2] << " sixteenths), pixel " << px << "," << py;
    }
}

TEST(SoftRaster, BlendsOverWhatIsThereAndShadesBetweenCornerColours) {
    Canvas c(32, 8);
    c.raster.FillRows(0, 8, {0, 0, 200, 255});
    c.Fill({0.0f, 0.0f}, {32.0f, 0.0f}, {32.0f, 8.0f}, {255, 255, 255, 255});
    c.Fill({0.0f, 0.0f}, {32.0f, 8.0f}, {0.0f, 8.0f}, {255, 0, 0, 64});
    EXPECT_EQ(c.raster.At(30, 1), 0xFFFFFFFFu);
    const std::uint32_t blended = c.raster.At(1, 6);
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 64, 1);        // red: 255 at a quarter
    EXPECT_NEAR(int(blended & 0xFF), (200 * 191) / 255, 1); // blue: three quarters stay

    // A streak from opaque white to transparent: bright at one end, the sky at the other.
    Canvas s(32, 4);
    s.raster.FillRows(0, 4, {0, 0, 0, 255});
    const vt::Vec2 p[3] = {{0.0f, 0.0f}, {0.0f, 4.0f}, {32.0f, 2.0f}};
    const Rgba k[3] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 0}};
    s.raster.Triangle(p, k);
    EXPECT_GT(s.Red(0, 2), 240);
    EXPECT_LT(s.Red(28, 2), 40);
    EXPECT_GT(s.Red(10, 2), s.Red(20, 2));
}

} // namespace

namespace {

TEST(SoftRaster, ThreeBytePixelsGetThePictureFourBytePixelsGet) {
    // A 24-bit display's pixels, blue first, with a row pitch wider than the row.
    const int w = 23, h = 17, pitch3 = w * 3 + 5;
    std::vector<std::uint32_t> four(static_cast<std::size_t>(w * h));
    std::vector<std::uint8_t> three(static_cast<std::size_t>(pitch3 * h));
    vt::SoftRaster a, b;
    a.SetTarget(four.data(), w, h, w * 4);
    b.SetTarget(three.data(), w, h, pitch3, 3);
    for (vt::SoftRaster* r : {&a, &b}) {
        r->FillRows(0, h, {10, 20, 200, 255});
        const vt::Vec2 p[3] = {{1.3f, 0.7f}, {21.6f, 4.2f}, {6.1f, 16.4f}};
        const Rgba opaque[3] = {{250, 128, 3, 255}, {250, 128, 3, 255}, {250, 128, 3, 255}};
        r->Triangle(p, opaque);
        const vt::Vec2 q[3] = {{0.0f, 0.0f}, {23.0f, 17.0f}, {0.0f, 17.0f}};
        const Rgba glass[3] = {{255, 255, 255, 90}, {255, 255, 255, 90}, {0, 255, 0, 200}};
        r->Triangle(q, glass);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
    // Nothing past the row's last pixel is touched.
    for (int y = 0; y < h; ++y)
        for (int k = w * 3; k < pitch3; ++k)
            EXPECT_EQ(three[static_cast<std::size_t>(y * pitch3 + k)], 0) << y;
}

} // namespace
