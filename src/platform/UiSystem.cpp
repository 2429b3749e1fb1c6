#include "platform/UiSystem.h"

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UiRect.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace vt {

struct UiSystem::State {
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    Ref<Button> pressed;
    bool pointerDown = false;
    // Object ids of the trigger pairs overlapping after the last step, lower id first, sorted.
    std::vector<Key> overlapping;
    std::vector<Key> now;       // room for the next step's
    std::vector<UiRect*> rects; // registration order; freed ones are nullptr
    bool holes = false;
    // The rects with isTrigger2D, in registration order, as of gTrigger2DChanges ==
    // triggersAt and no rect registered or freed since.
    std::vector<UiRect*> triggers;
    std::uint64_t triggersAt = 0;
    bool triggersStale = true;
    // A step's shown trigger rects that draw (an object's first rect), in registration order.
    std::vector<UiRect*> shown;
    // Room for sorting them by their places in the draw order.
    struct Placed {
        std::vector<std::size_t> path;
        UiRect* rect = nullptr;
    };
    std::vector<Placed> placed;
    // A rect of the draw-ordered list, with its canvas corners as of the chain stamp, size
    // and pivot they were worked out from.
    struct Ordered {
        UiRect* rect = nullptr;
        std::uint64_t id = 0;
        bool body = false;
        bool area = false;
        std::array<Vec2, 4> corners{};
        std::uint64_t stamp = 0;
        std::uint64_t hierarchy = ~std::uint64_t{0};
        Vec2 size{0.0f};
        Vec2 pivot{0.0f};
    };
    std::vector<Ordered> ordered;
    // The step `ordered` was sorted for: its rects (shown, in registration order), the
    // hierarchy and both scenes' roots. While they stay, so does the draw order, and a step
    // in which no corners and no body flag changed finds the pairs of the last one.
    std::vector<UiRect*> orderedFor;
    std::uint64_t orderedHierarchy = 0;
    const Scene* orderedScenes[2] = {nullptr, nullptr};
    std::size_t orderedRoots[2] = {0, 0};
    bool orderedValid = false;
};

namespace {
// Where an object comes in DrawList's depth-first order: its scene (the active one first),
// then its place among its siblings at each level from the root down. False when it is
// not in a scene's tree.
bool DrawPath(const GameObject& o, std::vector<std::size_t>& path) {
    path.clear();
    const GameObject* cur = &o;
    for (const GameObject* p = cur->parent(); p; cur = p, p = p->parent()) {
        std::size_t i = 0;
        while (i < p->childCount() && &p->child(i) != cur)
            ++i;
        if (i == p->childCount()) return false;
        path.push_back(i);
    }
    Engine& engine = Engine::Current();
    const Scene* scenes[] = {&engine.activeScene(), &engine.persistentScene()};
    for (std::size_t s = 0; s < 2; ++s) {
        const auto& roots = scenes[s]->roots();
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (roots[i].get() != cur) continue;
            path.push_back(i);
            path.push_back(s);
            std::reverse(path.begin(), path.end());
            return true;
        }
    }
    return false;
}
} // namespace

UiSystem::UiSystem() : state_(std::make_unique<State>()) {}
UiSystem::~UiSystem() = default;

std::vector<UiRect*> UiSystem::DrawList() const {
    std::vector<UiRect*> out;
    if (!Engine::HasCurrent()) return out;
    Engine::Current().ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* r = o.GetComponent<UiRect>(); r && r->enabled()) out.push_back(r);
    });
    return out;
}

UiRect* UiSystem::RaycastTarget(Vec2 p) const {
    // The rects are hit where the picture has them: work put off for it is done first.
    if (Engine::HasCurrent()) Engine::Current().PrepareDraw();
    const auto list = DrawList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->Contains(p)) return *it;
    return nullptr;
}

Button* UiSystem::ButtonAt(Vec2 p) const {
    UiRect* hit = RaycastTarget(p);
    return hit ? hit->gameObject().GetComponentInParent<Button>() : nullptr;
}

