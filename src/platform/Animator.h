#pragma once
// Animation state of an object: bool, trigger and float parameters, named states that
// each play a clip, and the rules that choose the state.
//
// Advance(dt) runs once per frame in the engine's animator phase, while the animator is
// enabled and its object shown. It:
//  1. chooses the state, by the first of these that applies:
//     a. trigger rules, in the order added: the first whose trigger is set consumes it
//        and enters its state (a trigger always restarts its state, even the current
//        one). No trigger rule applies while in a state entered as `final`;
//     b. a state entered by a trigger stays until a later trigger; only with a `then`
//        state does it move on by itself, to `then`, once its clip has played one pass.
//        Bool rules and the default never leave it, so a dead unit keeps lying there
//        whatever its bools say afterwards;
//     c. a bool state added with `playThrough` stays until its clip has played one pass,
//        so a bool that is true for a single frame still plays the whole clip; chosen
//        again after that pass, a clip that does not loop restarts;
//     d. bool rules, in the order added: the first whose bool is true chooses its state,
//        and with none true the default state.
//     Entering a state restarts its clip at 0; staying in it keeps the clip running.
//  2. moves the clip time forward by dt * speed (in double, so long runs do not drift);
//     a clip that does not loop holds its last frame;
//  3. writes the local pose of the current clip's tracks (so events see their pose);
//  4. fires the clip events passed, once per pass, in time order (an event at 0 fires on
//     the first Advance in the state): OnAnimationEvent(name) on every component of this
//     object. Handlers may set parameters (they count from the next frame), destroy
//     objects or call Play; the rest of this frame's events are dropped once the state
//     was changed, or the animator disabled or hidden, by a handler.
// A track marked ForPictureOnly writes its pose before the next picture instead (see
// there). A disabled animator is frozen: no rules, no time, no pose, no events. Parameters set
// meanwhile count when it runs again. Unknown parameter names read as false / 0 and are
// created when set; rules naming an unknown state are skipped (logged once).
#include "platform/AnimationClip.h"
#include "platform/Component.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Animator : public Component {
public:
    // Adds a state, or replaces the clip of the state of that name.
    void AddState(std::string name, AnimationClip clip);
    void SetDefaultState(std::string name);
    void AddBoolState(std::string param, std::string state, bool playThrough = false);
    void AddTriggerTransition(std::string trigger, std::string state, std::string then = {}, bool final = false);
    [[nodiscard]] bool HasState(std::string_view name) const { return FindState(name) >= 0; }

    void SetBool(std::string_view name, bool value);
    // For a bool set every frame: a handle to it, made (as false) if missing, that
    // SetBoolAt takes instead of the name. Good for the animator's life.
    [[nodiscard]] int BoolHandle(std::string_view name);
    void SetBoolAt(int handle, bool value) {
        bool& v = boolValues_[static_cast<std::size_t>(handle)].value;
        if (v == value) return;
        v = value;
        settled_ = false;
    }
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const;

    // Forces `state` now, restarting its clip. A trigger's state is then held as if that
    // trigger had chosen it; any other state is held for one pass of its clip, after
    // which the rules choose again.
    void Play(std::string_view state);

    // The current state ("" before the first Advance) and its clip time.
    [[nodiscard]] const std::string& currentState() const;
    [[nodiscard]] double stateTime() const;

    float speed = 1.0f; // clip seconds per game second; negatives count as 0

    // Puts off the writes of the tracks of `path` until the next picture (Engine::DrawSoon),
    // for an object that only drawing reads and no one else writes (others' writes stand
    // only between advances, which write the pose afresh). The picture gets the bits the
    // every-frame writes would have left: the pose of the last advance, its state and its
    // time. A channel is put off only where every state keys it for `path`, so every
    // advance supersedes the last; the others are written each frame as before.
    void ForPictureOnly(std::string path);

    void Awake() override;
    void BeforeDraw() override {
        drawAsked_ = false;
        DrawPose();
    }
    void OnDestroy() override { DrawPose(); } // the last advance's pose stays, as written
    // Called by the engine once per frame while the animator is enabled and shown.
    void Advance(float dt) { AdvanceBy(StepOf(dt)); }
    // The same for a step from StepOf, which the engine works out once for all animators.
    [[nodiscard]] static double StepOf(float dt) { return std::isfinite(dt) && dt > 0.0f ? dt : 0.0; }
    void AdvanceBy(double step);

