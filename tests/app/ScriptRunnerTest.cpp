/*
 * Feeds script text to a ScriptRunner on an in-process engine and checks what comes back: exit
 * status, error line, printed output and the engine's own state. The fixture wires the runner to
 * the game commands and collects their output, errors and notes in three separate streams. Whole
 * scripts go through Run, which covers line numbers and stopping at an error, while single lines
 * go to the runner directly or through Json. The scene is built by hand in each test, so a command
 * meets just the objects that test created.
 */
#include "app/ScriptRunner.h"

#include "app/GameCommands.h"
#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/WallClock.h"
#include "state/DateTimeText.h"
#include "support/EngineFixture.h"
#include "units/PlayerController.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

class Script : public EngineFixture {
protected:
    // The runner gets its frame step as a callback, so script time passes only through
    // engine.Frame with the fixed kFrame. Commands print results to `out`; `notes` takes remarks
    // that are not errors, such as why a click pressed nothing.
    Script()
        : runner(
              engine, [this] { engine.Frame(kFrame); }, out) {
        GameCommands::Register(runner, engine, out, notes);
    }

    // Runs a whole script; returns its status, the error line in `err`.
    int Run(const std::string& text) {
        std::istringstream in(text);
        // Only `err` is cleared here. `out` keeps growing over several runs, so a test that
        // compares it whole relies on its earlier scripts having printed nothing. The "t" is the
        // script name that begins each error line.
        err.str("");
        return runner.Run(in, err, "t");
    }
    // The JSON line a command printed.
    json Json(const std::string& line) {
        // Emptied first because json::parse throws on a second value after the first, so earlier
        // output would break the parse.
        out.str("");
        EXPECT_EQ(runner.RunLine(line), "");
        return json::parse(out.str());
    }
    // The listener keeps a reference to `clicks`, so the counter must outlive every press of the
    // button.
    vt::Button& CountingButton(const std::string& name, vt::GameObject* parent, int& clicks) {
        auto& b = engine.CreateObject(name, parent ? &parent->transform() : nullptr).AddComponent<vt::Button>();
        b.AddListener([&clicks] { ++clicks; });
        return b;
    }

    // Declared before `runner`, since members are built in declaration order and the runner's
    // constructor is handed `out`.
    std::ostringstream out, err, notes;
    ScriptRunner runner;
};

TEST_F(Script, WaitFramesSetAndPrefs) {
    ASSERT_EQ(Run("# warm up\n\nwait 0.5\nframes 7   # and a few more\n"), 0) << err.str();
    // At 60 frames a second, wait 0.5 is 30 frames; with the 7 more that makes 37. The comment and
    // the blank line cost none.
    EXPECT_NEAR(engine.time(), 0.5 + 7.0 / 60.0, 1e-6);
    EXPECT_EQ(engine.frameCount(), 37u);

    // A text value runs to the end of its line, so the # and the trailing blanks are stored,
    // whereas after `frames 7` a # starts a comment. The dump comes out sorted with capitals
    // first, not in the order of setting.
    ASSERT_EQ(Run("set mCoin text 3000000000\nset level int -4\nset Name text a # b  \nset Empty text \nprefs\n"), 0)
        << err.str();
    EXPECT_EQ(engine.prefs().GetString("Name", "?"), "a # b  ");
    EXPECT_EQ(engine.prefs().GetString("Empty", "?"), "");
    EXPECT_EQ(engine.prefs().GetInt("level", 0), -4);
    EXPECT_EQ(out.str(), "Empty\ttext\t\nName\ttext\ta # b  \nlevel\tint\t-4\nmCoin\ttext\t3000000000\n");
}

TEST_F(Script, ABadLineStopsTheScriptWithItsNumber) {
    const char* bad[] = {
        "wait",
        "wait -1",
        "wait abc",
        "wait 1e9",
        "wait 1 2",
        "frames 1.5",
        "frames -2",
        "frames",
        "set k int 1.5",
        "set k int 99999999999",
        "set k int",
        "set k float 1",
        "set k",
        "prefs now",
        "fly away",
        "click",
        "click Nowhere",
        "click Plain",
        "ui Nowhere",
        "ui",
        "state please",
        "click Plain/",
        "click A//Plain",
        "drag",
        "drag 1,0",
        "drag 1,0 2",
        "drag 1;0 2,0",
        "drag a,b 2,0",
        "drag 1,0 2,0 3,0",
        "drag 1.5,0 2,0",
        "drag 1,0 2,0", // no board in this world
    };
    // Exists but has no Button, so `click Plain` fails on a found object and `click Nowhere` on a
    // missing one.
    engine.CreateObject("Plain");
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        const auto framesBefore = engine.frameCount();
        // The bad line is the fourth: comments and blank lines count in the numbering. One frame
        // more means `frames 1` ran and `frames 5` did not.
        EXPECT_EQ(Run(std::string("# header\nframes 1\n\n") + line + "\nframes 5\n"), 2);
        EXPECT_EQ(err.str().rfind("t:4: ", 0), 0u) << err.str();
        EXPECT_EQ(engine.frameCount(), framesBefore + 1) << "the line after the error ran";
    }
    EXPECT_FALSE(engine.prefs().GetString("k", "").size());
}

