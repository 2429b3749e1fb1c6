#pragma once
// The engine: scenes, objects, time, the frame loop and the subsystems.
//
// One frame, Frame(dt), in this fixed order:
//  1. main-thread queue: actions posted (from any thread) before this frame, in order;
//  2. input snapshot (Input::BeginFrame);
//  3. fixed physics steps of 1/50 s from an accumulator of scaled time, each moving the
//     non-kinematic bodies (PhysicsWorld::Integrate), then reporting contacts
//     (PhysicsWorld::Step), then the UI rects' 2D trigger begins;
//  4. Start of every component that is shown and has not started;
//  5. UI pointer events (button clicks), then Update of every started, shown component;
//  6. animators advance (their clip events fire here);
//  7. routines whose wait is over resume;
//  8. end of frame: due delayed destructions, requested destructions, then a requested
//     scene load.
// Between frames, whatever draws the scenes calls PrepareDraw first: the work components
// put off for the picture (DrawSoon, Component::BeforeDraw) is done then.
// Components created during a frame, at any step (actions of the main-thread queue and
// contact callbacks included), start in the next one. Only one Engine exists at a
// time; Engine::Current() reaches it.
#include "platform/AudioBackend.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/WallClock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Animator;
class Camera;
class PhysicsWorld;
class UiSystem;

class Engine {
public:
    static constexpr double kFixedStep = 0.02;
    static constexpr int kMaxPhysicsStepsPerFrame = 8;
    static constexpr float kCanvasWidth = 540.0f;
    static constexpr float kCanvasHeight = 960.0f;

    explicit Engine(std::unique_ptr<PrefStore> prefs, std::unique_ptr<AudioBackend> audio = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Inline: game code asks for the engine many times a frame.
    static Engine& Current() {
        if (!current_) NoEngine();
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    void Frame(double dt);

    // Time. deltaTime is scaled by timeScale; realtime is not.
    [[nodiscard]] float deltaTime() const { return static_cast<float>(deltaTime_); }
    [[nodiscard]] float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] double realtime() const { return realtime_; }
    [[nodiscard]] float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    [[nodiscard]] std::uint64_t frameCount() const { return frameCount_; }
    [[nodiscard]] bool paused() const { return paused_; }
    // A paused engine runs frames without advancing any clock (minimised window).
    void SetPaused(bool p) { paused_ = p; }
    // Application quit: whoever drives the frames stops after the current one.
    void Quit() { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    // Scenes.
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    [[nodiscard]] bool HasScene(std::string_view name) const;
    // Loads at the end of the current frame; the latest request wins.
    void LoadScene(std::string name);
    // Loads at once (start-up and tests; never from inside a frame).
    void LoadSceneNow(const std::string& name);
    [[nodiscard]] Scene& activeScene() { return *active_; }
    // False from a scene load until the new scene's first frame has run (its components
    // have not started, so a picture of it would show its builders' placeholders).
    [[nodiscard]] bool activeSceneHasRun() const { return !sceneFresh_; }
    [[nodiscard]] Scene& persistentScene() { return *persistent_; }
    // Moves the root of `obj` into the persistent scene.
    void DontDestroyOnLoad(GameObject& obj);

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
    void Destroy(GameObject& obj, double delay = 0.0);
    // First shown object of that name (active scene, then persistent), or nullptr.
    [[nodiscard]] GameObject* Find(std::string_view name) const;
    // The same, hidden objects included (shown ones first).
    [[nodiscard]] GameObject* FindAny(std::string_view name) const;
    // A "/"-separated path of names, each an ancestor of the next (not necessarily direct);
    // a shown match first, else any.
    [[nodiscard]] GameObject* FindPath(std::string_view path) const;
    [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // Visits every object of both scenes depth-first; the callback must not add or
    // remove objects.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    template <class T> [[nodiscard]] T* FindComponent(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& o) {
            if (!found && (includeInactive || o.activeInHierarchy())) found = o.GetComponent<T>();
        });
        return found;
    }

    // Templates loaded by resource path ("Skills/EffectExplosion").
    void RegisterResource(std::string path, Template t);
    [[nodiscard]] Template LoadResource(std::string_view path) const;

    // Posts an action to run on the main thread at the start of the next frame. Safe
    // from any thread.
    void PostToMainThread(std::function<void()> action);

