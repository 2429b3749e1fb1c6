/*
 * Checks when the engine wakes, starts, updates and destroys components, and how it finds, copies,
 * reparents and reloads the objects that carry them. Recorder components write "label:hook"
 * entries through a global pointer into a vector owned by the fixture, so one list shows the order
 * of calls across several objects. Creating an object takes effect at once, while starts, updates,
 * destruction and scene changes asked for with LoadScene happen as frames run. The number of
 * frames stepped between two expectations is therefore part of what is tested. Tests clear the
 * list between phases so that each expected list covers one phase.
 */
#include "platform/BoxCollider.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/Template.h"
#include "support/EngineFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Null outside the lifetime of an EngineLifecycle fixture. A global is used because recorders are
// built inside engine calls, scene builders and other components, where the fixture is out of
// reach.
std::vector<std::string>* gEvents = nullptr;

// Each hook adds one entry to the current list, so a recorder labelled "a" that wakes leaves
// "a:awake". The label keeps recorders apart when several share a test.
struct Recorder : vt::Component {
    explicit Recorder(std::string n = "r") : label(std::move(n)) {}
    void Awake() override { Log("awake"); }
    void Start() override { Log("start"); }
    void Update() override { Log("update"); }
    void OnDestroy() override { Log("destroy"); }
    void Log(const std::string& what) {
        // Hooks may run while no list is installed, such as during the fixture's teardown; the
        // entry is then dropped.
        if (gEvents) gEvents->push_back(label + ":" + what);
    }
    std::string label;
};

// Creates one recorder from inside an update, while the engine is in the middle of a frame. The
// flag limits it to the first update, so later frames show only the child's own hooks.
struct Spawner : vt::Component {
    void Update() override {
        if (done) return;
        done = true;
        vt::GetEngine().CreateObject("spawned").AddComponent<Recorder>("child");
    }
    bool done = false;
};

// No Update of its own; the class below adds one.
struct Quiet : Recorder {
    using Recorder::Recorder;
    // Names the base version explicitly, which bypasses Recorder's logging Update. A Quiet
    // therefore logs its other hooks but no updates.
    void Update() override { vt::Component::Update(); }
};
struct Loud : Quiet {
    using Quiet::Quiet;
    void Update() override { Log("update"); }
};

class EngineLifecycle : public EngineFixture {
protected:
    // The body runs after events has been constructed, so the pointer refers to a live vector.
    EngineLifecycle() { gEvents = &events; }
    // Derived members are destroyed before the base fixture. Clearing the pointer here keeps hooks
    // that run during the base's teardown from writing to a destroyed vector.
    ~EngineLifecycle() override { gEvents = nullptr; }
    std::vector<std::string> events;
};

TEST_F(EngineLifecycle, AwakeAtOnceStartBeforeFirstUpdate) {
    engine.CreateObject("a").AddComponent<Recorder>("a");
    // Awake has run inside AddComponent, before any frame.
    EXPECT_EQ(events, (std::vector<std::string>{"a:awake"}));
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"a:awake", "a:start", "a:update", "a:update"}));
}

// The first two frames run with only a Quiet present, so whatever the engine concludes about empty
// updates is settled before a Loud exists. Loud derives from Quiet but overrides Update again, so
// a conclusion carried over to subclasses would lose both "l:update" entries. The second Quiet
// shows that Start still runs for a class whose update is empty.
TEST_F(EngineLifecycle, AnEmptyUpdateLearntForAClassLeavesItsSubclassesUpdating) {
    engine.CreateObject("q1").AddComponent<Quiet>("q1");
    Frames(2); // q1's class is known to have no Update now
    engine.CreateObject("q2").AddComponent<Quiet>("q2");
    engine.CreateObject("l").AddComponent<Loud>("l");
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"q1:awake", "q1:start", "q2:awake", "l:awake", "q2:start", "l:start",
                                                "l:update", "l:update"}));
}

TEST_F(EngineLifecycle, HiddenObjectStartsWhenFirstShown) {
    auto& parent = engine.CreateObject("parent");
    auto& child = engine.CreateObject("child", &parent.transform());
    child.AddComponent<Recorder>("c");
    parent.SetActive(false);
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"c:awake"}));
    // The child's own flag stays set; it is hidden only through its parent. That is why showing
    // the parent alone is enough to start it.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"c:awake", "c:start", "c:update"}));
}

