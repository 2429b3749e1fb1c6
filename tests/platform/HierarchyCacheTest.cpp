// The hierarchy's cached answers (world values, shown flags, component look-ups) against
// the same answers worked out from scratch after every kind of change.
#include "platform/BoxCollider.h"
#include "platform/Collider.h"
#include "platform/Template.h"
#include "support/EngineFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using vt::GameObject;
using vt::Transform;
using vt::Vec3;

// Compares the stored bytes, so it is stricter than ==: 0.0f and -0.0f differ here, and a result
// one rounding away fails. It suits only plain float types without padding, since padding bytes
// would be compared too.
template <class V> bool SameBits(const V& a, const V& b) { return std::memcmp(&a, &b, sizeof(V)) == 0; }

// World values the long way, multiplied up the chain in the order the engine uses.
vt::Mat4 WorldFromScratch(const Transform& t) {
    // Each parent is multiplied in from the left, so for tip the product is root * (mid * (leaf *
    // tip)). Float matrix products are not associative, so grouping them as (root * mid) * (leaf *
    // tip) could give other last bits and fail SameBits.
    vt::Mat4 m = t.localMatrix();
    for (const Transform* p = t.parent(); p; p = p->parent())
        m = p->localMatrix() * m;
    return m;
}
vt::Quat RotationFromScratch(const Transform& t) {
    // Same grouping as the matrices, and nothing is normalised on the way up: a normalise in the
    // loop could change the bits compared in ExpectFresh.
    vt::Quat q = t.localRotation();
    for (const Transform* p = t.parent(); p; p = p->parent())
        q = p->localRotation() * q;
    return q;
}
Vec3 ScaleFromScratch(const Transform& t) {
    // Scales are multiplied axis by axis and the rotations between the levels are ignored, so this
    // is not the scale one would read out of the world matrix.
    Vec3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent())
        s *= p->localScale();
    return s;
}
bool ShownFromScratch(const GameObject& o) {
    // The walk starts at the object itself, so its own flag counts as well as its ancestors'; one
    // inactive link anywhere is enough to hide it.
    for (const GameObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

// Builds two small trees with a different pose on every object and checks them with ExpectFresh. A
// test makes one change at a time and calls ExpectFresh after each, so values read by one check
// are what the next change has to outdate.
class HierarchyCache : public EngineFixture {
protected:
    // root > mid > leaf > tip, and a second root `other` with a child.
    HierarchyCache() {
        // Parents come before children because each child is created with its parent's transform.
        root = &engine.CreateObject("root");
        mid = &engine.CreateObject("mid", &root->transform());
        leaf = &engine.CreateObject("leaf", &mid->transform());
        tip = &engine.CreateObject("tip", &leaf->transform());
        other = &engine.CreateObject("other");
        otherChild = &engine.CreateObject("otherChild", &other->transform());
        int i = 0;
        for (GameObject* o : All()) {
            // f runs from 1 to 6 in the order of All(). The root, with f = 1, gets position (0.1,
            // -0.3, 1.7), angles (13, -7, 29) and scale (1.1, 0.9, 1.3). Turns and uneven scales
            // on every level make a wrong multiplication order or a skipped ancestor show in the
            // numbers.
            const float f = static_cast<float>(++i);
            o->transform().SetLocalPosition({0.1f * f, -0.3f * f, 0.7f + f});
            o->transform().SetLocalRotation(vt::EulerDegrees(13.0f * f, -7.0f * f, 29.0f * f));
            o->transform().SetLocalScale(Vec3{1.0f + 0.1f * f, 0.9f, 1.3f});
        }
    }
    // Within each chain the parents stand before their children. Objects a test creates later are
    // not in this list and need their own check.
    std::vector<GameObject*> All() const { return {root, mid, leaf, tip, other, otherChild}; }

    // Every cached value equals the one worked out from scratch, to the bit.
    void ExpectFresh(const std::string& after) {
        // Reads all six objects through their raw pointers, so it must not run once one of them
        // has been destroyed and a frame has passed.
        for (GameObject* o : All()) {
            const Transform& t = o->transform();
            EXPECT_EQ(t.parent(), o->parent() ? &o->parent()->transform() : nullptr) << o->name() << " after " << after;
            // The local matrix is translation * rotation * scale: a point is scaled first, then
            // turned, then moved.
            const vt::Mat4 local = glm::scale(
                glm::translate(vt::Mat4{1.0f}, t.localPosition()) * glm::mat4_cast(t.localRotation()), t.localScale());
            EXPECT_TRUE(SameBits(t.localMatrix(), local)) << o->name() << " after " << after;
            EXPECT_TRUE(SameBits(t.localToWorld(), WorldFromScratch(t))) << o->name() << " after " << after;
            const Vec3 point{0.3f, -2.0f, 1.7f};
            EXPECT_TRUE(SameBits(t.TransformPoint(point), Vec3{WorldFromScratch(t) * vt::Vec4{point, 1.0f}}))
                << o->name() << " after " << after;
            EXPECT_TRUE(SameBits(t.InverseTransformPoint(point),
                                 Vec3{glm::inverse(WorldFromScratch(t)) * vt::Vec4{point, 1.0f}}))
                << o->name() << " after " << after;
            EXPECT_TRUE(SameBits(t.rotation(), RotationFromScratch(t))) << o->name() << " after " << after;
            EXPECT_TRUE(SameBits(t.lossyScale(), ScaleFromScratch(t))) << o->name() << " after " << after;
            // The expected position is the parent's world matrix applied to the local position,
            // not the last column of the object's own world matrix. For tip that is (root * (mid *
            // leaf)) * position, grouped differently from the full product, so the two may differ
            // in the last bits. A root has nothing above it and gives its local position
            // unchanged.
            const Vec3 position = t.parent() ? Vec3{WorldFromScratch(*t.parent()) * vt::Vec4{t.localPosition(), 1.0f}}
                                             : t.localPosition();
            EXPECT_TRUE(SameBits(t.position(), position)) << o->name() << " after " << after;
            EXPECT_EQ(o->activeInHierarchy(), ShownFromScratch(*o)) << o->name() << " after " << after;
            // The expected inverse is taken once, of the finished world matrix. Multiplying the
            // inverses of the single levels would be equal on paper but not to the bit.
            EXPECT_TRUE(SameBits(t.worldToLocal(), glm::inverse(WorldFromScratch(t))))
                << o->name() << " after " << after;
        }
        // Setting world values goes through the parent's kept inverses.
        for (GameObject* o : All()) {
            Transform& t = o->transform();
            const Transform* p = t.parent();
            if (!p) continue;
            // The local numbers are saved and written back at the end of the round. Without that,
            // the children checked next would hang under a moved parent, and the test's next step
            // would start from another pose.
            const Vec3 localPosition = t.localPosition();
            const vt::Quat localRotation = t.localRotation();
            const Vec3 world{0.25f, -1.5f, 4.0f};
            const vt::Quat turn = vt::EulerDegrees(3.0f, 50.0f, -20.0f);
            t.SetPosition(world);
            t.SetRotation(turn);
            // The world target is brought into the parent's space, so only the ancestors matter
            // here; the object's own rotation and scale play no part.
            EXPECT_TRUE(SameBits(t.localPosition(), Vec3{glm::inverse(WorldFromScratch(*p)) * vt::Vec4{world, 1.0f}}))
                << o->name() << " after " << after;
            // Undoes the parent's world rotation, then applies the wanted one; the setter's result
            // is expected normalised, unlike the plain products in RotationFromScratch.
            EXPECT_TRUE(SameBits(t.localRotation(), glm::normalize(glm::inverse(RotationFromScratch(*p)) * turn)))
                << o->name() << " after " << after;
            t.SetLocalPosition(localPosition);
            t.SetLocalRotation(localRotation);
        }
    }

    // Plain pointers to objects created through the engine. They say nothing about whether the
    // object still exists; a test that destroys one needs a Ref to ask that.
    GameObject* root;
    GameObject* mid;
    GameObject* leaf;
    GameObject* tip;
    GameObject* other;
    GameObject* otherChild;
};

TEST_F(HierarchyCache, WorldValuesFollowEveryChangeUpTheChain) {
    // The steps build on each other: every one starts from the tree the previous one left, so
    // reordering them changes what they cover.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"the root moves",
         [&] {
             root->transform().SetLocalPosition({5, 6, 7});
         }},
        {"the root turns", [&] { root->transform().SetLocalRotation(vt::EulerDegrees(0, 45, 10)); }},
        {"the root is scaled", [&] { root->transform().SetLocalScale(2.5f); }},
        {"the middle turns in its own space",
         [&] {
             mid->transform().Rotate({0, 0, 33});
         }},
        {"the middle turns in world space",
         [&] {
             mid->transform().Rotate({11, 0, 0}, false);
         }},
        {"the leaf is placed in the world",
         [&] {
             leaf->transform().SetPosition({-1, 2, -3});
         }},
        {"the leaf is turned in the world", [&] { leaf->transform().SetRotation(vt::EulerDegrees(5, 6, 7)); }},
        {"the leaf looks somewhere",
         [&] {
             leaf->transform().LookAt({4, 4, 4});
         }},
        {"the middle is written with the same numbers",
         [&] {
             // Writes that change no number. Whether or not the setters notice this, the values
             // read afterwards must be the same.
             Transform& t = mid->transform();
             t.SetLocalPosition(t.localPosition());
             t.SetLocalRotation(t.localRotation());
             t.SetLocalScale(t.localScale());
         }},
        {"the leaf moves under the other root, keeping its pose",
         [&] { leaf->transform().SetParent(&other->transform(), true); }},
        {"the other root moves",
         [&] {
             // The leaf hangs under this root by now, so leaf and tip must move along with
             // otherChild.
             other->transform().Translate({1, 1, 1});
         }},
        {"the leaf moves back under the middle with its numbers",
         [&] { leaf->transform().SetParent(&mid->transform(), false); }},
        {"the middle becomes a root", [&] { mid->transform().SetParent(nullptr); }},
        {"the old root moves (no longer above anything)",
         [&] {
             // The middle has become a root of its own, so mid, leaf and tip must keep their
             // values while only the old root changes.
             root->transform().SetLocalPosition({0, 0, 0});
         }},
        {"the middle goes under the tip of another chain",
         [&] { mid->transform().SetParent(&otherChild->transform()); }},
        {"the other child is scaled",
         [&] {
             // The chain is now other > otherChild > mid > leaf > tip, five levels deep. An uneven
             // scale above turned children shears them, which a world matrix can hold but a
             // separate position, rotation and scale cannot.
             otherChild->transform().SetLocalScale(Vec3{0.5f, 3.0f, 1.0f});
         }},
    };
    // Checks the untouched tree and reads every value once, so that the first step already has
    // kept answers to outdate.
    ExpectFresh("building");
    for (const auto& step : steps) {
        step.change();
        ExpectFresh(step.what);
    }
}

