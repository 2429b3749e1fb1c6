/*
 * Pins down when routines resume, when they finish and what cuts them off. A small component
 * starts coroutines that note the engine's frame number once their wait is over, and the tests
 * step the engine a known number of frames, 60 to the second, and compare. A routine depends on
 * its object as much as on the clock: destroying the object, hiding it or moving it under a hidden
 * parent ends the routine for good. The last test stands apart and checks the ranges and seeding
 * of the random generator.
 */
#include "support/EngineFixture.h"

#include <vector>

namespace {

struct Waiter : vt::Component {
    vt::Routine WaitGame(double s) {
        co_await vt::Wait(s);
        doneFrame = vt::GetEngine().frameCount();
    }
    vt::Routine WaitReal(double s) {
        co_await vt::WaitRealtime(s);
        doneFrame = vt::GetEngine().frameCount();
    }
    vt::Routine Steps() {
        for (int i = 0; i < 3; ++i) {
            // Noted before the wait, so the first entry is the frame in which the routine was
            // started.
            steps.push_back(vt::GetEngine().frameCount());
            co_await vt::NextFrame();
        }
    }
    vt::Routine HideSelfThenContinue() {
        gameObject().SetActive(false);
        co_await vt::NextFrame();
        doneFrame = 999; // never: hiding the object ended the routine
    }
    // Zero means that no wait has finished, so tests have to start their routines after frame 0.
    std::uint64_t doneFrame = 0;
    std::vector<std::uint64_t> steps;
};

class Routines : public EngineFixture {
protected:
    // The engine owns the object and its component, so the reference is valid only until the
    // object is destroyed.
    Waiter& MakeWaiter() {
        auto& w = engine.CreateObject("w").AddComponent<Waiter>();
        Frames(1); // started at frame 1
        return w;
    }
};

TEST_F(Routines, GameTimeWaitEndsOnTheExactFrame) {
    struct Case {
        double seconds;
        std::uint64_t frames;
    };
    // The wait ends on the first frame that reaches the time: 3.5 s × 60 = 210, and 0.51 s × 60 =
    // 30.6, which becomes 31. A wait of zero still takes one frame.
    for (const Case c : {Case{3.5, 210}, Case{1.0, 60}, Case{0.0, 1}, Case{1.0 / 60.0, 1}, Case{0.51, 31}}) {
        auto& w = MakeWaiter();
        const auto begin = engine.frameCount();
        w.StartRoutine(w.WaitGame(c.seconds));
        // Five spare frames let a late routine finish, so the failure shows the wrong frame count
        // instead of a zero.
        Frames(static_cast<int>(c.frames) + 5);
        EXPECT_EQ(w.doneFrame - begin, c.frames) << c.seconds << " s";
        engine.Destroy(w.gameObject());
        Frames(1);
    }
}

TEST_F(Routines, TimeScaleStretchesGameWaitsButNotRealtimeWaits) {
    auto& game = MakeWaiter();
    auto& real = engine.CreateObject("r").AddComponent<Waiter>();
    Frames(1);
    engine.SetTimeScale(0.5f);
    const auto begin = engine.frameCount();
    game.StartRoutine(game.WaitGame(1.0));
    real.StartRoutine(real.WaitReal(1.0));
    // At half speed one second of game time takes 120 frames, and 130 cover both waits.
    Frames(130);
    EXPECT_EQ(real.doneFrame - begin, 60u);
    EXPECT_EQ(game.doneFrame - begin, 120u);
    EXPECT_NEAR(engine.deltaTime(), 0.5f / 60.0f, 1e-7);
}

TEST_F(Routines, RunsToFirstWaitAtOnceThenOncePerFrame) {
    auto& w = MakeWaiter();
    const auto begin = engine.frameCount();
    w.StartRoutine(w.Steps());
    EXPECT_EQ(w.steps, (std::vector<std::uint64_t>{begin}));
    // The third entry falls on begin + 2. One more frame is needed to resume the routine after its
    // last wait and let it end.
    Frames(4);
    EXPECT_EQ(w.steps, (std::vector<std::uint64_t>{begin, begin + 1, begin + 2}));
    EXPECT_EQ(w.runningRoutines(), 0u);
}

TEST_F(Routines, EndUnfinishedWithTheirObject) {
    auto& w = MakeWaiter();
    w.StartRoutine(w.WaitGame(1.0));
    EXPECT_EQ(w.runningRoutines(), 1u);
    // After Destroy the plain reference must not be used, so the test asks this handle instead.
    auto ref = w.refAs<Waiter>();
    engine.Destroy(w.gameObject());
    Frames(120);
    EXPECT_FALSE(ref);
}

TEST_F(Routines, EndWhenTheObjectIsHiddenEvenFromInside) {
    auto& w = MakeWaiter();
    w.StartRoutine(w.WaitGame(0.5));
    // No frame runs between hiding and showing, so the routine has to end at the moment of hiding
    // and not at the next update.
    w.gameObject().SetActive(false);
    w.gameObject().SetActive(true);
    Frames(60);
    EXPECT_EQ(w.doneFrame, 0u);

    w.StartRoutine(w.HideSelfThenContinue());
    Frames(3);
    EXPECT_EQ(w.doneFrame, 0u);
    EXPECT_EQ(w.runningRoutines(), 0u);
}

TEST_F(Routines, EndWhenTheObjectMovesUnderAHiddenParent) {
    auto& hidden = engine.CreateObject("hidden");
    hidden.SetActive(false);
    auto& shown = engine.CreateObject("shown");
    auto& w = MakeWaiter();
    w.StartRoutine(w.WaitGame(0.5));
    w.transform().SetParent(&shown.transform());
    EXPECT_EQ(w.runningRoutines(), 1u) << "a shown parent keeps it running";
    w.transform().SetParent(&hidden.transform());
    EXPECT_EQ(w.runningRoutines(), 0u);
    w.transform().SetParent(nullptr);
    Frames(60);
    EXPECT_EQ(w.doneFrame, 0u) << "shown again, the routine does not come back";
}

// Routines resume in the order their components were awoken, whoever started first, and a
// component whose routines have all finished can start new ones.
TEST_F(Routines, ResumeInAwakeningOrderAndStartAgainAfterFinishing) {
    std::vector<char> order;
    struct Ticker : vt::Component {
        vt::Routine Tick(std::vector<char>& out, char name, int times) {
            for (int i = 0; i < times; ++i) {
                co_await vt::NextFrame();
                out.push_back(name);
            }
        }
    };
    auto& first = engine.CreateObject("first").AddComponent<Ticker>();
    auto& second = engine.CreateObject("second").AddComponent<Ticker>();
    Frames(1);
    // The second component starts its routine first, yet in the first frame 'a' comes before 'b'.
    // In the next frame only 'b' is left, which gives a, b, b.
    second.StartRoutine(second.Tick(order, 'b', 2));
    first.StartRoutine(first.Tick(order, 'a', 1));
    Frames(3);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'b'}));
    EXPECT_EQ(first.runningRoutines() + second.runningRoutines(), 0u);

    order.clear();
    first.StartRoutine(first.Tick(order, 'a', 1));
    Frames(2);
    EXPECT_EQ(order, (std::vector<char>{'a'}));
}

