#include "platform/Math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

using vt::Quat;
using vt::Vec3;

bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

// The facing every unit turns to, worked out with a square root per length and per
// normalisation: the one-root form the engine uses must give the same bits, since
// facings feed the bodies' boxes.
Quat LookRotationTwoRoots(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return vt::kIdentityRotation;
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3{0, 0, 1}, f);
    if (glm::length(r) < 1e-6f) r = Vec3{1, 0, 0};
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

TEST(LookRotation, OneRootFormGivesTheSameBits) {
    const Vec3 up{0, 1, 0};
    // Straight up and down (the second fallback axis), along that axis too (the last
    // one), too short to turn, tiny but long enough, and ordinary aims.
    const Vec3 special[] = {{0, 1, 0},     {0, -3, 0}, {0, 0, 1},        {0, 0, -2},      {1e-7f, 0, 0},
                            {0, 1e-5f, 0}, {3, 0, 4},  {-1, 0.2f, 0.5f}, {0.001f, 100, 0}};
    for (const Vec3& d : special) {
        EXPECT_TRUE(SameBits(vt::LookRotation(d, up), LookRotationTwoRoots(d, up))) << d.x << "," << d.y << "," << d.z;
        EXPECT_TRUE(SameBits(vt::LookRotation(d, Vec3{0, 0, 1}), LookRotationTwoRoots(d, Vec3{0, 0, 1})))
            << d.x << "," << d.y << "," << d.z;
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-20.0f, 20.0f);
    for (int i = 0; i < 20000; ++i) {
        const Vec3 d{coord(rng), coord(rng) * 0.1f, coord(rng)};
        const Vec3 u{coord(rng), coord(rng), coord(rng)};
        ASSERT_TRUE(SameBits(vt::LookRotation(d, up), LookRotationTwoRoots(d, up))) << i;
        ASSERT_TRUE(SameBits(vt::LookRotation(d, u), LookRotationTwoRoots(d, u))) << i;
        ASSERT_TRUE(SameBits(vt::LookRotation(d, glm::length(d), up), LookRotationTwoRoots(d, up))) << i;
    }
}

// Renormalized and Inverse take a shortcut for a square of exactly 1, which rotations that
// were normalised before mostly have: the shortcut must give glm's bits, and so must the
// other squares (none, tiny, huge, not finite) next to it, as Normalized does.
TEST(QuaternionLanes, NormalizedAndInverseMatchGlm) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Quat> cases = {Quat{1, 0, 0, 0},
                               Quat{-1, -0.0f, -0.0f, -0.0f},
                               Quat{-0.0f, 0, -1, 0},
                               Quat{0, 0, 0, 0},
                               Quat{-0.0f, -0.0f, -0.0f, -0.0f},
                               Quat{1e-30f, 0, -1e-30f, 0},
                               Quat{3e38f, 1, 0, 0},
                               Quat{-2, -0.0f, 0, 5},
                               Quat{inf, 0, 0, 1},
                               Quat{nan, 1, 0, 0},
                               Quat{0.6f, -0.0f, 0.8f, 0}};
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    for (int i = 0; i < 5000; ++i) {
        const Quat q{coord(rng), coord(rng), coord(rng), coord(rng)};
        cases.push_back(q);
        cases.push_back(glm::normalize(q));
        cases.push_back(glm::normalize(glm::normalize(q))); // normalised twice, as turns are
    }
    int unitSquares = 0;
    for (const Quat& q : cases) {
        unitSquares += glm::dot(q, q) == 1.0f;
        ASSERT_TRUE(SameBits(vt::Normalized(q), glm::normalize(q))) << q.w << "," << q.x << "," << q.y << "," << q.z;
        ASSERT_TRUE(SameBits(vt::Renormalized(q), glm::normalize(q))) << q.w << "," << q.x << "," << q.y << "," << q.z;
        ASSERT_TRUE(SameBits(vt::Inverse(q), glm::inverse(q))) << q.w << "," << q.x << "," << q.y << "," << q.z;
    }
    EXPECT_GT(unitSquares, 3000); // the shortcut was taken often
}

