#pragma once
// Text for the SDL renderer: DejaVu Sans (regular and bold) through SDL2_ttf, each
// (text, pixel size, bold, outline) rendered once in white and kept as a texture; the
// colour is applied when drawing. Outlined and shadowed text is composed once in its
// colours instead. Textures unused for a while are dropped, so coin
// pop-ups that change every frame do not pile up.
//
// Without the font files the cache says so once on stderr and draws nothing.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font; // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace vt {

class TextCache {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kMinPixels = 4;
    static constexpr int kMaxPixels = 256;

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete; // owns textures of one renderer
    TextCache& operator=(const TextCache&) = delete;

    struct Glyphs {
        SDL_Texture* texture = nullptr; // white on transparent; nullptr for no text
        int width = 0, height = 0;      // texture pixels
    };
    // The rendered text; `wrapWidth` > 0 breaks lines to that many pixels. Valid until
    // EndFrame drops it.
    Glyphs Get(const std::string& text, int pixels, bool bold, int outline = 0, int wrapWidth = 0);
    // Text over an under-layer, composed once into one texture in their colours, so it
    // draws in one copy instead of two: an outline `outline` pixels wide round it, or (with
    // outline 0) a drop shadow `shadowDown` pixels below it. `fill` and `under` are RGBA;
    // the fill's alpha is left to the draw. Valid until EndFrame drops it.
    struct Layered {
        Glyphs glyphs;
        int fillX = 0, fillY = 0;          // where the text itself sits in the texture
        int fillWidth = 0, fillHeight = 0; // the text's own size
    };
    Layered GetLayered(const std::string& text, int pixels, bool bold, int wrapWidth, std::uint32_t fill, int outline,
                       std::uint32_t under, int shadowDown);
    // Measures without making a texture (sizes are kept: shaping the text again every
    // frame costs more than drawing it).
    bool Measure(const std::string& text, int pixels, bool bold, int& width, int& height);
    // Drops textures that went unused for some frames.
    void EndFrame();
    [[nodiscard]] bool available() const { return available_; }

private:
    TTF_Font* Font(int pixels, bool bold, int outline);

    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        Glyphs glyphs;
        std::uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::map<Key, Entry> entries_;
    using LayeredKey = std::tuple<std::string, int, bool, int, std::uint32_t, int, std::uint32_t, int>;
    struct LayeredEntry {
        Layered layered;
        std::uint64_t lastUsed = 0;
    };
    std::map<LayeredKey, LayeredEntry> layered_;
    struct Size {
        int width = 0, height = 0;
        bool ok = false;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, bool>, Size> sizes_;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    std::uint64_t frame_ = 0;
    bool available_ = false;
    bool ttfStarted_ = false;
};

} // namespace vt
