#include "platform/BoxCollider.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using vt::BoxCollider;
using vt::Collider;
using vt::GameObject;
using vt::Vec3;
using Log = std::vector<std::string>; // "step hook receiver other"

// Writes every contact callback its object hears, with the other collider's object.
struct ContactRecorder : vt::Component {
    ContactRecorder(Log* l, const int* s) : log(l), step(s) {}
    void OnTriggerEnter(Collider& o) override { Record("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Record("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Record("TriggerExit", o); }
    void OnCollisionStay(Collider& o) override { Record("CollisionStay", o); }
    void OnCollisionExit(Collider& o) override { Record("CollisionExit", o); }

    void Record(std::string_view hook, Collider& other) {
        log->push_back(std::to_string(*step) + " " + std::string(hook) + " " + gameObject().name() + " " +
                       other.gameObject().name());
        if (onContact) onContact(hook, other);
    }

    Log* log;
    const int* step;
    std::function<void(std::string_view, Collider&)> onContact;
};

class Physics : public EngineFixture {
protected:
    // One frame of exactly one fixed step, destructions included.
    void Step() {
        ++step;
        engine.Frame(vt::Engine::kFixedStep);
    }

    ContactRecorder& Record(GameObject& o) { return o.AddComponent<ContactRecorder>(&log, &step); }

    // A board cell: a trigger volume without a body.
    GameObject& Cell(const std::string& name, Vec3 pos, Vec3 size = Vec3{1.0f}) {
        auto& o = engine.CreateObject(name);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>(size).isTrigger = true;
        Record(o);
        return o;
    }

    // A unit: a kinematic body on the root (the test moves it) and its solid collider on
    // a child "<name>Body". The child records too, so a report that misses the root shows up.
    GameObject& Unit(const std::string& name, Vec3 pos, Vec3 bodySize = {0.5f, 1.0f, 0.5f}) {
        auto& root = engine.CreateObject(name);
        root.transform().SetPosition(pos);
        root.AddComponent<vt::Rigidbody>().isKinematic = true;
        Record(root);
        auto& body = engine.CreateObject(name + "Body", &root.transform());
        body.AddComponent<BoxCollider>(bodySize);
        Record(body);
        return root;
    }

