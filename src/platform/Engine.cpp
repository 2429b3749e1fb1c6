/*
 * Runs the game one frame at a time: Frame moves the clocks, drains posted actions, steps physics,
 * then starts, updates, animates and resumes routines, and leaves destruction and scene changes to
 * the end. Components enter through OnComponentJoined, which numbers them; the start, update and
 * routine lists stay sorted by that number, so a slot can be found by binary search. A component
 * that leaves one of these lists leaves a null slot behind, because the list may be in the middle
 * of a walk, and Compact closes the gaps afterwards.
 */
#include "platform/Engine.h"

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/PhysicsWorld.h"
#include "platform/UiSystem.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vt {
namespace {
constexpr double kClockSlack = 1e-9; // absorbs the rounding of summed frame steps

// An object's own hooks run before its children's, whether or not they are shown or enabled.
void CallOnDestroy(GameObject& o) {
    for (const auto& c : o.components())
        c->OnDestroy();
    for (std::size_t i = 0; i < o.childCount(); ++i)
        CallOnDestroy(o.child(i));
}

bool WaitOver(const WaitSpec& w, double time, double realtime) {
    switch (w.clock) {
    // ResumeRoutines has already passed over routines suspended in this same frame, so a frame
    // wait is over by the time it is asked about.
    case WaitClock::Frame: return true;
    // Ten steps of 0.1 sum to 0.9999999999999999, which the slack still accepts as having reached
    // 1.0.
    case WaitClock::Game: return time >= w.until - kClockSlack;
    case WaitClock::Real: return realtime >= w.until - kClockSlack;
    case WaitClock::Predicate: return !w.predicate || w.predicate();
    }
    return true;
}

void VisitDepthFirst(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    for (std::size_t i = 0; i < o.childCount(); ++i)
        VisitDepthFirst(o.child(i), fn);
}
} // namespace

double RoutineClock(WaitClock clock) {
    if (!Engine::HasCurrent()) return 0.0;
    const Engine& e = Engine::Current();
    return clock == WaitClock::Real ? e.realtime() : e.time();
}

Engine::Engine(std::unique_ptr<PrefStore> prefs, std::unique_ptr<AudioBackend> audio)
    : prefs_(std::move(prefs)), audio_(std::move(audio)) {
    if (current_) throw std::logic_error("only one Engine may exist at a time");
    if (!prefs_) throw std::invalid_argument("Engine needs a preference store");
    if (!audio_) audio_ = std::make_unique<SilentAudioBackend>();
    // Set before the subsystems and scenes are built, so anything that asks for the current engine
    // during their construction finds this one.
    current_ = this;
    physics_ = std::make_unique<PhysicsWorld>();
    ui_ = std::make_unique<UiSystem>();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    active_ = std::make_unique<Scene>("");
}

Engine::~Engine() {
    // Objects go before the subsystems they may talk to in OnDestroy.
    active_->Clear();
    persistent_->Clear();
    active_.reset();
    persistent_.reset();
    ui_.reset();
    physics_.reset();
    // Cleared last: the destructors of components and colliders use the current engine to leave
    // its lists and the physics world.
    current_ = nullptr;
}

void Engine::NoEngine() { throw std::logic_error("no Engine exists"); }

void Engine::Frame(double dt) {
    if (inFrame_) throw std::logic_error("Engine::Frame is not reentrant");
    inFrame_ = true;
    if (!(dt >= 0.0)) dt = 0.0; // NaN and negatives count as no time
    if (paused_) dt = 0.0;
    // Pausing zeroes dt before it is split, so real time stands still too, while timeScale affects
    // game time alone. With dt 0.02 and a scale of 0.5, time_ gains 0.01 and realtime_ gains 0.02.
    unscaledDelta_ = dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    realtime_ += dt;
    clock_.Advance(dt);
    // Raised before anything runs: a component that joins during frame 8 may start in frame 9 at
    // the earliest, one that joined between frames 7 and 8 already in frame 8.
    ++frameCount_;

    RunMainThreadQueue();
    // Writes the store could not commit are retried from here, about once a second.
    prefs_->Tick(unscaledDelta_);
    input_.BeginFrame();

    // Physics runs in whole fixed steps of game time and the rest carries over. With 0.4 of a step
    // left and a frame worth 1.7 steps, two steps run and 0.1 remains.
    physicsAccumulator_ += deltaTime_;
    int steps = 0;
    while (physicsAccumulator_ >= kFixedStep - kClockSlack && steps < kMaxPhysicsStepsPerFrame) {
        physics_->Integrate(static_cast<float>(kFixedStep));
        physics_->Step();
        ui_->StepTriggers2D();
        physicsAccumulator_ -= kFixedStep;
        ++steps;
    }
    // After a long stall, drop the backlog instead of spiralling.
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, kFixedStep);

    StartComponents();
    // Placed between starting and updating, so whatever the pointer changes is in place for this
    // frame's updates, animators and routines.
    ui_->ProcessPointer(input_);
    UpdateComponents();
    AdvanceAnimators();
    ResumeRoutines();
    // Cleared before the end-of-frame work, because a scene loaded there sets it again and the
    // mark then lasts through the next frame's steps.
    sceneFresh_ = false;
    EndOfFrame();
    inFrame_ = false;
}

