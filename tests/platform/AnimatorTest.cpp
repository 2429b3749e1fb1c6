/*
 * Drives the animator frame by frame and checks which state it chooses, how far the clip has run,
 * which events it sends and what pose it writes to child objects. Rules and clips are added first,
 * then bools or triggers are set, and the next frame acts on them. A recorder on the same object
 * logs each event with its frame number. Clip times are picked to fall on whole frames of 1/60 s,
 * so 0.5 s is frame 30. The last test runs two equal animators side by side and compares their
 * poses.
 */
#include "platform/Animator.h"

#include "platform/Log.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using vt::AnimationClip;
using vt::Animator;
using vt::Vec3;

using EventLog = std::vector<std::pair<std::uint64_t, std::string>>; // (frame, event)

// Logs into a list owned by the test, which must outlive the component. Several recorders may
// share one list, or have one each to tell receivers apart.
struct EventRecorder : vt::Component {
    explicit EventRecorder(EventLog* l) : log(l) {}
    void OnAnimationEvent(std::string_view name) override {
        // The entry is written before the hook runs, so an event is on record even when the hook
        // destroys the object or switches state. The name is copied because the view need not
        // outlive the call.
        log->emplace_back(vt::GetEngine().frameCount(), std::string(name));
        if (onEvent) onEvent(name);
    }
    EventLog* log;
    std::function<void(std::string_view)> onEvent;
};

// Units made by either helper log into the same list, while `recorder` points at the latest one
// made. A test that wants the hook of an earlier unit must set it before making another.
class AnimatorTest : public EngineFixture {
protected:
    // A unit with the controller the game builds: Idle by default, bools "isRun" and
    // "isAttack", triggers "TriggerDie" (holds its last frame) and "TriggerWin".
    Animator& MakeUnit(const std::string& name = "Unit") {
        auto& unit = engine.CreateObject(name);
        auto& anim = unit.AddComponent<Animator>();
        anim.AddState("Idle", AnimationClip("Idle", 2.0, true));
        anim.AddState("Run", AnimationClip("Run", 0.6, true));
        anim.AddState("Attack", AnimationClip("Attack", 1.0, true));
        anim.AddState("Die", AnimationClip("Die", 1.0, false));
        anim.AddState("Win", AnimationClip("Win", 1.5, true));
        anim.SetDefaultState("Idle");
        // The order of these two calls is the priority: with both bools true, "isRun" wins because
        // its rule was added first.
        anim.AddBoolState("isRun", "Run");
        anim.AddBoolState("isAttack", "Attack");
        anim.AddTriggerTransition("TriggerDie", "Die");
        anim.AddTriggerTransition("TriggerWin", "Win");
        recorder = &unit.AddComponent<EventRecorder>(&events);
        return anim;
    }

    // An animator whose only state loops `clip`.
    Animator& MakeLooping(AnimationClip clip, const std::string& name = "Unit") {
        auto& obj = engine.CreateObject(name);
        auto& anim = obj.AddComponent<Animator>();
        // The clip arrives by value and is moved into the state, so a caller may pass a named clip
        // and keep its own copy.
        anim.AddState("Loop", std::move(clip));
        anim.SetDefaultState("Loop");
        recorder = &obj.AddComponent<EventRecorder>(&events);
        return anim;
    }

    EventLog events;
    EventRecorder* recorder = nullptr;
};

TEST_F(AnimatorTest, BoolsChooseStatesInRuleOrderAndReentryRestartsTheClip) {
    Animator& anim = MakeUnit();
    // Setting a default does not enter it; the state is empty until the first frame.
    EXPECT_EQ(anim.currentState(), "");
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Idle");

    struct Case {
        bool run, attack;
        const char* state;
    };
    // The third case starts from Attack with both bools true and must go to Run, so rule order
    // decides and not the state already playing.
    for (const Case c :
         {Case{true, false, "Run"}, Case{false, true, "Attack"}, Case{true, true, "Run"}, Case{false, false, "Idle"}}) {
        anim.SetBool("isRun", c.run);
        anim.SetBool("isAttack", c.attack);
        Frames(1);
        EXPECT_EQ(anim.currentState(), c.state) << "isRun=" << c.run << " isAttack=" << c.attack;
    }

    anim.SetBool("isRun", true);
    Frames(20);
    EXPECT_EQ(anim.currentState(), "Run");
    // The frame that enters a state also advances it, so 20 frames give 20 steps and not 19. That
    // is about 0.33 s, still within Run's first pass of 0.6 s.
    EXPECT_NEAR(anim.stateTime(), 20 * kFrame, 1e-6);
    anim.SetBool("isRun", false);
    Frames(5);
    anim.SetBool("isRun", true);
    Frames(1);
    // A clip resumed where it left off would read 21 steps here instead of one.
    EXPECT_NEAR(anim.stateTime(), kFrame, 1e-6) << "coming back to Run starts its clip again";

    // A handle names the bool the name does, made false if it was missing.
    const int run = anim.BoolHandle("isRun");
    EXPECT_EQ(anim.BoolHandle("isRun"), run);
    anim.SetBoolAt(run, false);
    EXPECT_FALSE(anim.GetBool("isRun"));
    // Asking for an unknown name creates the bool. Setting the new one below must leave "isRun" as
    // it was, which shows that the two handles do not share a slot.
    const int fresh = anim.BoolHandle("isFresh");
    EXPECT_NE(fresh, run);
    EXPECT_FALSE(anim.GetBool("isFresh"));
    anim.SetBoolAt(fresh, true);
    EXPECT_TRUE(anim.GetBool("isFresh"));
    EXPECT_FALSE(anim.GetBool("isRun"));

    EXPECT_FALSE(anim.GetBool("neverSet"));
    EXPECT_EQ(anim.GetFloat("neverSet"), 0.0f);
    anim.SetFloat("blend", 0.25f);
    EXPECT_EQ(anim.GetFloat("blend"), 0.25f);
}