    Log log;
    int step = 0;
};

TEST_F(Physics, UnitWalkingThroughACellGetsEnterStayExitAtItsRoot) {
    // The hero registers first, yet the cell (the trigger volume) hears first.
    GameObject& hero = Unit("Hero", {-3, 0, 0});
    Cell("Cell", {0, 0, 0});

    Step();
    hero.transform().SetPosition({0, 0, 0});
    Step();
    Step();
    hero.transform().SetPosition({3, 0, 0});
    Step();
    Step();

    EXPECT_EQ(log, (Log{
                       "2 TriggerEnter Cell HeroBody",
                       "2 TriggerEnter Hero Cell",
                       "2 TriggerStay Cell HeroBody",
                       "2 TriggerStay Hero Cell",
                       "3 TriggerStay Cell HeroBody",
                       "3 TriggerStay Hero Cell",
                       "4 TriggerExit Cell HeroBody",
                       "4 TriggerExit Hero Cell",
                   }));
}

TEST_F(Physics, EndsComeBeforeBeginsBeforeStaysWithinAStep) {
    // Registered in the reverse of the phase order, so pair order alone would interleave.
    Cell("Begin", {2, 0, 0});
    Cell("Stay", {1, 0, 0});
    Cell("End", {0, 0, 0});
    GameObject& hero = Unit("Hero", {0.5f, 0, 0}, {1.2f, 1.0f, 0.5f}); // over End and Stay
    Step();
    log.clear();

    hero.transform().SetPosition({1.5f, 0, 0}); // now over Stay and Begin
    Step();

    EXPECT_EQ(log, (Log{
                       "2 TriggerExit End HeroBody",
                       "2 TriggerExit Hero End",
                       "2 TriggerEnter Begin HeroBody",
                       "2 TriggerEnter Hero Begin",
                       "2 TriggerStay Begin HeroBody",
                       "2 TriggerStay Hero Begin",
                       "2 TriggerStay Stay HeroBody",
                       "2 TriggerStay Hero Stay",
                   }));
}

// Pairs go in registration order whatever their places along the board, and a body added
// or a collider moved under another body later changes who pairs and who hears.
TEST_F(Physics, PairOrderIsRegistrationOrderAndBodiesFoundAfterChanges) {
    Cell("C", {4, 0, 0});
    Cell("A", {0, 0, 0});
    Cell("B", {2, 0, 0});
    Unit("Hero", {2, 0, 0}, {5.0f, 1.0f, 0.5f}); // across all three
    Step();
    log.clear();
    Step();
    EXPECT_EQ(log, (Log{
                       "2 TriggerStay C HeroBody",
                       "2 TriggerStay Hero C",
                       "2 TriggerStay A HeroBody",
                       "2 TriggerStay Hero A",
                       "2 TriggerStay B HeroBody",
                       "2 TriggerStay Hero B",
                   }));

    // Far from the hero: a cell given a body pairs with its neighbour; a loose volume moved
    // under that body then speaks through it and never pairs with its own body's cell.
    GameObject& lone = Cell("Lone", {20, 0, 0});
    Cell("Next", {20.5f, 0, 0});
    GameObject& loose = Cell("Loose", {21.0f, 0, 0});
    Step();
    log.clear();
    lone.AddComponent<vt::Rigidbody>().isKinematic = true;
    loose.transform().SetParent(&lone.transform());
    Step();
    EXPECT_EQ(log, (Log{
                       "4 TriggerEnter Lone Next",
                       "4 TriggerEnter Next Lone",
                       "4 TriggerEnter Next Loose",
                       "4 TriggerEnter Lone Next",
                       "4 TriggerStay C HeroBody",
                       "4 TriggerStay Hero C",
                       "4 TriggerStay A HeroBody",
                       "4 TriggerStay Hero A",
                       "4 TriggerStay B HeroBody",
                       "4 TriggerStay Hero B",
                       "4 TriggerStay Lone Next",
                       "4 TriggerStay Next Lone",
                       "4 TriggerStay Next Loose",
                       "4 TriggerStay Lone Next",
                   }));
}

TEST_F(Physics, SolidPairStaysFromItsFirstStepAndExitsWithoutAnEnter) {
    Unit("Hero", {0, 0, 0});
    GameObject& enemy = Unit("Enemy", {5, 0, 0});
    Step();
    enemy.transform().SetPosition({0.3f, 0, 0});
    Step();
    enemy.transform().SetPosition({5, 0, 0});
    Step();

    EXPECT_EQ(log, (Log{
                       "2 CollisionStay Hero EnemyBody",
                       "2 CollisionStay Enemy HeroBody",
                       "3 CollisionExit Hero EnemyBody",
                       "3 CollisionExit Enemy HeroBody",
                   }));
}

TEST_F(Physics, PairsNeedABodyAndNeverJoinOneBodysOwnColliders) {
    // Two overlapping volumes without a body: nothing, trigger or solid.
    Cell("CellA", {10, 0, 0});
    auto& solid = engine.CreateObject("Wall");
    solid.transform().SetPosition({10.2f, 0, 0});
    solid.AddComponent<BoxCollider>();
    Record(solid);

    // The enemy registers before the hero's weapon; the weapon is the trigger, so the
    // hero's side hears first. A sleeping body still has its contacts.
    GameObject& enemy = Unit("Enemy", {0, 0, 1.2f});
    enemy.GetComponent<vt::Rigidbody>()->Sleep();
    GameObject& hero = Unit("Hero", {0, 0, 0});
    // The weapon reaches from the hero's own body into the enemy's.
    auto& weapon = engine.CreateObject("Weapon", &hero.transform());
    weapon.transform().SetLocalPosition({0, 0, 0.5f});
    weapon.AddComponent<BoxCollider>(Vec3{0.2f, 0.2f, 1.0f}).isTrigger = true;
    Record(weapon);

    Step();

    EXPECT_EQ(log, (Log{
                       "1 TriggerEnter Hero EnemyBody",
                       "1 TriggerEnter Enemy Weapon",
                       "1 TriggerStay Hero EnemyBody",
                       "1 TriggerStay Enemy Weapon",
                   }));
    EXPECT_TRUE(enemy.GetComponent<vt::Rigidbody>()->IsSleeping());
}

TEST_F(Physics, DestroyingAnObjectInACallbackSkipsItsPendingCallbacksAndReportsNoEnd) {
    GameObject& cell = Cell("Cell", {0, 0, 0});
    Record(cell); // a second listener on the cell, after the one that destroys
    Unit("A", {-0.2f, 0, 0});
    GameObject& b = Unit("B", {0.2f, 0, 0});
    bool destroyed = false;
    cell.GetComponent<ContactRecorder>()->onContact = [&](std::string_view hook, Collider& other) {
        if (hook == "TriggerEnter" && !destroyed) {
            destroyed = true;
            vt::Destroy(other.Receiver());
        }
    };

    Step(); // A goes at the end of this frame
    Step();

    EXPECT_EQ(log, (Log{
                       "1 TriggerEnter Cell ABody", // A is destroyed here: nobody else hears of it
                       "1 TriggerEnter Cell BBody",
                       "1 TriggerEnter Cell BBody",
                       "1 TriggerEnter B Cell",
                       "1 TriggerStay Cell BBody",
                       "1 TriggerStay Cell BBody",
                       "1 TriggerStay B Cell",
                       "2 TriggerStay Cell BBody",
                       "2 TriggerStay Cell BBody",
                       "2 TriggerStay B Cell",
                   }));
    EXPECT_EQ(engine.FindAny("A"), nullptr);

    // Waiting to be destroyed counts as gone already: no end either.
    log.clear();
    vt::Destroy(b);
    ++step;
    engine.physics().Step();
    Step();
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(engine.FindAny("B"), nullptr);
}

TEST_F(Physics, AColliderCreatedInACallbackJoinsInTheNextStep) {
    GameObject& cell = Cell("Cell", {0, 0, 0});
    Unit("Hero", {0, 0, 0});
    cell.GetComponent<ContactRecorder>()->onContact = [&](std::string_view hook, Collider&) {
        if (hook == "TriggerEnter") Cell("Late", {0, 0, 0});
    };

    Step();
    Step();

    EXPECT_EQ(log, (Log{
                       "1 TriggerEnter Cell HeroBody",
                       "1 TriggerEnter Hero Cell",
                       "1 TriggerStay Cell HeroBody",
                       "1 TriggerStay Hero Cell",
                       "2 TriggerEnter Late HeroBody",
                       "2 TriggerEnter Hero Late",
                       "2 TriggerStay Cell HeroBody",
                       "2 TriggerStay Hero Cell",
                       "2 TriggerStay Late HeroBody",
                       "2 TriggerStay Hero Late",
                   }));
}

TEST_F(Physics, HidingOrDisablingEitherSideEndsThePairAndShowingBeginsItAgain) {
    struct Case {
        const char* what;
        std::function<void(GameObject& cell, GameObject& hero, bool off)> apply;
    };
    const Case cases[] = {
        {"hide the unit", [](GameObject&, GameObject& hero, bool off) { hero.SetActive(!off); }},
        {"hide the cell", [](GameObject& cell, GameObject&, bool off) { cell.SetActive(!off); }},
        {"disable the cell's collider",
         [](GameObject& cell, GameObject&, bool off) { cell.GetComponent<BoxCollider>()->SetEnabled(!off); }},
        {"disable the body's collider",
         [](GameObject&, GameObject& hero, bool off) {
             hero.FindChild("HeroBody")->GetComponent<BoxCollider>()->SetEnabled(!off);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& cell = Cell("Cell", {0, 0, 0});
        GameObject& hero = Unit("Hero", {0, 0, 0});
        Step();
        log.clear();
        step = 0;

        c.apply(cell, hero, true);
        Step();
        Step();
        c.apply(cell, hero, false);
        Step();
        EXPECT_EQ(log, (Log{
                           "1 TriggerExit Cell HeroBody",
                           "1 TriggerExit Hero Cell",
                           "3 TriggerEnter Cell HeroBody",
                           "3 TriggerEnter Hero Cell",
                           "3 TriggerStay Cell HeroBody",
                           "3 TriggerStay Hero Cell",
                       }));

        vt::Destroy(cell);
        vt::Destroy(hero);
        Step();
        log.clear();
    }
}

struct ShapeSpec {
    bool sphere = false;
    float size = 1.0f; // box edge or sphere radius
    Vec3 pos{0.0f};
    Vec3 euler{0.0f};
    Vec3 scale{1.0f};
};

TEST_F(Physics, OverlapOfOrientedBoxesAndSpheres) {
    const auto box = [](Vec3 pos, Vec3 euler = Vec3{0.0f}, Vec3 scale = Vec3{1.0f}) {
        return ShapeSpec{false, 1.0f, pos, euler, scale};
    };
    const auto ball = [](float r, Vec3 pos, Vec3 scale = Vec3{1.0f}) { return ShapeSpec{true, r, pos, {}, scale}; };
    struct Case {
        const char* what;
        ShapeSpec a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"unit boxes one apart only touch", box({0, 0, 0}), box({1, 0, 0}), false},
        {"unit boxes a hair closer overlap", box({0, 0, 0}), box({0.99f, 0, 0}), true},
        {"a box turned 45 degrees reaches 0.707 along x", box({0, 0, 0}), box({1.15f, 0, 0}, {0, 45, 0}), true},
        {"a box turned 45 degrees falls short", box({0, 0, 0}), box({1.25f, 0, 0}, {0, 45, 0}), false},
        {"crossed edges a little apart: only an edge axis separates", box({0, 0, 0}, {0, 0, 45}),
         box({0, 1.5f, 0}, {45, 0, 0}), false},
        {"crossed edges cutting into each other", box({0, 0, 0}, {0, 0, 45}), box({0, 1.35f, 0}, {45, 0, 0}), true},
        {"a box scaled 2 reaches twice as far", box({0, 0, 0}), box({1.45f, 0, 0}, {}, Vec3{2}), true},
        {"a box scaled 2 falls short", box({0, 0, 0}), box({1.55f, 0, 0}, {}, Vec3{2}), false},
        {"a sphere off the box's corner", box({0, 0, 0}), ball(0.5f, {0.9f, 0.9f, 0}), false},
        {"a sphere on the box's corner", box({0, 0, 0}), ball(0.5f, {0.8f, 0.8f, 0}), true},
        {"a sphere at a turned box's edge", box({0, 0, 0}, {0, 45, 0}), ball(0.5f, {1.15f, 0, 0}), true},
        {"a sphere past a turned box's edge", box({0, 0, 0}, {0, 45, 0}), ball(0.5f, {1.25f, 0, 0}), false},
        {"spheres that only touch", ball(0.5f, {0, 0, 0}), ball(0.5f, {1, 0, 0}), false},
        {"spheres that overlap", ball(0.5f, {0, 0, 0}), ball(0.5f, {0.99f, 0, 0}), true},
        {"a stretched sphere grows by its largest axis", ball(0.5f, {0, 0, 0}, {1, 3, 1}), ball(0.5f, {1.9f, 0, 0}),
         true},
        {"a stretched sphere stays round", ball(0.5f, {0, 0, 0}, {1, 3, 1}), ball(0.5f, {2.1f, 0, 0}), false},
    };
    const auto make = [&](const ShapeSpec& s) -> Collider& {
        auto& o = engine.CreateObject("Shape");
        o.transform().SetPosition(s.pos);
        o.transform().SetRotation(vt::EulerDegrees(s.euler));
        o.transform().SetLocalScale(s.scale);
        if (s.sphere) return o.AddComponent<vt::SphereCollider>(s.size);
        return o.AddComponent<BoxCollider>(Vec3{s.size});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collider& a = make(c.a);
        Collider& b = make(c.b);
        EXPECT_EQ(vt::PhysicsWorld::Overlap(a, b), c.overlap);
        EXPECT_EQ(vt::PhysicsWorld::Overlap(b, a), c.overlap);
        vt::Destroy(a.gameObject());
        vt::Destroy(b.gameObject());
        Step();
    }
}

// The box test one axis at a time, stopping at the first that separates, as written out
// in the textbook form: the fast test must agree with it on every pair, to the last bit of
// rounding, near-touching and near-parallel pairs included.
bool BoxBoxOneAxisAtATime(const vt::ColliderShape& a, const vt::ColliderShape& b) {
    float r[3][3];
    float absR[3][3];
    float t[3];
    const Vec3 d = b.center - a.center;
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]);
        }
        t[i] = glm::dot(d, a.axes[i]);
        if (std::abs(t[i]) >= ea[i] + (eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2])) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const auto x = [&](int m, int n) { return absR[m][n] + 1e-6f; };
            const float ra = ea[i1] * x(i2, j) + ea[i2] * x(i1, j);
            const float rb = eb[j1] * x(i, j2) + eb[j2] * x(i, j1);
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
        }
    }
    return true;
}

