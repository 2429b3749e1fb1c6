#pragma once
// An animation clip: a duration, a loop flag, named events at given times and transform
// tracks. Clips are plain values; each unit's animator holds its own copies.
//
// Times are seconds from the clip's start. Event times are clamped into [0, duration];
// keyframes may lie anywhere, and a track holds its first / last key outside its keys.
// A bad duration (negative, not finite) reads as 0, and a clip shorter than 0.1 ms does
// not loop (it would wrap thousands of times a frame).
#include "platform/Math.h"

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

    std::string name_;
    double duration_ = 0.0;
    bool loop_ = false;
    std::vector<AnimationEventKey> events_;
    std::vector<AnimationTrack> tracks_;
};

} // namespace vt
