/*
 * Plays battles by pressing named buttons and dragging heroes through GameCommands, advancing the
 * game with the frame callback. Run waits for a first board and then loops over PlayBattle, which
 * sets up the squad, presses Fight, runs frames until a result panel appears, prints one JSON line
 * and brings up the next board. Some rounds go through a PVP search first. A reload replaces the
 * board, so a new one is told from the old by object id, and pointers to the old one must be
 * dropped. Waits are limited by game time and also by a frame count.
 */
#include "app/Autoplay.h"

#include "app/GameCommands.h"
#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Label.h"
#include "platform/services/AdNetwork.h"
#include "screens/WinLoseControl.h"
#include "services/AdsController.h"
#include "state/BoardText.h"
#include "state/CoinText.h"
#include "state/ConstanceGame.h"
#include "state/PrefKeys.h"
#include "state/StoredInt.h"
#include "units/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

using nlohmann::json;

namespace {
// Frames to wait for something that takes `seconds` of game time, bounded so that a time
// scale of 0 cannot hang the bot.
long FrameCap(double seconds) { return static_cast<long>(std::ceil(seconds * 60.0 * 4.0)) + 10; }

// FrameCap turns this into at most 10 * 60 * 4 + 10 = 2410 frames, four times what 60 frames a
// second would need.
constexpr double kFightRetrySeconds = 10.0;
// Ends ClosePanels when a panel stays shown, or keeps coming back, after its close button was
// pressed.
constexpr int kMaxPanelCloses = 20;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
// The size check must come first: for a shorter s the subtraction would wrap around and substr
// would throw.
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A path that finds nothing counts as not shown, so callers need no separate check for a missing
// object.
bool Shown(vt::Engine& engine, std::string_view path) {
    const vt::GameObject* o = GameCommands::FindObject(engine, path);
    return o && o->activeInHierarchy();
}

// The named button when a press on it would fire now, else nullptr.
vt::Button* Pressable(vt::Engine& engine, std::string_view path) {
    vt::GameObject* o = GameCommands::FindObject(engine, path);
    auto* b = o ? o->GetComponent<vt::Button>() : nullptr;
    return b && b->CanClick() ? b : nullptr;
}

// The spins in stock as a script's `state` shows them.
int WheelStock(vt::Engine& engine) { return GameCommands::State(engine)["wheel"]["stock"].get<int>(); }

// A shown, pressable close button inside `panel`, or nullptr.
vt::Button* CloseButton(vt::GameObject& panel) {
    std::vector<vt::Button*> buttons;
    panel.GetComponentsInChildren(buttons);
    // Matching the start of the name also takes in variants such as PressCloseAlert and
    // PressCloseSpin.
    for (auto* b : buttons)
        if (b->CanClick() && StartsWith(b->gameObject().name(), "PressClose")) return b;
    return nullptr;
}
} // namespace

Autoplay::Autoplay(vt::Engine& engine, std::function<void()> frame, std::ostream& out, std::ostream& notes)
    : Autoplay(engine, std::move(frame), out, notes, notes) {}

// The engine and the streams are kept by reference and must outlive the bot.
Autoplay::Autoplay(vt::Engine& engine, std::function<void()> frame, std::ostream& out, std::ostream& notes,
                   std::ostream& progress)
    : engine_(engine), frame_(std::move(frame)), out_(out), notes_(notes), progress_(progress) {}

void Autoplay::Frames(long n) {
    for (long i = 0; i < n; ++i)
        frame_();
}

// Looks before it runs a frame, so a board that is already up is returned at once. The instance is
// read again on each pass because a frame may load another scene.
CreateGridPlayer* Autoplay::WaitForBoard(std::uint64_t previousBoard) {
    const double until = engine_.time() + kSetupTimeout;
    for (long i = 0, cap = FrameCap(kSetupTimeout); i < cap && engine_.time() < until; ++i) {
        auto* board = CreateGridPlayer::instance.get();
        // The board sets `instance` in its start-up, so a set one has started.
        if (board && board->gameObject().id() != previousBoard && engine_.activeScene().name() == kBattleScene)
            return board;
        frame_();
    }
    return nullptr;
}

