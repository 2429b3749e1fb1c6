/*
 * Checks what WriteFirstRunValues puts into an empty preference store. One test records the exact
 * sequence of writes, the other reads the values back through the same parsers that handle the
 * squad, coin and level texts, to show that the literals are valid for them.
 */
#include "state/FirstRun.h"

#include "platform/MemoryPrefStore.h"
#include "state/BoardText.h"
#include "state/CoinText.h"
#include "state/LevelList.h"
#include "state/PrefKeys.h"

#include <gtest/gtest.h>

namespace {
// Remembers the order of writes, which the in-memory store does not keep.
class RecordingStore final : public vt::PrefStore {
public:
    // One "key=value" line per write, in call order. Strings are quoted and integers are not, so
    // writing a value as the wrong type changes the line.
    std::vector<std::string> writes;

    std::int32_t GetInt(std::string_view key, std::int32_t def) const override { return store.GetInt(key, def); }
    void SetInt(std::string_view key, std::int32_t value) override {
        writes.push_back(std::string(key) + "=" + std::to_string(value));
        // The write is also passed on, so reads made through this wrapper afterwards see it.
        store.SetInt(key, value);
    }
    std::string GetString(std::string_view key, std::string_view def) const override {
        return store.GetString(key, def);
    }
    void SetString(std::string_view key, std::string_view value) override {
        writes.push_back(std::string(key) + "=\"" + std::string(value) + "\"");
        store.SetString(key, value);
    }
    std::vector<vt::PrefEntry> All() const override { return store.All(); }

    vt::MemoryPrefStore store;
};
} // namespace

TEST(FirstRun, WritesExactlyTheFirstRunValuesWithFirstGameLast) {
    RecordingStore store;
    WriteFirstRunValues(store);
    // FirstGame closes the list. Once it reads 1, the ten writes before it have already been made;
    // moving it up would let an interrupted first run look complete.
    const std::vector<std::string> expected = {
        "ListContainerPlayer=\"1,0,far,0_2,0,near,0\"",
        "ListUnlockedPlayerNear=\"0\"",
        "ListUnlockedPlayerFar=\"0\"",
        "mCoin=\"50\"",
        "CurrentCoinBuyNear=50",
        "CurrentCoinBuyFar=50",
        "CurrentCoinBuyPhep=50",
        "SkillRobot=1",
        "SkillMayBay=1",
        "SkillDongBang=1",
        "FirstGame=1",
    };
    EXPECT_EQ(store.writes, expected);
    // Each write is stored as its own type.
    EXPECT_EQ(store.All().size(), expected.size());
    EXPECT_EQ(store.GetInt(PrefKeys::FirstGame, PrefKeys::FirstGameDefault), 1);
    EXPECT_EQ(store.GetString(PrefKeys::mCoin, ""), "50");
    // mCoin holds a string, so reading it as an integer yields the caller's default. The default
    // -7 is a value that is never written, so it cannot be mistaken for stored data.
    EXPECT_EQ(store.GetInt(PrefKeys::mCoin, -7), -7);
}

TEST(FirstRun, NewPlayerStartsWithTwoHeroesAndFiftyCoins) {
    vt::MemoryPrefStore store;
    // Read before the first-run values are written: an absent FirstGame gives 0, which sets a new
    // install apart from the 1 stored afterwards.
    EXPECT_EQ(store.GetInt(PrefKeys::FirstGame, PrefKeys::FirstGameDefault), 0);
    WriteFirstRunValues(store);

    const auto squad = BoardText::Parse(store.GetString(PrefKeys::ListContainerPlayer, ""));
    // The two entries are indexed below, so a shorter squad must end the test here.
    ASSERT_EQ(squad.size(), 2u);
    EXPECT_EQ(*squad[0], (EntityInfoPlayer{1, 0, ATK_FAR, 0}));
    EXPECT_EQ(*squad[1], (EntityInfoPlayer{2, 0, ATK_NEAR, 0}));
    EXPECT_EQ(CoinText::Read(store), 50);
    // The text "0" is a list holding level 0, not an empty list: the lowest near and far heroes
    // start unlocked.
    EXPECT_EQ(LevelList::Parse(store.GetString(PrefKeys::ListUnlockedPlayerNear, "")), std::vector<std::int32_t>{0});
    EXPECT_EQ(LevelList::Parse(store.GetString(PrefKeys::ListUnlockedPlayerFar, "")), std::vector<std::int32_t>{0});
    // Magic heroes are not unlocked on a new install.
    EXPECT_TRUE(LevelList::Parse(store.GetString(PrefKeys::ListUnlockedPlayerPhep, PrefKeys::ListUnlockedPlayerDefault))
                    .empty());
    EXPECT_EQ(store.GetInt(PrefKeys::SkillDongBang, PrefKeys::SkillDefault), 1);
}
