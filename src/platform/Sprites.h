#pragma once
// Pictures the game paints in code (portraits, icons), by sprite name. An Image whose
// sprite is registered here is drawn with these pixels; any other sprite name is drawn as
// a plain rectangle in the image's tint. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, rows top to bottom
};

class Sprites {
public:
    // Replaces a sprite of the same name; an image whose pixel count does not match its
    // size is refused (returns false).
    static bool Register(const std::string& name, SpriteImage image);
    // Registers a sprite painted when it is first looked up, so a run that never draws it
    // (a headless one) never pays for it. A painting whose pixel count does not match its
    // size is refused then: Find returns nullptr.
    static void RegisterPainter(const std::string& name, std::function<SpriteImage()> paint);
    [[nodiscard]] static const SpriteImage* Find(std::string_view name);
    // Bumped by every Register, so a renderer knows when to refresh its textures.
    [[nodiscard]] static std::uint64_t generation();
};

} // namespace vt