// clock +SECONDS moves the wall clock the game stamps with, for the rest of the run; a
// line it cannot read stops the script and leaves the clock where it was.
TEST_F(Script, ClockMovesTheStampsForwardForTheRestOfTheRun) {
    // The simulated clock moves with the frames: 10:00:00, one second of waiting and 3600 seconds
    // of jump give 11:00:01.
    engine.SetClock(vt::WallClock::Simulated(*vt::WallClock::ParseLocal("2026-01-05 10:00:00")));
    ASSERT_EQ(Run("wait 1\nclock +3600\n"), 0) << err.str();
    EXPECT_EQ(DateTimeText::Now(), "2026-01-05 11:00:01 AM");
    // The half second must survive the jump: 11:00:01 plus a day and 0.5 is 11:00:01.5, and the
    // wait of 0.5 brings it to 11:00:02. A jump of zero is accepted.
    ASSERT_EQ(Run("clock +86400.5\nclock +0\nwait 0.5\n"), 0) << err.str();
    EXPECT_EQ(DateTimeText::Now(), "2026-01-06 11:00:02 AM");

    // nan and inf are here because common number parsers accept them. The last entry is well
    // formed and is refused for its size alone.
    for (const char* bad : {"clock", "clock 60", "clock +", "clock -60", "clock +-60", "clock +abc", "clock +60s",
                            "clock +60 +60", "clock +nan", "clock +inf", "clock +3153600001"}) {
        SCOPED_TRACE(bad);
        const auto before = vt::WallNow();
        // `frames 0` lets no time pass, so the clock can be compared for exact equality
        // afterwards.
        EXPECT_EQ(Run(std::string("frames 0\n") + bad + "\n"), 2);
        EXPECT_EQ(err.str().rfind("t:2: clock takes +SECONDS", 0), 0u) << err.str();
        EXPECT_EQ(vt::WallNow(), before);
    }
}

TEST_F(Script, ClickPressesOnlyAPressableButton) {
    int hiddenClicks = 0, lockedClicks = 0, shownClicks = 0, panelClicks = 0;
    auto& hiddenPanel = engine.CreateObject("LoseGamePanel");
    CountingButton("PressReplay", &hiddenPanel, hiddenClicks);
    // Only the panel is switched off; the button under it counts as hidden through its parent.
    hiddenPanel.SetActive(false);
    CountingButton("PressLocked", nullptr, lockedClicks).interactable = false;
    auto& win = engine.CreateObject("WinGamePanel");
    CountingButton("PressReplay", &win, shownClicks);
    CountingButton("PressOther", &win, panelClicks);

    // A button that exists but cannot be pressed is no script error: the line returns an empty
    // error and the reason goes to `notes`. A name that matches nothing does stop a script.
    EXPECT_EQ(runner.RunLine("click LoseGamePanel/PressReplay"), "");
    EXPECT_EQ(hiddenClicks, 0);
    EXPECT_NE(notes.str().find("LoseGamePanel/PressReplay: hidden"), std::string::npos) << notes.str();

    EXPECT_EQ(runner.RunLine("click PressLocked"), "");
    EXPECT_EQ(lockedClicks, 0);
    EXPECT_NE(notes.str().find("PressLocked: not interactable"), std::string::npos) << notes.str();

    // A bare name takes the shown one, although the hidden one comes first.
    notes.str("");
    EXPECT_EQ(runner.RunLine("click PressReplay"), "");
    EXPECT_EQ(runner.RunLine("click WinGamePanel/PressReplay"), "");
    EXPECT_EQ(shownClicks, 2);
    EXPECT_EQ(hiddenClicks, 0);
    EXPECT_EQ(notes.str(), "");
    EXPECT_EQ(panelClicks, 0);
}

