/*
 * Checks the result screen on a small scene built by hand. Show sets the balance, level and battle
 * coins and then activates the panel, whose first frame settles coins and level and sends one
 * analytics event. From then on the needle supplies the multiplier, which the control uses for the
 * preview and for the reward, and a reward loads the scene again after 1.5 seconds. Every load
 * runs Build anew and replaces the fixture's object pointers, so a pointer copied before a load
 * must not be used after it.
 */
#include "board/CreateGridPlayer.h"
#include "platform/Animator.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/UiRect.h"
#include "platform/services/PlatformServices.h"
#include "screens/KimSpinControl.h"
#include "screens/WinLoseControl.h"
#include "state/CoinText.h"
#include "state/ConstanceGame.h"
#include "support/EngineFixture.h"
#include "support/RecordingSdk.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using vt::Vec2;

// A hand-made result screen: a board controller that never starts (only its coin fields
// are used), and a hidden panel with the control, its labels and the needle.
class WinLose : public EngineFixture {
protected:
    // The services are installed before the first load, so the scene's objects find the recording
    // SDK from the start. That load also makes builds 1 before any test body runs.
    WinLose() {
        services.sdk = std::make_unique<RecordingSdk>(events);
        vt::InstallServices(&services);
        engine.RegisterScene("Battle", [this](vt::Scene& s) { Build(s); });
        engine.LoadSceneNow("Battle");
    }

    void Build(vt::Scene& s) {
        ++builds;
        auto& boardObj = s.CreateObject("Board");
        board = &boardObj.AddComponent<CreateGridPlayer>();
        board->SetEnabled(false); // its start-up would seed and spawn a whole battle
        // Set by hand, because the disabled board does not go through its own start-up.
        CreateGridPlayer::instance = board->refAs<CreateGridPlayer>();
        coinLabel = &s.CreateObject("Coin_Txt", &boardObj.transform()).AddComponent<vt::Label>();
        board->Coin_Txt = coinLabel->refAs<vt::Label>();

        auto& canvas = s.CreateObject("Canvas");
        canvas.transform().SetLocalPosition({270, 480, 0});
        panel = &s.CreateObject("WinGamePanel", &canvas.transform());
        // Hidden before the control is added, so that settlement waits until Show has put the
        // coins and the level in place.
        panel->SetActive(false);
        control = &panel->AddComponent<WinLoseControl>();
        control->isWin = true;
        earned = &s.CreateObject("CoinEarned_Txt", &panel->transform()).AddComponent<vt::Label>();
        preview = &s.CreateObject("ValueMulCoin_Txt", &panel->transform()).AddComponent<vt::Label>();
        control->CoinEarned_Txt = earned->refAs<vt::Label>();
        control->ValueMulCoin_Txt = preview->refAs<vt::Label>();
        zoom = &panel->AddComponent<vt::Animator>();
        control->animatorZoom = zoom->refAs<vt::Animator>();

        // The needle turns about its bottom end at the panel's centre, pointing up at first.
        auto& needleObj = s.CreateObject("Kim", &panel->transform());
        // With its pivot at the bottom end, the 150-long needle reaches from the panel's centre
        // past pieces centred 120 away, which cover 100 to 140.
        auto& rect = needleObj.AddComponent<vt::UiRect>(Vec2{8, 150}, Vec2{0.5f, 0.0f});
        rect.isTrigger2D = true;
        rect.hasBody2D = true;
        needle = &needleObj.AddComponent<KimSpinControl>();
        control->kimSpinControl = needle->refAs<KimSpinControl>();
    }

    // A multiplier piece centred at `offset` from the needle's pivot.
    void Piece(const std::string& name, Vec2 offset, const std::string& text) {
        auto& p = engine.CreateObject(name, &panel->transform());
        p.transform().SetLocalPosition({offset, 0});
        p.AddComponent<vt::UiRect>(Vec2{40, 40}).isTrigger2D = true;
        engine.CreateObject("Label", &p.transform()).AddComponent<vt::Label>(text);
    }

    // Starting balance, stored level and battle coins; then the panel is shown for a frame.
    void Show(bool win, std::int64_t battleCoins, bool pvp = false) {
        // The stored balance and the board's copy start equal, so a test can tell if a payment
        // reaches only one of them. All values go in before the panel is activated, since its
        // first frame already settles.
        CoinText::Write(engine.prefs(), 5000);
        engine.prefs().SetInt("level", 2);
        board->coinGame = 5000;
        board->CoinGetInLevel = battleCoins;
        control->isWin = win;
        ConstanceGame::IS_MODE_PVP = pvp;
        Frames(1);
        panel->SetActive(true);
        Frames(1);
    }
    std::int64_t Coins() { return CoinText::Read(engine.prefs()); }