TEST(PhysicsOverlap, BoxPairsAgreeWithTheOneAxisAtATimeTest) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> extent(0.02f, 1.5f);
    const auto turn = [&](int kind) {
        switch (kind) {
        case 0: return vt::Quat{1.0f, 0.0f, 0.0f, 0.0f};                         // along the world axes
        case 1: return glm::angleAxis(unit(rng) * 3.2f, Vec3{0.0f, 1.0f, 0.0f}); // about up only
        default: return glm::normalize(vt::Quat{unit(rng), unit(rng), unit(rng), unit(rng)});
        }
    };
    const auto box = [&](Vec3 center, int kind) {
        vt::ColliderShape s;
        s.kind = vt::ColliderShape::Kind::Box;
        s.center = center;
        s.axes = glm::mat3_cast(turn(kind));
        s.halfExtents = Vec3{extent(rng), extent(rng), extent(rng)};
        s.radius = glm::length(s.halfExtents);
        return s;
    };
    int overlaps = 0;
    int partedPastTheSpheres = 0;
    for (int n = 0; n < 40000; ++n) {
        const vt::ColliderShape a = box(Vec3{unit(rng), unit(rng), unit(rng)} * 4.0f, n % 3);
        vt::ColliderShape b = box(Vec3{0.0f}, (n / 3) % 3);
        // b placed about where the spheres first meet, so that most pairs reach the box test.
        const Vec3 dir = glm::normalize(Vec3{unit(rng), unit(rng), unit(rng)} + Vec3{1e-3f});
        b.center = a.center + dir * ((a.radius + b.radius) * (0.2f + 0.8f * std::abs(unit(rng))));
        if (n % 7 == 0) b.axes = a.axes; // parallel edges
        const bool expected = BoxBoxOneAxisAtATime(a, b);
        const Vec3 d = b.center - a.center;
        const bool spheresMeet = glm::dot(d, d) < (a.radius + b.radius) * (a.radius + b.radius);
        ASSERT_EQ(vt::PhysicsWorld::Overlap(a, b), spheresMeet && expected) << "pair " << n;
        ASSERT_EQ(vt::PhysicsWorld::Overlap(b, a), spheresMeet && BoxBoxOneAxisAtATime(b, a)) << "pair " << n;
        overlaps += spheresMeet && expected;
        partedPastTheSpheres += spheresMeet && !expected;
    }
    // The pairs must have exercised both answers of the box test itself.
    EXPECT_GT(overlaps, 1000);
    EXPECT_GT(partedPastTheSpheres, 1000);
}

