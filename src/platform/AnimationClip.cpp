#include "platform/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vt {
namespace {

// Shorter loops would wrap thousands of times per frame.
constexpr double kMinLoopDuration = 1e-4;

// A NaN time compares false with everything and would break the sorted order, so it becomes 0, as
// does an infinity.
double FiniteOr0(double t) { return std::isfinite(t) ? t : 0.0; }

template <class Key> void InsertSorted(std::vector<Key>& keys, Key key) {
    // upper_bound lands behind equal times: a key at 1 added to keys at 0, 1 and 2 goes in at
    // index 2.
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time, [](double t, const Key& k) { return t < k.time; });
    keys.insert(at, std::move(key));
}

// The key after `t`: the one `at` points at when `t` still lies in the same span (clip
// times mostly move forward a little each frame), else the first key later than `t`.
template <class Key> std::size_t NextKey(const std::vector<Key>& keys, double t, std::uint32_t* at) {
    if (at) {
        std::size_t i = *at;
        if (i > 0 && i < keys.size() && keys[i - 1].time <= t) {
            while (i < keys.size() && keys[i].time <= t)
                ++i;
            if (i < keys.size()) {
                *at = static_cast<std::uint32_t>(i);
                return i;
            }
        }
    }
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Key& k) { return v < k.time; });
    const auto i = static_cast<std::size_t>(next - keys.begin());
    if (at) *at = static_cast<std::uint32_t>(i);
    return i;
}

template <class Key, class Mix> auto Sample(const std::vector<Key>& keys, double t, std::uint32_t* at, Mix mix) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const std::size_t next = NextKey(keys, t, at);
    const Key& b = keys[next];
    const Key& a = keys[next - 1];
    const double span = b.time - a.time;
    const float f = span > 0.0 ? static_cast<float>((t - a.time) / span) : 1.0f;
    return mix(a.value, b.value, f);
}

// Sample(), and the span of times that mix the same two keys into `span` (an empty one
// outside the keys, where a sample holds the first or last key).
template <class Key, class Mix> auto SampleAndSpan(const std::vector<Key>& keys, double t, KeySpan& span, Mix mix) {
    const auto value = Sample(keys, t, &span.next, mix);
    if (t > keys.front().time && t < keys.back().time) {
        // Sample() searched: keys next - 1 and next enclose t. A time on the first key
        // holds that key rather than mixing from it, so the span opens just after it.
        const double from = keys[span.next - 1].time;
        const double first = keys.front().time;
        span.lo = from > first ? from : std::nextafter(first, std::numeric_limits<double>::infinity());
        span.hi = keys[span.next].time;
    } else {
        span = KeySpan{};
    }
    return value;
}

} // namespace

Vec3 AnimationTrack::SampleFilling(const std::vector<Vec3Key>& keys, double t, KeySpan& span, const Vec3& none) {
    if (keys.empty()) return none;
    return SampleAndSpan(keys, t, span, [](const Vec3& a, const Vec3& b, float f) { return glm::mix(a, b, f); });
}

Quat AnimationTrack::SampleFilling(const std::vector<QuatKey>& keys, double t, KeySpan& span) {
    if (keys.empty()) return kIdentityRotation;
    return SampleAndSpan(keys, t, span, [](const Quat& a, const Quat& b, float f) { return glm::slerp(a, b, f); });
}

Vec3 AnimationTrack::SamplePosition(double t) const {
    if (position.empty()) return Vec3{0.0f};
    return Sample(position, t, nullptr, [](const Vec3& a, const Vec3& b, float f) { return glm::mix(a, b, f); });
}

Quat AnimationTrack::SampleRotation(double t) const {
    if (rotation.empty()) return kIdentityRotation;
    return Sample(rotation, t, nullptr, [](const Quat& a, const Quat& b, float f) { return glm::slerp(a, b, f); });
}

