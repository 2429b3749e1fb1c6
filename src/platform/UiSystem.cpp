#include "platform/UiSystem.h"

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UiRect.h"

#include <algorithm>
#include <set>
#include <utility>

namespace vt {

struct UiSystem::State {
    Ref<Button> pressed;
    bool pointerDown = false;
    // Object ids of the trigger pairs overlapping after the last step, lower id first.
    std::set<std::pair<std::uint64_t, std::uint64_t>> overlapping;
    std::vector<UiRect*> rects; // registration order; freed ones are nullptr
    bool holes = false;
    // The rects with isTrigger2D, in registration order, as of gTrigger2DChanges ==
    // triggersAt and no rect registered or freed since.
    std::vector<UiRect*> triggers;
    std::uint64_t triggersAt = 0;
    bool triggersStale = true;
    // Room for a step's shown trigger rects and their places in the draw order.
    struct Placed {
        std::vector<std::size_t> path;
        UiRect* rect = nullptr;
    };
    std::vector<Placed> placed;
    std::vector<UiRect*> ordered;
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
}

void UiSystem::Unregister(const UiRect& rect) {
    auto it = std::find(state_->rects.begin(), state_->rects.end(), &rect);
    if (it != state_->rects.end()) *it = nullptr;
    state_->holes = true;
    state_->triggersStale = true;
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
    for (const UiRect* r : st.triggers) {
        if (!r->enabled() || !r->gameObject().activeInHierarchy()) continue;
        ++candidates;
        body = body || r->hasBody2D;
    }
    if (candidates < 2 || !body) {
        state_->overlapping.clear();
        return;
    }

    // The shown trigger rects in draw order, as DrawList would give them, sorted by their
    // places in the hierarchy instead of by a walk of every object.
    auto& placed = st.placed;
    std::size_t count = 0;
    for (UiRect* r : st.triggers) {
        if (!r->enabled() || !r->gameObject().activeInHierarchy()) continue;
        if (r->gameObject().GetComponent<UiRect>() != r) continue; // an object draws its first rect only
        if (count == placed.size()) placed.emplace_back();
        if (!DrawPath(r->gameObject(), placed[count].path)) continue;
        placed[count++].rect = r;
    }
    std::sort(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(count),
              [](const State::Placed& a, const State::Placed& b) { return a.path < b.path; });
    std::vector<UiRect*>& triggers = st.ordered;
    triggers.clear();
    for (std::size_t i = 0; i < count; ++i)
        triggers.push_back(placed[i].rect);

    using Key = std::pair<std::uint64_t, std::uint64_t>;
    std::set<Key> now;
    std::vector<std::pair<Ref<UiRect>, Ref<UiRect>>> begins;
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        for (std::size_t j = i + 1; j < triggers.size(); ++j) {
            UiRect* a = triggers[i];
            UiRect* b = triggers[j];
            if (!a->hasBody2D && !b->hasBody2D) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!UiRect::Overlap(*a, *b)) continue;
            const std::uint64_t ia = a->gameObject().id();
            const std::uint64_t ib = b->gameObject().id();
            const Key key = std::minmax(ia, ib);
            now.insert(key);
            if (!state_->overlapping.contains(key)) begins.emplace_back(a->refAs<UiRect>(), b->refAs<UiRect>());
        }
    }
    // Hidden and destroyed objects are not in the list, so their pairs drop out here and
    // begin again if they come back overlapping.
    state_->overlapping = std::move(now);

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
