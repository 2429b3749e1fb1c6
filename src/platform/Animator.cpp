/*
 * Runs a state machine over clips and writes the result into object transforms. Advance chooses a
 * state, moves its time, writes the pose and then hands the passed events to the components. Rules
 * name their states by text; Resolve turns the names into indices, and adding a rule or a new
 * state or changing the default clears resolved_ so that this is done again. Enter is the one
 * place that switches state, and its entry count lets Dispatch notice a switch made by a handler.
 */
#include "platform/Animator.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace vt {

void Animator::Awake() { Engine::Current().RegisterAnimator(*this); }

namespace {

// A track with at most one key per channel samples to the same value at any time, which lets
// ApplyPose skip it while its object is unmoved.
std::vector<bool> ConstantTracks(const AnimationClip& clip) {
    std::vector<bool> constant;
    constant.reserve(clip.tracks().size());
    for (const auto& t : clip.tracks())
        constant.push_back(t.position.size() <= 1 && t.rotation.size() <= 1 && t.scale.size() <= 1);
    return constant;
}

} // namespace

void Animator::AddState(std::string name, AnimationClip clip) {
    // Track count and constant flags are taken before the clip is moved away.
    const std::size_t tracks = clip.tracks().size();
    std::vector<bool> constant = ConstantTracks(clip);
    // The index does not change, so resolved rules stay right. If this state is current, its
    // elapsed time carries on into the new clip.
    if (const int i = FindState(name); i >= 0) {
        states_[i].clip = std::move(clip);
        // Track i may now name another object, so the remembered objects and versions are dropped.
        states_[i].targets.assign(tracks, {});
        states_[i].constant = std::move(constant);
        return;
    }
    states_.push_back(State{std::move(name), std::move(clip), std::vector<Target>(tracks), std::move(constant)});
    resolved_ = false;
}

void Animator::SetDefaultState(std::string name) {
    default_ = std::move(name);
    resolved_ = false;
}

void Animator::AddBoolState(std::string param, std::string state, bool playThrough) {
    boolRules_.push_back(BoolRule{std::move(param), std::move(state), playThrough});
    resolved_ = false;
}

void Animator::AddTriggerTransition(std::string trigger, std::string state, std::string then, bool final) {
    triggerRules_.push_back(TriggerRule{std::move(trigger), std::move(state), std::move(then), final});
    resolved_ = false;
}

// A name without a state gets -1 and is reported only when RuleState needs it.
void Animator::Resolve() {
    if (resolved_) return;
    for (auto& r : boolRules_)
        r.index = FindState(r.state);
    for (auto& r : triggerRules_)
        r.index = FindState(r.state);
    defaultIndex_ = FindState(default_);
    resolved_ = true;
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) {
        bools_.emplace(std::string(name), value);
    } else {
        // Written in place because bool rules keep a pointer to this value.
        it->second = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
    // Setting a trigger that is already set changes nothing, so two calls before an Advance cause
    // one transition.
    if (triggers_.find(name) == triggers_.end()) triggers_.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const { return triggers_.find(name) != triggers_.end(); }

void Animator::SetFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end()) {
        floats_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
}

void Animator::Play(std::string_view state) {
    const int s = StateOrReport(state);
    if (s < 0) return;
    // The first trigger rule leading to this state supplies `then` and `final`. Play does not
    // check final_, so it can leave a final state.
    for (const auto& r : triggerRules_) {
        if (r.state == state) {
            Enter(s, Hold::Trigger, r.then, r.final);
            return;
        }
    }
    Enter(s, Hold::Pass);
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[current_].name : none;
}

double Animator::stateTime() const { return current_ >= 0 ? states_[current_].clip.LocalTime(elapsed_) : 0.0; }

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::StateOrReport(std::string_view name) {
    const int s = FindState(name);
    // insert reports true only for a new name, which limits the log to one line per name. An empty
    // name means no state was asked for and stays silent.
    if (s < 0 && !name.empty() && reported_.insert(std::string(name)).second) {
        Log::Error("animator on '" + gameObject().name() + "': no state named '" + std::string(name) + "'");
    }
    return s;
}

// Callers that omit `then` and `final` clear the previous state's values. entries_ also grows when
// the same state is entered again, so a restart counts as a change.
void Animator::Enter(int state, Hold hold, std::string then, bool final) {
    current_ = state;
    hold_ = hold;
    then_ = std::move(then);
    final_ = final;
    elapsed_ = 0.0;
    fresh_ = true;
    ++entries_;
}

bool Animator::PassDone() const {
    // fresh_ keeps a state of zero length from ending before it has been advanced once. elapsed_
    // is not wrapped for looping clips, so their first pass ends here too.
    return current_ >= 0 && !fresh_ && elapsed_ + AnimationClip::kTimeSlack >= states_[current_].clip.duration();
}