// Whatever makes a waiting component startable (enabling it, showing its object, moving
// it out from under a hidden parent), it starts then, and updates keep the order in which
// the components were awoken, not the order in which they started.
TEST_F(EngineLifecycle, LateStartersStartWhenStartableAndUpdateInAwakeningOrder) {
    auto& hidden = engine.CreateObject("hidden");
    hidden.SetActive(false);
    auto& shownParent = engine.CreateObject("shown");
    auto& a = engine.CreateObject("a").AddComponent<Recorder>("a");
    a.SetEnabled(false);
    // Being created under a hidden parent does not hold back Awake, only Start and Update. The
    // awakening order is thus a, b, c, although only c can start in the first frame.
    auto& b = engine.CreateObject("b", &hidden.transform()).AddComponent<Recorder>("b");
    engine.CreateObject("c").AddComponent<Recorder>("c");
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:awake", "b:awake", "c:awake", "c:start", "c:update"}));

    events.clear();
    b.transform().SetParent(&shownParent.transform());
    Frames(1);
    // b starts a frame later than c but woke before it, so it updates first.
    EXPECT_EQ(events, (std::vector<std::string>{"b:start", "b:update", "c:update"}));

    events.clear();
    a.SetEnabled(true);
    Frames(1);
    // a starts last of the three yet takes the first place in the updates, because it woke first.
    EXPECT_EQ(events, (std::vector<std::string>{"a:start", "a:update", "b:update", "c:update"}));

    events.clear();
    a.SetEnabled(false);
    shownParent.SetActive(false);
    Frames(1);
    // One component is switched off by its own flag and the other by a hidden parent; either is
    // enough to stop updates without a new start later being implied.
    EXPECT_EQ(events, (std::vector<std::string>{"c:update"}));
}

// A hidden component that start passes went over (for components created meanwhile)
// still starts once shown, even when a component that starts after it in the same pass
// shows it: then in the next frame.
TEST_F(EngineLifecycle, PassedOverComponentsStartOnceShown) {
    // Shows another object from its own Start, which changes what is startable while the start
    // pass is under way. The target must be set before the next frame, since Start uses it
    // unchecked.
    struct Shower : vt::Component {
        void Start() override { target->SetActive(true); }
        vt::GameObject* target = nullptr;
    };
    auto& hidden = engine.CreateObject("hidden");
    hidden.SetActive(false);
    engine.CreateObject("early", &hidden.transform()).AddComponent<Recorder>("early");
    Frames(1);
    // Gives the next start pass a newer component to handle while the older hidden one is still
    // waiting.
    engine.CreateObject("late").AddComponent<Recorder>("late");
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"early:awake", "late:awake", "late:start", "late:update"}));

    events.clear();
    engine.CreateObject("shower").AddComponent<Shower>().target = &hidden;
    Frames(1);
    // early woke before the shower, so the pass had already gone by it when the shower's Start
    // made it visible.
    EXPECT_EQ(events, (std::vector<std::string>{"late:update"})) << "shown by a later Start: waits a frame";
    events.clear();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"early:start", "early:update", "late:update"}));
}

TEST_F(EngineLifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
    engine.CreateObject("spawner").AddComponent<Spawner>();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"child:awake"}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"child:awake", "child:start", "child:update"}));
}

// Whatever creates a component during a frame, the main-thread queue or a contact in the
// physics steps, it starts in the next frame, before its first update.
TEST_F(EngineLifecycle, ComponentsCreatedFromTheQueueOrAContactStartNextFrame) {
    struct SpawnOnContact : vt::Component {
        void OnTriggerEnter(vt::Collider&) override {
            // exchange returns the old value while setting the flag, so the first contact goes on
            // to create the recorder and later ones return.
            if (std::exchange(done, true)) return;
            vt::GetEngine().CreateObject("fromContact").AddComponent<Recorder>("contact");
        }
        bool done = false;
    };
    auto& cell = engine.CreateObject("cell");
    cell.AddComponent<vt::BoxCollider>(vt::Vec3{1.0f}).isTrigger = true;
    // Neither object is moved after creation, so their boxes overlap and the first physics step
    // already reports the trigger.
    auto& unit = engine.CreateObject("unit");
    unit.AddComponent<vt::Rigidbody>();
    unit.AddComponent<vt::BoxCollider>(vt::Vec3{0.5f});
    unit.AddComponent<SpawnOnContact>();
    engine.PostToMainThread([] { vt::GetEngine().CreateObject("fromQueue").AddComponent<Recorder>("queued"); });

    engine.Frame(vt::Engine::kFixedStep); // one physics step
    // The queued action ran before the physics step. Both components woke when created, but
    // neither started in that same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"queued:awake", "contact:awake"}));
    engine.Frame(vt::Engine::kFixedStep);
    EXPECT_EQ(events, (std::vector<std::string>{"queued:awake", "contact:awake", "queued:start", "contact:start",
                                                "queued:update", "contact:update"}));
}

