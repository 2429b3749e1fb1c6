#include "platform/Sprites.h"

#include <map>

namespace vt {
namespace {
struct Registry {
    std::map<std::string, SpriteImage, std::less<>> images;
    std::uint64_t generation = 0;
};
Registry& Get() {
    static Registry r;
    return r;
}
} // namespace

bool Sprites::Register(const std::string& name, SpriteImage image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return false;
    }
    Registry& r = Get();
    r.images[name] = std::move(image);
    ++r.generation;
    return true;
}

const SpriteImage* Sprites::Find(std::string_view name) {
    Registry& r = Get();
    auto it = r.images.find(name);
    return it == r.images.end() ? nullptr : &it->second;
}

std::uint64_t Sprites::generation() { return Get().generation; }

} // namespace vt