// The world position is kept through a turn of the object alone, and read again after a
// move of its own, whether written locally, in the world or by a new parent link.
TEST_F(HierarchyCache, WorldPositionOutlivesATurnAloneButNotAMove) {
    Transform& t = tip->transform();
    // Looks up the parent at each call, so after the last step it works with otherChild. The tip
    // has a parent throughout, which the dereference relies on.
    const auto fresh = [&t] { return Vec3{WorldFromScratch(*t.parent()) * vt::Vec4{t.localPosition(), 1.0f}}; };
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a turn", [&] { t.SetLocalRotation(vt::EulerDegrees(40, 0, 0)); }},
        {"a local move",
         [&] {
             t.SetLocalPosition({0.5f, 0.5f, -0.5f});
         }},
        {"a world move",
         [&] {
             t.SetPosition({1, 2, 3});
         }},
        {"a new parent, local numbers kept", [&] { t.SetParent(&otherChild->transform(), false); }},
    };
    // The position is read before each change so that there is a kept value that could wrongly
    // survive; without that read a stale answer could not show.
    for (const auto& step : steps) {
        (void)t.position();
        step.change();
        EXPECT_TRUE(SameBits(t.position(), fresh())) << step.what;
    }
}

TEST_F(HierarchyCache, ShownFlagFollowsAncestorsAndParentLinks) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The order matters here too. With the middle hidden, hiding and showing the root must leave
    // mid, leaf and tip hidden; later the tip carries its own hidden flag to the other root and
    // reads hidden there although its new parent is shown.
    const Step steps[] = {
        {"the root is hidden", [&] { root->SetActive(false); }},
        {"the root is shown", [&] { root->SetActive(true); }},
        {"the middle is hidden", [&] { mid->SetActive(false); }},
        {"the root is hidden under a hidden middle", [&] { root->SetActive(false); }},
        {"the root is shown, the middle still hidden", [&] { root->SetActive(true); }},
        {"the leaf leaves the hidden middle", [&] { leaf->transform().SetParent(&other->transform()); }},
        {"the leaf moves under the hidden middle again", [&] { leaf->transform().SetParent(&mid->transform()); }},
        {"the middle is shown", [&] { mid->SetActive(true); }},
        {"the tip hides itself", [&] { tip->SetActive(false); }},
        {"the tip moves to the other root, still hidden itself",
         [&] { tip->transform().SetParent(&other->transform()); }},
        {"the tip shows itself", [&] { tip->SetActive(true); }},
        {"the other root hides", [&] { other->SetActive(false); }},
        {"a new object is made under the hidden other root", [&] { engine.CreateObject("late", &other->transform()); }},
        {"a template is built under the hidden child",
         [&] {
             // The template adds a child to the object being built, so a two-level piece appears
             // under otherChild, which is itself hidden only through its parent.
             const vt::Template t("Piece", [](GameObject& r) {
                 auto part = GameObject::Create("part");
                 part->Reparent(&r);
             });
             engine.Instantiate(t, {0, 0, 0}, vt::kIdentityRotation, &otherChild->transform());
         }},
        {"the other root shows", [&] { other->SetActive(true); }},
    };
    ExpectFresh("building");
    for (const auto& step : steps) {
        step.change();
        ExpectFresh(step.what);
        // Covers objects outside All(), such as "late" and the instantiated piece: they were made
        // under a hidden ancestor and must follow when the other root shows again.
        engine.ForEachObject([&](GameObject& o) {
            EXPECT_EQ(o.activeInHierarchy(), ShownFromScratch(o)) << o.name() << " after " << step.what;
        });
    }
}