TEST_F(EngineLifecycle, DestroyTakesEffectAtEndOfFrameAndRefsReadNone) {
    auto& obj = engine.CreateObject("doomed");
    auto& child = engine.CreateObject("inner", &obj.transform());
    auto& rec = child.AddComponent<Recorder>("c");
    // References are taken to the parent object and to a component on its child, so the test
    // covers destruction reaching down the hierarchy.
    vt::Ref<vt::GameObject> ref = obj.ref();
    vt::Ref<Recorder> compRef = rec.refAs<Recorder>();
    Frames(1);
    engine.Destroy(obj);
    EXPECT_TRUE(ref) << "still readable until the frame ends";
    // Destroy has only marked the object; lookups by name still return it until a frame has run.
    EXPECT_EQ(engine.Find("doomed"), &obj);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(engine.FindAny("inner"), nullptr);
    EXPECT_EQ(events.back(), "c:destroy");
}

// get() reads an expired reference as none; * and -> promise an object, and stop the
// program with a message where there is none, in the release build as well.
using EngineLifecycleDeathTest = EngineLifecycle;
// EXPECT_DEATH runs its statement in a child process and matches the error output, so the test
// itself goes on. The first two cases use a reference whose object is gone, the third one that
// never had an object.
TEST_F(EngineLifecycleDeathTest, DereferencingAnExpiredRefStopsTheProgram) {
    auto& obj = engine.CreateObject("doomed");
    vt::Ref<vt::GameObject> ref = obj.ref();
    EXPECT_EQ(ref->name(), "doomed");
    EXPECT_EQ(&*ref, &obj);
    engine.Destroy(obj);
    Frames(1);
    ASSERT_EQ(ref.get(), nullptr);
    EXPECT_DEATH((void)ref->name(), "dereferenced an empty or expired reference");
    EXPECT_DEATH((void)(*ref).name(), "dereferenced an empty or expired reference");
    EXPECT_DEATH((void)vt::Ref<vt::GameObject> {} -> name(), "dereferenced an empty or expired reference");
}

TEST_F(EngineLifecycle, DestroyAfterDelayCountsGameTime) {
    auto& obj = engine.CreateObject("later");
    auto ref = obj.ref();
    engine.Destroy(obj, 1.0);
    Frames(10);
    // Asked for later, due sooner: it does not wait for the first one.
    auto& soon = engine.CreateObject("sooner");
    auto soonRef = soon.ref();
    engine.Destroy(soon, 0.25);
    Frames(14);
    EXPECT_TRUE(soonRef);
    Frames(1);
    EXPECT_FALSE(soonRef);
    Frames(34);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
}

// Two objects share a name, and the hidden one is created first, so returning the shown one proves
// a preference rather than creation order. Find gives null when no match is shown, whereas FindAny
// falls back to a hidden one.
TEST_F(EngineLifecycle, FindPrefersShownObjectsAndPaths) {
    auto& hidden = engine.CreateObject("Btn");
    hidden.SetActive(false);
    auto& panel = engine.CreateObject("LosePanel");
    auto& shown = engine.CreateObject("Btn", &panel.transform());
    EXPECT_EQ(engine.Find("Btn"), &shown);
    EXPECT_EQ(engine.FindAny("Btn"), &shown);
    shown.SetActive(false);
    EXPECT_EQ(engine.Find("Btn"), nullptr);
    EXPECT_EQ(engine.FindAny("Btn"), &hidden) << "no shown one: the first one";
    // The button is hidden by now, so a path lookup reaches hidden objects too. A path on an
    // object starts at its children, without the object's own name.
    EXPECT_EQ(engine.FindPath("LosePanel/Btn"), &shown);
    EXPECT_EQ(engine.FindPath("Nope/Btn"), nullptr);
    EXPECT_EQ(panel.FindPath("Btn"), &shown);
}

TEST_F(EngineLifecycle, TagsAndShowHide) {
    auto& a = engine.CreateObject("a");
    a.SetTag("Enemy");
    auto& b = engine.CreateObject("b");
    b.SetTag("Enemy");
    EXPECT_EQ(engine.FindAllWithTag("Enemy").size(), 2u);
    b.SetActive(false);
    // Hidden objects keep their tag but are left out of the result.
    EXPECT_EQ(engine.FindAllWithTag("Enemy"), (std::vector<vt::GameObject*>{&a}));
    EXPECT_TRUE(a.CompareTag("Enemy"));
}