// Closes at most one panel a round and then runs a frame, so that the next round sees what the
// press changed. It gives up quietly when nothing can be closed, so callers cannot count on the
// main panel being clear.
void Autoplay::ClosePanels(CreateGridPlayer& board) {
    for (int i = 0; i < kMaxPanelCloses; ++i) {
        const auto* main = board.MainPanel.get();
        if (main && main->activeInHierarchy()) return;
        // The main panel is covered: close the first shown panel that can be closed.
        vt::Button* close = nullptr;
        // The walk goes on after a match, hence the test of `close` first. The result panels are
        // left alone because PlayBattle reads the outcome from them. The press waits until the
        // walk is over, as it may change the objects being walked.
        engine_.ForEachObject([&](vt::GameObject& o) {
            if (close || !o.activeInHierarchy() || !EndsWith(o.name(), "Panel") || &o == main) return;
            if (o.name() == "WinGamePanel" || o.name() == "LoseGamePanel") return;
            close = CloseButton(o);
        });
        if (!close) return;
        progress_ << "autoplay: closing " << close->gameObject().name() << std::endl;
        close->Click();
        frame_();
    }
}

// Returns without running a frame when there is no network or no ad is open. Otherwise it gives up
// after kVideoWait, even if the ad is still showing.
void Autoplay::WaitForAdToClose() {
    const AdsController* ads = AdsController::instance.get();
    const vt::AdNetwork* network = ads ? ads->network() : nullptr;
    if (!network) return;
    const double until = engine_.time() + kVideoWait;
    for (long i = 0, cap = FrameCap(kVideoWait); i < cap && engine_.time() < until && network->IsFullScreenAdShowing();
         ++i)
        frame_();
}

// Finds one pair of the same class and level, drags one onto the other and judges success by the
// number of heroes left. The hero pointers are good only until the drag, which runs frames and may
// remove a hero, so nothing reads them afterwards.
bool Autoplay::MergeOnce(CreateGridPlayer& board) {
    std::vector<const PlayerController*> heroes;
    for (const auto& ref : board.listAllPlayer)
        if (const auto* o = ref.get())
            if (const auto* p = o->GetComponent<PlayerController>(); p && p->indexColumn >= 0) heroes.push_back(p);
    // The lowest pair first: it may make a pair of the next level.
    const PlayerController* from = nullptr;
    const PlayerController* onto = nullptr;
    for (std::size_t i = 0; i < heroes.size(); ++i)
        for (std::size_t j = i + 1; j < heroes.size(); ++j) {
            const auto* a = heroes[i];
            const auto* b = heroes[j];
            // Heroes at index NUMBER_PLAYER - 1 or above never count as a pair, so they cannot
            // keep Prepare from going on to buy.
            if (a->typePlayer != b->typePlayer || a->indexLevel != b->indexLevel ||
                a->indexLevel >= ConstanceGame::NUMBER_PLAYER - 1)
                continue;
            if (!onto || a->indexLevel < onto->indexLevel) {
                // Keep the one nearer the front (row 0 faces the enemies).
                const bool aFront = a->indexRow <= b->indexRow;
                // With a in row 2 and b in row 0, a is dragged onto b. In equal rows the hero
                // earlier in the list stays put.
                onto = aFront ? a : b;
                from = aFront ? b : a;
            }
        }
    if (!onto) return false;
    const int before = static_cast<int>(board.listAllPlayer.size());
    GameCommands::Drag(engine_, frame_, from->indexColumn, from->indexRow, onto->indexColumn, onto->indexRow);
    ClosePanels(board);
    // Six heroes before and five after is a merge; six after is not. Returning false then lets
    // Prepare go on to buying instead of repeating the same drag.
    if (static_cast<int>(board.listAllPlayer.size()) >= before) {
        progress_ << "autoplay: a merge drag did not merge" << std::endl;
        return false;
    }
    return true;
}