void UiSystem::Press(Vec2 p) {
    Cancel();
    state_->pointerDown = true;
    Button* b = ButtonAt(p);
    if (b && b->CanClick()) {
        state_->pressed = b->refAs<Button>();
        b->pressed = true;
    }
}

void UiSystem::Release(Vec2 p) {
    if (!state_->pointerDown) return;
    Button* b = state_->pressed.get();
    Cancel();
    if (b && ButtonAt(p) == b) b->Click();
}

void UiSystem::Cancel() {
    if (Button* b = state_->pressed.get()) b->pressed = false;
    state_->pressed.reset();
    state_->pointerDown = false;
}

void UiSystem::ProcessPointer(Input& input) {
    if (input.mousePresent()) {
        const Vec2 p = input.mousePosition();
        const bool down = input.GetMouseButtonDown(0);
        const bool up = input.GetMouseButtonUp(0);
        const bool held = input.GetMouseButton(0);
        if (down && up && held) {
            // Released and pressed again within one frame.
            Release(p);
            Press(p);
        } else {
            if (down) Press(p);
            if (up) Release(p);
        }
        if (!held && !up) Cancel(); // the mouse went away while pressed
    } else if (input.touchCount() > 0) {
        const Touch& t = input.GetTouch(0);
        switch (t.phase) {
        case TouchPhase::Began: Press(t.position); break;
        case TouchPhase::Ended:
            // A tap that began and ended within one frame only shows its end.
            if (!state_->pointerDown) Press(t.position);
            Release(t.position);
            break;
        case TouchPhase::Canceled: Cancel(); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: break;
        }
    } else {
        Cancel();
    }
    // The pressed look follows the pointer on and off the button while held.
    if (Button* b = state_->pressed.get()) {
        const Vec2 p = input.mousePresent() ? input.mousePosition() : input.GetTouch(0).position;
        b->pressed = b->CanClick() && ButtonAt(p) == b;
    }
}

void UiSystem::Register(UiRect& rect) {
    state_->rects.push_back(&rect);
    state_->triggersStale = true;
    state_->orderedValid = false;
}

void UiSystem::Unregister(const UiRect& rect) {
    auto it = std::find(state_->rects.begin(), state_->rects.end(), &rect);
    if (it != state_->rects.end()) *it = nullptr;
    state_->holes = true;
    state_->triggersStale = true;
    state_->orderedValid = false; // another rect may come to live at this address
}