// A state chosen by the bools is kept without asking the rules again, so anything that
// could choose another must still be seen on the next frame.
TEST_F(AnimatorTest, ChangesAfterTheChoiceSettledStillCountOnTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> change;
        const char* state;
    };
    // Each case changes a unit that has settled in Idle and names the state expected one frame
    // later. The first two end with the same bools they began with, so they must stay in Idle.
    const Case cases[] = {
        {"a bool set and cleared before the frame",
         [](Animator& a) {
             a.SetBool("isRun", true);
             a.SetBool("isRun", false);
         },
         "Idle"},
        {"a bool set to what it was", [](Animator& a) { a.SetBool("isRun", false); }, "Idle"},
        {"a bool never set before, set by its handle", [](Animator& a) { a.SetBoolAt(a.BoolHandle("isAttack"), true); },
         "Attack"},
        {"a rule added for a bool already true", [](Animator& a) { a.AddBoolState("isReady", "Run"); }, "Run"},
        {"the state a rule names added late", [](Animator& a) { a.AddState("Late", AnimationClip("Late", 1.0, true)); },
         "Late"},
        {"a new default", [](Animator& a) { a.SetDefaultState("Win"); }, "Win"},
        {"a trigger", [](Animator& a) { a.SetTrigger("TriggerDie"); }, "Die"},
    };
    vt::LogCapture log; // the missing state is reported
    for (const Case& c : cases) {
        Animator& anim = MakeUnit(c.what);
        anim.SetBool("isReady", true); // no rule reads it yet
        // This rule is true but has no state to go to, so it is passed over. The "isReady" case
        // adds its rule after this one and still reaches Run, which means that later rules are
        // asked too.
        anim.AddBoolState("isLate", "Late");
        anim.SetBool("isLate", true); // its state does not exist yet
        // A few frames let the choice of Idle settle; changing the unit on its first frame would
        // not test a kept choice.
        Frames(3);
        ASSERT_EQ(anim.currentState(), "Idle") << c.what;
        c.change(anim);
        Frames(1);
        EXPECT_EQ(anim.currentState(), c.state) << c.what;
        engine.Destroy(anim.gameObject());
    }
}

TEST_F(AnimatorTest, TriggerBeatsBoolsAndDeathHoldsItsLastFrame) {
    Animator& anim = MakeUnit();
    anim.SetBool("isAttack", true);
    Frames(10);
    ASSERT_EQ(anim.currentState(), "Attack");

    anim.SetTrigger("TriggerDie");
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Die");
    EXPECT_FALSE(anim.IsTriggerSet("TriggerDie")) << "entering consumes the trigger";

    // Bools keep changing after death; the unit stays dead on its last frame.
    anim.SetBool("isAttack", false);
    anim.SetBool("isRun", true);
    // Two seconds, twice the length of Die. The state time stops at 1.0 rather than growing or
    // wrapping.
    Frames(120);
    EXPECT_EQ(anim.currentState(), "Die");
    EXPECT_DOUBLE_EQ(anim.stateTime(), 1.0);

    // Only a later trigger leaves a trigger state.
    anim.SetTrigger("TriggerWin");
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Win");
}