void Engine::RunMainThreadQueue() {
    // Most frames have nothing queued: no lock for them.
    if (!queued_.load(std::memory_order_acquire)) return;
    {
        // The flag and the list change under the lock that posting also takes, so no action is
        // lost between them. The lock is released before anything runs, so an action may post
        // another without deadlock; that one waits for the next drain.
        std::lock_guard lock(queueMutex_);
        queued_.store(false, std::memory_order_relaxed);
        running_.swap(queue_);
    }
    // Emptied even when an action throws; both lists keep their room for the next ones.
    struct Clear {
        std::vector<std::function<void()>>& list;
        ~Clear() { list.clear(); }
    } clear{running_};
    for (auto& a : running_)
        a();
}

void Engine::PostToMainThread(std::function<void()> action) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(action));
    // A drain that read the flag just before this leaves the action queued for the next one.
    queued_.store(true, std::memory_order_release);
}

void Engine::StartComponents() {
    // Nothing can have become startable since a pass that left only hidden ones waiting.
    if (!startPending_) return;
    startPending_ = false;
    const std::size_t n = starting_.size();
    // Shown, enabled or joined during the pass, they move startFrom_ back themselves.
    std::size_t i = static_cast<std::size_t>(FirstFrom(starting_, startFrom_) - starting_.begin());
    // Reset before the walk so that a component joining from a Start can lower it; the minimum
    // after the loop keeps whichever is first. If number 40 joins while 35 waits for a later
    // frame, the next pass begins at 35.
    startFrom_ = kNoSeq;
    std::uint64_t waiting = kNoSeq; // the first one left for a later frame
    for (; i < n; ++i) {
        Component* c = starting_[i].c;
        if (!c) continue;
        if (c->firstStartFrame_ > frameCount_) {
            startPending_ = true;
            waiting = std::min(waiting, c->seq_);
            continue;
        }
        // A hidden or disabled component stays listed but does not ask for another pass; showing
        // or enabling it does that.
        if (!c->isActiveAndEnabled()) continue;
        // All the bookkeeping is done before Start is called, so a Start that throws is not called
        // a second time.
        starting_[i].c = nullptr;
        startingHole_ = std::min(startingHole_, c->seq_);
        c->inStarting_ = false;
        holes_ = true;
        c->started_ = true;
        if (!c->defaultUpdate_) {
            InsertInOrder(updating_, *c);
            c->inUpdating_ = true;
        }
        c->Start();
    }
    startFrom_ = std::min(startFrom_, waiting);
}

void Engine::UpdateComponents() {
    // Only the start step adds to the list and only Compact moves it, neither during an
    // Update: its slots are read in place, not looked up again after every call.
    Slot* const slots = updating_.data();
    const std::size_t n = updating_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = slots[i].c;
        if (!c || !c->isActiveAndEnabled()) continue;
        c->Update();
        // The base Update marks its component when it runs, so an inherited empty one is called
        // once and then dropped from the list.
        if (c->defaultUpdate_ && slots[i].c == c) {
            slots[i].c = nullptr;
            c->inUpdating_ = false;
            holes_ = true;
        }
    }
}

void Engine::AdvanceAnimators() {
    const double step = Animator::StepOf(deltaTime());
    // The count is taken first and slots are read by index, so an animator registered during the
    // walk may grow the list and is first advanced next frame.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* a = animators_[i];
        // The cast is valid only as long as RegisterAnimator alone fills this list.
        if (a && a->isActiveAndEnabled()) static_cast<Animator*>(a)->AdvanceBy(step);
    }
}