// Each step makes one merge or one purchase and then looks at the board afresh. Merging goes
// first, so coins are spent only when no pair is left to merge. The 64 steps are an upper bound;
// normally one of the returns ends the set-up.
void Autoplay::Prepare(CreateGridPlayer& board) {
    static constexpr struct {
        const char* button;
        std::string_view priceKey;
    } kShop[3] = {{"PressCreatePlayerNear", PrefKeys::CurrentCoinBuyNear},
                  {"PressCreatePlayerFar", PrefKeys::CurrentCoinBuyFar},
                  {"PressCreatePhep", PrefKeys::CurrentCoinBuyPhep}};
    int videos = 0;
    for (int step = 0; step < 64; ++step) {
        ClosePanels(board);
        // Starting over lets merges chain: four equal heroes become two of the next level and then
        // one of the level after, in three steps.
        if (MergeOnce(board)) continue;
        if (!board.GetPosPlayerCreate()) return;
        // The cheapest class; on a tie the earlier one (melee up front, then archers).
        int cheapest = 0;
        // Read again at every step, since a purchase may change the stored prices. Each entry is
        // filled before it is compared; with prices 30, 20 and 20 the strict comparison settles on
        // index 1.
        std::int64_t price[3];
        for (int i = 0; i < 3; ++i) {
            price[i] = engine_.prefs().GetInt(kShop[i].priceKey, PrefKeys::CurrentCoinBuyDefault);
            if (price[i] < price[cheapest]) cheapest = i;
        }
        const bool canPay = board.coinGame >= price[cheapest];
        // Without enough coins the same shop button is still the one to press, but it then costs a
        // video, so the allowance and a loaded ad are checked first.
        if (!canPay) {
            const AdsController* ads = AdsController::instance.get();
            if (videos >= kVideosPerBattle) return;
            if (!ads || !ads->network() || !ads->network()->IsRewardedLoaded()) {
                progress_ << "autoplay: no video ready for a hero" << std::endl;
                return;
            }
            ++videos;
        }
        const std::size_t before = board.listAllPlayer.size();
        bool pressed = false;
        GameCommands::Click(engine_, kShop[cheapest].button, progress_, &pressed);
        if (!pressed) return;
        if (!canPay) {
            progress_ << "autoplay: watching a video for two heroes" << std::endl;
            const double until = engine_.time() + kVideoWait;
            // A video is expected to bring two heroes, so with 5 before, the wait ends early at 7.
            // If only one arrives the wait runs its full time, and the check below still counts it
            // as progress.
            for (long i = 0, cap = FrameCap(kVideoWait); i < cap && engine_.time() < until; ++i) {
                frame_();
                if (board.listAllPlayer.size() > before + 1) break;
            }
        }
        frame_();
        if (board.listAllPlayer.size() <= before) {
            progress_ << "autoplay: " << kShop[cheapest].button << " placed no hero" << std::endl;
            return;
        }
    }
}

// Success is read from isStartFight, not from the click, because a click can return no error and
// still have pressed nothing. An error from Click ends the attempt at once; only a press without
// effect is retried, one frame later.
bool Autoplay::PressFight(CreateGridPlayer& board) {
    const double until = engine_.time() + kFightRetrySeconds;
    std::ostringstream quiet; // a retry's notes are not news
    for (long i = 0, cap = FrameCap(kFightRetrySeconds); i < cap; ++i) {
        const std::string error = GameCommands::Click(engine_, "PressFight", i == 0 ? progress_ : quiet);
        if (!error.empty()) {
            notes_ << "autoplay: " << error << std::endl;
            return false;
        }
        if (board.isStartFight) return true;
        if (engine_.time() >= until) break;
        frame_();
    }
    notes_ << "autoplay: Fight could not be pressed within " << kFightRetrySeconds << " s" << std::endl;
    return false;
}

namespace {
// `button` is the object to press, `name` is what the battle line reports, and `stockKey` is the
// preference that holds the stock.
struct SkillButton {
    const char* button;
    const char* name;
    std::string_view stockKey;
};
constexpr SkillButton kSkillButtons[3] = {{"RobotSkill_Btn", "robot", PrefKeys::SkillRobot},
                                          {"MayBaySkill_Btn", "airplane", PrefKeys::SkillMayBay},
                                          {"BtnSkillDongBang", "freeze", PrefKeys::SkillDongBang}};

bool Interactable(const vt::Ref<vt::Button>& b) { return b && b->interactable; }

// The order must match kSkillButtons, as one index serves both. Any index other than 0 or 1 gives
// the last button, so a pending value of -1 has to be ruled out before the call.
const vt::Ref<vt::Button>& SkillButtonOf(const CreateGridPlayer& board, int i) {
    return i == 0 ? board.BtnSkillRobot : i == 1 ? board.BtnSkillMayBay : board.BtnSkillDongBang;
}
} // namespace

