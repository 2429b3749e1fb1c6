/*
 * Feeds queued mouse, touch and back-key events to the input and checks what each frame reports.
 * Queued events show after the next BeginFrame, which also drops the last frame's edges while held
 * state carries over.
 */
#include "platform/Input.h"

#include <gtest/gtest.h>

TEST(InputSnapshot, ButtonsDownUpAndHeldPerFrame) {
    vt::Input in;
    in.QueueMouseMove({10, 20});
    in.QueueMouseButton(0, true);
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition(), vt::Vec2(10, 20));
    // Nothing was queued, so the press edge ends after one frame while the button stays held.
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    in.QueueMouseButton(0, false);
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    // A click inside one frame still reports both edges.
    in.QueueMouseButton(1, true);
    in.QueueMouseButton(1, false);
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(1));
    EXPECT_TRUE(in.GetMouseButtonUp(1));
    EXPECT_FALSE(in.GetMouseButton(7)) << "unknown buttons read as up";
}

TEST(InputSnapshot, TouchPhasesAndBackKey) {
    vt::Input in;
    in.QueueTouch(0, {5, 5}, vt::TouchPhase::Began);
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, vt::TouchPhase::Began);
    // A touch without news stays in the list as Stationary.
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, vt::TouchPhase::Stationary);
    in.QueueTouch(0, {8, 9}, vt::TouchPhase::Moved);
    in.QueueBackKey();
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, vt::TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).position, vt::Vec2(8, 9));
    EXPECT_TRUE(in.backKeyDown());
    in.QueueTouch(0, {8, 9}, vt::TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, vt::TouchPhase::Ended);
    EXPECT_FALSE(in.backKeyDown());
    // An ended touch is reported for one frame, so the code reading it can see the end, and then
    // removed.
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}
