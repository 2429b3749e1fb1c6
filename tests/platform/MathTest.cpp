#include "platform/Math.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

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

} // namespace
