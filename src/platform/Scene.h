#pragma once
// A named set of root objects. The engine keeps the active scene and a persistent one
// whose objects survive scene loads.
#include "platform/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace vt {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    [[nodiscard]] const std::string& name() const { return name_; }

    // A new object in this scene, under `parent` (which must be in this scene) or as a root.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Takes a detached tree into this scene and awakes its components.
    GameObject& Adopt(std::shared_ptr<GameObject> root, Transform* parent = nullptr);

    [[nodiscard]] const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

    // Destroys every object now (OnDestroy first, then the memory).
    void Clear();

private:
    friend class GameObject;
    friend class Engine;
    std::string name_;
    std::vector<std::shared_ptr<GameObject>> roots_;
};

} // namespace vt