// Called before each battle frame and presses at most one skill. `next` only moves forward, so
// each skill gets one turn a battle.
void Autoplay::UseSkills(CreateGridPlayer& board, SkillUse& use) {
    if (!useSkills || board.isWinGame || board.isLoseGame) return;
    // A video's skill counts once it fires: its button is then taken.
    if (use.pending >= 0 && !Interactable(SkillButtonOf(board, use.pending))) {
        use.fired.emplace_back(kSkillButtons[use.pending].name);
        use.pending = -1;
    }
    // With 7 heroes sent in, 3 left is going badly (6 <= 7) and 4 left is not (8 > 7). With no
    // enemies listed a skill would be wasted.
    const bool goingBadly = board.listAllPlayer.size() * 2 <= use.heroesAtFight && !board.listAllEnemy.empty();
    if (!goingBadly || use.next >= 3 || engine_.time() - use.lastPress < kSkillGap) return;

    const int i = use.next;
    const SkillButton& skill = kSkillButtons[i];
    const bool inStock = engine_.prefs().GetInt(skill.stockKey, PrefKeys::SkillDefault) == 1;
    if (!inStock) {
        // One video at a time: wait for the next to load (the battle goes on meanwhile).
        if (use.pending >= 0) return;
        const AdsController* ads = AdsController::instance.get();
        const vt::AdNetwork* network = ads ? ads->network() : nullptr;
        // Leaves before `next` moves, so the same skill is tried again on a later frame once a
        // video is ready.
        if (!network || network->IsFullScreenAdShowing() || !network->IsRewardedLoaded()) return;
    }
    // Moves on even if the button turns out to be taken. Such a skill is passed over, and as
    // lastPress is unchanged the next one need not wait out the gap.
    ++use.next;
    if (!Interactable(SkillButtonOf(board, i))) return;
    bool pressed = false;
    GameCommands::Click(engine_, skill.button, notes_, &pressed);
    if (!pressed) return;
    use.lastPress = engine_.time();
    // A skill from stock is listed as fired straight away. One bought with a video is only
    // pending, and if the battle ends before its button is taken it is never listed.
    if (inStock) {
        use.fired.emplace_back(skill.name);
    } else {
        notes_ << "autoplay: watching a video for the " << skill.name << " skill" << std::endl;
        use.pending = i;
    }
}

bool Autoplay::WaitFor(double seconds, const std::function<bool()>& done) {
    const double until = engine_.time() + seconds;
    for (long i = 0, cap = FrameCap(seconds); i < cap && engine_.time() < until; ++i) {
        if (done()) return true;
        frame_();
    }
    // One last test, so that a condition met by the final frame still counts.
    return done();
}

void Autoplay::TakeDailyGift() {
    // The badge on the gift button is how a player knows a day is due.
    if (!Shown(engine_, "PressDailyGift/_imageNoticeDaily") || !Pressable(engine_, "PressDailyGift")) return;
    bool opened = false;
    GameCommands::Click(engine_, "PressDailyGift", progress_, &opened);
    if (!opened) return;
    frame_(); // the panel picks the day it offers when it first runs
    bool taken = false;
    for (int k = 0; k < 4 && !taken; ++k) {
        // Button indexes start at 0, so ReceiveBtn[2] is reported as day 3. The loop stops after
        // the first gift taken.
        const std::string take = "DailyPanel/ReceiveBtn[" + std::to_string(k) + "]";
        if (!Pressable(engine_, take)) continue;
        progress_ << "autoplay: taking the day " << k + 1 << " gift" << std::endl;
        GameCommands::Click(engine_, take, progress_, &taken);
    }
    if (!taken) progress_ << "autoplay: the daily gift panel offers no day" << std::endl;
    frame_();
    GameCommands::Click(engine_, "DailyPanel/PressClose", notes_);
    frame_();
}