// A box whose center lies inside the other is answered without every axis: the answer must
// still be the full test's, for centers a rounding away from a's faces, boxes far thinner
// than the other, parallel edges, and boxes too odd for the shortcut.
TEST(PhysicsOverlap, BoxWithItsCenterInsideTheOtherAgreesWithTheFullTest) {
    const auto box = [](Vec3 center, vt::Quat q, Vec3 half) {
        vt::ColliderShape s;
        s.kind = vt::ColliderShape::Kind::Box;
        s.center = center;
        s.axes = glm::mat3_cast(q);
        s.halfExtents = half;
        s.radius = glm::length(half);
        return s;
    };
    const auto agrees = [](const vt::ColliderShape& a, const vt::ColliderShape& b) {
        const Vec3 d = b.center - a.center;
        const bool spheresMeet = glm::dot(d, d) < (a.radius + b.radius) * (a.radius + b.radius);
        return vt::PhysicsWorld::Overlap(a, b) == (spheresMeet && BoxBoxOneAxisAtATime(a, b));
    };
    const vt::Quat none{1.0f, 0.0f, 0.0f, 0.0f};
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        vt::ColliderShape a;
        vt::ColliderShape b;
    };
    const Case cases[] = {
        // Touching is not overlapping, even with b's center on a's face.
        {"flat b centred on a's face", box(Vec3{0.0f}, none, Vec3{1.0f}),
         box(Vec3{1.0f, 0.0f, 0.0f}, none, Vec3{0.0f, 0.5f, 0.5f})},
        {"flat b just inside a's face", box(Vec3{0.0f}, none, Vec3{1.0f}),
         box(Vec3{std::nextafter(1.0f, 0.0f), 0.0f, 0.0f}, none, Vec3{0.0f, 0.5f, 0.5f})},
        {"b a point inside a", box(Vec3{0.0f}, none, Vec3{1.0f}), box(Vec3{0.5f}, none, Vec3{0.0f})},
        {"b without axes centred on a's face", box(Vec3{0.0f}, none, Vec3{1.0f}),
         [&] {
             auto s = box(Vec3{1.0f, 0.0f, 0.0f}, none, Vec3{0.5f});
             s.axes = glm::mat3{0.0f};
             return s;
         }()},
        {"a of no size", box(Vec3{0.0f}, none, Vec3{0.0f}), box(Vec3{0.0f}, none, Vec3{1.0f})},
        {"b's axes stretched", box(Vec3{0.0f}, none, Vec3{1.0f}),
         [&] {
             auto s = box(Vec3{0.5f, 0.0f, 0.0f}, none, Vec3{0.5f});
             s.axes = glm::mat3{3.0f};
             return s;
         }()},
        {"b's axes infinite", box(Vec3{0.0f}, none, Vec3{1.0f}),
         [&] {
             auto s = box(Vec3{0.5f, 0.0f, 0.0f}, none, Vec3{0.5f});
             s.axes[0] = Vec3{inf, 0.0f, 0.0f};
             return s;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(agrees(c.a, c.b)) << c.what;
        EXPECT_TRUE(agrees(c.b, c.a)) << c.what;
    }
    EXPECT_FALSE(vt::PhysicsWorld::Overlap(cases[0].a, cases[0].b));
    EXPECT_TRUE(vt::PhysicsWorld::Overlap(cases[1].a, cases[1].b));

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> extent(0.02f, 1.5f);
    for (int n = 0; n < 40000; ++n) {
        const vt::Quat qa = n % 3 == 0 ? glm::angleAxis(unit(rng) * 3.2f, Vec3{0.0f, 1.0f, 0.0f})
                                       : glm::normalize(vt::Quat{unit(rng), unit(rng), unit(rng), unit(rng)});
        const vt::ColliderShape a =
            box(Vec3{unit(rng), unit(rng), unit(rng)} * 3.0f, qa, Vec3{extent(rng), extent(rng), extent(rng)});
        // b's center at a fraction of a's extents, often a rounding or two from a face.
        Vec3 local;
        for (int i = 0; i < 3; ++i) {
            const float edge = 1.0f - std::ldexp(1.0f, -(20 + static_cast<int>(rng() % 5)));
            local[i] = a.halfExtents[i] * (rng() % 4 == 0 ? std::copysign(edge, unit(rng)) : unit(rng));
        }
        if (n % 13 == 0) {
            // A corner, a rounding inside: b's own faces are then the close ones.
            for (int i = 0; i < 3; ++i)
                local[i] = std::copysign(std::nextafter(a.halfExtents[i], 0.0f), unit(rng));
        }
        const Vec3 center = a.center + a.axes * local;
        // Thin to far thinner than a, about as thick, or bigger.
        const float scale = std::ldexp(1.0f, -static_cast<int>(rng() % 24));
        const vt::Quat qb = n % 5 == 0 ? qa : glm::normalize(vt::Quat{unit(rng), unit(rng), unit(rng), unit(rng)});
        Vec3 half{extent(rng), extent(rng), extent(rng)};
        half *= n % 2 == 0 ? scale : 1.0f;
        if (n % 11 == 0) half[n % 3] = 0.0f;
        if (n % 13 == 0) half = Vec3{0.0f};
        const vt::ColliderShape b = box(center, qb, half);
        ASSERT_TRUE(agrees(a, b)) << "pair " << n;
        ASSERT_TRUE(agrees(b, a)) << "pair " << n;
    }
}

TEST_F(Physics, RaycastReturnsTheNearestSolidAndSkipsTriggers) {
    Cell("Cell", {0, 0, 0}, Vec3{2.0f});                    // a trigger right in front
    GameObject& hero = Unit("Hero", {0, 0, 3}, Vec3{1.0f}); // solid, z 2.5 .. 3.5
    auto& wall = engine.CreateObject("Wall");
    wall.transform().SetPosition({0, 0, 6});
    auto& wallBox = wall.AddComponent<BoxCollider>();
    auto& ball = engine.CreateObject("Ball");
    ball.transform().SetPosition({0, 0, 9});
    ball.AddComponent<vt::SphereCollider>(0.5f);

    const vt::Ray ray{{0, 0, -10}, {0, 0, 1}};
    auto hit = engine.physics().Raycast(ray, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), hero.FindChild("HeroBody"));
    EXPECT_FLOAT_EQ(hit->distance, 12.5f);
    EXPECT_NEAR(glm::distance(hit->point, Vec3(0, 0, 2.5f)), 0.0f, 1e-5f);

    EXPECT_FALSE(engine.physics().Raycast(ray, 12.4f));

    hero.SetActive(false);
    hit = engine.physics().Raycast(ray, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &wall);
    EXPECT_FLOAT_EQ(hit->distance, 15.5f);

    wallBox.SetEnabled(false);
    hit = engine.physics().Raycast(ray, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &ball);
    EXPECT_FLOAT_EQ(hit->distance, 18.5f);

    // Starting inside a shape hits it at once; a trigger around the origin does not count.
    hit = engine.physics().Raycast({{0, 0, 9.1f}, {0, 1, 0}}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &ball);
    EXPECT_EQ(hit->distance, 0.0f);
    EXPECT_FALSE(engine.physics().Raycast({{0, 0, 0}, {0, 1, 0}}, 5.0f));
}

TEST_F(Physics, RaycastMeetsATurnedBoxOnItsSlantedFaces) {
    auto& box = engine.CreateObject("Turned");
    box.transform().SetPosition({5, 0, 0});
    box.transform().SetRotation(vt::EulerDegrees(0, 45, 0));
    box.AddComponent<BoxCollider>();

    auto hit = engine.physics().Raycast({{0, 0, 0}, {1, 0, 0}}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f - 0.70711f, 1e-4f);
    // Its corners stick out past where an axis-aligned box would end (z 0.5).
    hit = engine.physics().Raycast({{0, 0, 0.6f}, {1, 0, 0}}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f - (0.70711f - 0.6f), 1e-4f);
    EXPECT_FALSE(engine.physics().Raycast({{0, 0, 0.75f}, {1, 0, 0}}, 10.0f));
}