TEST_F(HierarchyCache, DestroyedObjectsReadHiddenUntilFreed) {
    // Taken before the destruction, because the raw pointer could not be asked afterwards whether
    // the tip is gone.
    vt::Ref<GameObject> tipRef = tip->ref();
    // Only the middle is named, yet its whole subtree goes: the tip, two levels below, still reads
    // shown until the frame has run, and then its Ref gives null.
    engine.Destroy(*mid);
    EXPECT_TRUE(tip->activeInHierarchy()) << "destruction waits for the frame end";
    Frames(1);
    EXPECT_EQ(tipRef.get(), nullptr);
    EXPECT_TRUE(root->activeInHierarchy());
    // The root survives and must have dropped its link to the destroyed child.
    EXPECT_EQ(root->childCount(), 0u);
}

struct Base : vt::Component {};
struct Derived : Base {};
struct Other : vt::Component {};
// The component part is not at the start of the object.
struct Padding {
    // The virtual destructor and the three doubles take up room ahead of the Base part in Offset,
    // so a pointer to an Offset and one to its component part hold different addresses. A look-up
    // that skips the adjustment returns a wrong pointer.
    virtual ~Padding() = default;
    double pad[3] = {};
};
struct Offset : Padding, Base {};
// A virtual base: the look-up falls back to dynamic_cast every time.
struct Shared : virtual vt::Component {};