TEST_F(AnimatorTest, FinalTriggerStateIgnoresLaterTriggersAndThenStateFollowsOnePass) {
    auto& obj = engine.CreateObject("Unit");
    auto& anim = obj.AddComponent<Animator>();
    anim.AddState("Idle", AnimationClip("Idle", 1.0, true));
    anim.AddState("Die", AnimationClip("Die", 1.0));
    anim.AddState("Hit", AnimationClip("Hit", 0.5));
    anim.SetDefaultState("Idle");
    anim.AddTriggerTransition("TriggerDie", "Die", {}, /*final=*/true);
    // After one pass of Hit the animator goes on to Idle by itself. The Die rule above passes an
    // empty name there and has no such follow-up.
    anim.AddTriggerTransition("TriggerHit", "Hit", "Idle");

    anim.SetTrigger("TriggerHit");
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Hit");
    // The entering frame and these 29 make 30 frames, exactly 0.5 s. The end of the pass is still
    // shown as Hit, and the frame after it makes the change.
    Frames(29); // 0.5 s into Hit: its pass is over
    EXPECT_EQ(anim.currentState(), "Hit");
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Idle");

    anim.SetTrigger("TriggerDie");
    Frames(1);
    // Set while the final state is playing: it is neither obeyed nor consumed, and waits for the
    // state to be left.
    anim.SetTrigger("TriggerHit");
    Frames(60);
    EXPECT_EQ(anim.currentState(), "Die");

    // Play changes the state at once, without waiting for a frame. The next frame then finds the
    // waiting trigger and enters Hit.
    anim.Play("Idle"); // forcing still works
    EXPECT_EQ(anim.currentState(), "Idle");
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Hit") << "the trigger stayed set while dead";
}

TEST_F(AnimatorTest, OneFramePulsePlaysAPlayThroughClipToItsEnd) {
    // The archer's signal bool is true for one frame; the shot must still be released.
    auto& obj = engine.CreateObject("Archer");
    auto& anim = obj.AddComponent<Animator>();
    obj.AddComponent<EventRecorder>(&events);
    anim.AddState("Idle", AnimationClip("Idle", 1.0, true));
    anim.AddState("Shoot", AnimationClip("Shoot", 1.0).AddEvent(0.4, "ArcherShooter").AddEvent(1.0, "ArcherIdle"));
    anim.SetDefaultState("Idle");
    // With play-through, the bool only has to be true on the frame that enters the state. Clearing
    // it does not cut the pass, which the event at 0.4 s depends on.
    anim.AddBoolState("isArcher", "Shoot", /*playThrough=*/true);

    anim.SetBool("isArcher", true);
    Frames(1);
    anim.SetBool("isArcher", false);
    // Frame 60 completes the 1 s pass, so Shoot is still current there and Idle follows on frame
    // 61. The events land on frames 0.4 x 60 = 24 and 60.
    Frames(59);
    EXPECT_EQ(anim.currentState(), "Shoot");
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_EQ(events, (EventLog{{24, "ArcherShooter"}, {60, "ArcherIdle"}}));

    // Pulsed again exactly when the pass ends: the shot plays again from its start.
    events.clear();
    anim.SetBool("isArcher", true);
    Frames(1);
    anim.SetBool("isArcher", false);
    Frames(59);
    // Set after the pass has reached its end but before the next frame chooses a state. That frame
    // must start a new pass, so the time reads one step rather than 1.0.
    anim.SetBool("isArcher", true);
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Shoot");
    EXPECT_NEAR(anim.stateTime(), kFrame, 1e-6);
}

TEST_F(AnimatorTest, TriggerCutsAPlayThroughPassShort) {
    Animator& anim = MakeUnit();
    anim.AddState("Shoot", AnimationClip("Shoot", 1.0));
    anim.AddBoolState("isArcher", "Shoot", /*playThrough=*/true);
    anim.SetBool("isArcher", true);
    Frames(1);
    anim.SetBool("isArcher", false);
    // Eleven frames in all, about 0.18 s of a 1 s pass, so the play-through still has most of its
    // length to go when the trigger comes.
    Frames(10);
    ASSERT_EQ(anim.currentState(), "Shoot");

    anim.SetTrigger("TriggerDie");
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Die") << "mid-pass, on the frame the trigger was set";
    EXPECT_NEAR(anim.stateTime(), kFrame, 1e-6);
}

TEST_F(AnimatorTest, LoopEventsFireOncePerPassOnTheirFrame) {
    MakeLooping(AnimationClip("Swing", 1.0, true).AddEvent(0.0, "start").AddEvent(0.5, "mid").AddEvent(1.0, "end"));
    // Two full passes and one more frame. An event at 0 fires on the first frame, and again on
    // frames 60 and 120 where the loop wraps; the extra frame would show one fired late or twice.
    Frames(121);
    // At each wrap the end of one pass comes before the start of the next.
    EXPECT_EQ(
        events,
        (EventLog{{1, "start"}, {30, "mid"}, {60, "end"}, {60, "start"}, {90, "mid"}, {120, "end"}, {120, "start"}}));
}