TEST_F(Physics, OnlyNonKinematicBodiesMoveAndGravityPullsOnlyThoseThatUseIt) {
    auto body = [&](const std::string& name, bool kinematic, bool gravity, Vec3 velocity) -> GameObject& {
        auto& o = engine.CreateObject(name);
        o.transform().SetPosition({0, 10, 0});
        auto& rb = o.AddComponent<vt::Rigidbody>();
        rb.isKinematic = kinematic;
        rb.useGravity = gravity;
        rb.velocity = velocity;
        return o;
    };
    GameObject& held = body("Kinematic", true, true, {1, 0, 0});
    GameObject& falling = body("Falling", false, true, {0, 0, 0});
    GameObject& gliding = body("Gliding", false, false, {1, 0, 0});
    GameObject& hidden = body("Hidden", false, true, {0, 0, 0});
    hidden.SetActive(false);

    for (int i = 0; i < 10; ++i)
        Step();

    const float dt = static_cast<float>(vt::Engine::kFixedStep);
    EXPECT_EQ(held.transform().position(), (Vec3{0, 10, 0}));
    EXPECT_EQ(hidden.transform().position(), (Vec3{0, 10, 0}));
    // Velocity first, then position: after n steps the drop is g dt^2 n(n+1)/2.
    EXPECT_NEAR(falling.GetComponent<vt::Rigidbody>()->velocity.y, -9.81f * dt * 10, 1e-4f);
    EXPECT_NEAR(falling.transform().position().y, 10.0f - 9.81f * dt * dt * 55.0f, 1e-4f);
    EXPECT_NEAR(gliding.transform().position().x, 10 * dt, 1e-5f);
    EXPECT_EQ(gliding.transform().position().y, 10.0f);
}

TEST_F(Physics, AFallingBodyMeetsTheGroundInTheStepThatBringsItThere) {
    auto& ground = engine.CreateObject("Ground");
    ground.AddComponent<BoxCollider>(Vec3{4.0f, 0.2f, 4.0f});
    Record(ground);
    auto& bomb = engine.CreateObject("Bomb");
    bomb.transform().SetPosition({0, 1, 0});
    bomb.AddComponent<vt::Rigidbody>();
    bomb.AddComponent<vt::SphereCollider>(0.1f).isTrigger = true;
    Record(bomb);

    // Its centre must come below 0.2 (the top at 0.1 plus its radius): 1 - g dt^2 n(n+1)/2
    // < 0.2 first at n = 20.
    for (int i = 0; i < 30 && log.empty(); ++i)
        Step();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "20 TriggerEnter Bomb Ground");
    EXPECT_LT(bomb.transform().position().y, 0.2f);
}

// The broad phase, the kept sweep order and the kept world shapes against a test of every
// pair with shapes worked out afresh: on random boards of boxes and spheres, turned,
// scaled, moved, reparented, resized and switched off and on between steps, the stays of
// each step are the overlapping pairs in registration order.
class PhysicsAgainstEveryPair : public Physics {
protected:
    static vt::ColliderShape FreshShape(const Collider& c) {
        const vt::Transform& t = c.transform();
        vt::ColliderShape s;
        if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
            s.kind = vt::ColliderShape::Kind::Box;
            s.center = t.TransformPoint(box->center);
            s.axes = glm::mat3_cast(t.rotation());
            s.halfExtents = 0.5f * glm::abs(box->size * t.lossyScale());
            s.radius = glm::length(s.halfExtents);
        } else {
            const auto& sphere = dynamic_cast<const vt::SphereCollider&>(c);
            const Vec3 s3 = glm::abs(t.lossyScale());
            s.kind = vt::ColliderShape::Kind::Sphere;
            s.center = t.TransformPoint(sphere.center);
            s.radius = std::abs(sphere.radius) * std::max(s3.x, std::max(s3.y, s3.z));
        }
        return s;
    }

    // Every pair a test of all pairs finds touching, lower registration first.
    template <class F> void ForEachExpectedPair(F&& f) const {
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            for (std::size_t j = i + 1; j < colliders.size(); ++j) {
                const Collider& a = *colliders[i];
                const Collider& b = *colliders[j];
                if (!a.isActiveAndEnabled() || !b.isActiveAndEnabled()) continue;
                if (!a.attachedRigidbody() && !b.attachedRigidbody()) continue;
                if (a.attachedRigidbody() == b.attachedRigidbody()) continue;
                if (vt::PhysicsWorld::Overlap(FreshShape(a), FreshShape(b))) f(a, b);
            }
        }
    }

    // Each pair as its two receivers' names, lower registration first.
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    Pairs Expected() const {
        Pairs out;
        ForEachExpectedPair(
            [&](const Collider& a, const Collider& b) { out.emplace_back(a.Receiver().name(), b.Receiver().name()); });
        return out;
    }

    // The stays of the last step, two callbacks a pair, as the pairs they came from.
    Pairs Reported() const {
        Pairs out;
        std::vector<std::pair<std::string, std::string>> calls; // (receiver, other's receiver)
        for (const auto& [receiver, other] : stays)
            calls.emplace_back(receiver, other);
        for (std::size_t k = 0; k + 1 < calls.size(); k += 2) {
            // The two callbacks of a pair are each other's mirror.
            if (calls[k].first != calls[k + 1].second || calls[k].second != calls[k + 1].first) {
                out.emplace_back("unpaired", calls[k].first + "/" + calls[k].second);
                continue;
            }
            const auto rank = [&](const std::string& name) { return serialOf.at(name); };
            auto p = calls[k];
            if (rank(p.first) > rank(p.second)) std::swap(p.first, p.second);
            out.push_back(p);
        }
        if (calls.size() % 2 != 0) out.emplace_back("odd", std::to_string(calls.size()));
        return out;
    }

    // Each pair's kind, 'T' trigger or 'C' solid, once per pair.
    std::string ExpectedKinds() const {
        std::string out;
        ForEachExpectedPair(
            [&](const Collider& a, const Collider& b) { out += a.isTrigger || b.isTrigger ? 'T' : 'C'; });
        return out;
    }
    std::string ReportedKinds() const {
        std::string out;
        for (std::size_t k = 0; k < stayKinds.size(); k += 2)
            out += stayKinds[k];
        return out;
    }

    struct StayRecorder : vt::Component {
        StayRecorder(std::vector<std::pair<std::string, std::string>>* s, std::string* k) : stays(s), kinds(k) {}
        void OnTriggerStay(Collider& o) override { Record(o, 'T'); }
        void OnCollisionStay(Collider& o) override { Record(o, 'C'); }
        void Record(Collider& o, char kind) {
            stays->emplace_back(gameObject().name(), o.Receiver().name());
            *kinds += kind;
        }
        std::vector<std::pair<std::string, std::string>>* stays;
        std::string* kinds;
    };

    // `count` random colliders, one per receiver, so each pair names its two receivers: a
    // body on a root with its collider on the root or on a child, or a volume without a
    // body; spread `depth` times as far along z as along x, over a board that grows with them.
    template <class Uni, class Chance, class RandomQuat>
    void BuildBoard(unsigned seed, Uni& uni, Chance& chance, RandomQuat& quat, float depth = 1.0f, int count = 40) {
        colliders.clear();
        roots.clear();
        serialOf.clear();
        const float half = 4.0f * std::sqrt(static_cast<float>(count) / 40.0f);
        for (int i = 0; i < count; ++i) {
            const std::string name = "o" + std::to_string(seed) + "_" + std::to_string(i);
            auto& root = engine.CreateObject(name);
            root.transform().SetPosition({uni(-half, half), uni(-1, 1), uni(-half, half) * depth});
            if (chance(0.5f)) root.transform().SetRotation(chance(0.5f) ? quat() : vt::kIdentityRotation);
            const bool body = chance(0.6f);
            if (body) root.AddComponent<vt::Rigidbody>().isKinematic = true;
            GameObject& holder = body && chance(0.5f) ? engine.CreateObject(name + "part", &root.transform()) : root;
            if (&holder != &root) holder.transform().SetLocalPosition({uni(-0.3f, 0.3f), 0, uni(-0.3f, 0.3f)});
            Collider* c = nullptr;
            if (chance(0.7f)) {
                // Some wide flat volumes, as the ground and the cells are.
                const Vec3 size = chance(0.2f) ? Vec3{uni(3, 8), 0.1f, uni(3, 8)}
                                               : Vec3{uni(0.1f, 1.5f), uni(0.1f, 1.5f), uni(0.1f, 1.5f)};
                c = &holder.AddComponent<BoxCollider>(size);
            } else {
                c = &holder.AddComponent<vt::SphereCollider>(uni(0.05f, 0.8f));
            }
            c->isTrigger = chance(0.5f);
            root.AddComponent<StayRecorder>(&stays, &stayKinds);
            colliders.push_back(c);
            roots.push_back(&root);
        }
        engine.Frame(vt::Engine::kFixedStep); // wakes and registers them
        for (std::size_t i = 0; i < colliders.size(); ++i)
            serialOf[roots[i]->name()] = colliders[i]->serial();
    }

    void StepAndCompare(const std::string& what) {
        stays.clear();
        stayKinds.clear();
        ++step;
        engine.Frame(vt::Engine::kFixedStep);
        ASSERT_EQ(Reported(), Expected()) << what;
        ASSERT_EQ(ReportedKinds(), ExpectedKinds()) << what;
    }

    std::vector<Collider*> colliders; // registration order
    std::vector<GameObject*> roots;
    std::map<std::string, std::uint64_t> serialOf; // receiver name -> its collider's serial
    std::vector<std::pair<std::string, std::string>> stays;
    std::string stayKinds;
};