TEST_F(Routines, PausedEngineHoldsEveryClock) {
    auto& w = MakeWaiter();
    w.StartRoutine(w.WaitGame(0.1));
    // The wait needs 6 frames. A clock that ran on through the 100 paused ones would have ended it
    // long ago.
    engine.SetPaused(true);
    Frames(100);
    EXPECT_EQ(w.doneFrame, 0u);
    engine.SetPaused(false);
    Frames(6);
    EXPECT_NE(w.doneFrame, 0u);
}

TEST(RandomGenerator, RangesAndSeeds) {
    vt::Random a(7), b(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.Range(0, 5);
        EXPECT_EQ(v, b.Range(0, 5)) << "same seed, same sequence";
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5) << "integer ranges are half-open";
        sawMin |= v == 0;
        sawMaxMinusOne |= v == 4;
        const float f = a.Range(1.0f, 2.0f);
        // Drawn and dropped, so that both generators have made the same number of calls when the
        // next round compares them.
        b.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(a.Range(3, 3), 3) << "an empty range gives its minimum";
    // With the bounds swapped the first argument is still the answer.
    EXPECT_EQ(a.Range(5, 2), 5);
    // Half-open means that -2 is excluded, which leaves -3 as the one possible value.
    EXPECT_EQ(a.Range(-3, -2), -3);
}

} // namespace