TEST_F(AnimatorTest, LoopEventTimingDoesNotDriftOverManyPasses) {
    MakeLooping(AnimationClip("Swing", 1.0, true).AddEvent(0.5, "mid"));
    // A hundred passes, enough for a small error per frame to add up to a shifted event. The last
    // one is due on frame 30 + 60 x 99 = 5970.
    Frames(60 * 100);
    ASSERT_EQ(events.size(), 100u);
    for (std::size_t k = 0; k < events.size(); ++k)
        EXPECT_EQ(events[k].first, 30 + 60 * k) << "pass " << k;
}

TEST_F(AnimatorTest, OneLongFrameFiresEveryPassCrossedInOrder) {
    MakeLooping(AnimationClip("Swing", 1.0, true).AddEvent(0.0, "start").AddEvent(0.5, "mid").AddEvent(1.0, "end"));
    // One frame of 2.5 s crosses two whole passes and half of a third, which makes 3 + 3 + 2 = 8
    // events. The last "mid" lies exactly at the end of the step and still counts.
    engine.Frame(2.5);
    std::vector<std::string> names;
    for (const auto& e : events)
        names.push_back(e.second);
    EXPECT_EQ(names, (std::vector<std::string>{"start", "mid", "end", "start", "mid", "end", "start", "mid"}));
}

TEST_F(AnimatorTest, EventAtTheEndOfAClipThatHoldsFiresOnce) {
    auto& obj = engine.CreateObject("Unit");
    auto& anim = obj.AddComponent<Animator>();
    obj.AddComponent<EventRecorder>(&events);
    // The clip has no loop flag, so it holds its end. The event at 7.0 is pulled back to 1.0 and
    // fires together with the first, in the order they were added.
    anim.AddState("Die", AnimationClip("Die", 1.0).AddEvent(1.0, "dead").AddEvent(7.0, "clamped"));
    anim.SetDefaultState("Die");
    Frames(200);
    EXPECT_EQ(events, (EventLog{{60, "dead"}, {60, "clamped"}})) << "an event past the end is moved to the end";
}

TEST_F(AnimatorTest, EventsReachEveryComponentOfTheObjectOnly) {
    MakeLooping(AnimationClip("Shot", 1.0, true).AddEvent(0.25, "ArcherShooter"));
    vt::GameObject& unit = recorder->gameObject();
    EventLog second;
    EventLog onChild;
    // A second recorder on the same object must receive the event as well, while the one on the
    // child must not. Separate lists keep the three apart.
    unit.AddComponent<EventRecorder>(&second);
    engine.CreateObject("Bow", &unit.transform()).AddComponent<EventRecorder>(&onChild);
    Frames(15);
    EXPECT_EQ(events, (EventLog{{15, "ArcherShooter"}}));
    EXPECT_EQ(second, events);
    EXPECT_TRUE(onChild.empty());
}

TEST_F(AnimatorTest, TrackMovesAChildAlongItsKeysBeforeEventsSeeIt) {
    AnimationClip swing("Swing", 1.0, true);
    // Paths are relative to the animator's object. None of the targets exists yet when the clip is
    // handed over, and "Missing" stays absent throughout without disturbing the other tracks.
    swing.AddPositionKey("Arm/Weapon", 0.0, Vec3{0, 0, 0})
        .AddPositionKey("Arm/Weapon", 0.5, Vec3{0, 0, 1})
        .AddPositionKey("Arm/Weapon", 1.0, Vec3{0, 0, 0})
        .AddEulerKey("Arm/Weapon", 0.0, Vec3{0, 0, 0})
        .AddEulerKey("Arm/Weapon", 0.5, Vec3{0, 90, 0})
        .AddScaleKey("Late", 0.0, Vec3{2})
        .AddPositionKey("Missing", 0.0, Vec3{5})
        .AddEvent(0.5, "contact");
    Animator& anim = MakeLooping(swing);
    vt::GameObject& unit = anim.gameObject();
    vt::GameObject& arm = engine.CreateObject("Arm", &unit.transform());
    vt::GameObject& weapon = engine.CreateObject("Weapon", &arm.transform());

    // Starts at a value the clip cannot produce, so an event that does not fire fails the check as
    // well.
    float zAtContact = -1.0f;
    // The handler must see the pose of its own frame. Events sent before the pose was written
    // would find frame 29's z, about 0.967 instead of 1.
    recorder->onEvent = [&](std::string_view) { zAtContact = weapon.transform().localPosition().z; };

    Frames(15); // t = 0.25
    // Halfway between the keys at 0 and 0.5: z is half of 1 and the turn is half of 90 degrees.
    EXPECT_NEAR(weapon.transform().localPosition().z, 0.5f, 1e-4f);
    EXPECT_NEAR(vt::ToEulerDegrees(weapon.transform().localRotation()).y, 45.0f, 0.01f);
    EXPECT_EQ(arm.transform().localPosition(), Vec3{0.0f}) << "only the named object moves";
    Frames(15); // t = 0.5
    EXPECT_NEAR(zAtContact, 1.0f, 1e-4f);
    Frames(15); // t = 0.75, rotation held after its last key
    EXPECT_NEAR(weapon.transform().localPosition().z, 0.5f, 1e-4f);
    EXPECT_NEAR(vt::ToEulerDegrees(weapon.transform().localRotation()).y, 90.0f, 0.01f);

    // A target that appears later is found then.
    vt::GameObject& late = engine.CreateObject("Late", &unit.transform());
    Frames(1);
    EXPECT_EQ(late.transform().localScale(), Vec3{2.0f});
}