TEST_F(Script, UiReportsTheFieldsTheObjectHas) {
    auto& bar = engine.CreateObject("Fill Bar");
    bar.AddComponent<vt::Label>("LEVEL 3");
    bar.AddComponent<vt::Button>().interactable = false;
    // 0.25 is exact in binary, so the float equals the parsed JSON number.
    bar.AddComponent<vt::Image>().fillAmount = 0.25f;
    engine.CreateObject("Hidden").SetActive(false);

    EXPECT_EQ(Json("ui Fill Bar"), json::parse(R"({"name":"Fill Bar","shown":true,"text":"LEVEL 3",
                                                  "interactable":false,"fill":0.25})"));
    EXPECT_EQ(Json("ui Hidden"), json::parse(R"({"name":"Hidden","shown":false})"));
}

TEST_F(Script, StateWithoutABoard) {
    engine.CreateObject("SettingPanel");
    engine.CreateObject("MyCardPanel").SetActive(false);
    // Active, yet missing from the expected "shown" list: having Panel somewhere in the name is
    // not enough to be reported.
    engine.CreateObject("Panel Frame");
    // Reported as 1000000 below: state caps the stored level.
    engine.prefs().SetInt("level", 2'000'000);
    // With no wheel running, the stock is the stored one.
    engine.prefs().SetInt("NumberTurnSpin", 3);
    engine.prefs().SetInt("IndexDayGift", 2);
    engine.prefs().SetInt("CheckDaNhanGiftDay", 1);
    json expected = json::parse(R"({"level":1000000,"coins":0,"battleCoins":0,
        "isStartFight":false,"isWinGame":false,"isLoseGame":false,"frozen":false,
        "heroes":[],"enemies":[],"shown":["SettingPanel"],
        "wheel":{"stock":3,"countdown":0.0},"daily":{"index":2,"taken":1}})");
    expected["scene"] = engine.activeScene().name();
    EXPECT_EQ(Json("state"), expected);
}

TEST_F(Script, StateListsTheBoardsUnits) {
    auto& boardObj = engine.CreateObject("Board");
    auto& board = boardObj.AddComponent<CreateGridPlayer>();
    board.SetEnabled(false); // only its fields are read
    CreateGridPlayer::instance = board.refAs<CreateGridPlayer>();
    // Beyond the range of a signed 32-bit integer, so the balance has to reach the JSON without
    // narrowing.
    board.coinGame = 3'000'000'000;
    board.CoinGetInLevel = 40;
    board.isStartFight = true;
    board.IsDongBangAllEnemy = true;

    auto unit = [&](const std::string& name, vt::Vec3 pos) -> PlayerController& {
        auto& o = engine.CreateObject(name);
        o.transform().SetPosition(pos);
        auto& p = o.AddComponent<PlayerController>();
        p.SetEnabled(false);
        return p;
    };
    auto& archer = unit("Archer", {1.0f, 0.77f, -1.6f});
    archer.typePlayer = ATK_FAR;
    archer.indexLevel = 3;
    archer.indexColumn = 1;
    archer.indexRow = 1;
    archer.currentHp = 12.5f;
    archer.MaxHP = 40;
    board.listAllPlayer.push_back(archer.gameObject().ref());
    // Listed while alive and destroyed afterwards, which leaves a dead reference in the hero list.
    // The frame run after Destroy lets the removal take effect, and state must then skip the entry
    // and report the archer alone.
    auto& gone = engine.CreateObject("Gone");
    board.listAllPlayer.push_back(gone.ref());
    auto& boss = unit("Boss", {0.0f, 0.82f, 2.62f});
    boss.isEnemy = true;
    boss.isBoss = true;
    // A dead unit whose object still exists stays in the report, marked dead, unlike the destroyed
    // one.
    boss.isDie = true;
    boss.typePlayer = ATK_PHEP;
    board.listAllEnemy.push_back(boss.gameObject().ref());
    engine.Destroy(gone);
    Frames(1);

    const json s = Json("state");
    EXPECT_EQ(s["coins"], 3'000'000'000);
    EXPECT_EQ(s["battleCoins"], 40);
    EXPECT_EQ(s["isStartFight"], true);
    EXPECT_EQ(s["frozen"], true);
    // The JSON comparison is exact on doubles, and 0.77f widened to double is about 0.76999998.
    // The match therefore needs state to write positions as short decimals, not as raw widened
    // floats.
    EXPECT_EQ(s["heroes"], json::parse(R"([{"name":"Archer","class":"far","level":3,"cell":[1,1],
        "position":[1.0,0.77,-1.6],"hp":12.5,"maxHp":40.0,"dead":false,"boss":false,"box":false}])"));
    EXPECT_EQ(s["enemies"], json::parse(R"([{"name":"Boss","class":"phep","level":0,"cell":null,
        "position":[0.0,0.82,2.62],"hp":0.0,"maxHp":1.0,"dead":true,"boss":true,"box":false}])"));
}

} // namespace
