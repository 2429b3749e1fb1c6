#pragma once
// An animation clip: a duration, a loop flag, named events at given times and transform
// tracks. Clips are plain values; each unit's animator holds its own copies.
//
// Times are seconds from the clip's start. Event times are clamped into [0, duration];
// keyframes may lie anywhere, and a track holds its first / last key outside its keys.
// A bad duration (negative, not finite) reads as 0, and a clip shorter than 0.1 ms does
// not loop (it would wrap thousands of times a frame).
#include "platform/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct AnimationEventKey {
    double time = 0.0;
    std::string name;
};

struct Vec3Key {
    double time = 0.0;
    Vec3 value{0.0f};
};

struct QuatKey {
    double time = 0.0;
    Quat value{kIdentityRotation};
};

// The keys a sample mixed, kept with the times for which the same two are mixed, so that
// the next sample in there (clip times mostly move a little each frame) skips the search
// and gives the same bits. Good only for the channel that filled it; a new one ({})
// matches no time.
struct KeySpan {
    double lo = 1.0; // times in [lo, hi) mix keys next - 1 and next
    double hi = 0.0;
    std::uint32_t next = 0;
};

// The parts of a slerp between two rotation keys that do not depend on the fraction,
// worked out as glm::slerp does, so that Mix gives its bits without the arc cosine and
// one of the sines each time.
struct SlerpPair {
    SlerpPair() = default;
    SlerpPair(const Quat& x, const Quat& y, std::uint32_t keyAfter) : next(keyAfter), z(y) {
        float cosTheta = glm::dot(x, y);
        if (cosTheta < 0.0f) { // the short way round
            z = -y;
            cosTheta = -cosTheta;
        }
        linear = cosTheta > 1.0f - glm::epsilon<float>();
        if (!linear) {
            angle = glm::acos(cosTheta);
            sinAngle = glm::sin(angle);
        }
    }
    // glm::slerp(x, y, a) for the x and y this was made from.
    [[nodiscard]] Quat Mix(const Quat& x, float a) const {
        if (linear)
            return Quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a), glm::mix(x.z, z.z, a));
        return (glm::sin((1.0f - a) * angle) * x + glm::sin(a * angle) * z) / sinAngle;
    }

    std::uint32_t next = 0; // the KeySpan::next of the two keys; 0: none
    bool linear = false;
    float angle = 0.0f;
    float sinAngle = 0.0f;
    Quat z{kIdentityRotation};
};

// Local position, rotation and scale keys of one object, named by a "/" path of names
// relative to the animator's object ("" is that object itself). Only the channels that
// have keys are written. Rotations are slerped along the short way, so keys more than
// 180 degrees apart need a key in between.
struct AnimationTrack {
    std::string path;
    std::vector<Vec3Key> position; // sorted by time
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;

    [[nodiscard]] Vec3 SamplePosition(double t) const;
    [[nodiscard]] Quat SampleRotation(double t) const;
    [[nodiscard]] Vec3 SampleScale(double t) const;