void UiSystem::StepTriggers2D() {
    State& st = *state_;
    if (st.holes) {
        std::erase(st.rects, nullptr);
        st.holes = false;
    }
    if (st.triggersStale || st.triggersAt != gTrigger2DChanges) {
        st.triggers.clear();
        for (UiRect* r : st.rects)
            if (r->isTrigger2D) st.triggers.push_back(r);
        st.triggersAt = gTrigger2DChanges;
        st.triggersStale = false;
    }
    // Without two shown trigger rects, one with a body, no pair can overlap: skip the walk
    // of the whole scene that finds them in draw order.
    int candidates = 0;
    bool body = false;
    st.shown.clear();
    for (UiRect* r : st.triggers) {
        if (!r->enabled() || !r->gameObject().activeInHierarchy()) continue;
        ++candidates;
        body = body || r->hasBody2D;
        if (r->gameObject().GetComponent<UiRect>() == r) st.shown.push_back(r); // an object draws its first rect only
    }
    if (candidates < 2 || !body) {
        st.overlapping.clear();
        st.orderedValid = false;
        return;
    }

    Engine& engine = Engine::Current();
    const Scene* scenes[2] = {&engine.activeScene(), &engine.persistentScene()};
    const bool sameOrder = st.orderedValid && st.orderedHierarchy == gHierarchyGeneration &&
                           st.orderedScenes[0] == scenes[0] && st.orderedScenes[1] == scenes[1] &&
                           st.orderedRoots[0] == scenes[0]->roots().size() &&
                           st.orderedRoots[1] == scenes[1]->roots().size() && st.orderedFor == st.shown;
    if (!sameOrder) {
        // The shown trigger rects in draw order, as DrawList would give them, sorted by their
        // places in the hierarchy instead of by a walk of every object.
        auto& placed = st.placed;
        std::size_t count = 0;
        for (UiRect* r : st.shown) {
            if (count == placed.size()) placed.emplace_back();
            if (!DrawPath(r->gameObject(), placed[count].path)) continue;
            placed[count++].rect = r;
        }
        std::sort(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(count),
                  [](const State::Placed& a, const State::Placed& b) { return a.path < b.path; });
        st.ordered.clear();
        for (std::size_t i = 0; i < count; ++i) {
            State::Ordered& o = st.ordered.emplace_back();
            o.rect = placed[i].rect;
            o.id = o.rect->gameObject().id();
        }
        st.orderedFor = st.shown;
        st.orderedHierarchy = gHierarchyGeneration;
        for (std::size_t s = 0; s < 2; ++s) {
            st.orderedScenes[s] = scenes[s];
            st.orderedRoots[s] = scenes[s]->roots().size();
        }
        st.orderedValid = true;
    }

    // Each rect's corners once a step, and only when its chain, size or pivot changed.
    bool changed = !sameOrder;
    for (State::Ordered& o : st.ordered) {
        const UiRect& r = *o.rect;
        if (o.body != r.hasBody2D) {
            o.body = r.hasBody2D;
            changed = true;
        }
        const std::uint64_t stamp = r.transform().ChainStamp();
        if (stamp == o.stamp && o.hierarchy == gHierarchyGeneration && SameBits(o.size, r.size) &&
            SameBits(o.pivot, r.pivot))
            continue;
        o.corners = r.CanvasCorners();
        o.area = UiRect::HasArea(o.corners);
        o.stamp = stamp;
        o.hierarchy = gHierarchyGeneration;
        o.size = r.size;
        o.pivot = r.pivot;
        changed = true;
    }
    // The same rects in the same places as in the last step: the same pairs overlap, and
    // none begins.
    if (!changed) return;

    using Key = State::Key;
    std::vector<Key>& now = st.now;
    now.clear();
    std::vector<std::pair<Ref<UiRect>, Ref<UiRect>>> begins;
    const std::size_t count = st.ordered.size();
    for (std::size_t i = 0; i < count; ++i) {
        const State::Ordered& a = st.ordered[i];
        if (!a.area) continue; // overlaps nothing
        for (std::size_t j = i + 1; j < count; ++j) {
            const State::Ordered& b = st.ordered[j];
            if (!a.body && !b.body) continue;
            if (!b.area || !UiRect::OverlapCorners(a.corners, b.corners)) continue;
            const Key key = std::minmax(a.id, b.id);
            now.push_back(key);
            if (!std::binary_search(st.overlapping.begin(), st.overlapping.end(), key))
                begins.emplace_back(a.rect->refAs<UiRect>(), b.rect->refAs<UiRect>());
        }
    }
    // Hidden and destroyed objects are not in the list, so their pairs drop out here and
    // begin again if they come back overlapping.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    st.overlapping.swap(now);

    auto live = [](const Ref<UiRect>& r) {
        const UiRect* u = r.get();
        return u && !u->gameObject().destroyRequested() && u->isActiveAndEnabled();
    };
    auto tell = [&](const Ref<UiRect>& self, const Ref<UiRect>& other) {
        // Components a callback adds to its object hear from the next pair on.
        const auto& components = self->gameObject().components();
        const std::size_t n = components.size();
        for (std::size_t i = 0; i < n && i < components.size(); ++i) {
            if (!live(self) || !live(other)) return;
            components[i]->OnTriggerEnter2D(*other);
        }
    };
    for (const auto& [a, b] : begins) {
        tell(a, b);
        tell(b, a);
    }
}

} // namespace vt
