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

// The channels of `t` (1 position, 2 rotation, 4 scale) with at least `keys` keys.
std::uint8_t ChannelsWith(const AnimationTrack& t, std::size_t keys) {
    return static_cast<std::uint8_t>((t.position.size() >= keys ? 1 : 0) | (t.rotation.size() >= keys ? 2 : 0) |
                                     (t.scale.size() >= keys ? 4 : 0));
}

} // namespace

void Animator::AddState(std::string name, AnimationClip clip) {
    // The old clip's pose, and the channels put off now, are those the writes had left.
    DrawPose();
    std::vector<Target> targets(clip.tracks().size());
    if (const int i = FindState(name); i >= 0) {
        states_[i].clip = std::move(clip);
        states_[i].targets = std::move(targets);
    } else {
        states_.push_back(State{std::move(name), std::move(clip), std::move(targets)});
        resolved_ = false;
    }
    settled_ = false;
    MarkDrawn();
}

void Animator::ForPictureOnly(std::string path) {
    if (std::find(picturePaths_.begin(), picturePaths_.end(), path) != picturePaths_.end()) return;
    picturePaths_.push_back(std::move(path));
    MarkDrawn();
}

std::uint8_t Animator::PutOff(const std::string& path) const {
    if (std::find(picturePaths_.begin(), picturePaths_.end(), path) == picturePaths_.end()) return 0;
    std::uint8_t channels = 7;
    for (const State& state : states_) {
        std::uint8_t keyed = 0;
        for (const AnimationTrack& t : state.clip.tracks())
            if (t.path == path) keyed = ChannelsWith(t, 1);
        channels &= keyed;
    }
    return channels;
}

void Animator::MarkDrawn() {
    for (State& state : states_) {
        state.drawn = false;
        const auto& tracks = state.clip.tracks();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const std::uint8_t drawn = PutOff(tracks[i].path);
            Target& slot = state.targets[i];
            // The channels written each frame, less those put off.
            slot.keyed = ChannelsWith(tracks[i], 1) & static_cast<std::uint8_t>(~drawn);
            slot.moving = ChannelsWith(tracks[i], 2) & static_cast<std::uint8_t>(~drawn);
            slot.drawn = drawn;
            if (drawn) state.drawn = true;
        }
    }
}

void Animator::DrawPose() {
    if (!drawPending_) return;
    drawPending_ = false;
    State& state = states_[static_cast<std::size_t>(drawState_)];
    const auto& tracks = state.clip.tracks();
    // The passes are a guess, kept for the current state (a wrong one only costs time).
    double passes = passes_;
    const double t = state.clip.LocalTime(drawElapsed_, passes);
    if (drawState_ == current_) passes_ = passes;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        Target& slot = state.targets[i];
        if (!slot.drawn) continue;
        GameObject* target = slot.object.get(); // the one the last advance found
        if (!target) continue;
        Transform& tr = target->transform();
        const AnimationTrack& track = tracks[i];
        if (slot.drawn & 1u) tr.SetLocalPosition(track.SamplePosition(t, slot.spans[0]));
        if (slot.drawn & 2u) tr.SetLocalRotation(track.SampleRotation(t, slot.spans[1], slot.turn));
        if (slot.drawn & 4u) tr.SetLocalScale(track.SampleScale(t, slot.spans[2]));
    }
}

void Animator::SetDefaultState(std::string name) {
    default_ = std::move(name);
    resolved_ = false;
    settled_ = false;
}

void Animator::AddBoolState(std::string param, std::string state, bool playThrough) {
    boolRules_.push_back(BoolRule{std::move(param), std::move(state), playThrough});
    resolved_ = false;
    settled_ = false;
}

void Animator::AddTriggerTransition(std::string trigger, std::string state, std::string then, bool final) {
    triggerRules_.push_back(TriggerRule{std::move(trigger), std::move(state), std::move(then), final});
    resolved_ = false;
    settled_ = false;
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

int Animator::FindBool(std::string_view name) const {
    for (std::size_t i = 0; i < boolNames_.size(); ++i)
        if (boolNames_[i] == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = FindBool(name); i >= 0) {
        SetBoolAt(i, value);
        return;
    }
    boolNames_.emplace_back(name);
    boolValues_.push_back(BoolValue{value});
    settled_ = false;
}

int Animator::BoolHandle(std::string_view name) {
    if (const int i = FindBool(name); i >= 0) return i;
    SetBool(name, false);
    return static_cast<int>(boolNames_.size() - 1);
}

bool Animator::GetBool(std::string_view name) const {
    const int i = FindBool(name);
    return i >= 0 && boolValues_[static_cast<std::size_t>(i)].value;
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

void Animator::Enter(int state, Hold hold, std::string then, bool final) {
    current_ = state;
    hold_ = hold;
    then_ = std::move(then);
    final_ = final;
    elapsed_ = 0.0;
    passes_ = 0.0;
    fresh_ = true;
    settled_ = false;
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
            triggers_.erase(it);
            Enter(s, Hold::Trigger, r.then, r.final);
            return;
        }
    }
    if (current_ >= 0) {
        if (hold_ == Hold::Trigger) {
            if (then_.empty()) {
                settled_ = true; // only a later trigger leaves it, and a set trigger is always looked at
            } else if (PassDone()) {
                if (const int s = StateOrReport(then_); s >= 0) Enter(s, Hold::None);
            }
            return;
        }
        if (hold_ == Hold::Pass && !PassDone()) return;
    }

    const BoolRule* chosen = nullptr;
    int target = -1;
    for (auto& r : boolRules_) {
        if (r.value < 0 && (r.value = FindBool(r.param)) < 0) continue;
        if (!boolValues_[static_cast<std::size_t>(r.value)].value) continue;
        if ((target = RuleState(r.index, r.state)) >= 0) {
            chosen = &r;
            break;
        }
    }
    if (!chosen) target = RuleState(defaultIndex_, default_);
    if (target >= 0) {
        const Hold hold = chosen && chosen->playThrough ? Hold::Pass : Hold::None;
        // A new state, or a play-through pass of the same one that has ended and starts again.
        if (target != current_ ||
            (hold == Hold::Pass && hold_ == Hold::Pass && !states_[target].clip.loop() && PassDone()))
            Enter(target, hold);
    }
    // Only time can end a hold; without one, the same inputs choose the same state.
    settled_ = hold_ == Hold::None;
}

