#include "app/Autoplay.h"

#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "screens/FindUserPVPControl.h"
#include "screens/WinLoseControl.h"
#include "state/CoinText.h"
#include "support/EngineFixture.h"
#include "support/GamePlayFixture.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

enum class Outcome { Win, Lose, Never };

// Ends the battle of the hand-made scene below: pays battle coins half way, then shows the
// result panel as the board would.
class Referee : public vt::Component {
public:
    Outcome outcome = Outcome::Win;
    vt::Ref<vt::GameObject> win, lose;
    void Update() override {
        auto* board = CreateGridPlayer::instance.get();
        if (!board || !board->isStartFight || outcome == Outcome::Never) return;
        ++frames;
        if (frames == 60) {
            board->CoinGetInLevel = 30;
            CoinText::Write(vt::Prefs(), CoinText::Read(vt::Prefs()) + 30);
        }
        if (frames == 120) (outcome == Outcome::Win ? win : lose)->SetActive(true);
    }

private:
    int frames = 0;
};

// A battle scene of the bare parts the bot touches: a board that never starts, a main
// panel with Fight, a tutorial covering it on the first visit, and both result panels
// with the real result control and a replay button.
class Bot : public EngineFixture {
protected:
    Bot() {
        engine.RegisterScene("GamePlay", [this](vt::Scene& s) { Build(s); });
        engine.LoadSceneNow("GamePlay");
        engine.Frame(kFrame);
    }

    vt::Button& Button(vt::Scene& s, const std::string& name, vt::GameObject& parent, std::function<void()> fn) {
        auto& b = s.CreateObject(name, &parent.transform()).AddComponent<vt::Button>();
        b.AddListener(std::move(fn));
        return b;
    }
    vt::GameObject& ResultPanel(vt::Scene& s, const std::string& name, bool isWin) {
        auto& p = s.CreateObject(name);
        p.SetActive(false);
        auto& control = p.AddComponent<WinLoseControl>();
        control.isWin = isWin;
        Button(s, "PressReplay", p, [&control] { control.PressReplay(); });
        return p;
    }

    void Build(vt::Scene& s) {
        auto& boardObj = s.CreateObject("Board");
        auto& board = boardObj.AddComponent<CreateGridPlayer>();
        board.SetEnabled(false);
        CreateGridPlayer::instance = board.refAs<CreateGridPlayer>();
        auto& main = s.CreateObject("MainPanel");
        board.MainPanel = main.ref();
        Button(s, "PressFight", main, [&board] { board.isStartFight = true; });
        auto& tutorial = s.CreateObject("TutorialPanel");
        Button(s, "PressCloseTuTorial", tutorial, [&] {
            vt::Prefs().SetInt("Tutorial", 1);
            tutorial.SetActive(false);
            main.SetActive(true);
        });
        const bool tutorialDone = vt::Prefs().GetInt("Tutorial", 0) == 1;
        main.SetActive(tutorialDone);
        tutorial.SetActive(!tutorialDone);

        auto& referee = s.CreateObject("Referee").AddComponent<Referee>();
        referee.outcome = outcomes.at(std::min(loads++, outcomes.size() - 1));
        referee.win = ResultPanel(s, "WinGamePanel", true).ref();
        referee.lose = ResultPanel(s, "LoseGamePanel", false).ref();
    }

    std::vector<json> Play(long battles, int& status) {
        std::ostringstream out;
        Autoplay bot(
            engine, [this] { engine.Frame(kFrame); }, out, notes);
        status = bot.Run(battles);
        std::vector<json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(json::parse(line));
        return lines;
    }

    std::vector<Outcome> outcomes = {Outcome::Win};
    std::size_t loads = 0;
    std::ostringstream notes;
};

