// A kill at any moment of a player action leaves the store with the whole action or none
// of it. The store is stopped, as a kill would stop it, right before each of the action's
// writes in turn; the file is then opened again and must hold either what it held before
// the action or what a run without the kill left after it.
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "platform/PrefStore.h"
#include "platform/SqlitePrefStore.h"
#include "support/RunOptions.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct Action {
    const char* name;
    // Stored values of a returning player, written before the game starts.
    std::function<void(vt::PrefStore&)> setUp;
    // Brings the game to the moment before the action; nothing of it is written yet.
    std::function<void(GameApp&)> prepare;
    // The player's action and the frames it needs to be written.
    std::function<void(GameApp&)> act;
};

void Frames(GameApp& app, int n) {
    for (int i = 0; i < n; ++i)
        app.HeadlessFrame();
}

void Click(GameApp& app, const std::string& name) {
    std::ostringstream notes;
    bool pressed = false;
    const std::string error = GameCommands::Click(app.engine(), name, notes, &pressed);
    ASSERT_EQ(error, "");
    ASSERT_TRUE(pressed) << name << ": " << notes.str();
}

bool Shown(GameApp& app, const char* name) {
    vt::GameObject* o = GameCommands::FindObject(app.engine(), name);
    return o && o->activeInHierarchy();
}

class SavedActions : public ::testing::Test {
protected:
    std::unique_ptr<GameApp> Start(const std::string& dir, const Action& action) {
        Options options = TestRunOptions(dir);
        std::string error;
        {
            auto first = GameApp::Create(options, error);
            if (!first) ADD_FAILURE() << error;
            if (!first) return nullptr;
            action.setUp(first->engine().prefs());
        }
        auto app = GameApp::Create(options, error);
        if (!app || !app->Start("GamePlay", error)) ADD_FAILURE() << error;
        return app;
    }

    static vt::SqlitePrefStore& StoreOf(GameApp& app) {
        return dynamic_cast<vt::SqlitePrefStore&>(app.engine().prefs());
    }

    static std::string StoredDump(const std::string& dir) {
        std::string error;
        auto store = vt::SqlitePrefStore::Open(dir + "/" + GameApp::kStoreFile, error);
        if (!store) ADD_FAILURE() << error;
        return store ? vt::FormatPrefDump(*store) : std::string();
    }

    void CheckAllOrNothing(const Action& action) {
        // A run without a kill: what the file holds before and after, and how many writes.
        const std::string dryDir = (dir_.Path() / "whole").string();
        std::string before;
        int writes = 0;
        {
            auto app = Start(dryDir, action);
            ASSERT_NE(app, nullptr);
            action.prepare(*app);
            ASSERT_EQ(StoreOf(*app).PendingWrites(), 0u);
            before = vt::FormatPrefDump(app->engine().prefs());
            StoreOf(*app).SetWriteHook([&](std::string_view) { ++writes; });
            action.act(*app);
            StoreOf(*app).Abandon(); // what comes after the action is not the question
        }
        const std::string after = StoredDump(dryDir);
        ASSERT_GE(writes, 2) << "an action of one write proves nothing";
        ASSERT_NE(before, after);

        for (int kill = 1; kill <= writes; ++kill) {
            SCOPED_TRACE("killed before write " + std::to_string(kill) + " of " + std::to_string(writes));
            const std::string dir = (dir_.Path() / ("kill" + std::to_string(kill))).string();
            {
                auto app = Start(dir, action);
                ASSERT_NE(app, nullptr);
                action.prepare(*app);
                vt::SqlitePrefStore& store = StoreOf(*app);
                int seen = 0;
                store.SetWriteHook([&](std::string_view) {
                    if (++seen == kill) store.Abandon();
                });
                action.act(*app);
            }
            const std::string stored = StoredDump(dir);
            EXPECT_TRUE(stored == before || stored == after) << "half an action was saved:\n" << stored;
        }
    }

    ScopedTempDir dir_{"actions"};
};

void ReturningPlayer(vt::PrefStore& prefs, const std::string& squad, const std::string& coins) {
    prefs.SetInt("FirstGame", 1);
    prefs.SetInt("Tutorial", 1);
    prefs.SetString("ListContainerPlayer", squad);
    prefs.SetString("ListUnlockedPlayerNear", "0");
    prefs.SetString("ListUnlockedPlayerFar", "0");
    prefs.SetString("mCoin", coins);
}

TEST_F(SavedActions, APurchaseIsSavedWholeOrNotAtAll) {
    // Price paid, balance, board, unlocked list, next price.
    CheckAllOrNothing({"purchase", [](vt::PrefStore& p) { ReturningPlayer(p, "0,0,near,0", "500"); },
                       [](GameApp& app) { Frames(app, 2); },
                       [](GameApp& app) {
                           Click(app, "PressCreatePhep");
                           Frames(app, 2);
                       }});
}

TEST_F(SavedActions, AMergeIsSavedWholeOrNotAtAll) {
    // The unlocked list gains level 1, the board loses a hero.
    CheckAllOrNothing({"merge", [](vt::PrefStore& p) { ReturningPlayer(p, "0,0,far,0_1,0,far,0", "50"); },
                       [](GameApp& app) { Frames(app, 2); },
                       [](GameApp& app) {
                           const std::string error = GameCommands::Drag(
                               app.engine(), [&app] { app.HeadlessFrame(); }, 0, 0, 1, 0);
                           ASSERT_EQ(error, "");
                           Frames(app, 2);
                       }});
}

TEST_F(SavedActions, AWonBattlesSettlementIsSavedWholeOrNotAtAll) {
    // The win's coins and the next level.
    CheckAllOrNothing({"settlement", [](vt::PrefStore& p) { ReturningPlayer(p, "1,0,far,0_2,0,near,0", "50"); },
                       [](GameApp& app) {
                           Click(app, "PressFight");
                           for (int i = 0; i < 300 * 60 && !Shown(app, "WinGamePanel"); ++i)
                               app.HeadlessFrame();
                           ASSERT_TRUE(Shown(app, "WinGamePanel"));
                       },
                       [](GameApp& app) { Frames(app, 2); }});
}

} // namespace

namespace {

TEST_F(SavedActions, ADailyGiftIsSavedWholeOrNotAtAll) {
    // The gift's coins, the day taken, the day offered and the stamp.
    CheckAllOrNothing({"daily gift", [](vt::PrefStore& p) { ReturningPlayer(p, "0,0,near,0", "50"); },
                       [](GameApp& app) {
                           Click(app, "PressDailyGift");
                           Frames(app, 2);
                       },
                       [](GameApp& app) {
                           Click(app, "ReceiveBtn[0]");
                           Frames(app, 2);
                       }});
}

} // namespace