// A pose that cannot have changed is not sampled again; whatever moved the objects
// meanwhile, or a state change, or a new object under the name, still gets the clip's pose.
TEST_F(AnimatorTest, HeldPosesAreWrittenAgainOnceSomethingElseMovedThem) {
    Animator& anim = MakeLooping(AnimationClip("Rest", 1.0, true).AddPositionKey("Weapon", 0.0, Vec3{0, 1, 0}));
    AnimationClip up("Up", 1.0, true);
    up.AddPositionKey("Weapon", 0.0, Vec3{0, 5, 0});
    anim.AddState("Up", up);
    anim.AddBoolState("isUp", "Up");
    AnimationClip die("Die", 0.5, false);
    die.AddPositionKey("Weapon", 0.0, Vec3{0}).AddPositionKey("Weapon", 0.5, Vec3{0, 0, 2});
    anim.AddState("Die", die);
    anim.AddTriggerTransition("TriggerDie", "Die", {}, /*final=*/true);
    AnimationClip breathe("Breathe", 1.0, true);
    // The single position key stays constant while the scale moves, so skipping the constant
    // channel must not stop the moving one, or the other way round.
    breathe.AddPositionKey("Weapon", 0.0, Vec3{0, 3, 0})
        .AddScaleKey("Weapon", 0.0, Vec3{1})
        .AddScaleKey("Weapon", 1.0, Vec3{2});
    anim.AddState("Breathe", breathe);
    anim.AddTriggerTransition("TriggerBreathe", "Breathe"); // so that Play holds it
    vt::GameObject& unit = anim.gameObject();
    vt::GameObject* weapon = &engine.CreateObject("Weapon", &unit.transform());

    // Two states writing one object in turn: each entry writes its own pose again.
    for (int i = 0; i < 3; ++i) {
        // Both clips are constant, so only the change of state calls for a write. A kept pose that
        // ignored the entry would leave the other state's height on the weapon.
        anim.SetBool("isUp", true);
        Frames(2);
        EXPECT_EQ(weapon->transform().localPosition(), (Vec3{0, 5, 0}));
        anim.SetBool("isUp", false);
        Frames(2);
        EXPECT_EQ(weapon->transform().localPosition(), (Vec3{0, 1, 0}));
    }

    struct Case {
        const char* what;
        const char* state; // entered, then held for a second
        Vec3 pose;
    };
    const Case cases[] = {{"a clip with one key per channel", "Loop", Vec3{0, 1, 0}},
                          {"a finished clip that holds its end", "Die", Vec3{0, 0, 2}},
                          {"a one-key channel beside a moving one", "Breathe", Vec3{0, 3, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        anim.Play(c.state);
        // One second, past the 0.5 s of Die, so that clip is finished and holding when the weapon
        // is disturbed.
        Frames(60);
        ASSERT_EQ(anim.currentState(), c.state);
        ASSERT_EQ(weapon->transform().localPosition(), c.pose);

        weapon->transform().SetLocalPosition(Vec3{7, 0, 0});
        Frames(1);
        EXPECT_EQ(weapon->transform().localPosition(), c.pose) << "moved by something else";

        // A foreign write to another channel comes first and gets a frame of its own. The position
        // write that follows must still be noticed.
        weapon->transform().SetLocalScale(3.0f); // a channel the clip does not write
        Frames(1);
        weapon->transform().SetLocalPosition(Vec3{7, 0, 0});
        Frames(1);
        EXPECT_EQ(weapon->transform().localPosition(), c.pose);
        // Breathe keys the scale and so overwrites the 3. The other two clips do not, and must
        // leave a channel without keys as they found it.
        if (c.state != std::string("Breathe")) {
            EXPECT_EQ(weapon->transform().localScale(), Vec3{3.0f});
        }

        vt::Destroy(*weapon);
        // Destroy takes effect at the end of a frame, so this frame is needed before a new object
        // can take the old one's place.
        Frames(1);
        // Made first, so that it may well take the freed object's memory.
        vt::GameObject& bystander = engine.CreateObject("Bystander");
        // The pointer is renewed here because the old weapon is gone; the next case works with
        // this one.
        weapon = &engine.CreateObject("Weapon", &unit.transform());
        weapon->transform().SetLocalPosition(Vec3{7, 0, 0});
        Frames(1);
        EXPECT_EQ(weapon->transform().localPosition(), c.pose) << "a new object under the name";
        EXPECT_EQ(bystander.transform().localPosition(), Vec3{0.0f}) << "posed through a freed object's pointer";
    }
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesTimePoseAndEvents) {
    AnimationClip swing("Swing", 1.0, true);
    swing.AddPositionKey("Weapon", 0.0, Vec3{0}).AddPositionKey("Weapon", 1.0, Vec3{0, 0, 1}).AddEvent(0.5, "hit");
    Animator& anim = MakeLooping(swing);
    anim.AddState("Die", AnimationClip("Die", 1.0));
    anim.AddTriggerTransition("TriggerDie", "Die");
    vt::GameObject& weapon = engine.CreateObject("Weapon", &anim.gameObject().transform());

    Frames(10);
    // Ten frames in, well before the event at 0.5 s. The 120 frames below would pass it twice if
    // the clip kept running.
    const double frozenAt = anim.stateTime();
    anim.SetEnabled(false);
    weapon.transform().SetLocalPosition(Vec3{3, 0, 0});
    // A trigger may be set while the animator is disabled. It has no effect yet but is kept for
    // when the animator is enabled again.
    anim.SetTrigger("TriggerDie");
    Frames(120);
    EXPECT_EQ(anim.currentState(), "Loop");
    EXPECT_EQ(anim.stateTime(), frozenAt);
    EXPECT_EQ(weapon.transform().localPosition(), (Vec3{3, 0, 0}));
    EXPECT_TRUE(events.empty());

    // Re-enabled, as a frozen enemy struck to death: the trigger set meanwhile counts.
    anim.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Die");
}

TEST_F(AnimatorTest, HandlerMayDestroyItsObjectOrChangeTheState) {
    Animator& anim = MakeLooping(AnimationClip("Shot", 0.2, true).AddEvent(0.1, "fire").AddEvent(0.15, "after"));
    vt::GameObject& obj = anim.gameObject();
    // This reference turns false once the object is gone, so it can be tested where `obj` must no
    // longer be touched.
    auto ref = obj.ref();
    recorder->onEvent = [&](std::string_view name) {
        if (name == "fire") vt::Destroy(obj);
    };
    Frames(6); // t = 0.1: fire, and the object goes at the end of this frame
    EXPECT_FALSE(ref);
    // Long enough to reach "after" at 0.15 s, which would be frame 9, and several more passes. The
    // log must still hold nothing but "fire".
    Frames(30);
    EXPECT_EQ(events, (EventLog{{6, "fire"}}));

    // A handler that switches state drops what is left of the old state's frame.
    events.clear();
    Animator& other = MakeLooping(AnimationClip("Shot", 1.0, true).AddEvent(0.2, "a").AddEvent(0.4, "b"), "Other");
    other.AddState("Idle", AnimationClip("Idle", 1.0, true).AddEvent(0.0, "idle"));
    // `recorder` now belongs to "Other", since MakeLooping replaced it.
    recorder->onEvent = [&](std::string_view name) {
        if (name == "a") other.Play("Idle");
    };
    // One step covers both "a" at 0.2 and "b" at 0.4. The switch made by "a" must discard "b",
    // which belongs to the state just left.
    engine.Frame(0.5);
    EXPECT_EQ(other.currentState(), "Idle");
    Frames(1);
    std::vector<std::string> names;
    for (const auto& e : events)
        names.push_back(e.second);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "idle"}));
}

