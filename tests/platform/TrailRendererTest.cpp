/*
 * Flies an object one step per frame and checks which trail points survive: one per unpaused
 * frame, oldest first, none older than the trail's time. Both tests set x to the frame number
 * before stepping, so a point's position tells which frame made it.
 */
#include "platform/MeshRenderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class Trail : public EngineFixture {};

TEST_F(Trail, KeepsOneRecentPointPerFrameOldestFirst) {
    vt::GameObject& arrow = engine.CreateObject("Arrow");
    auto& trail = arrow.AddComponent<vt::TrailRenderer>();
    trail.time = 0.1f;
    for (int i = 0; i < 30; ++i) {
        arrow.transform().SetPosition(vt::Vec3{static_cast<float>(i), 0.0f, 0.0f});
        Frames(1);
    }
    const auto& points = trail.points();
    // 0.1 s at 60 frames per second: the last seven frames, this one included.
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(points.back().position.x, 29.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(points[i - 1].time, points[i].time);
    // The oldest point is six frames back, 6/60 = 0.1 s, right on the limit, so the sum needs
    // slack for rounding.
    EXPECT_LE(engine.time() - points.front().time, 0.1 + 1e-9);

    engine.SetPaused(true);
    Frames(5);
    EXPECT_EQ(trail.points().size(), 7u) << "a paused game adds no points";
}

TEST_F(Trail, KeepsItsOrderAsItGrowsPastWhatItHeldBefore) {
    vt::GameObject& arrow = engine.CreateObject("Arrow");
    auto& trail = arrow.AddComponent<vt::TrailRenderer>();
    trail.time = 0.1f;
    int frame = 0;
    auto fly = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++frame) {
            arrow.transform().SetPosition(vt::Vec3{static_cast<float>(frame), 0.0f, 0.0f});
            Frames(1);
        }
    };
    fly(40); // short: the oldest points have come and gone many times
    // Points 33 to 39 are still held, and 57 points span only 56/60 s, so none expires during the
    // next flight.
    trail.time = 1.0f;
    fly(50); // long: it now holds more points than ever before
    const auto& points = trail.points();
    ASSERT_EQ(points.size(), 57u) << "the 7 of the short trail and 50 more";
    // frame ends at 90, so index 0 expects 90 - 57 = 33.
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].position.x, static_cast<float>(frame - 57 + static_cast<int>(i))) << i;
    EXPECT_EQ(points.front().position.x, 33.0f);
    EXPECT_EQ(points.back().position.x, 89.0f);
}

} // namespace
