#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace vt {
namespace {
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
    if (!Readable(kRegularFont) || !Readable(kBoldFont)) {
        std::cerr << "vantorel: font " << kRegularFont << " (or its bold face) is missing; text is not drawn "
                  << "(install fonts-dejavu-core)" << std::endl;
        return;
    }
    if (TTF_Init() != 0) { // counted: each cache starts and quits it once
        std::cerr << "vantorel: cannot start SDL_ttf: " << TTF_GetError() << "; text is not drawn" << std::endl;
        return;
    }
    ttfStarted_ = true;
    available_ = true;
}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        if (e.glyphs.texture) SDL_DestroyTexture(e.glyphs.texture);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixels, bool bold, int outline) {
    const auto key = std::make_tuple(pixels, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {
        // Sizes come from game data; keep the count bounded however many appear.
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* font = TTF_OpenFont(bold ? kBoldFont : kRegularFont, pixels);
    if (!font) {
        std::cerr << "vantorel: cannot open the font: " << TTF_GetError() << "; text is not drawn" << std::endl;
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
    TTF_Font* font = Font(std::clamp(pixels, kMinPixels, kMaxPixels), bold, 0);
    return font && TTF_SizeUTF8(font, text.c_str(), &width, &height) == 0;
}

TextCache::Glyphs TextCache::Get(const std::string& text, int pixels, bool bold, int outline, int wrapWidth) {
    if (!available_ || text.empty()) return {};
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
        SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                                       : TTF_RenderUTF8_Blended(font, text.c_str(), white);
        if (s) {
            entry.glyphs.texture = SDL_CreateTextureFromSurface(renderer_, s);
            entry.glyphs.width = s->w;
            entry.glyphs.height = s->h;
            if (entry.glyphs.texture) SDL_SetTextureBlendMode(entry.glyphs.texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
    }
    return entries_.emplace(std::move(key), entry).first->second.glyphs;
}

void TextCache::EndFrame() {
    ++frame_;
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