private:
    enum class Hold : std::uint8_t { None, Pass, Trigger };
    // A Target's freedAt while it has no transform: gTransformsFreed never reads it.
    static constexpr std::uint64_t kUnresolved = ~std::uint64_t{0};
    // What a track last wrote: while its object's transform has not changed since, and
    // the clip time is the same (or no channel of the track has more than one key), the
    // same pose is still in place and sampling it again is skipped.
    // What every frame reads to skip the track comes first, together.
    struct Target {
        Transform* transform = nullptr;      // object's, read without asking the reference
        std::uint64_t freedAt = kUnresolved; // while gTransformsFreed still reads this
        std::uint64_t version = 0;           // the object's Transform::version() after the write; 0: none
        std::uint64_t timeBits = 0;          // the clip time written, as bits
        // Channels, as bits (1 position, 2 rotation, 4 scale): with keys, and with more
        // than one key (none: the track holds one pose at any time).
        // Both leave out the channels put off for the picture (ForPictureOnly), in `drawn`.
        std::uint8_t keyed = 0;
        std::uint8_t moving = 0;
        std::uint8_t drawn = 0;
        Ref<GameObject> object; // resolved on use
        KeySpan spans[3];       // position, rotation, scale: the keys sampling mixed last
        SlerpPair turn;         // of the rotation keys in spans[1]
    };
    struct State {
        std::string name;
        AnimationClip clip;
        std::vector<Target> targets; // one per clip track
        bool drawn = false;          // a target has channels put off for the picture
    };
    struct BoolRule {
        std::string param;
        std::string state;
        bool playThrough;
        int index = -1; // of `state` while resolved_
        int value = -1; // the parameter's place among the bools, once it exists
    };
    struct TriggerRule {
        std::string trigger;
        std::string state;
        std::string then;
        bool final;
        int index = -1; // of `state` while resolved_
    };

    // Which channels each target writes every frame and which it puts off for the picture,
    // after a change of the states or the marks.
    void MarkDrawn();
    // The channels of `path` put off: none unless marked, and of a marked one those that
    // every state keys.
    [[nodiscard]] std::uint8_t PutOff(const std::string& path) const;
    // The writes put off since the last picture, done now.
    void DrawPose();
    [[nodiscard]] int FindState(std::string_view name) const;
    int StateOrReport(std::string_view name);
    // The rules' and the default's state indices, found once instead of by name each frame.
    void Resolve();
    // A resolved rule's state, or the missing one reported.
    int RuleState(int index, std::string_view name) { return index >= 0 ? index : StateOrReport(name); }
    void Enter(int state, Hold hold, std::string then = {}, bool final = false);
    void ChooseState();
    [[nodiscard]] bool PassDone() const;
    // Advance's own step, kept apart to read: inlined, the two share one call and the
    // state's loads.
    [[gnu::always_inline]] inline void ApplyPose(State& state);
    void Dispatch(const std::vector<std::string>& events);

    // What Advance reads every frame, kept together after the states.
    std::vector<State> states_;
    double elapsed_ = 0.0; // since the state was entered, in clip seconds
    double passes_ = 0.0;  // whole passes of a looping clip in elapsed_, as last found
    float rateOf_ = 1.0f;  // the speed that rate_ was worked out for
    double rate_ = 1.0;    // clip seconds per game second at that speed
    int current_ = -1;
    // The bool rules and the default chose the current state, no hold keeps it, and no
    // bool, rule or state changed since, or a trigger's state without `then` holds it:
    // with no trigger set, choosing again would choose it again.
    bool settled_ = false;
    bool fresh_ = true; // not advanced since entering: events at 0 are still due
    Hold hold_ = Hold::None;
    bool resolved_ = false; // the indices below and in the rules are up to date
    std::set<std::string, std::less<>> triggers_;
    std::vector<std::string> eventScratch_;

    std::string default_;
    std::vector<BoolRule> boolRules_;
    std::vector<TriggerRule> triggerRules_;
    // The bools in the order made, found by a short scan of the names; the values sit
    // together apart from the names, so setting one each frame reads one line of them.
    struct BoolValue {
        bool value = false;
    };
    std::vector<std::string> boolNames_;
    std::vector<BoolValue> boolValues_;                      // boolNames_[i]'s at i
    [[nodiscard]] int FindBool(std::string_view name) const; // its place, or -1
    std::map<std::string, float, std::less<>> floats_;
    std::set<std::string, std::less<>> reported_;

    int defaultIndex_ = -1; // while resolved_

    std::string then_;
    bool final_ = false;
    std::vector<std::string> picturePaths_; // ForPictureOnly's
    // The put-off writes: those of the last advance, of this state at this elapsed time.
    bool drawPending_ = false;
    bool drawAsked_ = false; // DrawSoon asked, the picture not drawn yet
    int drawState_ = -1;
    double drawElapsed_ = 0.0;
    std::uint64_t entries_ = 0;
};

} // namespace vt
