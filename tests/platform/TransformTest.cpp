// A transform's local matrix is built without glm's products by the identity, so it is
// held here to glm's own translate, rotate and scale, to the bit.
#include "support/EngineFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using vt::Quat;
using vt::Transform;
using vt::Vec3;

template <class V> bool SameBits(const V& a, const V& b) { return std::memcmp(&a, &b, sizeof(V)) == 0; }

// To the bit, but for NaNs: where glm's scalar products and the engine's lanes both give
// NaN, which of the NaNs in the terms comes out is up to the order of the operands.
bool Same(const vt::Mat4& a, const vt::Mat4& b) {
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if (!(std::isnan(a[j][i]) && std::isnan(b[j][i])) && !SameBits(a[j][i], b[j][i])) return false;
    return true;
}

vt::Mat4 GlmLocal(const Transform& t) {
    return glm::scale(glm::translate(vt::Mat4{1.0f}, t.localPosition()) * glm::mat4_cast(t.localRotation()),
                      t.localScale());
}

class TransformLocalMatrix : public EngineFixture {
protected:
    Transform& t = engine.CreateObject("probe").transform();

    void Expect(const Vec3& p, const Quat& q, const Vec3& s) {
        t.SetLocalPosition(p);
        t.SetLocalRotation(q);
        t.SetLocalScale(s);
        ASSERT_TRUE(Same(t.localMatrix(), GlmLocal(t)))
            << "p " << p.x << "," << p.y << "," << p.z << " q " << q.w << "," << q.x << "," << q.y << "," << q.z
            << " s " << s.x << "," << s.y << "," << s.z;
    }
};

TEST_F(TransformLocalMatrix, MatchesGlmForZerosOfBothSignsAndEdgeValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zeros of either sign in every slot pick which zeros the products give; the last rows
    // are too large or not finite and take glm's way.
    const Vec3 positions[] = {{0, 0, 0},         {-0.0f, -0.0f, -0.0f}, {-0.0f, 2, -3}, {1, -0.0f, 0},    {-1, -2, -3},
                              {4.5f, -0.25f, 7}, {1e30f, 0, 0},         {inf, 0, 1},    {0, -inf, -0.0f}, {nan, 1, 2}};
    // Quarter and half turns (exact zeros in the matrix, of both signs), negated quaternions,
    // an ordinary turn, and ones that are not finite.
    const Quat rotations[] = {vt::kIdentityRotation,
                              Quat{-1, -0.0f, -0.0f, -0.0f},
                              Quat{0, 1, 0, 0},
                              Quat{-0.0f, -0.0f, -1, -0.0f},
                              Quat{0, 0, 0, -1},
                              Quat{0.70710678f, 0, 0.70710678f, 0},
                              Quat{-0.70710678f, -0.0f, 0.70710678f, -0.0f},
                              Quat{0.5f, -0.5f, 0.5f, -0.5f},
                              vt::EulerDegrees(13, -170, 29),
                              Quat{0, 0, 0, 0},
                              Quat{inf, 0, 0, 1},
                              Quat{nan, 0, 0, 0}};
    const Vec3 scales[] = {{1, 1, 1}, {-1, 1, -1}, {0, -0.0f, 2}, {-0.0f, -3, 0.5f}, {inf, 1, -inf}, {nan, 1, 1}};
    for (const Vec3& p : positions)
        for (const Quat& q : rotations)
            for (const Vec3& s : scales)
                Expect(p, q, s);
}

TEST_F(TransformLocalMatrix, MatchesGlmForRandomPoses) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    std::uniform_int_distribution<int> pick(0, 3);
    // A quarter of the entries are zeros of a random sign, so that columns of all-negative
    // entries and zero products come up often.
    const auto value = [&] {
        const int k = pick(rng);
        return k == 0 ? 0.0f : k == 1 ? -0.0f : coord(rng);
    };
    for (int i = 0; i < 20000; ++i) {
        const Vec3 p{value(), value(), value()};
        const Quat q{value(), value(), value(), value()};
        const Vec3 s{value(), value(), value()};
        Expect(p, q, s);
    }
}

} // namespace