TEST_F(EngineLifecycle, TemplatesBuildFreshCopiesNamedClone) {
    struct Table : vt::Component {
        std::vector<float> health{10, 20};
    };
    // The builder is run for each copy, so components and their vectors are made anew instead of
    // being shared.
    vt::Template unit("Hero", [](vt::GameObject& root) {
        root.AddComponent<Table>();
        root.transform().SetLocalScale(2.0f);
    });
    auto& a = engine.Instantiate(unit, {1, 2, 3}, vt::EulerDegrees(0, 90, 0));
    auto& b = engine.Instantiate(unit, {0, 0, 0}, vt::kIdentityRotation);
    EXPECT_EQ(a.name(), "Hero(Clone)");
    EXPECT_EQ(a.name(), b.name());
    a.GetComponent<Table>()->health[0] = 99;
    EXPECT_EQ(b.GetComponent<Table>()->health[0], 10) << "each copy owns its tables";
    EXPECT_NEAR(a.transform().position().x, 1, 1e-5);
    // A quarter turn about Y carries forward from +Z to +X.
    EXPECT_NEAR(a.transform().forward().x, 1, 1e-5);
    EXPECT_NEAR(a.transform().localScale().x, 2, 1e-5);

    auto& parent = engine.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    // World x of 11 under a parent at 10 gives a local x of 1.
    auto& c = engine.Instantiate(unit, {11, 0, 0}, vt::kIdentityRotation, &parent.transform());
    EXPECT_EQ(c.parent(), &parent);
    EXPECT_NEAR(c.transform().localPosition().x, 1, 1e-5) << "the position given is a world position";
}

TEST_F(EngineLifecycle, SceneLoadsAtEndOfFrameAndPersistentObjectsSurvive) {
    int builds = 0;
    engine.RegisterScene("GamePlay", [&](vt::Scene& s) {
        ++builds;
        s.CreateObject("Board").AddComponent<Recorder>("board");
    });
    // Builds the scene before returning, which makes the board available to the Find below and
    // counts as the first build.
    engine.LoadSceneNow("GamePlay");
    auto& keeper = engine.CreateObject("Keeper");
    engine.DontDestroyOnLoad(keeper);
    auto keeperRef = keeper.ref();
    // A reference is kept because the rebuilt scene has another object of the same name; only the
    // reference can tell the old board from the new.
    auto oldBoard = engine.Find("Board")->ref();
    engine.LoadScene("GamePlay");
    EXPECT_TRUE(oldBoard) << "the load waits for the frame's end";
    Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(oldBoard);
    EXPECT_TRUE(keeperRef);
    EXPECT_NE(engine.Find("Board"), nullptr);
    EXPECT_EQ(engine.activeScene().name(), "GamePlay");

    vt::LogCapture log;
    // An unknown name is reported in the log. The capture is created just before the call so that
    // it is in place for the message.
    engine.LoadScene("Missing");
    EXPECT_TRUE(log.Contains("no scene named 'Missing'"));
}

// The window shows no picture of a scene before its components have started and updated.
TEST_F(EngineLifecycle, ASceneHasRunOnlyOnceAFrameOfItHasRun) {
    engine.RegisterScene("GamePlay", [](vt::Scene& s) { s.CreateObject("Board").AddComponent<Recorder>("board"); });
    engine.LoadSceneNow("GamePlay");
    EXPECT_FALSE(engine.activeSceneHasRun());
    Frames(1);
    EXPECT_TRUE(engine.activeSceneHasRun());
    engine.LoadScene("GamePlay");
    Frames(1);
    EXPECT_FALSE(engine.activeSceneHasRun()) << "loaded at the end of that frame";
    // Drops the entries made by loading, including the new board's awake, and leaves only what the
    // next frame adds.
    events.clear();
    Frames(1);
    EXPECT_TRUE(engine.activeSceneHasRun());
    EXPECT_EQ(events, (std::vector<std::string>{"board:start", "board:update"}));
}

// Work put off for the picture runs once, just before it, for the components still there;
// one asking again from its own BeforeDraw waits for the picture after.
TEST_F(EngineLifecycle, WorkPutOffForThePictureRunsOnceBeforeIt) {
    // Asks for one more draw from inside its own BeforeDraw, then clears the flag so the request
    // is not repeated for ever.
    struct Waiter : Recorder {
        using Recorder::Recorder;
        void BeforeDraw() override {
            Log("draw");
            if (again) vt::GetEngine().DrawSoon(*this);
            again = false;
        }
        bool again = false;
    };
    auto& a = engine.CreateObject("a").AddComponent<Waiter>("a");
    auto& gone = engine.CreateObject("gone");
    auto& b = gone.AddComponent<Waiter>("b");
    a.again = true;
    engine.DrawSoon(a);
    engine.DrawSoon(b);
    vt::Destroy(gone);
    // Running frames removes b's object but leaves a's request pending, since only PrepareDraw
    // serves it. b's request goes with its component.
    Frames(3);
    events.clear();
    engine.PrepareDraw();
    EXPECT_EQ(events, (std::vector<std::string>{"a:draw"}));
    engine.PrepareDraw(); // asked again while drawing
    engine.PrepareDraw();
    // The second call serves the request made during the first; the third finds nothing waiting
    // and adds no entry.
    EXPECT_EQ(events, (std::vector<std::string>{"a:draw", "a:draw"}));
}