TEST_F(PhysicsAgainstEveryPair, RandomBoardsMovedEveryStep) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto chance = [&](float p) { return uni(0.0f, 1.0f) < p; };
        auto quat = [&] { return glm::normalize(vt::Quat{uni(-1, 1), uni(-1, 1), uni(-1, 1), uni(-1, 1)}); };
        // Two boards long along z, so that the sweep runs along z there.
        BuildBoard(seed, uni, chance, quat, seed > 2 ? 4.0f : 1.0f);

        for (int s = 0; s < 60; ++s) {
            for (std::size_t i = 0; i < roots.size(); ++i) {
                vt::Transform& t = roots[i]->transform();
                if (chance(0.5f))
                    t.SetPosition(t.position() + Vec3{uni(-0.4f, 0.4f), uni(-0.1f, 0.1f), uni(-0.4f, 0.4f)});
                if (chance(0.1f)) t.SetRotation(quat());
                if (chance(0.05f)) t.SetLocalScale(uni(0.5f, 1.5f));
                Collider& c = *colliders[i];
                if (chance(0.05f)) c.center = Vec3{uni(-0.2f, 0.2f), 0, uni(-0.2f, 0.2f)};
                if (auto* box = dynamic_cast<BoxCollider*>(&c); box && chance(0.05f)) box->size *= uni(0.8f, 1.25f);
                if (auto* sphere = dynamic_cast<vt::SphereCollider*>(&c); sphere && chance(0.05f))
                    sphere->radius *= uni(0.8f, 1.25f);
                if (chance(0.03f)) c.SetEnabled(!c.enabled());
                // A part moved under another root's parent chain changes its world pose only.
                if (&c.gameObject() != roots[i] && chance(0.03f)) {
                    GameObject& part = c.gameObject();
                    part.transform().SetParent(&roots[i]->transform(), chance(0.5f));
                }
            }
            // Bodiless roots moved under a bodiless carrier, which then moves them all.
            if (s == 20 || s == 40) {
                auto& carrier = engine.CreateObject("carrier" + std::to_string(s));
                for (std::size_t i = 0; i < roots.size(); i += 7)
                    if (!roots[i]->GetComponent<vt::Rigidbody>()) roots[i]->transform().SetParent(&carrier.transform());
                carrier.transform().SetPosition({0.5f, 0, -0.5f});
                carrier.transform().SetRotation(quat());
            }
            ASSERT_NO_FATAL_FAILURE(StepAndCompare("seed " + std::to_string(seed) + ", step " + std::to_string(s)));
        }
        for (GameObject* r : roots)
            vt::Destroy(*r);
        engine.Frame(vt::Engine::kFixedStep);
    }
}

// Boards of more colliders than one word of bits holds, and of more than the pairs are put
// in order by a table for: the pairs still come in registration order.
TEST_F(PhysicsAgainstEveryPair, ManyColliders) {
    for (const auto& [seed, count] : {std::pair{11u, 150}, std::pair{12u, 600}}) {
        std::mt19937 rng(seed);
        auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto chance = [&](float p) { return uni(0.0f, 1.0f) < p; };
        auto quat = [&] { return glm::normalize(vt::Quat{uni(-1, 1), uni(-1, 1), uni(-1, 1), uni(-1, 1)}); };
        BuildBoard(seed, uni, chance, quat, 1.0f, count);
        for (int s = 0; s < 8; ++s) {
            for (std::size_t i = 0; i < roots.size(); ++i) {
                vt::Transform& t = roots[i]->transform();
                if (chance(0.5f)) t.SetPosition(t.position() + Vec3{uni(-0.4f, 0.4f), 0, uni(-0.4f, 0.4f)});
                if (chance(0.03f)) colliders[i]->SetEnabled(!colliders[i]->enabled());
            }
            ASSERT_NO_FATAL_FAILURE(StepAndCompare("seed " + std::to_string(seed) + ", step " + std::to_string(s)));
        }
        for (GameObject* r : roots)
            vt::Destroy(*r);
        engine.Frame(vt::Engine::kFixedStep);
    }
}

