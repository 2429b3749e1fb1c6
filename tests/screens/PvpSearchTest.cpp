#include "platform/Random.h"
#include "scenes/GameState.h"
#include "screens/FindUserPVPControl.h"
#include "support/EngineFixture.h"
#include "support/GamePlayFixture.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

class PvpSearch : public GamePlayFixture {};

TEST_F(PvpSearch, TheOpponentIsFoundAndTheBattleLoadsInPvpModeOnTime) {
    StartAt(9);
    // The generator is seeded so that the search's first draw finds the opponent at 3.4 s.
    std::uint64_t seed = 1;
    while (std::fabs(vt::Random(seed).Range(3.0f, 4.0f) - 3.4f) > 0.002f)
        ++seed;
    engine().random().Seed(seed);
    const vt::Ref<vt::GameObject> panel = board().FindUserPVPPanel;
    vt::SetShown(panel, true); // what PressPVP does when online
    Frames(1);                 // the search starts in the panel's first frame

    struct Seen {
        double at;
        std::string what;
    };
    std::vector<Seen> seen;
    std::string count = Text("NumberCountDownTime_Txt"), name;
    const double t0 = engine().time();
    for (int i = 0; i < 7 * 60 && seen.size() < 7; ++i) {
        Frames(1);
        const double t = engine().time() - t0;
        if (!panel) { // the scene has been loaded again
            seen.push_back({t, "loaded"});
            break;
        }
        if (const std::string c = Text("NumberCountDownTime_Txt"); c != count) seen.push_back({t, count = c});
        if (const std::string n = Text("NamePlayer1_Txt"); n != name) seen.push_back({t, "name " + (name = n)});
    }
    const std::string drawn = ConstanceGame::NAME_PLAYER_1.value_or("");
    const std::vector<Seen> expected{
        {1.0, "9"}, {2.0, "8"}, {3.0, "7"}, {3.4, "name " + drawn}, {4.0, "6"}, {4.4, "Ready Battle"}, {5.9, "loaded"}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].what, expected[i].what);
        // The engine's frame ends a wait on the first frame at or past its time.
        EXPECT_NEAR(seen[i].at, expected[i].at, 1.5 / 60) << seen[i].what;
    }
    Frames(1);
    EXPECT_TRUE(ConstanceGame::IS_MODE_PVP);
    EXPECT_EQ(Text("listObjectPVP[1]/Name_Txt"), drawn);
    EXPECT_FALSE(Shown("Level_Txt"));
}

// A bare search control in an empty scene, started under many seeds.
class PvpNames : public EngineFixture {
protected:
    PvpNames() { ResetGameState(); }
    ~PvpNames() override { ResetGameState(); }
};

TEST_F(PvpNames, EveryNameIsDrawnAboutEquallyAndTheDefaultNever) {
    const auto& names = FindUserPVPControl::Names();
    ASSERT_EQ(names.size(), 33u);
    EXPECT_EQ(names.front(), "Hello");
    EXPECT_EQ(names[9], "Super Hero");
    EXPECT_EQ(names.back(), "Soldier");
    engine.RegisterScene("Search", [](vt::Scene&) {});
    engine.LoadSceneNow("Search");
    std::map<std::string, int> drawn;
    constexpr int kRuns = 3300;
    for (int seed = 1; seed <= kRuns; ++seed) {
        engine.random().Seed(static_cast<std::uint64_t>(seed));
        auto& obj = engine.CreateObject("FindUserPVPPanel");
        auto& search = obj.AddComponent<FindUserPVPControl>();
        Frames(1);
        EXPECT_GE(search.findSeconds(), 3.0f);
        EXPECT_LE(search.findSeconds(), 4.0f);
        ++drawn[search.drawnName()];
        EXPECT_EQ(ConstanceGame::NAME_PLAYER_1, search.drawnName());
        vt::Destroy(obj);
    }
    Frames(1);
    EXPECT_EQ(drawn.count("Quillatch"), 0u);
    EXPECT_EQ(drawn.size(), names.size());
    for (const auto& [name, n] : drawn) {
        EXPECT_GT(n, 50) << name; // 100 expected of each
        EXPECT_LT(n, 150) << name;
    }
}

} // namespace