void Engine::ResumeRoutines() {
    // New owners are gathered apart and merged here, so a routine started during the walk below
    // never moves the list being walked. Owners 3 and 9 with joins 7 and 5 become 3, 5, 7, 9.
    if (!routineJoins_.empty()) {
        std::sort(routineJoins_.begin(), routineJoins_.end(),
                  [](const Slot& a, const Slot& b) { return a.seq < b.seq; });
        std::vector<Slot>& merged = routineMerge_;
        merged.clear();
        std::merge(routineOwners_.begin(), routineOwners_.end(), routineJoins_.begin(), routineJoins_.end(),
                   std::back_inserter(merged), [](const Slot& a, const Slot& b) { return a.seq < b.seq; });
        routineOwners_.swap(merged);
        routineJoins_.clear();
    }
    const std::size_t n = routineOwners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = routineOwners_[i].c;
        if (!c) continue;
        // An owner that ran out of routines is dropped on its next visit, not at once, so starting
        // another in between needs no new join.
        if (c->routines_.empty()) {
            routineOwners_[i].c = nullptr;
            c->inRoutines_ = false;
            holes_ = true;
            continue;
        }
        // Index loop: a resumed routine may start more routines on its component.
        for (std::size_t k = 0; k < c->routines_.size(); ++k) {
            RoutineSlot* slot = c->routines_[k].get();
            if (slot->cancelled || slot->done()) continue;
            // A routine started earlier in this frame has had its run already: suspended in frame
            // 12, it is next considered in frame 13.
            if (slot->suspendedFrame >= frameCount_) continue;
            if (!WaitOver(slot->handle.promise().wait, time_, realtime_)) continue;
            // The slot stays owned while it runs, even if the routine stops its component's routines.
            const std::shared_ptr<RoutineSlot> keep = c->routines_[k];
            slot->running = true;
            slot->handle.resume();
            slot->running = false;
            slot->suspendedFrame = frameCount_;
            if (auto error = slot->handle.promise().error) {
                // Marked and removed before the rethrow, so the failed routine does not stay with
                // its owner.
                slot->cancelled = true;
                std::erase_if(c->routines_, [](const auto& s) { return s->cancelled || s->done(); });
                std::rethrow_exception(error);
            }
        }
        std::erase_if(c->routines_, [](const auto& s) { return s->cancelled || s->done(); });
    }
}

// A vacated slot keeps its number, so gaps do not disturb the search. Over 2, 5, 9 a search for 6
// lands on 9, and one past the last number gives end().
std::vector<Engine::Slot>::iterator Engine::FirstFrom(std::vector<Slot>& list, std::uint64_t seq) {
    if (seq == 0) return list.begin();
    return std::lower_bound(list.begin(), list.end(), seq, [](const Slot& s, std::uint64_t v) { return s.seq < v; });
}

void Engine::InsertInOrder(std::vector<Slot>& list, Component& c) {
    // Components mostly start in the order they awoke: after every one listed.
    if (list.empty() || list.back().seq < c.seq_) {
        list.push_back(Slot{c.seq_, &c});
        return;
    }
    // One that was hidden at first starts late but still updates in its order of awakening: 5 goes
    // between 2 and 9.
    list.insert(FirstFrom(list, c.seq_), Slot{c.seq_, &c});
}

void Engine::Vacate(std::vector<Slot>& list, const Component& c) {
    auto it = FirstFrom(list, c.seq_);
    // The search gives the first number not below the one sought, which may belong to another
    // component, so both number and pointer are checked.
    if (it != list.end() && it->seq == c.seq_ && it->c == &c) it->c = nullptr;
}

void Engine::NoteRoutines(Component& c) {
    c.inRoutines_ = true;
    routineJoins_.push_back(Slot{c.seq_, &c});
}

// Runs from the component's destructor. The lists hold raw pointers, so each one that has this
// component must let go of it here.
void Engine::ForgetComponent(Component& c) {
    if (c.inStarting_) {
        Vacate(starting_, c);
        startingHole_ = std::min(startingHole_, c.seq_);
    }
    if (c.inUpdating_) Vacate(updating_, c);
    if (c.inRoutines_) {
        Vacate(routineOwners_, c);
        std::erase_if(routineJoins_, [&](const Slot& s) { return s.c == &c; });
    }
    // This list is in order of registration, not of awakening, so the slot is looked for by
    // pointer.
    if (c.inAnimators_) std::replace(animators_.begin(), animators_.end(), &c, static_cast<Component*>(nullptr));
    holes_ = true;
}

void Engine::DrawSoon(Component& c) {
    // A run that never draws (headless) keeps the list; the ones freed since leave it
    // each time it would grow.
    if (beforeDraw_.size() == beforeDraw_.capacity())
        std::erase_if(beforeDraw_, [](const Ref<Component>& r) { return !r; });
    beforeDraw_.push_back(c.refAs<Component>());
}