// The pairs kept from the last step while nothing changes: quiet steps between single
// changes of each kind that can change the pairs, their bodies or their kinds.
TEST_F(PhysicsAgainstEveryPair, QuietStepsBetweenSingleChanges) {
    for (const unsigned seed : {5u, 6u, 7u}) {
        std::mt19937 rng(seed);
        auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto chance = [&](float p) { return uni(0.0f, 1.0f) < p; };
        auto quat = [&] { return glm::normalize(vt::Quat{uni(-1, 1), uni(-1, 1), uni(-1, 1), uni(-1, 1)}); };
        BuildBoard(seed, uni, chance, quat);
        GameObject& carrier = engine.CreateObject("carrier" + std::to_string(seed));
        carrier.transform().SetPosition({0.7f, 0, -0.3f});

        for (int round = 0; round < 120; ++round) {
            const std::size_t i = std::uniform_int_distribution<std::size_t>(0, roots.size() - 1)(rng);
            GameObject& root = *roots[i];
            Collider& c = *colliders[i];
            const int change = round % 9;
            switch (change) {
            case 0: break; // nothing at all
            case 1: root.transform().SetPosition(root.transform().position() + Vec3{uni(-1, 1), 0, uni(-1, 1)}); break;
            case 2: root.SetActive(!root.activeSelf()); break;
            case 3:
                // Under the carrier, keeping the local numbers (so the world pose moves), or back.
                root.transform().SetParent(root.transform().parent() ? nullptr : &carrier.transform(), false);
                break;
            case 4:
                if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
                    box->size *= uni(0.5f, 2.0f);
                } else {
                    dynamic_cast<vt::SphereCollider&>(c).radius *= uni(0.5f, 2.0f);
                }
                break;
            case 5: c.SetEnabled(!c.enabled()); break;
            case 6: c.isTrigger = !c.isTrigger; break; // the same pairs, another kind
            case 7:
                // A body joins: the collider pairs with other volumes now, its shape unchanged.
                if (!c.attachedRigidbody() && &c.gameObject() == &root)
                    root.AddComponent<vt::Rigidbody>().isKinematic = true;
                break;
            case 8:
                if (roots.size() > 10) {
                    vt::Destroy(root);
                    roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(i));
                    colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
                }
                break;
            }
            const std::string at = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            ASSERT_NO_FATAL_FAILURE(StepAndCompare(at + ", change " + std::to_string(change)));
            ASSERT_NO_FATAL_FAILURE(StepAndCompare(at + ", quiet step after change " + std::to_string(change)));
        }
        for (GameObject* r : roots)
            vt::Destroy(*r);
        vt::Destroy(carrier);
        engine.Frame(vt::Engine::kFixedStep);
    }
}

// Units' bodies and weapons: boxes turned about the up axis only, packed so that many pairs
// nearly touch or touch exactly (half turns are exact), with a few tilted ones among them;
// most stand still from step to step while some move, turn, tilt or switch kind.
TEST_F(PhysicsAgainstEveryPair, UprightBoxesPackedCloseMostlyStandingStill) {
    const vt::Quat halfTurn{0.0f, 0.0f, 1.0f, 0.0f}; // w, x, y, z
    for (const unsigned seed : {8u, 9u, 10u}) {
        std::mt19937 rng(seed);
        auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto chance = [&](float p) { return uni(0.0f, 1.0f) < p; };
        auto turn = [&]() -> vt::Quat {
            if (chance(0.1f)) return glm::angleAxis(uni(1e-4f, 0.3f), glm::normalize(Vec3{uni(-1, 1), 0, 1}));
            if (chance(0.3f)) return chance(0.5f) ? halfTurn : vt::kIdentityRotation;
            return glm::angleAxis(uni(0.0f, 6.3f), Vec3{0, 1, 0});
        };
        colliders.clear();
        roots.clear();
        serialOf.clear();
        for (int i = 0; i < 48; ++i) {
            const std::string name = "u" + std::to_string(seed) + "_" + std::to_string(i);
            auto& root = engine.CreateObject(name);
            // Cells of 0.5 and sizes of 0.5 along x: neighbours with no turn or a half turn touch.
            const float jitter = chance(0.5f) ? 0.0f : uni(-0.05f, 0.05f);
            root.transform().SetPosition({static_cast<float>(i % 8) * 0.5f + jitter,
                                          chance(0.2f) ? uni(-0.3f, 0.3f) : 0, static_cast<float>(i / 8) * 0.6f});
            root.transform().SetRotation(turn());
            if (chance(0.7f)) root.AddComponent<vt::Rigidbody>().isKinematic = true;
            const Vec3 size =
                chance(0.5f) ? Vec3{0.5f, 1.0f, 0.3f} : Vec3{uni(0.2f, 0.7f), uni(0.2f, 1.2f), uni(0.2f, 0.7f)};
            Collider& c = root.AddComponent<BoxCollider>(size);
            c.isTrigger = chance(0.5f);
            root.AddComponent<StayRecorder>(&stays, &stayKinds);
            colliders.push_back(&c);
            roots.push_back(&root);
        }
        engine.Frame(vt::Engine::kFixedStep);
        for (std::size_t i = 0; i < colliders.size(); ++i)
            serialOf[roots[i]->name()] = colliders[i]->serial();

        for (int s = 0; s < 80; ++s) {
            for (std::size_t i = 0; i < roots.size(); ++i) {
                vt::Transform& t = roots[i]->transform();
                if (chance(0.15f)) t.SetPosition(t.position() + Vec3{uni(-0.08f, 0.08f), 0, uni(-0.08f, 0.08f)});
                if (chance(0.05f)) t.SetRotation(turn());
                if (chance(0.02f)) colliders[i]->isTrigger = !colliders[i]->isTrigger;
                if (chance(0.02f)) colliders[i]->center.x += uni(-0.05f, 0.05f);
            }
            ASSERT_NO_FATAL_FAILURE(StepAndCompare("seed " + std::to_string(seed) + ", step " + std::to_string(s)));
        }
        for (GameObject* r : roots)
            vt::Destroy(*r);
        engine.Frame(vt::Engine::kFixedStep);
    }
}

// A pair whose kind changes while nothing moves ends as the old kind and begins as the new,
// and so does the change undone in the next quiet step, also after a step that took in a
// collider elsewhere (which fills the list of taking part colliders afresh).
TEST_F(Physics, APairThatChangesKindInPlaceEndsAndBeginsAgain) {
    for (const bool newcomer : {false, true}) {
        SCOPED_TRACE(newcomer ? "with a collider joining elsewhere" : "alone");
        GameObject& cell = Cell("Cell", {0, 0, 0});
        GameObject& hero = Unit("Hero", {0, 0, 0});
        step = 0;
        Step();
        Step();
        log.clear();
        cell.GetComponent<BoxCollider>()->isTrigger = false;
        GameObject* far = newcomer ? &Cell("Far", {10, 0, 0}) : nullptr;
        Step();
        cell.GetComponent<BoxCollider>()->isTrigger = true;
        Step();
        EXPECT_EQ(log, (Log{
                           "3 TriggerExit Cell HeroBody",
                           "3 TriggerExit Hero Cell",
                           "3 CollisionStay Cell HeroBody",
                           "3 CollisionStay Hero Cell",
                           "4 CollisionExit Cell HeroBody",
                           "4 CollisionExit Hero Cell",
                           "4 TriggerEnter Cell HeroBody",
                           "4 TriggerEnter Hero Cell",
                           "4 TriggerStay Cell HeroBody",
                           "4 TriggerStay Hero Cell",
                       }));
        for (GameObject* o : {&cell, &hero, far})
            if (o) vt::Destroy(*o);
        Step();
        log.clear();
    }
}

