#pragma once
// A template is a named factory: each Build() makes a fresh object tree, so every copy
// owns fresh copies of its tables. Engine::Instantiate names the copy "<name>(Clone)".
#include "platform/GameObject.h"

#include <functional>
#include <memory>
#include <string>

namespace vt {

class Template {
public:
    using Builder = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder build)
        : impl_(std::make_shared<const Impl>(Impl{std::move(name), std::move(build)})) {}

    [[nodiscard]] const std::string& name() const {
        static const std::string none;
        return impl_ ? impl_->name : none;
    }
    explicit operator bool() const { return impl_ != nullptr; }

    // A detached tree whose root is named after the template.
    [[nodiscard]] std::shared_ptr<GameObject> Build() const {
        auto root = GameObject::Create(name());
        if (impl_ && impl_->build) impl_->build(*root);
        return root;
    }

private:
    struct Impl {
        std::string name;
        Builder build;
    };
    std::shared_ptr<const Impl> impl_;
};

} // namespace vt
