#pragma once
// Painting in code: signed-distance shapes in pixels (negative inside, so coverage comes
// from the distance and edges are smooth without supersampling) filled onto a canvas that
// becomes a sprite. Shared by the portraits, the gift and wheel art and the start-up art.
#include "platform/Math.h"
#include "platform/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace paint {

using vt::Vec2;
using vt::Vec3;
using vt::Vec4;

inline float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

inline float RoundBox(Vec2 p, Vec2 c, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - c) - half + Vec2{radius};
    return glm::length(glm::max(q, Vec2{0.0f})) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

inline float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

inline Vec4 Mix(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// The pixels a fill may touch.
struct Bounds {
    float x0, y0, x1, y1;
};

inline Bounds Around(Vec2 c, Vec2 half) {
    return {c.x - half.x - 2, c.y - half.y - 2, c.x + half.x + 2, c.y + half.y + 2};
}

// Rows top to bottom, y down, premultiplied colour while painting.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Vec4{0.0f}) {}

    // `colour` is one colour or a function of the pixel's centre.
    template <class Sdf, class Colour> void Fill(Bounds b, Sdf sdf, Colour colour) {
        const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
        const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
        const int x1 = std::min(w_, static_cast<int>(std::ceil(b.x1)));
        const int y1 = std::min(h_, static_cast<int>(std::ceil(b.y1)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const float cover = std::clamp(0.5f - sdf(p), 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                const Vec4 c = colour(p);
                const float a = c.w * cover;
                Vec4& d = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
                d = Vec4{Vec3{c} * a, a} + d * (1.0f - a);
            }
    }
    template <class Sdf> void Fill(Bounds b, Sdf sdf, const Vec4& colour) {
        Fill(b, sdf, [colour](Vec2) { return colour; });
    }
    // The same over the whole canvas.
    template <class Sdf, class Colour> void Fill(Sdf sdf, Colour colour) { Fill(all(), sdf, colour); }

    // Colour over the whole canvas through a coverage mask of the canvas's size; `colour`
    // is one colour or a function of the pixel index.
    template <class Colour> void Blend(const std::vector<float>& mask, Colour colour) {
        for (std::size_t i = 0; i < px_.size() && i < mask.size(); ++i) {
            if (mask[i] <= 0.0f) continue;
            const Vec4 c = colour(i);
            const float a = c.w * mask[i];
            px_[i] = Vec4{Vec3{c} * a, a} + px_[i] * (1.0f - a);
        }
    }
    void Blend(const std::vector<float>& mask, const Vec4& colour) {
        Blend(mask, [&colour](std::size_t) { return colour; });
    }
    [[nodiscard]] Bounds all() const { return {0, 0, static_cast<float>(w_), static_cast<float>(h_)}; }

    [[nodiscard]] vt::SpriteImage ToSprite() const {
        vt::SpriteImage img;
        img.width = w_;
        img.height = h_;
        img.rgba.resize(px_.size() * 4);
        const auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        for (std::size_t i = 0; i < px_.size(); ++i) {
            const Vec4& p = px_[i];
            const Vec3 rgb = p.w > 0.0f ? Vec3{p} / p.w : Vec3{0.0f};
            img.rgba[i * 4 + 0] = byte(rgb.x);
            img.rgba[i * 4 + 1] = byte(rgb.y);
            img.rgba[i * 4 + 2] = byte(rgb.z);
            img.rgba[i * 4 + 3] = byte(p.w);
        }
        return img;
    }

private:
    int w_, h_;
    std::vector<Vec4> px_;
};

} // namespace paint