TEST_F(HierarchyCache, ComponentLookUpsByBaseAndDerivedClassAsComponentsArrive) {
    GameObject& a = engine.CreateObject("a");
    // Base and Derived are asked for while only an Other is present. These misses must not be
    // remembered for the object, since a Derived arrives next.
    auto& first = a.AddComponent<Other>();
    EXPECT_EQ(a.GetComponent<Base>(), nullptr);
    EXPECT_EQ(a.GetComponent<Derived>(), nullptr);
    EXPECT_EQ(a.GetComponent<vt::Component>(), &first);

    auto& derived = a.AddComponent<Derived>();
    EXPECT_EQ(a.GetComponent<Base>(), &derived) << "a derived component answers for its base";
    EXPECT_EQ(a.GetComponent<Derived>(), &derived);
    EXPECT_EQ(a.GetComponent<Other>(), &first);

    auto& base = a.AddComponent<Base>();
    EXPECT_EQ(a.GetComponent<Base>(), &derived) << "the first match wins";
    EXPECT_EQ(a.GetComponent<Derived>(), &derived) << "a plain base is not a derived";
    // GetComponents keeps the order of adding, and GetComponent gives the first of that list.
    EXPECT_EQ(a.GetComponents<Base>(), (std::vector<Base*>{&derived, &base}));

    auto& offset = a.AddComponent<Offset>();
    EXPECT_EQ(a.GetComponents<Base>(), (std::vector<Base*>{&derived, &base, &offset}));
    EXPECT_EQ(a.GetComponent<Offset>(), &offset);
    // Compared as untyped addresses, so the look-up must give back the start of the whole object
    // and not its component part.
    EXPECT_EQ(static_cast<void*>(a.GetComponent<Offset>()), static_cast<void*>(&offset));

    // C++ does not allow a static_cast from a virtual base down to the derived class, so this
    // class cannot take a fixed-offset route.
    auto& shared = a.AddComponent<Shared>();
    EXPECT_EQ(a.GetComponent<Shared>(), &shared);

    // The same classes on another object, in another order: the answers are per class.
    GameObject& b = engine.CreateObject("b", &a.transform());
    // b is a child of a and has no Derived, while a has no Collider, so the parent and children
    // searches further down must leave their starting object to find anything.
    auto& box = b.AddComponent<vt::BoxCollider>();
    auto& b2 = b.AddComponent<Base>();
    EXPECT_EQ(b.GetComponent<Base>(), &b2);
    EXPECT_EQ(b.GetComponent<Derived>(), nullptr);
    EXPECT_EQ(b.GetComponent<vt::Collider>(), &box);
    EXPECT_EQ(b.GetComponentInParent<Derived>(), &derived);
    EXPECT_EQ(a.GetComponentInChildren<vt::Collider>(), &box);

    vt::Ref<Base> ref = a.GetComponentRef<Base>();
    EXPECT_EQ(ref.get(), &derived);
    EXPECT_EQ(offset.refAs<Base>().get(), &offset);
    // An Offset is a Base but not a Derived, so the typed reference comes out empty instead of
    // pointing at the wrong class.
    EXPECT_EQ(offset.refAs<Derived>().get(), nullptr);
    // A reference converted to a base class must follow the same component, and it must read null
    // together with the first one after the owner is destroyed.
    vt::Ref<vt::Component> asComponent = ref;
    EXPECT_EQ(asComponent.get(), static_cast<vt::Component*>(&derived));
    engine.Destroy(a);
    Frames(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(asComponent.get(), nullptr);
}

} // namespace