TEST_F(EngineLifecycle, ResourcesLoadTemplatesByPath) {
    engine.RegisterResource("Skills/EffectExplosion", vt::Template("EffectExplosion", {}));
    EXPECT_EQ(engine.LoadResource("Skills/EffectExplosion").name(), "EffectExplosion");
    // An unknown path yields a template that tests false.
    EXPECT_FALSE(engine.LoadResource("Skills/Nothing"));
}

TEST_F(EngineLifecycle, MainThreadQueueRunsOtherThreadsActionsInOrderNextFrame) {
    std::vector<int> order;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            engine.PostToMainThread([&order, i] { order.push_back(i); });
    });
    // Joining first ensures that all the actions are queued before the frame. The vector is still
    // empty then, as posting does not run an action on the posting thread.
    poster.join();
    EXPECT_TRUE(order.empty());
    Frames(1);
    // An assertion rather than an expectation, because the loop below indexes up to 99.
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
}

TEST_F(EngineLifecycle, ReparentKeepsWorldPoseOrLocalNumbers) {
    auto& board = engine.CreateObject("board");
    board.transform().SetPosition({1, 0, 0});
    board.transform().SetLocalRotation(vt::EulerDegrees(0, 90, 0));
    board.transform().SetLocalScale(2.0f);
    auto& cell = engine.CreateObject("cell");
    cell.transform().SetPosition({0.2f, 0, 0});
    // With false, the local numbers stay and the world position changes: local x of 0.2 is doubled
    // to 0.4 and turned onto -Z, then the board's position at x = 1 is added.
    cell.transform().SetParent(&board.transform(), false);
    EXPECT_NEAR(cell.transform().localPosition().x, 0.2f, 1e-6);
    // Local +X of a board turned 90 degrees about Y is world -Z; scale 2 doubles it.
    EXPECT_NEAR(cell.transform().position().z, -0.4f, 1e-5);
    EXPECT_NEAR(cell.transform().position().x, 1.0f, 1e-5);

    auto& unit = engine.CreateObject("unit");
    unit.transform().SetPosition({3, 0.77f, 5});
    // With true, the world pose stays and the local values are recomputed. Under a parent of scale
    // 2, a world scale of 1 means a local scale of 0.5.
    unit.transform().SetParent(&board.transform(), true);
    EXPECT_NEAR(glm::distance(unit.transform().position(), vt::Vec3(3, 0.77f, 5)), 0, 1e-5);
    EXPECT_NEAR(unit.transform().lossyScale().x, 1, 1e-5);
    // Without a second argument the world pose is kept as well.
    unit.transform().SetParent(nullptr);
    EXPECT_EQ(unit.parent(), nullptr);
    EXPECT_NEAR(glm::distance(unit.transform().position(), vt::Vec3(3, 0.77f, 5)), 0, 1e-5);
}

TEST_F(EngineLifecycle, LookAtRotateAndForward) {
    auto& u = engine.CreateObject("u");
    u.transform().SetPosition({0, 0, 0});
    u.transform().LookAt({0, 0, -5});
    EXPECT_NEAR(u.transform().forward().z, -1, 1e-5);
    u.transform().LookAt({3, 0, 0});
    EXPECT_NEAR(u.transform().forward().x, 1, 1e-5);
    const vt::Quat before = u.transform().rotation();
    // The target equals the position, so there is no direction to turn to. A dot product of 1
    // between unit quaternions means the same rotation.
    u.transform().LookAt(u.transform().position());
    EXPECT_NEAR(glm::dot(before, u.transform().rotation()), 1, 1e-5) << "looking at itself keeps the rotation";
    u.transform().Rotate({0, 90, 0});
    // Forward was +X; 90 degrees about Y takes it to -Z.
    EXPECT_NEAR(u.transform().forward().z, -1, 1e-5);
    // The true flag moves along the object's own axes, so two units forward end at world z = -2.
    u.transform().Translate({0, 0, 2}, true);
    EXPECT_NEAR(u.transform().position().z, -2, 1e-5);
}

} // namespace