    // Subsystems.
    [[nodiscard]] PrefStore& prefs() { return *prefs_; }
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] Random& random() { return random_; }
    // The wall clock the game reads (see WallClock.h); moved on with each frame.
    [[nodiscard]] WallClock& clock() { return clock_; }
    void SetClock(WallClock clock) { clock_ = clock; }
    [[nodiscard]] AudioBackend& audio() { return *audio_; }
    [[nodiscard]] PhysicsWorld& physics() { return *physics_; }
    [[nodiscard]] UiSystem& ui() { return *ui_; }
    [[nodiscard]] Camera* mainCamera() const;
    void SetMainCamera(Camera* camera);
    void RegisterAnimator(Animator& animator);
    // `c`'s BeforeDraw runs before the next picture of the scenes (if `c` still exists);
    // whatever draws them calls PrepareDraw first.
    void DrawSoon(Component& c);
    void PrepareDraw();

    // Engine bookkeeping, called by GameObject and Component.
    void OnComponentJoined(const std::shared_ptr<Component>& c);
    // Something may have become startable (an object shown, a component enabled).
    void NoteShown() { startPending_ = true; }
    // `c`, awoken and not started, may be startable now (its object shown, or it enabled).
    void NoteStartable(const Component& c) {
        startPending_ = true;
        startFrom_ = std::min(startFrom_, c.seq_);
    }
    // `c` has routines now; it joins the routine list before the next routine step.
    void NoteRoutines(Component& c);
    // `c` is being freed: it leaves every per-frame list.
    void ForgetComponent(Component& c);

private:
    static inline Engine* current_ = nullptr;
    [[noreturn]] static void NoEngine();

    void RunMainThreadQueue();
    void StartComponents();
    void UpdateComponents();
    void AdvanceAnimators();
    void ResumeRoutines();
    void EndOfFrame();
    void DestroyNow(GameObject& obj);
    void Compact();

    // A component in one of the per-frame lists, which are kept in awakening order (the
    // order every step visits them in). A freed component leaves a hole (c == nullptr)
    // until the next Compact, so no walk in progress is disturbed.
    struct Slot {
        std::uint64_t seq;
        Component* c;
    };
    static void InsertInOrder(std::vector<Slot>& list, Component& c);
    // The first slot of `list` at or after awakening number `seq`.
    static std::vector<Slot>::iterator FirstFrom(std::vector<Slot>& list, std::uint64_t seq);
    static void Vacate(std::vector<Slot>& list, const Component& c);

    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;
    Input input_;
    Random random_;
    WallClock clock_;

    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::map<std::string, SceneBuilder, std::less<>> sceneBuilders_;
    std::string pendingScene_;
    std::map<std::string, Template, std::less<>> resources_;

    static constexpr std::uint64_t kNoSeq = ~std::uint64_t{0};
    // Awoken, not started yet.
    std::vector<Slot> starting_;
    // The ones before this awakening number were left hidden or disabled by an earlier
    // start pass, and none of them was shown or enabled since: a pass looks from here on.
    std::uint64_t startFrom_ = 0;
    // starting_ has no hole before this awakening number (it is the longest list, mostly
    // hidden ones: compacting it whole each time a new one starts would cost the most).
    std::uint64_t startingHole_ = kNoSeq;
    // Started, with an Update of their own (as far as is known yet).
    std::vector<Slot> updating_;
    // With routines; routineJoins_ wait to be merged in at the next routine step.
    std::vector<Slot> routineOwners_;
    std::vector<Slot> routineJoins_;
    std::vector<Slot> routineMerge_;                   // room for merging the two, kept between frames
    std::vector<Component*> animators_;                // registration order; freed ones are nullptr
    std::vector<Ref<Component>> beforeDraw_, drawing_; // DrawSoon's; the ones under way
    std::uint64_t nextSeq_ = 1;
    bool startPending_ = false;
    bool holes_ = false;
    Ref<Camera> mainCamera_;

    struct DelayedDestroy {
        double at;
        Ref<GameObject> obj;
    };
    std::vector<DelayedDestroy> delayed_;
    double nextDelayed_ = 0.0; // no entry of delayed_ is due before this game time
    std::vector<Ref<GameObject>> toDestroy_;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::atomic<bool> queued_{false};            // queue_ may hold actions
    std::vector<std::function<void()>> running_; // the actions of the queue step under way

    double time_ = 0.0;
    double realtime_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledDelta_ = 0.0;
    double physicsAccumulator_ = 0.0;
    float timeScale_ = 1.0f;
    std::uint64_t frameCount_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool sceneFresh_ = true;
};

// Shorthands for game code.
inline Engine& GetEngine() { return Engine::Current(); }
inline float DeltaTime() { return Engine::Current().deltaTime(); }
inline PrefStore& Prefs() { return Engine::Current().prefs(); }
inline Random& Rng() { return Engine::Current().random(); }
inline WallClock& Clock() { return Engine::Current().clock(); }
// The game's wall-clock time: the engine's clock, or the machine's outside a running engine.
inline WallClock::TimePoint WallNow() {
    return Engine::HasCurrent() ? Engine::Current().clock().Now() : std::chrono::system_clock::now();
}
inline void Destroy(GameObject& obj, double delay = 0.0) { Engine::Current().Destroy(obj, delay); }
inline GameObject& Instantiate(const Template& t, const Vec3& p, const Quat& r, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(t, p, r, parent);
}

} // namespace vt