Vec3 AnimationTrack::SampleScale(double t) const {
    if (scale.empty()) return Vec3{1.0f};
    return Sample(scale, t, nullptr, [](const Vec3& a, const Vec3& b, float f) { return glm::mix(a, b, f); });
}

// The initialisers run in member order, so loop_ tests the cleaned duration_, not the argument.
AnimationClip::AnimationClip(std::string name, double duration, bool loop)
    : name_(std::move(name)), duration_(std::max(0.0, FiniteOr0(duration))),
      loop_(loop && duration_ >= kMinLoopDuration) {}

AnimationClip& AnimationClip::AddEvent(double time, std::string name) {
    InsertSorted(events_, AnimationEventKey{std::clamp(FiniteOr0(time), 0.0, duration_), std::move(name)});
    return *this;
}

// The reference holds only until another track is appended, so callers use it at once.
AnimationTrack& AnimationClip::TrackFor(std::string_view path) {
    for (auto& t : tracks_)
        if (t.path == path) return t;
    tracks_.push_back(AnimationTrack{std::string(path), {}, {}, {}});
    return tracks_.back();
}

AnimationClip& AnimationClip::AddPositionKey(std::string_view path, double time, const Vec3& localPosition) {
    InsertSorted(TrackFor(path).position, Vec3Key{FiniteOr0(time), localPosition});
    return *this;
}

AnimationClip& AnimationClip::AddRotationKey(std::string_view path, double time, const Quat& localRotation) {
    // slerp expects unit quaternions.
    InsertSorted(TrackFor(path).rotation, QuatKey{FiniteOr0(time), glm::normalize(localRotation)});
    return *this;
}

AnimationClip& AnimationClip::AddEulerKey(std::string_view path, double time, const Vec3& eulerDegrees) {
    return AddRotationKey(path, time, EulerDegrees(eulerDegrees));
}

AnimationClip& AnimationClip::AddScaleKey(std::string_view path, double time, const Vec3& localScale) {
    InsertSorted(TrackFor(path).scale, Vec3Key{FiniteOr0(time), localScale});
    return *this;
}

double AnimationClip::LocalTime(double elapsed) const {
    // Written as a negation so that NaN also gives 0.
    if (!(elapsed > 0.0)) return 0.0;
    // With duration 2, elapsed 5 gives 1 and elapsed 4 gives 0, not 2. loop_ guarantees a divisor
    // above zero.
    if (loop_) return std::fmod(elapsed, duration_);
    return std::min(elapsed, duration_);
}

double AnimationClip::WrapAnew(double elapsed, double& passes) const {
    const double r = std::fmod(elapsed, duration_);
    passes = std::isfinite(r) ? std::floor(elapsed / duration_) : 0.0;
    return r;
}

void AnimationClip::CollectEvents(double from, double to, std::vector<std::string>& out) const {
    if (events_.empty() || !(to > from)) return;
    const double lo = from + kTimeSlack;
    const double hi = to + kTimeSlack;
    if (!loop_) {
        for (const auto& e : events_)
            if (e.time > lo && e.time <= hi) out.push_back(e.name);
        return;
    }
    // Pass k covers elapsed times [k * duration, (k + 1) * duration]; its end event and
    // the next pass's start event share a moment and come out in that order.
    long first = lo < 0.0 ? 0 : static_cast<long>(std::floor(lo / duration_));
    // With duration 2, moving from 1.5 to 4.5 visits passes 0 to 2; an event at 1 falls at 1, 3
    // and 5, and only 3 is reported.
    const long last = static_cast<long>(std::floor(hi / duration_));
    if (last - first >= kMaxPasses) first = last - kMaxPasses + 1;
    for (long k = first; k <= last; ++k) {
        const double base = static_cast<double>(k) * duration_;
        for (const auto& e : events_) {
            const double at = base + e.time;
            if (at > lo && at <= hi) out.push_back(e.name);
        }
    }
}

} // namespace vt
