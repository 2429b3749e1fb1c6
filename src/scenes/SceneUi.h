#pragma once
// Building blocks of the battle scene's canvas, shared by the files that build its panels.
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/UiRect.h"
#include "scenes/Palette.h"

#include <functional>
#include <string>

namespace scene_ui {

using palette::Mesh;
using vt::GameObject;
using vt::Vec2;
using vt::Vec3;
using vt::Vec4;

inline const Vec4 kPanelColor{0.08f, 0.1f, 0.16f, 0.92f};
inline const Vec4 kButtonColor{0.2f, 0.45f, 0.85f, 1.0f};
inline const Vec4 kFightColor{0.95f, 0.55f, 0.1f, 1.0f};
inline const Vec4 kBadgeColor{0.9f, 0.15f, 0.2f, 1.0f};
inline const Vec4 kGoldText{1.0f, 0.85f, 0.25f, 1.0f};
inline const Vec4 kWhite{1.0f};

// Builds the canvas of one scene.
class Ui {
public:
    explicit Ui(vt::Scene& scene) : scene_(scene) {}

    GameObject& Rect(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, bool raycast = false,
                     Vec2 pivot = {0.5f, 0.5f}) {
        GameObject& o = scene_.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetLocalPosition(Vec3{pos, 0.0f});
        auto& r = o.AddComponent<vt::UiRect>(size, pivot);
        r.raycastTarget = raycast;
        return o;
    }

    GameObject& Panel(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Vec4 color, bool raycast) {
        GameObject& o = Rect(&parent, name, pos, size, raycast);
        o.AddComponent<vt::Image>("", color);
        return o;
    }

    vt::Label& Text(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text,
                    float fontSize, Vec4 color = kWhite, bool bold = false) {
        GameObject& o = Rect(&parent, name, pos, size);
        auto& l = o.AddComponent<vt::Label>(text, fontSize);
        l.color = color;
        l.bold = bold;
        return l;
    }

    // A panel on the rounded card picture (the framed boxes of the dialogs).
    GameObject& Card(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Vec4 color) {
        GameObject& o = Panel(parent, name, pos, size, color, false);
        o.GetComponent<vt::Image>()->sprite = "card";
        return o;
    }

    // A full-screen shade over the board that takes the presses meant for what lies under it.
    GameObject& Dimmer(GameObject& canvas, const std::string& name) {
        return Panel(canvas, name, Vec2{0.0f}, Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight},
                     Vec4{0.02f, 0.03f, 0.08f, 0.72f}, /*raycast=*/true);
    }

    // A button with a caption; `onClick` may be empty (its handler comes later).
    vt::Button& Button(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& caption,
                       Vec4 color = kButtonColor, std::function<void()> onClick = {}) {
        GameObject& o = Rect(&parent, name, pos, size, /*raycast=*/true);
        o.AddComponent<vt::Image>("button", color);
        auto& b = o.AddComponent<vt::Button>();
        if (onClick) b.AddListener(std::move(onClick));
        if (!caption.empty())
            Text(o, "Caption", Vec2{0.0f, size.y * 0.18f}, Vec2{size.x, size.y * 0.5f}, caption, 26.0f, kWhite, true);
        return b;
    }

    // A small "watch a video" badge, hidden until the game shows it.
    GameObject& Badge(GameObject& parent, const std::string& name, Vec2 pos) {
        GameObject& o = Panel(parent, name, pos, Vec2{54.0f, 34.0f}, kBadgeColor, false);
        o.GetComponent<vt::Image>()->sprite = "video";
        Text(o, "Text", Vec2{0.0f}, Vec2{54.0f, 34.0f}, "AD", 20.0f, kWhite, true);
        o.SetActive(false);
        return o;
    }

private:
    vt::Scene& scene_;
};

template <class C> std::function<void()> Call(const vt::Ref<C>& target, void (C::*handler)()) {
    return [target, handler] {
        if (auto* t = target.get()) (t->*handler)();
    };
}

inline std::function<void()> HideOnClick(const vt::Ref<GameObject>& panel, const vt::Ref<GameObject>& alsoShow = {}) {
    return [panel, alsoShow] {
        if (auto* p = panel.get()) p->SetActive(false);
        if (auto* o = alsoShow.get()) o->SetActive(true);
    };
}

// A screen of later work: full-screen, blocking what lies under it, with a title and a
// close button. Hidden at start.
inline GameObject& PlainPanel(Ui& ui, GameObject& canvas, const std::string& name, const std::string& title,
                              std::function<void()> onClose, const std::string& closeName = "PressClose") {
    GameObject& p = ui.Panel(canvas, name, Vec2{0.0f}, Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight},
                             kPanelColor, /*raycast=*/true);
    ui.Text(p, "Title", Vec2{0.0f, 380.0f}, Vec2{480.0f, 70.0f}, title, 44.0f, kGoldText, true);
    if (!onClose) onClose = HideOnClick(p.ref());
    ui.Button(p, closeName, Vec2{200.0f, 420.0f}, Vec2{80.0f, 80.0f}, "X", kBadgeColor, std::move(onClose));
    p.SetActive(false);
    return p;
}

} // namespace scene_ui