void Autoplay::SpinWheel() {
    if (WheelStock(engine_) <= 0 || !Pressable(engine_, "PressSpinLucky")) return;
    bool opened = false;
    GameCommands::Click(engine_, "PressSpinLucky", progress_, &opened);
    if (!opened) return;
    frame_(); // the wheel reads its stock when it first runs
    // Bounded: a stock that never ran down must not hold the bot.
    for (int spin = 0; spin < 8 && WheelStock(engine_) > 0; ++spin) {
        const std::int64_t before = CoinText::Read(engine_.prefs());
        bool turned = false;
        GameCommands::Click(engine_, "SpinPanel/TurnButton", progress_, &turned);
        // Breaks instead of returning, so that the wheel's panel is still closed below.
        if (!turned) break;
        progress_ << "autoplay: spinning the wheel" << std::endl;
        if (!WaitFor(kSpinWait, [this] { return Shown(engine_, "SpinPanel/PanelLucky"); })) {
            notes_ << "autoplay: the wheel showed no prize within " << kSpinWait << " s" << std::endl;
            break;
        }
        // Paid when the wheel stopped, before the claim.
        progress_ << "autoplay: the wheel paid " << CoinText::Read(engine_.prefs()) - before << " coins" << std::endl;
        GameCommands::Click(engine_, "SpinPanel/PressClamLucky", notes_);
        frame_();
    }
    // Its close button cannot be pressed while a spin runs.
    WaitFor(kSpinWait, [this] { return Pressable(engine_, "SpinPanel/PressCloseSpin") != nullptr; });
    GameCommands::Click(engine_, "SpinPanel/PressCloseSpin", notes_);
    frame_();
}

// True means the bot can play on, not that an opponent was found: with PVP closed or no internet,
// `board` is unchanged and Run plays a battle on it.
bool Autoplay::EnterPvp(CreateGridPlayer*& board) {
    // PVP opens at level 10: its button is pressable from then on.
    if (!Interactable(board->PVP_Btn)) return true;
    ClosePanels(*board);
    bool pressed = false;
    GameCommands::Click(engine_, "PVP_Btn", progress_, &pressed);
    if (!pressed) return true;
    frame_();
    if (Shown(engine_, "CheckInternet_Panel")) {
        progress_ << "autoplay: no internet, no PVP battle" << std::endl;
        GameCommands::Click(engine_, "CheckInternet_Panel/PressCloseAlert", notes_);
        frame_();
        return true;
    }
    progress_ << "autoplay: looking for a PVP opponent" << std::endl;
    // The search loads the battle scene in PVP mode when it is done.
    CreateGridPlayer* next = WaitForBoard(board->gameObject().id());
    if (!next) {
        notes_ << "autoplay: the PVP search brought no board in \"" << kBattleScene << "\"" << std::endl;
        return false;
    }
    // The caller's pointer is replaced here because the old board belongs to the scene that was
    // left.
    board = next;
    return true;
}