TEST_F(AnimatorTest, BadDataIsSkippedOrClamped) {
    vt::LogCapture log;
    auto& obj = engine.CreateObject("Unit");
    auto& anim = obj.AddComponent<Animator>();
    obj.AddComponent<EventRecorder>(&events);
    // The negative length reads as 0 and the event's time is pulled up to 0. It fires once, on
    // frame 1, although the clip is marked as looping.
    anim.AddState("Idle", AnimationClip("Idle", -3.0, true).AddEvent(-1.0, "zero"));
    anim.SetDefaultState("Idle");
    // Neither of the next two rules has a state to go to. Both are reported in the log and passed
    // over, which leaves Idle as the choice.
    anim.AddBoolState("isRun", "Ghost");
    anim.AddTriggerTransition("TriggerDie", "Nowhere");
    anim.SetBool("isRun", true);
    anim.SetTrigger("TriggerDie");
    anim.speed = -2.0f;
    Frames(10);
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_EQ(anim.stateTime(), 0.0);
    EXPECT_EQ(events, (EventLog{{1, "zero"}})) << "a zero-length clip does not loop";
    EXPECT_TRUE(log.Contains("no state named 'Ghost'"));
    EXPECT_TRUE(log.Contains("no state named 'Nowhere'"));
    EXPECT_TRUE(anim.IsTriggerSet("TriggerDie")) << "a rule to nowhere does not eat the trigger";
    // Forcing a state that does not exist leaves the current one in place.
    anim.Play("Ghost");
    EXPECT_EQ(anim.currentState(), "Idle");
}