void Animator::ChooseState() {
    Resolve();
    if ((current_ < 0 || !final_) && !triggers_.empty()) {
        for (const auto& r : triggerRules_) {
            auto it = triggers_.find(r.trigger);
            if (it == triggers_.end()) continue;
            const int s = RuleState(r.index, r.state);
            if (s < 0) continue; // leave the trigger set: a broken rule must not eat it
            // Only this trigger is consumed; others that are set wait for a later Advance.
            triggers_.erase(it);
            Enter(s, Hold::Trigger, r.then, r.final);
            return;
        }
    }
    if (current_ >= 0) {
        if (hold_ == Hold::Trigger) {
            if (!then_.empty() && PassDone()) {
                // `then` is entered without a hold, so the bool rules and the default may replace
                // it on the next Advance. If it is missing, the current state stays.
                if (const int s = StateOrReport(then_); s >= 0) Enter(s, Hold::None);
            }
            return;
        }
        if (hold_ == Hold::Pass && !PassDone()) return;
    }

    const BoolRule* chosen = nullptr;
    int target = -1;
    for (auto& r : boolRules_) {
        // Until the parameter is first set there is nothing to point at, and the rule counts as
        // false.
        if (!r.value) {
            auto it = bools_.find(r.param);
            if (it == bools_.end()) continue;
            r.value = &it->second;
        }
        if (!*r.value) continue;
        if ((target = RuleState(r.index, r.state)) >= 0) {
            chosen = &r;
            break;
        }
    }
    if (!chosen) target = RuleState(defaultIndex_, default_);
    // With no usable rule or default, the current state simply keeps running.
    if (target < 0) return;
    const Hold hold = chosen && chosen->playThrough ? Hold::Pass : Hold::None;
    // A new state, or a play-through pass of the same one that has ended and starts again.
    if (target != current_ || (hold == Hold::Pass && hold_ == Hold::Pass && !states_[target].clip.loop() && PassDone()))
        Enter(target, hold);
}

void Animator::ApplyPose(State& state) {
    const auto& tracks = state.clip.tracks();
    if (tracks.empty()) return;
    const double t = state.clip.LocalTime(elapsed_);
    const auto timeBits = std::bit_cast<std::uint64_t>(t);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        Target& slot = state.targets[i];
        GameObject* target = slot.object.get();
        if (!target) {
            // A path that is not found is looked up again on each Advance, so an object added
            // later is picked up.
            target = gameObject().FindPath(track.path);
            if (!target) continue;
            slot.object = target->ref();
            slot.version = 0;
        }
        Transform& tr = target->transform();
        // Sampling depends on the clip time alone: unmoved since the last write, the
        // object already holds the bits the setters would write, and a channel of one
        // key holds them at any time.
        const bool unmoved = slot.version == tr.version();
        if (unmoved && (slot.timeBits == timeBits || state.constant[i])) continue;
        // On an unmoved object only channels with several keys can have changed. Once something
        // else has moved it, single-key channels must be written again as well.
        const auto due = [unmoved](std::size_t keys) { return keys > 1 || (keys == 1 && !unmoved); };
        if (due(track.position.size())) tr.SetLocalPosition(track.SamplePosition(t));
        if (due(track.rotation.size())) tr.SetLocalRotation(track.SampleRotation(t));
        if (due(track.scale.size())) tr.SetLocalScale(track.SampleScale(t));
        // Read after the setters, so that the track's own writes do not look like an outside
        // change next time.
        slot.version = tr.version();
        slot.timeBits = timeBits;
    }
}

void Animator::Dispatch(const std::vector<std::string>& events) {
    const std::uint64_t entry = entries_;
    for (const auto& name : events) {
        // Checked between events, not between components: the event under way still reaches the
        // remaining components.
        if (entries_ != entry || !isActiveAndEnabled()) return;
        // Components added by a handler hear from the next event on; none is freed
        // before the frame ends.
        const auto& components = gameObject().components();
        // The count is fixed per event, and the second bound in the loop covers a list that
        // shrinks meanwhile.
        const std::size_t n = components.size();
        for (std::size_t i = 0; i < n && i < components.size(); ++i)
            components[i]->OnAnimationEvent(name);
    }
}

void Animator::Advance(float dt) {
    ChooseState();
    if (current_ < 0) return;
    const double step = std::isfinite(dt) && dt > 0.0f ? dt : 0.0;
    const double rate = std::isfinite(speed) && speed > 0.0f ? speed : 0.0;

    State& state = states_[current_];
    // Minus infinity lets events at 0 through on the first Advance, even when the step is 0.
    const double from = fresh_ ? -std::numeric_limits<double>::infinity() : elapsed_;
    fresh_ = false;
    elapsed_ += step * rate;
    // With duration 1, a step of 0.25 from 0.9 stops at 1. The next Advance goes from 1 to 1, an
    // empty range, so the end event does not repeat.
    if (!state.clip.loop()) elapsed_ = std::min(elapsed_, state.clip.duration());

    ApplyPose(state);
    // The list of a frame's events keeps its room from frame to frame.
    std::vector<std::string> events;
    // Dispatch walks this local list, so a nested Advance from a handler would not overwrite it.
    events.swap(eventScratch_);
    state.clip.CollectEvents(from, elapsed_, events);
    if (!events.empty()) Dispatch(events);
    events.clear();
    eventScratch_.swap(events);
}

} // namespace vt