void Engine::PrepareDraw() {
    // One asking again from its BeforeDraw waits for the picture after.
    drawing_.swap(beforeDraw_);
    for (const Ref<Component>& c : drawing_)
        if (Component* p = c.get()) p->BeforeDraw();
    drawing_.clear();
}

void Engine::EndOfFrame() {
    // With none due, the walk would only drop the entries of objects already gone.
    if (!delayed_.empty() && nextDelayed_ <= time_ + kClockSlack) {
        // Worked out again from the entries that stay: with time_ at 5 and entries due at 4, 7 and
        // 6, the first is destroyed and this ends at 6.
        nextDelayed_ = std::numeric_limits<double>::infinity();
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if (!it->obj) {
                it = delayed_.erase(it);
            } else if (it->at <= time_ + kClockSlack) {
                toDestroy_.push_back(it->obj);
                it = delayed_.erase(it);
            } else {
                nextDelayed_ = std::min(nextDelayed_, it->at);
                ++it;
            }
        }
    }
    // OnDestroy may ask for more destruction: keep going until none is left.
    for (std::size_t i = 0; i < toDestroy_.size(); ++i) {
        // An object already freed along with its parent has left an empty reference and is passed
        // over.
        if (GameObject* o = toDestroy_[i].get()) DestroyNow(*o);
    }
    toDestroy_.clear();

    if (!pendingScene_.empty()) {
        // Taken out before loading, so a builder that calls LoadScene leaves a new request, served
        // at the end of the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
    Compact();
}

void Engine::DestroyNow(GameObject& obj) {
    // The hooks run first, while the object still has its parent and scene to look at.
    CallOnDestroy(obj);
    obj.SetActive(false);
    // Erasing it from its parent or scene may drop the last other owner, and the lines below still
    // write to the object.
    std::shared_ptr<GameObject> keep = obj.shared_from_this();
    if (GameObject* p = obj.parent()) {
        std::erase_if(p->children_, [&](const auto& ch) { return ch.get() == &obj; });
    } else if (Scene* s = obj.scene()) {
        std::erase_if(s->roots_, [&](const auto& r) { return r.get() == &obj; });
    }
    obj.parent_ = nullptr;
    obj.scene_ = nullptr;
    // Someone may still hold the object, so what was cached from its old place has to go stale:
    // collider links, the shown state and world shapes.
    obj.NoteLinksChanged();
    obj.RefreshShown();
    obj.transform_.NoteParentChanged();
    ++gHierarchyGeneration;
}

void Engine::Compact() {
    if (!holes_) return;
    holes_ = false;
    auto hole = [](const Slot& s) { return s.c == nullptr; };
    // startingHole_ is the lowest number vacated, so the entries before it have no gaps and need
    // no scan, however many hidden components wait there.
    if (startingHole_ != kNoSeq) {
        starting_.erase(std::remove_if(FirstFrom(starting_, startingHole_), starting_.end(), hole), starting_.end());
        startingHole_ = kNoSeq;
    }
    std::erase_if(updating_, hole);
    std::erase_if(routineOwners_, hole);
    std::erase(animators_, nullptr);
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const { return sceneBuilders_.find(name) != sceneBuilders_.end(); }

// Only notes the request, which is carried out at the end of a frame; a later call before then
// replaces it. An unknown name leaves an earlier request standing.
void Engine::LoadScene(std::string name) {
    if (!HasScene(name)) {
        Log::Error("no scene named '" + name + "'");
        return;
    }
    pendingScene_ = std::move(name);
}

void Engine::LoadSceneNow(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    // Checked before anything is cleared, so an unknown name leaves the running scene as it was.
    if (it == sceneBuilders_.end()) throw std::invalid_argument("no scene named '" + name + "'");
    active_->Clear();
    active_ = std::make_unique<Scene>(name);
    sceneFresh_ = true;
    Compact();
    prefs_->Checkpoint();
    // The new scene is already the active one, so objects the builder makes through CreateObject
    // land in it.
    it->second(*active_);
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
    // Scenes list only their roots, so the whole tree moves: asking for a grandchild keeps its
    // root and all its relatives too.
    GameObject* root = &obj;
    while (root->parent())
        root = root->parent();
    Scene* from = root->scene();
    if (!from || from == persistent_.get()) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& r) { return r.get() == root; });
    if (it == from->roots_.end()) return;
    persistent_->roots_.push_back(std::move(*it));
    from->roots_.erase(it);
    ++gHierarchyGeneration; // the roots' order, which the draw order follows, changed
    VisitDepthFirst(*root, [&](GameObject& o) { o.scene_ = persistent_.get(); });
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    return active_->CreateObject(std::move(name), parent);
}

