/*
 * Checks that remembered component lookups stay right while objects gain components or are
 * destroyed and replaced, and that tags match only as a whole.
 */
#include "units/UnitLookup.h"

#include "board/ItemGridControl.h"
#include "support/EngineFixture.h"
#include "units/PlayerController.h"

#include <gtest/gtest.h>

namespace {

class UnitLookup : public EngineFixture {};

TEST_F(UnitLookup, RememberedAnswerFollowsTheObjectAndItsComponents) {
    unit_lookup::RecentLookups<PlayerController> unit;
    unit_lookup::RecentLookups<ItemGridControl> cell; // not final: found as GetComponent finds it
    auto& a = engine.CreateObject("A");
    auto& b = engine.CreateObject("B");
    auto& pb = b.AddComponent<PlayerController>();
    EXPECT_EQ(unit.Get(a), nullptr);
    EXPECT_EQ(unit.Get(b), &pb);
    auto& pa = a.AddComponent<PlayerController>();
    EXPECT_EQ(unit.Get(a), &pa) << "a miss is asked again once the object gains a component";
    a.AddComponent<PlayerController>();
    EXPECT_EQ(unit.Get(a), &pa) << "the first one stays the answer";
    EXPECT_EQ(cell.Get(a), nullptr);
    auto& ca = a.AddComponent<ItemGridControl>();
    EXPECT_EQ(cell.Get(a), &ca);

    // A new object, quite possibly at the freed one's address, is another object.
    ASSERT_EQ(unit.Get(b), &pb);
    vt::Destroy(b);
    // The frame lets the requested destruction finish before C is created; from here on b and pb
    // dangle.
    Frames(1);
    auto& c = engine.CreateObject("C");
    // C has no PlayerController, so a non-null result here could only be a stale answer remembered
    // for b.
    EXPECT_EQ(unit.Get(c), nullptr);
    EXPECT_TRUE(unit_lookup::TagIs(c, "Untagged"));
    c.SetTag("Player");
    EXPECT_TRUE(unit_lookup::TagIs(c, "Player"));
    // One character longer, then one shorter, than the tag: a prefix match in either direction
    // would fail.
    EXPECT_FALSE(unit_lookup::TagIs(c, "Players"));
    EXPECT_FALSE(unit_lookup::TagIs(c, "Playe"));
}

} // namespace
