#pragma once
// The bot: plays battles in the battle scene like a person would, through the same button
// presses as a script, and prints one JSON line per battle and a summary.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vt {
class Engine;
}
class CreateGridPlayer;

class Autoplay {
public:
    static constexpr double kBattleTimeout = 300.0; // game seconds from Fight to the result panel
    static constexpr double kSetupTimeout = 300.0;  // game seconds to reach a ready board
    static constexpr const char* kBattleScene = "GamePlay";
    static constexpr int kVideosPerBattle = 2;
    static constexpr double kVideoWait = 6.0; // game seconds for a video to load, play and pay
    // Skills: the bot reaches for one when no more than half the heroes it sent in stand,
    // and for the next one this many game seconds after the last press.
    static constexpr double kSkillGap = 1.0;
    // Once PVP is open, one PVP battle after every this many won level battles.
    static constexpr long kLevelWinsPerPvp = 5;
    static constexpr double kSpinWait = 8.0; // game seconds for a spin (6.5 s) to stop and show its prize

    // Whether the bot reaches for the skill buttons when a battle goes badly.
    bool useSkills = true;

    // `frame` advances the game by one frame; battle lines go to `out`, what went wrong to
    // `notes`, and the bot's progress (panels closed, videos watched) to `progress`, by
    // default `notes` too.
    Autoplay(vt::Engine& engine, std::function<void()> frame, std::ostream& out, std::ostream& notes);
    Autoplay(vt::Engine& engine, std::function<void()> frame, std::ostream& out, std::ostream& notes,
             std::ostream& progress);

    // Plays `battles` battles. 0 when all were played (won, lost or timed out); 2 when the
    // game got stuck outside a battle (no board, Fight never pressable), after the summary.
    int Run(long battles);

private:
    // The skills of one battle: which were pressed, and which of them fired.
    struct SkillUse {
        std::size_t heroesAtFight = 0;
        int next = 0;            // the next skill to try, in button order
        double lastPress = -1e9; // game time of the last press
        int pending = -1;        // a skill waiting for its video to pay
        std::vector<std::string> fired;
    };

    struct Tally {
        long battles = 0, wins = 0, losses = 0, timeouts = 0;
        long levelWins = 0; // won level battles: every kLevelWinsPerPvp-th calls for a PVP battle
        std::int64_t maxHeader = 0;
    };

    // Runs frames until the battle scene has a board controller (one other than the one
    // with object id `previousBoard`); nullptr on timeout.
    CreateGridPlayer* WaitForBoard(std::uint64_t previousBoard);
    // Closes the panels that cover the main panel (tutorial, new hero, alerts).
    void ClosePanels(CreateGridPlayer& board);
    // What a player does on the main panel before setting up: takes the daily gift when its
    // badge says one is due, and spins the wheel while it has spins in stock.
    void TakeDailyGift();
    void SpinWheel();
    // Runs frames until `done` holds or `seconds` of game time pass; false on timeout.
    bool WaitFor(double seconds, const std::function<bool()>& done);
    // Presses PVP and sits out the search. `board` becomes the PVP battle's board; it stays
    // as it was when PVP is closed or the alert says there is no internet. False when the
    // search never brought a board.
    bool EnterPvp(CreateGridPlayer*& board);
    // Set-up like a sensible player: merges every equal pair by dragging, buys the
    // cheapest hero it can pay for, and when it can pay for none, watches a video for two
    // (at most kVideosPerBattle times), until nothing more can be done.
    void Prepare(CreateGridPlayer& board);
    // Drags one hero of an equal pair onto the other; false when there is no pair.
    bool MergeOnce(CreateGridPlayer& board);
    // Runs frames while a full-screen ad is open (it closes by itself headless).
    void WaitForAdToClose();
    // Presses Fight, retrying for a while if it cannot be pressed yet.
    bool PressFight(CreateGridPlayer& board);
    // One battle from the ready board to the next ready board; false when stuck.
    bool PlayBattle(long number, CreateGridPlayer& board, Tally& tally, CreateGridPlayer*& next);
    void Frames(long n);
    // One frame's look at the battle: presses the next skill when it is going badly, from
    // stock, or for a video when its stock is spent and a video is ready.
    void UseSkills(CreateGridPlayer& board, SkillUse& use);

    vt::Engine& engine_;
    std::function<void()> frame_;
    std::ostream& out_;
    std::ostream& notes_;
    std::ostream& progress_;
};