TEST_F(Bot, PlaysWinsLossesAndTimeoutsAndSumsThemUp) {
    outcomes = {Outcome::Win, Outcome::Lose, Outcome::Never, Outcome::Win};
    CoinText::Write(engine.prefs(), 1000);
    int status = -1;
    const auto lines = Play(4, status);
    EXPECT_EQ(status, 0) << notes.str();
    ASSERT_EQ(lines.size(), 5u) << notes.str();

    // Won: 30 battle coins during the fight, nine times more at the result.
    EXPECT_EQ(lines[0], json::parse(R"({"battle":1,"mode":"level","header":1,"result":"win","seconds":2.0,
        "balanceAtFight":1000,"battleCoins":30,"balance":1300,"squad":""})"));
    // The win advanced the level; a loss pays only what the fight paid.
    EXPECT_EQ(lines[1]["header"], 2);
    EXPECT_EQ(lines[1]["result"], "lose");
    EXPECT_EQ(lines[1]["balanceAtFight"], 1300);
    EXPECT_EQ(lines[1]["balance"], 1330);
    EXPECT_EQ(lines[2]["result"], "timeout");
    EXPECT_NEAR(lines[2]["seconds"].get<double>(), Autoplay::kBattleTimeout, 0.05);
    EXPECT_EQ(lines[2]["balance"], 1330);
    EXPECT_EQ(lines[3]["header"], 2);
    EXPECT_EQ(lines[3]["result"], "win");
    EXPECT_EQ(lines[4], json::parse(R"({"summary":true,"battles":4,"wins":2,"losses":1,"timeouts":1,
        "maxHeader":2})"));
    EXPECT_NE(notes.str().find("closing PressCloseTuTorial"), std::string::npos) << notes.str();
    EXPECT_EQ(engine.prefs().GetInt("Tutorial", 0), 1);
    EXPECT_EQ(loads, 5u) << "each battle ends in a reload";
}

TEST_F(Bot, AFightThatCannotBePressedStopsTheBot) {
    // The tutorial has no close button here: the main panel stays covered.
    engine.Destroy(*engine.FindAny("PressCloseTuTorial"));
    engine.Frame(kFrame);
    int status = -1;
    const auto lines = Play(3, status);
    EXPECT_EQ(status, 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["battles"], 0);
    EXPECT_NE(notes.str().find("Fight could not be pressed"), std::string::npos) << notes.str();
}

} // namespace

namespace {

// The bot in the real battle scene: it buys, merges and watches videos before it fights.
class BotInTheGame : public GamePlayFixture {};

// The wheel's prizes.
constexpr std::int64_t kPrizes[] = {1000, 2000, 3000, 5000, 7000, 9000, 10000};

TEST_F(BotInTheGame, BuysAndMergesBeforeEachFightAndClimbs) {
    std::ostringstream out, notes;
    Autoplay bot(
        engine(), [this] { app->HeadlessFrame(); }, out, notes);
    ASSERT_EQ(bot.Run(8), 0) << notes.str();

    std::vector<json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 9u);
    std::size_t biggest = 0;
    bool merged = false;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string squad = lines[i]["squad"];
        biggest =
            std::max<std::size_t>(biggest, static_cast<std::size_t>(std::count(squad.begin(), squad.end(), '_')) + 1);
        for (const char* level : {",1_", ",2_", ",3_"})
            merged = merged || (squad + "_").find(level) != std::string::npos;
        if (i > 0) {
            EXPECT_LE(lines[i]["balanceAtFight"].get<std::int64_t>(), lines[i - 1]["balance"].get<std::int64_t>())
                << "purchases only spend";
        }
    }
    EXPECT_GT(biggest, 2u) << "the bot never bought a hero";
    EXPECT_TRUE(merged) << "the bot never merged";
    EXPECT_GE(lines.back()["maxHeader"].get<int>(), 5);
    EXPECT_EQ(lines[lines.size() - 2]["balance"].get<std::int64_t>(), CoinText::Read(engine().prefs()));
}

TEST_F(BotInTheGame, ReachesForTheSkillsWhenABattleGoesBadlyAndSaysWhichItUsed) {
    for (const bool skills : {true, false}) {
        SCOPED_TRACE(skills ? "with skills" : "without");
        for (const char* key : {"SkillRobot", "SkillMayBay", "SkillDongBang"})
            engine().prefs().SetInt(key, 1);
        StartAt(14, "4,2,near,0_3,2,near,0"); // LEVEL 15 against recruits: a rout
        std::ostringstream out, notes;
        Autoplay bot(
            engine(), [this] { app->HeadlessFrame(); }, out, notes);
        bot.useSkills = skills;
        ASSERT_EQ(bot.Run(1), 0) << notes.str();
        std::istringstream in(out.str());
        std::string first;
        std::getline(in, first);
        const json line = json::parse(first);
        EXPECT_EQ(line["result"], "lose");
        if (!skills) {
            EXPECT_FALSE(line.contains("skills"));
            EXPECT_EQ(engine().prefs().GetInt("SkillRobot", -1), 1);
            continue;
        }
        // From stock, one a second in button order while the rout goes on.
        ASSERT_TRUE(line.contains("skills")) << first;
        const std::vector<std::string> used = line["skills"];
        ASSERT_FALSE(used.empty());
        const std::vector<std::string> order = {"robot", "airplane", "freeze"};
        for (std::size_t i = 0; i < used.size(); ++i)
            EXPECT_EQ(used[i], order[i]);
        EXPECT_EQ(engine().prefs().GetInt("SkillRobot", -1), 0);
    }
}

