/*
 * Turns strings into SDL textures through SDL_ttf and keeps the results in maps keyed by what
 * shapes their pixels. Get makes plain white text, GetLayered blends two renderings of the same
 * text into one coloured texture, and Measure stores only sizes. All three take their faces from
 * Font, which opens them on demand, and stamp the entry they return with the current frame number.
 * EndFrame advances that number, so it must run once a frame for idle entries to age and be
 * dropped.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <iostream>

namespace vt {
namespace {
// An entry last used in frame 10 is still there when frame_ reaches 130 and goes at 131.
constexpr std::uint64_t kKeepFrames = 120;
constexpr std::size_t kMaxFonts = 64;

bool Readable(const char* path) {
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}
} // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    // Checked before TTF_Init, so returning here leaves ttfStarted_ false and the destructor skips
    // TTF_Quit.
    if (!Readable(kRegularFont) || !Readable(kBoldFont)) {
        std::cerr << "vantorel: font " << kRegularFont << " (or its bold face) is missing; text is not drawn "
                  << "(install fonts-dejavu-core)" << std::endl;
        return;
    }
    if (TTF_Init() != 0) { // counted: each cache starts and quits it once
        std::cerr << "vantorel: cannot start SDL_ttf: " << TTF_GetError() << "; text is not drawn" << std::endl;
        return;
    }
    // Kept apart from available_, which Font may clear later: the destructor must still match the
    // TTF_Init that succeeded.
    ttfStarted_ = true;
    available_ = true;
}

// Must run while the renderer is alive, because SDL frees a renderer's textures along with it.
// Fonts are closed before TTF_Quit, since closing one needs the library running.
TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        if (e.glyphs.texture) SDL_DestroyTexture(e.glyphs.texture);
    for (auto& [key, e] : layered_)
        if (e.layered.glyphs.texture) SDL_DestroyTexture(e.layered.glyphs.texture);
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixels, bool bold, int outline) {
    // The outline is part of the key because it is state set on the opened font; sharing one font
    // would change how plain text of that size is drawn.
    const auto key = std::make_tuple(pixels, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {
        // Sizes come from game data; keep the count bounded however many appear.
        for (auto& [k, f] : fonts_)
            TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* font = TTF_OpenFont(bold ? kBoldFont : kRegularFont, pixels);
    if (!font) {
        std::cerr << "vantorel: cannot open the font: " << TTF_GetError() << "; text is not drawn" << std::endl;
        // Nothing sets this back to true, so from here on Get, GetLayered and Measure return empty
        // before looking in their maps, even for text cached earlier.
        available_ = false;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = font;
    return font;
}

bool TextCache::Measure(const std::string& text, int pixels, bool bold, int& width, int& height) {
    width = height = 0;
    if (!available_ || text.empty()) return false;
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    auto key = std::make_tuple(text, pixels, bold);
    auto it = sizes_.find(key);
    if (it == sizes_.end()) {
        Size size;
        // Measured without outline or wrapping, so a texture from Get that uses either can differ
        // in size.
        TTF_Font* font = Font(pixels, bold, 0);
        size.ok = font && TTF_SizeUTF8(font, text.c_str(), &size.width, &size.height) == 0;
        // A failed measurement is stored as zero by zero with ok false, so the same text is not
        // tried again each frame.
        if (!size.ok) size.width = size.height = 0;
        it = sizes_.emplace(std::move(key), size).first;
    }
    it->second.lastUsed = frame_;
    width = it->second.width;
    height = it->second.height;
    return it->second.ok;
}

TextCache::Glyphs TextCache::Get(const std::string& text, int pixels, bool bold, int outline, int wrapWidth) {
    if (!available_ || text.empty()) return {};
    // Clamped before the key is built, so sizes 300 and 256 share one entry.
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    Key key{text, pixels, bold, outline, wrapWidth};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.glyphs;
    }
    Entry entry;
    entry.lastUsed = frame_;
    if (TTF_Font* font = Font(pixels, bold, outline)) {
        const SDL_Color white{255, 255, 255, 255};
        // Zero or negative widths take the single-line call, so the cast never sees a negative
        // number.
        SDL_Surface* s = wrapWidth > 0
                             ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                             : TTF_RenderUTF8_Blended(font, text.c_str(), white);
        if (s) {
            entry.glyphs.texture = SDL_CreateTextureFromSurface(renderer_, s);
            entry.glyphs.width = s->w;
            entry.glyphs.height = s->h;
            if (entry.glyphs.texture) SDL_SetTextureBlendMode(entry.glyphs.texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
    }
    // Stored even when rendering failed: the null texture is then returned for this key until the
    // entry has gone unused long enough to be dropped.
    return entries_.emplace(std::move(key), entry).first->second.glyphs;
}

namespace {

// Gives a surface the caller must free, or null on failure. The format is forced to ARGB8888
// because Over reads each pixel as one 32-bit value with alpha in the top byte.
SDL_Surface* Render(TTF_Font* font, const std::string& text, int wrapWidth) {
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = wrapWidth > 0
                         ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                         : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// Paints `src`'s coverage in `rgba` (straight alpha) over `dst` at (x, y), the "over"
// operator on straight colours.
void Over(SDL_Surface* dst, const SDL_Surface* src, int x, int y, std::uint32_t rgba) {
    // The colour has red in its top byte, while the surfaces have alpha there: 0xFF8000FF is red
    // 255, green 128, blue 0, opaque.
    const float r = float(rgba >> 24), g = float((rgba >> 16) & 0xFF), b = float((rgba >> 8) & 0xFF);
    const float a = float(rgba & 0xFF) / 255.0f;
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                                std::ptrdiff_t(sy) * src->pitch);
        auto* out =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + std::ptrdiff_t(dy) * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const float sa = float(in[sx] >> 24) / 255.0f * a;
            // Besides saving work, this keeps oa above zero, so the division in mix is defined.
            if (sa <= 0.0f) continue;
            const std::uint32_t d = out[dx];
            const float da = float(d >> 24) / 255.0f;
            // With coverage 128 and an opaque red, sa is about 0.5. Over opaque black, oa is 1 and
            // red becomes 128; over a transparent pixel, oa equals sa and red stays 255 with alpha
            // 128, so soft edges are not darkened.
            const float oa = sa + da * (1.0f - sa);
            // Both are blends of non-negative values: adding a half and cutting rounds them.
            // NOLINTBEGIN(bugprone-incorrect-roundings)
            auto mix = [&](float s, std::uint32_t dc) {
                return std::uint32_t((s * sa + float(dc) * da * (1.0f - sa)) / oa + 0.5f);
            };
            out[dx] = std::uint32_t(oa * 255.0f + 0.5f) << 24 | mix(r, (d >> 16) & 0xFF) << 16 |
                      mix(g, (d >> 8) & 0xFF) << 8 | mix(b, d & 0xFF);
            // NOLINTEND(bugprone-incorrect-roundings)
        }
    }
}

} // namespace

TextCache::Layered TextCache::GetLayered(const std::string& text, int pixels, bool bold, int wrapWidth,
                                         std::uint32_t fill, int outline, std::uint32_t under, int shadowDown) {
    if (!available_ || text.empty()) return {};
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    outline = std::max(outline, 0);
    // An outline rules out the shadow: outline 2 with shadowDown 5 gives shadow 0. Settling this
    // before the key is built lets calls that look the same share one texture.
    shadowDown = outline > 0 ? 0 : std::clamp(shadowDown, 0, kMaxPixels);
    // 0x20406080 becomes 0x204060FF, so text that fades keeps using one texture. The alpha of
    // `under` is blended in and stays part of the key.
    fill |= 0xFF; // the draw applies the fill's alpha
    LayeredKey key{text, pixels, bold, wrapWidth, fill, outline, under, shadowDown};
    if (auto it = layered_.find(key); it != layered_.end()) {
        it->second.lastUsed = frame_;
        return it->second.layered;
    }
    LayeredEntry entry;
    entry.lastUsed = frame_;
    TTF_Font* font = Font(pixels, bold, 0);
    TTF_Font* underFont = outline > 0 ? Font(pixels, bold, outline) : font;
    SDL_Surface* top = font ? Render(font, text, wrapWidth) : nullptr;
    SDL_Surface* low = top && underFont ? Render(underFont, text, wrapWidth) : nullptr;
    if (top && low) {
        // Both centred on one point, as two copies would be; a shadow hangs below.
        const int w = std::max(top->w, low->w), h = std::max(top->h, low->h + shadowDown);
        // Outlined, a 40x20 text with a 44x24 under-layer gives a 44x24 picture with the text at
        // (2, 2). With a shadow 3 down and both layers 40x20, it is 40x23, the text at (0, 0) and
        // the shadow at (0, 3).
        const int lowX = (w - low->w) / 2, lowY = outline > 0 ? (h - low->h) / 2 : shadowDown;
        const int topX = (w - top->w) / 2, topY = outline > 0 ? (h - top->h) / 2 : 0;
        if (SDL_Surface* both = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_FillRect(both, nullptr, 0);
            // The under-layer goes first, so the fill covers it wherever the two overlap.
            Over(both, low, lowX, lowY, under);
            Over(both, top, topX, topY, fill);
            entry.layered.glyphs.texture = SDL_CreateTextureFromSurface(renderer_, both);
            if (entry.layered.glyphs.texture)
                SDL_SetTextureBlendMode(entry.layered.glyphs.texture, SDL_BLENDMODE_BLEND);
            entry.layered.glyphs.width = w;
            entry.layered.glyphs.height = h;
            // Lets a caller place the texture by the text itself, whatever room the outline or
            // shadow adds.
            entry.layered.fillX = topX;
            entry.layered.fillY = topY;
            entry.layered.fillWidth = top->w;
            entry.layered.fillHeight = top->h;
            SDL_FreeSurface(both);
        }
    }
    if (top) SDL_FreeSurface(top);
    if (low) SDL_FreeSurface(low);
    return layered_.emplace(std::move(key), entry).first->second.layered;
}

void TextCache::EndFrame() {
    ++frame_;
    std::erase_if(sizes_, [&](const auto& e) { return frame_ - e.second.lastUsed > kKeepFrames; });
    for (auto it = layered_.begin(); it != layered_.end();) {
        // The texture is destroyed before the erase, as the entry holds only a plain pointer and
        // would not free it. Sizes own nothing, so erase_if is enough for them.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.layered.glyphs.texture) SDL_DestroyTexture(it->second.layered.glyphs.texture);
            it = layered_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.glyphs.texture) SDL_DestroyTexture(it->second.glyphs.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace vt