// A track put off for the picture gets there the bits an every-frame twin holds, however
// the two were driven since the last picture.
TEST_F(AnimatorTest, PoseForThePictureHasTheBitsOfTheEveryFrameWrites) {
    // Builds one of the twins. They must differ only in `drawnOnly`, because any other difference
    // would show up as differing bits below.
    auto build = [&](const std::string& name, bool drawnOnly) -> Animator& {
        auto& unit = engine.CreateObject(name);
        auto& anim = unit.AddComponent<Animator>();
        vt::GameObject& body = engine.CreateObject("Body", &unit.transform());
        // The hat hangs below the body, so the script covers a nested path and two objects whose
        // tracks are put off.
        engine.CreateObject("Hat", &body.transform());
        AnimationClip idle("Idle", 1.0, true);
        idle.AddPositionKey("Body", 0.0, Vec3{0}).AddPositionKey("Body", 0.5, Vec3{0, 0.3f, 0.1f});
        idle.AddEulerKey("Body", 0.0, Vec3{0}).AddEulerKey("Body", 0.7, Vec3{10, 20, 0});
        idle.AddScaleKey("Body", 0.0, Vec3{1}).AddScaleKey("Body", 0.5, Vec3{1, 1.1f, 1});
        idle.AddEulerKey("Body/Hat", 0.0, Vec3{0, 0, 5});
        AnimationClip run("Run", 0.4, true); // keys no scale: that channel stays every frame's
        run.AddPositionKey("Body", 0.0, Vec3{0}).AddPositionKey("Body", 0.2, Vec3{0, 0.06f, 0});
        run.AddEulerKey("Body", 0.0, Vec3{8, 0, 0});
        run.AddEulerKey("Body/Hat", 0.0, Vec3{0}).AddEulerKey("Body/Hat", 0.3, Vec3{0, 90, 0});
        AnimationClip shot("Shot", 0.6, false);
        shot.AddPositionKey("Body", 0.0, Vec3{0}).AddEulerKey("Body", 0.0, Vec3{0});
        shot.AddEulerKey("Body", 0.3, Vec3{-8, 0, 0}).AddScaleKey("Body", 0.0, Vec3{0.9f});
        shot.AddEulerKey("Body/Hat", 0.0, Vec3{0, 0, -5}).AddEulerKey("Body/Hat", 0.6, Vec3{0, 0, 5});
        AnimationClip die("Die", 0.6, false);
        die.AddPositionKey("Body", 0.0, Vec3{0}).AddEulerKey("Body", 0.0, Vec3{0});
        die.AddEulerKey("Body", 0.5, Vec3{-90, 0, 0}).AddScaleKey("Body", 0.0, Vec3{1});
        die.AddEulerKey("Body/Hat", 0.0, Vec3{0});
        AnimationClip win("Win", 0.5, true);
        win.AddPositionKey("Body", 0.0, Vec3{0}).AddPositionKey("Body", 0.25, Vec3{0, 0.3f, 0});
        win.AddEulerKey("Body", 0.0, Vec3{0}).AddEulerKey("Body/Hat", 0.1, Vec3{0, 45, 0});
        anim.AddState("Idle", idle);
        anim.AddState("Run", run);
        anim.AddState("Shot", shot);
        anim.AddState("Die", die);
        anim.AddState("Win", win);
        anim.SetDefaultState("Idle");
        // This rule comes before "isRun", so a shot is chosen over running when both bools are
        // true.
        anim.AddBoolState("isShot", "Shot", /*playThrough=*/true);
        anim.AddBoolState("isRun", "Run");
        anim.AddTriggerTransition("TriggerWin", "Win", "Idle");
        anim.AddTriggerTransition("TriggerDie", "Die", {}, /*final=*/true);
        if (drawnOnly) {
            // From here on, tracks of these paths may be left unwritten in a frame and are brought
            // up to date by PrepareDraw.
            anim.ForPictureOnly("Body");
            anim.ForPictureOnly("Body/Hat");
        }
        return anim;
    };
    Animator& every = build("Every", false);
    Animator& drawn = build("Drawn", true);
    auto parts = [](Animator& a) {
        vt::GameObject* body = a.gameObject().FindPath("Body");
        return std::pair{body, body->FindPath("Hat")};
    };
    // Gives both twins the same change between the same frames. Driving just one of them would
    // make them differ for a reason that is not under test.
    auto both = [&](const std::function<void(Animator&)>& f) {
        f(every);
        f(drawn);
    };

    // One entry of the script: make a change, run some frames, then perhaps take a picture. The
    // twins are compared only at pictures, as the put-off tracks may lag behind in between.
    struct Step {
        const char* what;
        std::function<void(Animator&)> drive;
        int frames;          // then
        bool picture = true; // then
    };
    // The steps build on each other and cannot be reordered freely: state, speed and bools carry
    // over. Steps without a picture pile up changes that the next picture has to catch up with in
    // one go.
    const Step steps[] = {
        {"first frames", [](Animator&) {}, 7},
        {"a bool state", [](Animator& a) { a.SetBool("isRun", true); }, 5},
        {"states changed between pictures", [](Animator& a) { a.SetBool("isRun", false); }, 2, false},
        {"...", [](Animator& a) { a.SetBool("isShot", true); }, 1, false},
        {"...",
         [](Animator& a) {
             // The shot still plays out its 0.6 s, 36 frames with the one before, and then Run
             // takes over. The 50 frames therefore cross a change of state that no picture has
             // seen.
             a.SetBool("isShot", false);
             a.SetBool("isRun", true);
         },
         50},
        {"speed changes", [](Animator& a) { a.speed = 2.5f; }, 9},
        {"stopped", [](Animator& a) { a.speed = 0.0f; }, 4},
        {"a trigger with a then",
         [](Animator& a) {
             // The speed was 0 and has to be restored, or Win would not advance. Win lasts 30
             // frames, so 40 also carry past its end.
             a.speed = 1.0f;
             a.SetTrigger("TriggerWin");
         },
         40, false},
        {"entered since the last advance", [](Animator& a) { a.Play("Shot"); }, 0},
        {"disabled in between",
         [](Animator& a) {
             // The picture after this step is taken while both animators are disabled, so the
             // put-off tracks must show the pose the other twin stopped at.
             a.SetEnabled(false);
             a.SetBool("isRun", false);
         },
         20},
        {"enabled again", [](Animator& a) { a.SetEnabled(true); }, 3},
        {"moved by someone else between frames",
         [&](Animator& a) {
             // Writes to position, scale and rotation from outside the animator. The put-off twin
             // has to end with the same mix of foreign and clip values as the one that writes
             // every frame.
             auto [body, hat] = parts(a);
             body->transform().SetLocalPosition(Vec3{4, 0, 0});
             body->transform().SetLocalScale(Vec3{2});
             hat->transform().SetLocalRotation(vt::EulerDegrees(0.0f, 30.0f, 0.0f));
         },
         1},
        {"run over the scale written by someone else", [](Animator& a) { a.SetBool("isRun", true); }, 6},
        {"the final trigger", [](Animator& a) { a.SetTrigger("TriggerDie"); }, 45},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        both(s.drive);
        Frames(s.frames);
        if (!s.picture) continue;
        // Must come before the comparison, since this is the call that writes the put-off tracks.
        // A step of 0 frames reaches it without any advance and so asks for a state's pose at its
        // very start.
        engine.PrepareDraw();
        ASSERT_EQ(every.currentState(), drawn.currentState());
        // Looked up for each twin by path, in the same order, so that body is compared with body
        // and hat with hat.
        const auto [eBody, eHat] = parts(every);
        const auto [dBody, dHat] = parts(drawn);
        for (const auto& [e, d] : {std::pair{eBody, dBody}, std::pair{eHat, dHat}}) {
            // Bits and not a tolerance: the later write has to follow the very same arithmetic,
            // not just come close.
            EXPECT_TRUE(vt::SameBits(e->transform().localPosition(), d->transform().localPosition()));
            EXPECT_TRUE(vt::SameBits(e->transform().localRotation(), d->transform().localRotation()));
            EXPECT_TRUE(vt::SameBits(e->transform().localScale(), d->transform().localScale()));
        }
    }
    // Confirms that the script ran to its end. Without this, two twins stuck in one early state
    // would agree with each other and pass.
    EXPECT_EQ(drawn.currentState(), "Die");
}

} // namespace
