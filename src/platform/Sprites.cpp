/*
 * Keeps one process-wide table of sprites by name, as pixels or as a painter awaiting its first
 * lookup. Registering in one form removes the other, so the latest accepted registration wins.
 * Find turns a painter into stored pixels.
 */
#include "platform/Sprites.h"

#include <map>

namespace vt {
namespace {
struct Registry {
    // Map nodes stay put, so a pointer from Find survives additions under other names;
    // RegisterPainter with the same name ends it.
    std::map<std::string, SpriteImage, std::less<>> images;
    std::map<std::string, std::function<SpriteImage()>, std::less<>> painters; // not painted yet
    std::uint64_t generation = 0;
};
Registry& Get() {
    static Registry r;
    return r;
}

bool Valid(const SpriteImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}
} // namespace

bool Sprites::Register(const std::string& name, SpriteImage image) {
    if (!Valid(image)) return false;
    Registry& r = Get();
    r.painters.erase(name);
    r.images[name] = std::move(image);
    ++r.generation;
    return true;
}

void Sprites::RegisterPainter(const std::string& name, std::function<SpriteImage()> paint) {
    if (!paint) return;
    Registry& r = Get();
    r.images.erase(name);
    r.painters[name] = std::move(paint);
    ++r.generation;
}

const SpriteImage* Sprites::Find(std::string_view name) {
    Registry& r = Get();
    if (auto it = r.images.find(name); it != r.images.end()) return &it->second;
    auto p = r.painters.find(name);
    if (p == r.painters.end()) return nullptr;
    // Painted now; the sprite was there from its registration, so no new generation.
    SpriteImage image = p->second();
    std::string key = p->first;
    // The painter goes even if its picture is refused, so later lookups return nullptr without
    // painting again.
    r.painters.erase(p);
    if (!Valid(image)) return nullptr;
    return &r.images.emplace(std::move(key), std::move(image)).first->second;
}

std::uint64_t Sprites::generation() { return Get().generation; }

} // namespace vt