// The target searches' scalar rule: a square above the best skips its root, and of equal
// roots the earlier entry stays.
std::size_t FirstNearestOneByOne(const std::vector<Vec3>& points, const std::vector<bool>& alive, const Vec3& from) {
    std::size_t found = points.size();
    float bestSquare = std::numeric_limits<float>::infinity();
    float best = bestSquare;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!alive[i]) continue;
        const Vec3 gap = points[i] - from;
        const float square = glm::dot(gap, gap);
        if (!(square <= bestSquare)) continue;
        const float d = std::sqrt(square);
        if (d < best) {
            best = d;
            bestSquare = square;
            found = i;
        }
    }
    return found;
}

std::size_t FirstNearestInLanes(const std::vector<Vec3>& points, const std::vector<bool>& alive, const Vec3& from) {
    const std::size_t lanes = (points.size() + 3) / 4 * 4;
    // Past the list: positions that would win, so that reading them as alive shows.
    std::vector<float> xs(lanes, from.x), ys(lanes, from.y), zs(lanes, from.z);
    std::vector<std::uint32_t> live(lanes, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        xs[i] = points[i].x;
        ys[i] = points[i].y;
        zs[i] = points[i].z;
        live[i] = alive[i] ? ~std::uint32_t{0} : 0;
    }
    return vt::FirstNearest(xs.data(), ys.data(), zs.data(), live.data(), points.size(), from);
}

TEST(FirstNearest, TakesWhatTheScalarSearchTakes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = 3e38f; // its square overflows: an infinite distance
    struct Case {
        std::vector<Vec3> points;
        std::vector<bool> alive;
        std::size_t expected;
    };
    const Case cases[] = {
        {{}, {}, 0},
        {{{1, 0, 0}}, {true}, 0},
        {{{1, 0, 0}}, {false}, 1},
        {{{3, 0, 0}, {2, 0, 0}, {2, 0, 0}, {-2, 0, 0}}, {true, true, true, true}, 1}, // ties keep the first
        {{{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {9, 0, 0}, {1, 0, 0}}, {true, true, false, true, true}, 4}, // dead skipped
        {{{nan, 0, 0}, {inf, 0, 0}, {big, 0, 0}, {0, nan, 0}}, {true, true, true, true}, 4},           // never taken
        {{{nan, 0, 0}, {5, 0, 0}, {inf, 0, 0}, {4, 0, 0}, {0, 0, nan}}, {true, true, true, true, true}, 3},
        {{{9, 9, 9}, {8, 8, 8}, {7, 7, 7}, {6, 6, 6}, {5, 5, 5}, {4, 4, 4}, {3, 3, 3}, {2, 2, 2}, {1, 1, 1}},
         std::vector<bool>(9, true),
         8}, // the last of nine, alone in its four
        {{{1, 1, 1}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {1, 1, 1}}, std::vector<bool>(6, true), 0},
        // Squares 1 + 2^-23 and 1 have one root: the earlier stays, not the smaller square.
        {{{1, 0.000345f, 0}, {1, 0, 0}}, {true, true}, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(FirstNearestOneByOne(c.points, c.alive, Vec3{0.0f}), c.expected) << "case " << i;
        EXPECT_EQ(FirstNearestInLanes(c.points, c.alive, Vec3{0.0f}), c.expected) << "case " << i;
    }
    // Crowded boards of every size up to nine, on a coarse grid so that equal distances
    // (and equal roots of unequal squares) are common, with the odd dead and unreachable one.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> cell(-6, 6);
    std::uniform_int_distribution<int> kind(0, 15);
    for (int round = 0; round < 20000; ++round) {
        const std::size_t n = static_cast<std::size_t>(round % 10);
        std::vector<Vec3> points(n);
        std::vector<bool> alive(n);
        for (std::size_t i = 0; i < n; ++i) {
            points[i] = Vec3{cell(rng) * 0.3f, cell(rng) * 0.01f, cell(rng) * 0.3f};
            const int k = kind(rng);
            alive[i] = k != 0;
            if (k == 1) points[i].x = nan;
            if (k == 2) points[i].z = -inf;
        }
        const Vec3 from{cell(rng) * 0.1f, 0.0f, cell(rng) * 0.1f};
        ASSERT_EQ(FirstNearestInLanes(points, alive, from), FirstNearestOneByOne(points, alive, from)) << round;
    }
}

} // namespace
