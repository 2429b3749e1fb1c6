// The animator's shortcuts through a clip (a remembered key or span, a guessed pass count) against
// the plain look-ups, to the bit: poses feed colliders, so any drift would change a battle.
#include "platform/AnimationClip.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using vt::AnimationClip;
using vt::AnimationTrack;
using vt::Vec3;

template <class V> bool SameBits(const V& a, const V& b) { return std::memcmp(&a, &b, sizeof(V)) == 0; }

TEST(AnimationClipShortcuts, GuessedPassesGiveFmodsBitsWhateverTheGuess) {
    for (const double duration : {1.0, 0.4, 0.6, 1.0 / 3.0, 1.5e-4, 7.3}) {
        const AnimationClip clip("Loop", duration, true);
        // Frame steps as the animator adds them (a float dt widened to double), then
        // times far out and right at the wraps.
        std::vector<double> times;
        double elapsed = 0.0;
        for (int i = 0; i < 5000; ++i)
            times.push_back(elapsed += static_cast<double>(1.0f / 60.0f));
        for (const double k : {1.0, 2.0, 3.0, 1000.0, 123456.0, 9.0e12}) {
            times.push_back(k * duration);
            times.push_back(std::nextafter(k * duration, 0.0));
            times.push_back(std::nextafter(k * duration, 1e300));
        }
        times.push_back(1e300);
        times.push_back(INFINITY);
        for (const double guess : {0.0, -4.0, 1e15}) {
            double passes = guess;
            for (const double t : times) {
                const double expected = std::fmod(t, duration);
                const double got = clip.LocalTime(t, passes);
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
                    << "duration " << duration << " elapsed " << t << " first guess " << guess;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(clip.LocalTime(t)), std::bit_cast<std::uint64_t>(expected));
            }
        }
    }

    // A clip that does not loop holds its end, and times up to 0 read as 0, guess or not.
    const AnimationClip once("Once", 0.5, false);
    double passes = 3.0;
    EXPECT_EQ(once.LocalTime(0.7, passes), 0.5);
    EXPECT_EQ(once.LocalTime(0.2, passes), 0.2);
    EXPECT_EQ(AnimationClip("Loop", 1.0, true).LocalTime(-1.0, passes), 0.0);
    EXPECT_EQ(AnimationClip("Loop", 1.0, true).LocalTime(NAN, passes), 0.0);
}

TEST(AnimationClipShortcuts, RememberedKeysSampleAsTheSearchDoes) {
    AnimationTrack track;
    // Uneven spans, two keys at one time (a jump) and keys before 0.
    const double keyTimes[] = {-0.2, 0.0, 0.1, 0.1, 0.35, 0.8, 1.0};
    float v = 0.0f;
    for (const double t : keyTimes) {
        // y is -0 on the first key: holding that key differs from mixing away from it.
        track.position.push_back({t, Vec3{v, v == 0.0f ? -0.0f : 2.0f * v, -v}});
        track.rotation.push_back({t, glm::normalize(vt::EulerDegrees(10.0f * v, 3.0f * v, -v))});
        track.scale.push_back({t, Vec3{1.0f + 0.1f * v}});
        v += 1.25f;
    }

    // Forward in frame steps, wrapping back, jumping about, landing on keys exactly, and
    // out of the keys' range on both sides.
    std::vector<double> times;
    for (double t = 0.0; t < 3.0; t += 1.0 / 60.0)
        times.push_back(std::fmod(t, 1.0));
    for (const double t : {0.9, 0.05, 0.1, 0.1, 0.35, 0.0, -0.2, -1.0, 1.0, 2.0, 0.5, 0.2, 0.99, -0.1, -0.2})
        times.push_back(t);

    vt::KeySpan spans[3];
    // Spans emptied before each sample: only the remembered key is left to go by.
    vt::KeySpan at[3];
    const auto keyOnly = [](vt::KeySpan& s) -> vt::KeySpan& {
        s.lo = 1.0;
        s.hi = 0.0;
        return s;
    };
    vt::KeySpan wild; // a stale or nonsense key costs only time
    vt::KeySpan turnSpan;
    vt::SlerpPair turn;
    for (const double t : times) {
        SCOPED_TRACE("t " + std::to_string(t));
        EXPECT_TRUE(SameBits(track.SamplePosition(t, spans[0]), track.SamplePosition(t)));
        EXPECT_TRUE(SameBits(track.SampleRotation(t, spans[1]), track.SampleRotation(t)));
        EXPECT_TRUE(SameBits(track.SampleRotation(t, turnSpan, turn), track.SampleRotation(t)));
        EXPECT_TRUE(SameBits(track.SampleScale(t, spans[2]), track.SampleScale(t)));
        EXPECT_TRUE(SameBits(track.SamplePosition(t, keyOnly(at[0])), track.SamplePosition(t)));
        EXPECT_TRUE(SameBits(track.SampleRotation(t, keyOnly(at[1])), track.SampleRotation(t)));
        EXPECT_TRUE(SameBits(track.SampleScale(t, keyOnly(at[2])), track.SampleScale(t)));
        wild.next = 1u << 31;
        EXPECT_TRUE(SameBits(track.SampleScale(t, keyOnly(wild)), track.SampleScale(t)));
    }
}

// The slerp's parts kept for two keys give glm::slerp's bits whichever way it goes:
// keys a hair apart (mixed linearly), far apart, or more than half a turn apart (it
// takes the other sign of the second key).
TEST(AnimationClip, KeptSlerpPartsGiveTheSameBits) {
    const vt::Quat a = glm::normalize(vt::EulerDegrees(5.0f, 10.0f, 0.0f));
    const vt::Quat pairs[][2] = {
        {a, glm::normalize(vt::EulerDegrees(5.0f, 10.001f, 0.0f))},
        {a, glm::normalize(vt::EulerDegrees(-80.0f, 40.0f, 10.0f))},
        {a, glm::normalize(vt::EulerDegrees(5.0f, 260.0f, 0.0f))},
        {a, -a},
    };
    for (const auto& p : pairs) {
        vt::AnimationTrack track;
        track.rotation = {{0.0, p[0]}, {1.0, p[1]}};
        vt::KeySpan span;
        vt::SlerpPair pair;
        for (double t = 0.0; t <= 1.0; t += 1.0 / 64.0) {
            SCOPED_TRACE("t " + std::to_string(t));
            EXPECT_TRUE(SameBits(track.SampleRotation(t, span, pair), track.SampleRotation(t)));
        }
    }
}

} // namespace