GameObject& Engine::Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    auto root = t.Build();
    root->SetName(t.name() + "(Clone)");
    Transform& tr = root->transform();
    if (parent) {
        // The given pose is in world space and must be turned into the parent's. Under an
        // unturned, unscaled parent at x 10, world x 12 becomes local x 2.
        tr.SetLocalPosition(parent->InverseTransformPoint(position));
        tr.SetLocalRotation(glm::inverse(parent->rotation()) * rotation);
    } else {
        tr.SetLocalPosition(position);
        tr.SetLocalRotation(rotation);
    }
    // Joins the scene only once it is posed, so its components awake in their final place.
    return active_->Adopt(std::move(root), parent);
}

void Engine::Destroy(GameObject& obj, double delay) {
    if (delay > 0.0) {
        // Due on game time, so pausing or slowing the game puts the destruction off as well.
        const double at = time_ + delay;
        nextDelayed_ = delayed_.empty() ? at : std::min(nextDelayed_, at);
        delayed_.push_back({at, obj.ref()});
        return;
    }
    if (obj.destroyRequested()) return;
    obj.MarkDestroyRequested();
    toDestroy_.push_back(obj.ref());
}

// Visits the active scene before the persistent one and parents before children, hidden objects
// included. The finders below keep the first match, so this order decides which of two objects
// with the same name wins.
void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (const auto& r : s->roots())
            VisitDepthFirst(*r, fn);
}

GameObject* Engine::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.name() == name && o.activeInHierarchy()) found = &o;
    });
    return found;
}

GameObject* Engine::FindAny(std::string_view name) const {
    // A shown object wins even when a hidden one of the same name comes earlier in the walk.
    if (GameObject* shown = Find(name)) return shown;
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

GameObject* Engine::FindPath(std::string_view path) const {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.size() == 1) return FindAny(parts[0]);
    // A candidate matches when its ancestors, read upwards, contain the earlier parts in order.
    GameObject* shown = nullptr;
    GameObject* any = nullptr;
    ForEachObject([&](GameObject& o) {
        if (o.name() != parts.back()) return;
        // Levels may be skipped: for "Canvas/Label", a Label under Panel under Canvas matches,
        // because Panel is passed over and Canvas brings want from 1 to 0.
        std::size_t want = parts.size() - 1;
        for (GameObject* p = o.parent(); p && want > 0; p = p->parent())
            if (p->name() == parts[want - 1]) --want;
        if (want != 0) return;
        if (!any) any = &o;
        if (!shown && o.activeInHierarchy()) shown = &o;
    });
    return shown ? shown : any;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.activeInHierarchy() && o.CompareTag(tag)) found = &o;
    });
    return found;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.CompareTag(tag)) out.push_back(&o);
    });
    return out;
}

void Engine::RegisterResource(std::string path, Template t) { resources_[std::move(path)] = std::move(t); }

Template Engine::LoadResource(std::string_view path) const {
    auto it = resources_.find(path);
    // An unknown path gives a default Template, not an error.
    return it == resources_.end() ? Template{} : it->second;
}

Camera* Engine::mainCamera() const {
    if (Camera* c = mainCamera_.get()) return c;
    return nullptr;
}

void Engine::SetMainCamera(Camera* camera) { mainCamera_ = camera ? camera->refAs<Camera>() : Ref<Camera>{}; }

void Engine::RegisterAnimator(Animator& animator) {
    if (animator.inAnimators_) return;
    animator.inAnimators_ = true;
    animators_.push_back(&animator);
}

void Engine::OnComponentJoined(const std::shared_ptr<Component>& c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    // Numbers only grow, so appending to starting_ keeps it sorted for FirstFrom.
    c->seq_ = nextSeq_++;
    c->firstStartFrame_ = frameCount_ + 1;
    starting_.push_back(Slot{c->seq_, c.get()});
    c->inStarting_ = true;
    startPending_ = true;
    startFrom_ = std::min(startFrom_, c->seq_);
    // A routine started before the object joined a scene runs from now on.
    if (!c->routines_.empty() && !c->inRoutines_) NoteRoutines(*c);
    // Awake comes last because it may start routines or add components, and those calls rely on
    // the marks set above.
    c->Awake();
}

} // namespace vt