// The trigger flag passed from the cell to the unit while the unit moves on within the
// cell: the same pair of the same kind, but the unit's side hears first from then on.
TEST_F(Physics, SidesSwappedWhileAUnitMovesWithinACellChangeWhoHearsFirst) {
    GameObject& cell = Cell("Cell", {0, 0, 0}, Vec3{4.0f});
    GameObject& hero = Unit("Hero", {0, 0, 0});
    for (int i = 0; i < 3; ++i)
        Step();
    log.clear();
    cell.GetComponent<BoxCollider>()->isTrigger = false;
    hero.transform().GetChild(0).gameObject().GetComponent<BoxCollider>()->isTrigger = true;
    hero.transform().SetPosition({0.1f, 0, 0});
    Step();
    hero.transform().SetPosition({0.2f, 0, 0});
    Step();
    EXPECT_EQ(log, (Log{
                       "4 TriggerStay Hero Cell",
                       "4 TriggerStay Cell HeroBody",
                       "5 TriggerStay Hero Cell",
                       "5 TriggerStay Cell HeroBody",
                   }));
}

// Two volumes alike in every number, one shown in place of the other within one step: the
// pair moves to the shown one although no shape changed.
TEST_F(Physics, ShowingOneOfTwoAlikeVolumesInPlaceOfTheOtherMovesThePair) {
    GameObject& a = Cell("A", {0, 0, 0});
    GameObject& b = Cell("B", {0, 0, 0});
    b.SetActive(false);
    Unit("Hero", {0, 0, 0});
    Step();
    log.clear();
    a.SetActive(false);
    b.SetActive(true);
    Step();
    EXPECT_EQ(log, (Log{
                       "2 TriggerExit A HeroBody",
                       "2 TriggerExit Hero A",
                       "2 TriggerEnter B HeroBody",
                       "2 TriggerEnter Hero B",
                       "2 TriggerStay B HeroBody",
                       "2 TriggerStay Hero B",
                   }));
}

// A receiver whose components all leave the contact hooks empty is passed over, until a
// component that listens joins it.
TEST_F(Physics, AListenerJoiningAQuietReceiverHearsFromTheNextStep) {
    struct Quiet : vt::Component {};
    Cell("Cell", {0, 0, 0});
    auto& hero = engine.CreateObject("Hero");
    hero.AddComponent<vt::Rigidbody>().isKinematic = true;
    hero.AddComponent<BoxCollider>(Vec3{0.5f});
    hero.AddComponent<Quiet>();
    for (int i = 0; i < 3; ++i)
        Step();
    log.clear();
    Record(hero);
    Step();
    EXPECT_EQ(log, (Log{"4 TriggerStay Cell Hero", "4 TriggerStay Hero Cell"}));
}

// Who hears a collider follows every change up its own chain (a body added to an
// ancestor, a new parent), while objects made elsewhere in the meantime change nothing.
TEST_F(Physics, ReceiverFollowsChangesUpItsChainAndNotElsewhere) {
    Cell("Cell", {0, 0, 0});
    auto body = [&](GameObject& o) { o.AddComponent<vt::Rigidbody>().isKinematic = true; };
    GameObject& hero = engine.CreateObject("Hero");
    body(hero);
    Record(hero);
    GameObject& mid = engine.CreateObject("Mid", &hero.transform());
    Record(mid);
    GameObject& blade = engine.CreateObject("Blade", &mid.transform());
    blade.AddComponent<BoxCollider>(Vec3{0.5f});
    Record(blade);
    GameObject& other = engine.CreateObject("Other");
    body(other);
    Record(other);
    for (int i = 0; i < 3; ++i)
        Step();
    log.clear();

    Record(engine.CreateObject("Arrow"));
    Step();
    body(mid);
    Step();
    Record(engine.CreateObject("Spark", &other.transform()));
    Step();
    blade.transform().SetParent(&other.transform());
    Step();
    Record(other);
    Step();
    EXPECT_EQ(log, (Log{
                       "4 TriggerStay Cell Blade",
                       "4 TriggerStay Hero Cell",
                       "5 TriggerStay Cell Blade",
                       "5 TriggerStay Mid Cell",
                       "6 TriggerStay Cell Blade",
                       "6 TriggerStay Mid Cell",
                       "7 TriggerStay Cell Blade",
                       "7 TriggerStay Other Cell",
                       "8 TriggerStay Cell Blade",
                       "8 TriggerStay Other Cell",
                       "8 TriggerStay Other Cell",
                   }));
}

} // namespace

// Stays of pairs that held for a few steps go down a list laid out once; it follows the
// sides swapping which is the trigger (the pair stays a trigger pair), and a callback that
// gives the other side or a later pair's sides new listeners (they hear at once) or
// destroys one of them.
TEST_F(Physics, SettledStaysFollowSwappedSidesAndChangesInACallback) {
    GameObject& a = Cell("A", {0, 0, 0});
    GameObject& b = Cell("B", {5, 0, 0});
    GameObject& x = Unit("X", {0, 0, 0});
    GameObject& y = Unit("Y", {5, 0, 0});
    for (int i = 0; i < 3; ++i)
        Step();
    log.clear();
    a.GetComponent<BoxCollider>()->isTrigger = false;
    x.transform().GetChild(0).gameObject().GetComponent<BoxCollider>()->isTrigger = true;
    Step();
    Step();
    // X's side hears first in the step's first pair.
    int change = 0;
    x.GetComponent<ContactRecorder>()->onContact = [&](std::string_view, Collider&) {
        if (change == 1) {
            Record(a);
            Record(b);
            Record(y);
        }
        if (change == 2) vt::Destroy(b);
        change = 0;
    };
    change = 1;
    Step();
    Step();
    change = 2;
    Step();
    // One step's stays a line.
    Log steps(5);
    for (const std::string& line : log) {
        std::string& at = steps.at(static_cast<std::size_t>(line[0] - '4'));
        at += (at.empty() ? "" : ", ") + line.substr(2);
    }
    EXPECT_EQ(steps, (Log{
                         "TriggerStay X A, TriggerStay A XBody, TriggerStay B YBody, TriggerStay Y B",
                         "TriggerStay X A, TriggerStay A XBody, TriggerStay B YBody, TriggerStay Y B",
                         "TriggerStay X A, TriggerStay A XBody, TriggerStay A XBody, TriggerStay B YBody, "
                         "TriggerStay B YBody, TriggerStay Y B, TriggerStay Y B",
                         "TriggerStay X A, TriggerStay A XBody, TriggerStay A XBody, TriggerStay B YBody, "
                         "TriggerStay B YBody, TriggerStay Y B, TriggerStay Y B",
                         "TriggerStay X A, TriggerStay A XBody, TriggerStay A XBody",
                     }));
}