    int builds = 0;
    // Declared before services, so it is destroyed after the SDK that was built on it.
    std::vector<std::string> events;
    vt::PlatformServices services;
    CreateGridPlayer* board = nullptr;
    vt::Label* coinLabel = nullptr;
    vt::GameObject* panel = nullptr;
    WinLoseControl* control = nullptr;
    vt::Label* earned = nullptr;
    vt::Label* preview = nullptr;
    vt::Animator* zoom = nullptr;
    KimSpinControl* needle = nullptr;
};

TEST_F(WinLose, SettlementRunsOnceWhenThePanelIsFirstShown) {
    struct Case {
        bool win, pvp;
        std::int64_t battleCoins, coinGain;
        int levelAfter;
        const char* event;
        const char* earnedText;
        const char* balanceLabel; // the board's; only a win writes it
    };
    // A win earns ten times the battle coins, but the balance gains only nine times, as the battle
    // coins count as already in it: 120 shows 1200 and adds 1080, giving 6080. A loss adds
    // nothing. The event carries the stored level after settlement plus one: a win moves 2 to 3
    // and reports 4, a loss stays at 2 and reports 3. PVP leaves the level alone.
    const Case cases[] = {
        {true, false, 120, 1080, 3, "Win_Level_4", "+1.2K", "6.08K"},
        {false, false, 120, 0, 2, "Lose_Level_3", "+120", ""},
        {true, true, 120, 1080, 2, "Win_Mode_PVP", "+1.2K", "6.08K"},
        {false, true, 120, 0, 2, "Lose_Mode_PVP", "+120", ""},
        {true, false, 0, 0, 3, "Win_Level_4", "+0", "5K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + std::string(" coins ") + std::to_string(c.battleCoins));
        // A fresh control is needed for each case, because one that has settled does not settle
        // again.
        engine.LoadSceneNow("Battle");
        events.clear();
        vt::LogCapture log;
        Show(c.win, c.battleCoins, c.pvp);
        EXPECT_EQ(Coins(), 5000 + c.coinGain);
        EXPECT_EQ(board->coinGame, 5000 + c.coinGain);
        EXPECT_EQ(coinLabel->text, c.balanceLabel);
        EXPECT_EQ(engine.prefs().GetInt("level", 0), c.levelAfter);
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        EXPECT_TRUE(log.Contains(std::string("analytics: ") + c.event));
        EXPECT_FALSE(ConstanceGame::IS_MODE_PVP);
        EXPECT_EQ(earned->text, c.earnedText);
        EXPECT_EQ(WinLoseControl::instance.get(), control);

        // Hiding and showing again settles nothing more.
        panel->SetActive(false);
        Frames(1);
        panel->SetActive(true);
        Frames(2);
        EXPECT_EQ(Coins(), 5000 + c.coinGain);
        EXPECT_EQ(events.size(), 1u);
    }
}

TEST_F(WinLose, AWildStoredBalanceStopsAtTheBound) {
    CoinText::Write(engine.prefs(), 0);
    board->CoinGetInLevel = 10;
    Frames(1);
    // Only 7 below the 64-bit maximum, while a win with 10 battle coins adds 90, so the sum has to
    // stop at the maximum instead of wrapping to a negative balance. Show is not used, as it would
    // write 5000 over this.
    engine.prefs().SetString("mCoin", "9223372036854775800");
    panel->SetActive(true);
    Frames(1);
    EXPECT_EQ(engine.prefs().GetString("mCoin", ""), "9223372036854775807");
}

TEST_F(WinLose, MultiplierRewardPaysTheNeedlesPieceAndReloadsLater) {
    struct Case {
        bool win;
        std::int64_t battleCoins;
        std::int32_t multiplier;
        std::int64_t gainAtReward;
        const char* earnedText;
    };
    // The reward pays only what the settlement has not paid yet. A win with 100 coins earned 1000,
    // so times three shows 3000 and pays 2000; a loss with 50 shows 100 and pays 50. Multipliers
    // of 1 and below pay 0 and leave the earned text as it was.
    const Case cases[] = {
        {true, 100, 3, 2000, "+3K"},                           // won: 1,000 earned, three times that
        {true, 100, 1, 0, "+1K"},    {true, 100, 0, 0, "+1K"}, // nothing read yet: pays nothing rather than taking back
        {true, 100, -2, 0, "+1K"},   {false, 50, 2, 50, "+100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.multiplier) + (c.win ? " won" : " lost"));
        engine.LoadSceneNow("Battle");
        Show(c.win, c.battleCoins);
        // Set directly; this scene has no pieces, so the turning needle cannot overwrite it.
        needle->valueNhanCoin = c.multiplier;
        const std::int64_t before = Coins();
        control->RewardClampMul_VideoAds();
        EXPECT_TRUE(needle->isStop);
        EXPECT_TRUE(zoom->GetBool("isZoom"));
        EXPECT_EQ(Coins(), before + c.gainAtReward);
        EXPECT_EQ(board->coinGame, before + c.gainAtReward);
        EXPECT_EQ(earned->text, c.earnedText);

        const int buildsBefore = builds;
        // 88 frames are about 1.47 s and 91 are about 1.52 s, so the two checks enclose the 1.5 s
        // delay and also show that only one reload happens.
        Frames(88);
        EXPECT_EQ(builds, buildsBefore) << "reloaded before 1.5 s";
        Frames(3);
        EXPECT_EQ(builds, buildsBefore + 1) << "not reloaded 1.5 s after the reward";
    }
}

// Zero times ten times five is still zero. The earned text keeps its plus sign while the preview
// has none.
TEST_F(WinLose, ZeroBattleCoinsPreviewZeroWhateverTheMultiplier) {
    Show(true, 0);
    needle->valueNhanCoin = 5;
    Frames(1);
    EXPECT_EQ(earned->text, "+0");
    EXPECT_EQ(preview->text, "0");
}

TEST_F(WinLose, ReplayReloadsTheActiveSceneAtOnce) {
    Show(false, 10);
    control->PressReplay();
    Frames(1);
    // One build from the fixture's constructor and one from the replay, already after a single
    // frame and without the reward's delay.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine.activeScene().name(), "Battle");
}

TEST_F(WinLose, MultiplierButtonWithoutAdsChangesNothing) {
    Show(true, 10);
    vt::LogCapture log;
    needle->valueNhanCoin = 2;
    const std::int64_t before = Coins();
    control->PressClampMulCoin_VideoAds();
    // Two seconds, longer than the reward's 1.5 s delay, so a reload wrongly started by the press
    // would show up in builds.
    Frames(120);
    EXPECT_TRUE(log.Contains("Not Create And Load RewardedAd"));
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(needle->isStop);
    EXPECT_EQ(builds, 1);
}

TEST_F(WinLose, NeedleTurnsReadsPiecesAndFreezesAtTheReward) {
    // Pointing up at first it lies over the "X5" piece; after a quarter turn clockwise it
    // points right, over the "X3" piece.
    Piece("Piece Holder 1", {0, 120}, "X5");
    Piece("Piece Holder 2", {120, 0}, "X3");
    Show(true, 100);
    // Show has already run one frame with the panel active, so the needle has made three steps of
    // -10 degrees.
    Frames(2);
    EXPECT_EQ(needle->valueNhanCoin, 5);
    EXPECT_EQ(preview->text, "5K");
    const float turned = vt::ToEulerDegrees(needle->transform().localRotation()).z;
    // The angle may be read as 330 instead of -30; the remainder folds both to 0 after adding 30.
    EXPECT_NEAR(std::remainder(turned + 30.0f, 360.0f), 0.0f, 0.01f) << "three frames at -10 degrees";

    // Eleven steps bring the needle to -110 degrees. The value read on entering a piece stays
    // until another piece is entered, and the preview follows: 100 coins earn 1000, times three is
    // 3K.
    Frames(8); // it enters the second piece at about -80 degrees
    EXPECT_EQ(needle->valueNhanCoin, 3);
    EXPECT_EQ(preview->text, "3K");

    control->RewardClampMul_VideoAds();
    const vt::Quat stopped = needle->transform().localRotation();
    // Half a second, well inside the 1.5 s before the reload, so the needle pointer is still
    // valid.
    Frames(30);
    EXPECT_EQ(needle->transform().localRotation(), stopped);
    EXPECT_EQ(needle->valueNhanCoin, 3);
    EXPECT_EQ(preview->text, "3K");
}

TEST_F(WinLose, PieceLabelsThatAreNotNumbersLeaveTheMultiplier) {
    struct Case {
        const char* name;
        const char* text;
        std::int32_t expected;
    };
    // A label counts only as an X followed by a whole number that fits 32 bits, with nothing
    // before or after; 99999999999 is above 2147483647 and is refused. The object's name matters
    // too: a numbered \"Piece Holder (3)\" is accepted, \"Rim\" is not. Refused cases keep the 7
    // set beforehand.
    const Case cases[] = {
        {"Piece Holder", "X5", 5},           {"Piece Holder (3)", "X12", 12},
        {"Piece Holder", "Xabc", 7},         {"Piece Holder", "X", 7},
        {"Piece Holder", "X5a", 7},          {"Piece Holder", " X5", 7},
        {"Piece Holder", "X99999999999", 7}, {"Rim", "X5", 7},
    };
    Show(true, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " '" + c.text + "'");
        needle->valueNhanCoin = 7;
        auto& piece = engine.CreateObject(c.name, &panel->transform());
        auto& rect = piece.AddComponent<vt::UiRect>();
        engine.CreateObject("Label", &piece.transform()).AddComponent<vt::Label>(c.text);
        // Called directly with no frame run in the loop, so neither the needle's own turning nor
        // pieces left from earlier cases can change the value.
        needle->OnTriggerEnter2D(rect);
        EXPECT_EQ(needle->valueNhanCoin, c.expected);
    }
}

} // namespace