bool Autoplay::PlayBattle(long number, CreateGridPlayer& board, Tally& tally, CreateGridPlayer*& next) {
    ClosePanels(board);
    TakeDailyGift();
    SpinWheel();
    Prepare(board);
    ClosePanels(board);
    const bool pvp = ConstanceGame::IS_MODE_PVP;
    std::string opponent;
    if (pvp)
        if (const auto* o = GameCommands::FindObject(engine_, "listObjectPVP[1]/Name_Txt"))
            if (const auto* label = o->GetComponent<vt::Label>()) opponent = label->text;
    // Read before the fight, since a win may change the stored level. A stored 4 is reported as 5,
    // and widening first keeps the addition from overflowing.
    const std::int64_t header = std::int64_t{StoredInt::ReadLevel(engine_.prefs())} + 1;
    const std::int64_t balanceAtFight = CoinText::Read(engine_.prefs());
    const std::string squad = BoardText::Format(board.listInfoPlayer);
    const std::uint64_t boardId = board.gameObject().id();
    // Taken before PressFight, so time spent retrying counts towards the reported seconds and the
    // battle timeout.
    const double t0 = engine_.time();
    if (!PressFight(board)) return false;

    SkillUse skills;
    skills.heroesAtFight = board.listAllPlayer.size();
    vt::GameObject* panel = nullptr;
    for (long i = 0, cap = FrameCap(kBattleTimeout); i < cap && engine_.time() - t0 < kBattleTimeout; ++i) {
        UseSkills(board, skills);
        frame_();
        panel = engine_.Find("WinGamePanel");
        if (!panel) panel = engine_.Find("LoseGamePanel");
        if (panel) break;
    }
    const double seconds = engine_.time() - t0;
    std::string result = "timeout";
    if (panel) {
        result = panel->name() == "WinGamePanel" ? "win" : "lose";
        // The settlement runs on the panel's first shown frame.
        auto* control = panel->GetComponentInChildren<WinLoseControl>();
        // The balance printed below is right only after the settlement, so up to 10 frames are
        // allowed for the control to start.
        for (int i = 0; i < 10 && control && !control->started(); ++i)
            frame_();
        if (!control) frame_();
    }
    // The battle scene's board outlives its battle until the reload.
    auto* live = CreateGridPlayer::instance.get();
    json line;
    line["battle"] = number;
    line["mode"] = pvp ? "pvp" : "level";
    line["header"] = header;
    if (pvp) line["opponent"] = opponent;
    line["result"] = result;
    line["seconds"] = std::round(seconds * 1000.0) / 1000.0;
    line["balanceAtFight"] = balanceAtFight;
    line["battleCoins"] = live ? live->CoinGetInLevel : 0;
    line["balance"] = CoinText::Read(engine_.prefs());
    line["squad"] = squad;
    if (!skills.fired.empty()) line["skills"] = skills.fired;
    out_ << GameCommands::Line(line) << std::endl;

    ++tally.battles;
    tally.maxHeader = std::max(tally.maxHeader, header);
    if (result == "win") {
        // PVP wins are left out of levelWins so that they do not bring the next PVP battle closer.
        ++tally.wins;
        if (!pvp) ++tally.levelWins;
    } else if (result == "lose") {
        ++tally.losses;
    } else {
        ++tally.timeouts;
    }

    bool replayed = false;
    if (panel) {
        // Like a person, sit out the result screen's ad before playing on.
        WaitForAdToClose();
        const std::string path = panel->name() + "/PressReplay";
        const std::string error = GameCommands::Click(engine_, path, notes_, &replayed);
        if (!error.empty()) notes_ << "autoplay: " << error << std::endl;
    }
    // Also the way on after a timeout, when there is no panel to press replay on.
    if (!replayed) {
        if (panel) notes_ << "autoplay: replay not pressed, reloading \"" << kBattleScene << "\"" << std::endl;
        engine_.LoadScene(kBattleScene);
    }
    // Uses the id saved before the fight, because the reload may already have destroyed `board`.
    next = WaitForBoard(boardId);
    if (!next) notes_ << "autoplay: no ready board in \"" << kBattleScene << "\" after the battle" << std::endl;
    return next != nullptr;
}

int Autoplay::Run(long battles) {
    Tally tally;
    int status = 0;
    // From the default start this sits out the splash, and an app-open ad if one came up.
    CreateGridPlayer* board = WaitForBoard(0);
    if (board) {
        WaitForAdToClose();
    } else {
        notes_ << "autoplay: no ready board in \"" << kBattleScene << "\"" << std::endl;
        status = 2;
    }
    bool pvpDue = false;
    for (long n = 1; board && n <= battles; ++n) {
        if (pvpDue) {
            if (!EnterPvp(board)) {
                status = 2;
                break;
            }
        }
        const long levelWins = tally.levelWins;
        CreateGridPlayer* next = nullptr;
        if (!PlayBattle(n, *board, tally, next)) {
            status = 2;
            break;
        }
        board = next;
        // The comparison matters: after the fifth level win the count stays at 5 through a loss or
        // a PVP battle, and the remainder alone would call for PVP again.
        pvpDue = tally.levelWins != levelWins && tally.levelWins % kLevelWinsPerPvp == 0;
    }
    // Printed even when the bot got stuck. A battle whose reload failed is already in the tally;
    // one whose Fight was never pressed is not.
    json summary;
    summary["summary"] = true;
    summary["battles"] = tally.battles;
    summary["wins"] = tally.wins;
    summary["losses"] = tally.losses;
    summary["timeouts"] = tally.timeouts;
    summary["maxHeader"] = tally.maxHeader;
    out_ << GameCommands::Line(summary) << std::endl;
    return status;
}