inline void Animator::ApplyPose(State& state) {
    const auto& tracks = state.clip.tracks();
    if (tracks.empty()) return;
    // The clip time is worked out only once a track needs it: held poses and those put
    // off for the picture do not (the picture works it out from the same elapsed time).
    double t = 0.0;
    std::uint64_t timeBits = 0;
    bool timed = false;
    auto timeNow = [&] {
        if (timed) return;
        t = state.clip.LocalTime(elapsed_, passes_);
        timeBits = std::bit_cast<std::uint64_t>(t);
        timed = true;
    };
    // The writes below change neither the tracks nor the targets, and free nothing: their
    // bounds and the freed count are read once, not again after every write.
    const AnimationTrack* const trackData = tracks.data();
    Target* const slots = state.targets.data();
    const std::size_t n = tracks.size();
    const std::uint64_t freed = gTransformsFreed;
    if (state.drawn) {
        drawPending_ = true;
        drawState_ = current_; // `state` is the current one
        drawElapsed_ = elapsed_;
        if (!drawAsked_) {
            drawAsked_ = true;
            Engine::Current().DrawSoon(*this);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const AnimationTrack& track = trackData[i];
        Target& slot = slots[i];
        // Asking the reference reads its shared count, one more cache line per track
        // each frame; with no transform freed since it was last asked, it would answer yes.
        if (slot.freedAt != freed) {
            GameObject* target = slot.object.get();
            if (!target) {
                slot.transform = nullptr;
                slot.freedAt = kUnresolved;
                target = gameObject().FindPath(track.path);
                if (!target) continue;
                slot.object = target->ref();
                slot.version = 0;
            }
            slot.transform = &target->transform();
            slot.freedAt = freed;
        }
        if (slot.keyed == 0) continue; // all put off for the picture
        Transform& tr = *slot.transform;
        // Sampling depends on the clip time alone: unmoved since the last write, the
        // object already holds the bits the setters would write, and a channel of one
        // key holds them at any time.
        const bool unmoved = slot.version == tr.version();
        if (unmoved && slot.moving == 0) continue;
        timeNow();
        if (unmoved && slot.timeBits == timeBits) continue;
        const unsigned due = unmoved ? slot.moving : slot.keyed;
        if (due & 1u) tr.SetLocalPosition(track.SamplePosition(t, slot.spans[0]));
        if (due & 2u) tr.SetLocalRotation(track.SampleRotation(t, slot.spans[1], slot.turn));
        if (due & 4u) tr.SetLocalScale(track.SampleScale(t, slot.spans[2]));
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

void Animator::AdvanceBy(double step) {
    // A play-through pass under way keeps its state too, unless a trigger is set: choosing
    // would stop at the same test.
    if (!triggers_.empty() || (!settled_ && !(hold_ == Hold::Pass && resolved_ && current_ >= 0 && !PassDone())))
        ChooseState();
    if (current_ < 0) return;
    if (std::bit_cast<std::uint32_t>(speed) != std::bit_cast<std::uint32_t>(rateOf_)) {
        rateOf_ = speed;
        rate_ = std::isfinite(speed) && speed > 0.0f ? speed : 0.0;
    }
    const double rate = rate_;

    State& state = states_[current_];
    const double from = fresh_ ? -std::numeric_limits<double>::infinity() : elapsed_;
    fresh_ = false;
    elapsed_ += step * rate;
    if (!state.clip.loop()) elapsed_ = std::min(elapsed_, state.clip.duration());

    ApplyPose(state);
    if (state.clip.events().empty()) return;
    // The list of a frame's events keeps its room from frame to frame; it is handed over
    // only on the frames that have events.
    state.clip.CollectEvents(from, elapsed_, eventScratch_);
    if (eventScratch_.empty()) return;
    std::vector<std::string> events;
    events.swap(eventScratch_);
    Dispatch(events);
    events.clear();
    eventScratch_.swap(events);
}

} // namespace vt