TEST_F(BotInTheGame, TakesTheGiftSpinsTheWheelAndPlaysPvpAfterEveryFifthLevelWin) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "no internet");
        // LEVEL 16 with a full board of top heroes: nothing to buy or merge, and every
        // level is won. A new player's calendar and wheel: day 1 and two spins are waiting.
        std::string squad;
        for (int i = 0; i < 15; ++i)
            squad += (i ? "_" : "") + std::to_string(i % 5) + "," + std::to_string(i / 5) + "," +
                     (i % 3 == 0   ? "near"
                      : i % 3 == 1 ? "far"
                                   : "phep") +
                     ",9";
        auto& prefs = engine().prefs();
        prefs.SetInt("IndexDayGift", 1);
        prefs.SetInt("CheckDaNhanGiftDay", 0);
        prefs.SetString("DateDaily", "");
        prefs.SetInt("NumberTurnSpin", 2);
        prefs.SetString("TimeLucky", "");
        prefs.SetInt("isHet2VongQuay", 0);
        prefs.SetString("mCoin", "200");
        offline = !online;
        StartAt(15, squad);

        std::ostringstream out, notes;
        Autoplay bot(
            engine(), [this] { app->HeadlessFrame(); }, out, notes);
        ASSERT_EQ(bot.Run(7), 0) << notes.str();
        std::vector<json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(json::parse(line));
        ASSERT_EQ(lines.size(), 8u) << out.str();

        // Day 1 taken once, through its button: both day keys and the stamp.
        const std::string said = notes.str();
        EXPECT_EQ(PrefInt("CheckDaNhanGiftDay"), 1);
        EXPECT_EQ(PrefInt("IndexDayGift"), 1);
        EXPECT_NE(Pref("DateDaily"), "") << said;
        // Both spins made and claimed: the claim of the last one stamps the countdown.
        EXPECT_EQ(PrefInt("NumberTurnSpin"), 0);
        EXPECT_EQ(PrefInt("isHet2VongQuay"), 1);
        EXPECT_NE(Pref("TimeLucky"), "");
        std::vector<std::int64_t> prizes;
        // Plain search: <regex> trips -Wmaybe-uninitialized in the sanitizer build.
        const std::string paid = "the wheel paid ";
        for (auto at = said.find(paid); at != std::string::npos; at = said.find(paid, at + 1)) {
            std::size_t used = 0;
            prizes.push_back(std::stoll(said.substr(at + paid.size()), &used));
            EXPECT_EQ(said.compare(at + paid.size() + used, 6, " coins"), 0) << said.substr(at, 40);
        }
        ASSERT_EQ(prizes.size(), 2u) << said;
        for (const auto prize : prizes)
            EXPECT_NE(std::find(std::begin(kPrizes), std::end(kPrizes), prize), std::end(kPrizes)) << prize;
        // Nothing was bought: the fight's balance is the start, the gift and the prizes.
        EXPECT_EQ(lines[0]["balanceAtFight"].get<std::int64_t>(), 200 + 1000 + prizes[0] + prizes[1]);
        const auto take = said.find("taking the day 1 gift");
        EXPECT_NE(take, std::string::npos) << said;
        EXPECT_EQ(take, said.rfind("taking the day 1 gift")) << "taken once";
        EXPECT_FALSE(Shown("DailyPanel"));
        EXPECT_FALSE(Shown("SpinPanel"));

        // Five level wins, then the PVP battle under the same level number; a PVP win does
        // not move the level on.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(lines[i]["mode"], "level");
            EXPECT_EQ(lines[i]["header"], 16 + i);
            EXPECT_EQ(lines[i]["result"], "win");
            EXPECT_FALSE(lines[i].contains("opponent"));
        }
        const json& sixth = lines[5];
        EXPECT_EQ(sixth["header"], 21);
        EXPECT_EQ(lines[6]["mode"], "level");
        EXPECT_EQ(lines[6]["header"], online ? 21 : 22);
        if (online) {
            EXPECT_EQ(sixth["mode"], "pvp");
            ASSERT_TRUE(sixth.contains("opponent")) << sixth.dump();
            const auto& names = FindUserPVPControl::Names();
            EXPECT_NE(std::find(names.begin(), names.end(), sixth["opponent"].get<std::string>()), names.end())
                << sixth.dump();
        } else {
            EXPECT_EQ(sixth["mode"], "level");
            EXPECT_FALSE(sixth.contains("opponent"));
            EXPECT_NE(said.find("no internet"), std::string::npos) << said;
            EXPECT_FALSE(Shown("CheckInternet_Panel"));
        }
        EXPECT_EQ(lines[7]["battles"], 7);
    }
}

} // namespace
