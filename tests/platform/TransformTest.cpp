// A transform's local matrix, normalised rotations and change checks are worked out in
// lanes rather than by glm, so they are held here to glm's own results, to the bit.
#include "support/EngineFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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

class TransformBits : public EngineFixture {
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

TEST_F(TransformBits, MatchesGlmForZerosOfBothSignsAndEdgeValues) {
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

// Random entries in [-range, range], of which two in `outcomes` are zeros, one of each
// sign, so that columns of all-negative entries, zero products and the signs of zero sums
// come up often.
class ZerosOften {
public:
    ZerosOften(unsigned seed, float range, int outcomes) : rng_(seed), coord_(-range, range), pick_(0, outcomes - 1) {}
    float operator()() {
        const int k = pick_(rng_);
        return k == 0 ? 0.0f : k == 1 ? -0.0f : coord_(rng_);
    }

private:
    std::mt19937 rng_;
    std::uniform_real_distribution<float> coord_;
    std::uniform_int_distribution<int> pick_;
};

TEST_F(TransformBits, MatchesGlmForRandomPoses) {
    ZerosOften value(11, 50.0f, 4);
    for (int i = 0; i < 20000; ++i) {
        const Vec3 p{value(), value(), value()};
        const Quat q{value(), value(), value(), value()};
        const Vec3 s{value(), value(), value()};
        Expect(p, q, s);
    }
}

// A root's world rotation is its local one, normalised as glm does.
TEST_F(TransformBits, SetRotationNormalisesAsGlm) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // No length (the identity), squares too small for a float, squares too large, zeros of
    // both signs, and values that are not finite.
    const Quat special[] = {Quat{0, 0, 0, 0},
                            Quat{-0.0f, -0.0f, -0.0f, -0.0f},
                            Quat{1e-30f, 0, -1e-30f, 0},
                            Quat{3e38f, 1, 0, 0},
                            Quat{-2, -0.0f, 0, 5},
                            Quat{1, 0, 0, 0},
                            Quat{inf, 0, 0, 1},
                            Quat{nan, 1, 0, 0}};
    std::vector<Quat> cases(std::begin(special), std::end(special));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    for (int i = 0; i < 5000; ++i)
        cases.push_back(Quat{coord(rng), coord(rng), coord(rng), coord(rng)});
    for (const Quat& q : cases) {
        t.SetLocalRotation(vt::EulerDegrees(1, 2, 3));
        t.SetRotation(q);
        const Quat expected = glm::normalize(q);
        ASSERT_TRUE(SameBits(t.localRotation(), expected)) << q.w << "," << q.x << "," << q.y << "," << q.z;
    }
}

// World rotations multiply up the chain in lanes, and are inverted in lanes to be set; glm's
// scalar arithmetic is the reference, with zeros of both signs common so that the signs of
// zero sums are put to the test.
TEST_F(TransformBits, WorldRotationsMatchGlmProducts) {
    Transform& child = engine.CreateObject("child", &t).transform();
    Transform& tip = engine.CreateObject("tip", &child).transform();
    ZerosOften value(3, 1.0f, 3);
    for (int i = 0; i < 20000; ++i) {
        for (Transform* x : {&t, &child, &tip})
            x->SetLocalRotation(Quat{value(), value(), value(), value()});
        const Quat expected = t.localRotation() * (child.localRotation() * tip.localRotation());
        ASSERT_TRUE(SameBits(tip.rotation(), expected)) << i;
        ASSERT_TRUE(SameBits(child.rotation(), t.localRotation() * child.localRotation())) << i;
        // And back: a world rotation set under a parent goes through the parent's inverse.
        const Quat world{value(), value(), value(), value()};
        const Quat parentWorld = child.rotation();
        tip.SetRotation(world);
        ASSERT_TRUE(SameBits(tip.localRotation(), glm::normalize(glm::inverse(parentWorld) * world))) << i;
    }
}

// A write with the same bits leaves the transform as it was; a zero of the other sign is a
// change, though it compares equal.
TEST_F(TransformBits, RotationWritesCountOnlyChangedBits) {
    t.SetLocalRotation(Quat{0, 1, 0, 0});
    const std::uint64_t before = t.version();
    t.SetLocalRotation(Quat{0, 1, 0, 0});
    EXPECT_EQ(t.version(), before);
    t.SetLocalRotation(Quat{-0.0f, 1, 0, 0});
    EXPECT_GT(t.version(), before);
    EXPECT_TRUE(std::signbit(t.localRotation().w));
}

} // namespace