    // The same samples through a span of this track's channel (see KeySpan; any `next` is
    // safe: outside the span it only says where the search looks first).
    [[nodiscard]] Vec3 SamplePosition(double t, KeySpan& span) const {
        if (t >= span.lo && t < span.hi)
            return glm::mix(position[span.next - 1].value, position[span.next].value, Fraction(position, t, span));
        return SampleFilling(position, t, span, Vec3{0.0f});
    }
    [[nodiscard]] Quat SampleRotation(double t, KeySpan& span) const {
        if (t >= span.lo && t < span.hi)
            return glm::slerp(rotation[span.next - 1].value, rotation[span.next].value, Fraction(rotation, t, span));
        return SampleFilling(rotation, t, span);
    }
    // The same again, the slerp's own parts of the span's keys kept in `pair`.
    [[nodiscard]] Quat SampleRotation(double t, KeySpan& span, SlerpPair& pair) const {
        if (t >= span.lo && t < span.hi) {
            const Quat& from = rotation[span.next - 1].value;
            if (pair.next != span.next) pair = SlerpPair(from, rotation[span.next].value, span.next);
            return pair.Mix(from, Fraction(rotation, t, span));
        }
        return SampleFilling(rotation, t, span);
    }
    [[nodiscard]] Vec3 SampleScale(double t, KeySpan& span) const {
        if (t >= span.lo && t < span.hi)
            return glm::mix(scale[span.next - 1].value, scale[span.next].value, Fraction(scale, t, span));
        return SampleFilling(scale, t, span, Vec3{1.0f});
    }

private:
    // Inside a span its two keys' times differ, so this is the searching sample's fraction.
    template <class Key> static float Fraction(const std::vector<Key>& keys, double t, const KeySpan& span) {
        const Key& a = keys[span.next - 1];
        return static_cast<float>((t - a.time) / (keys[span.next].time - a.time));
    }
    // `none`: the value of a channel without keys.
    static Vec3 SampleFilling(const std::vector<Vec3Key>& keys, double t, KeySpan& span, const Vec3& none);
    static Quat SampleFilling(const std::vector<QuatKey>& keys, double t, KeySpan& span);
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, double duration, bool loop = false);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] double duration() const { return duration_; }
    [[nodiscard]] bool loop() const { return loop_; }

    // Builders; each keeps its list sorted by time (equal times keep insertion order).
    AnimationClip& AddEvent(double time, std::string name);
    AnimationClip& AddPositionKey(std::string_view path, double time, const Vec3& localPosition);
    AnimationClip& AddRotationKey(std::string_view path, double time, const Quat& localRotation);
    AnimationClip& AddEulerKey(std::string_view path, double time, const Vec3& eulerDegrees);
    AnimationClip& AddScaleKey(std::string_view path, double time, const Vec3& localScale);

    [[nodiscard]] const std::vector<AnimationEventKey>& events() const { return events_; }
    [[nodiscard]] const std::vector<AnimationTrack>& tracks() const { return tracks_; }

    // Clip time at `elapsed` seconds since the clip started: wrapped for a looping clip,
    // held at the end otherwise.
    [[nodiscard]] double LocalTime(double elapsed) const;
    // The same bits, with `passes` a guess of the passes in `elapsed` (a whole number; a
    // wrong one only costs time), updated for the next call: wrapping is then a
    // multiply-add instead of fmod.
    [[nodiscard]] double LocalTime(double elapsed, double& passes) const {
        if (!(elapsed > 0.0)) return 0.0;
        if (!loop_) return std::min(elapsed, duration_);
        // fmod's result is exact: elapsed - n * duration for the whole n that puts it in
        // [0, duration), and so representable. A fused multiply-add rounds once, so with
        // that n it gives the same bits; with any other n the exact value lies outside
        // [0, duration) and so does its rounding (0 and duration are doubles). So a
        // result in range proves the guess, and a wrong guess is never taken.
        for (const double n : {passes, passes + 1.0}) {
            const double r = std::fma(-n, duration_, elapsed);
            if (r >= 0.0 && r < duration_) {
                passes = n;
                return r;
            }
        }
        return WrapAnew(elapsed, passes);
    }

    // Appends the names of the events passed while the elapsed time moved from `from`
    // (exclusive) to `to` (inclusive), in time order; a looping clip yields the events of
    // every pass crossed, the end of one pass before the start of the next. `from` < 0
    // includes events at 0. Both ends are moved kTimeSlack later, so float frame steps
    // that add up to a hair under an event's time do not delay it by a frame, and still
    // every event fires once per pass. At most kMaxPasses passes are reported, the latest.
    void CollectEvents(double from, double to, std::vector<std::string>& out) const;

    static constexpr double kTimeSlack = 1e-6;
    static constexpr long kMaxPasses = 1000;

private:
    AnimationTrack& TrackFor(std::string_view path);
    // LocalTime of a looping clip by fmod, and the passes in it.
    double WrapAnew(double elapsed, double& passes) const;

    std::string name_;
    double duration_ = 0.0;
    bool loop_ = false;
    std::vector<AnimationEventKey> events_;
    std::vector<AnimationTrack> tracks_;
};

} // namespace vt
