// The 2D half of the renderer: UI rects, text, sprites and the ad network's overlays.
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Sprites.h"
#include "platform/UiRect.h"
#include "platform/UiSystem.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/services/LocalAdNetwork.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt {
namespace {

// Draws UI rects and ad overlays as triangles collected in batch_, which Flush hands to the
// software raster or to SDL. DrawUi walks the rects, DrawImage and DrawLabel map them through
// FrameOf, and shapes reach the batch by way of Polygon and Push. A change of texture or blending
// flushes first, so callers pick the texture before adding vertices. Text bypasses the batch, so
// DrawText flushes before it draws to keep the painting order. DrawUi and DrawAds may return with
// triangles still waiting, which need a later Flush. Pointer tests take canvas coordinates with y
// up, while drawing uses target coordinates with y down.
constexpr float kW = Engine::kCanvasWidth;
constexpr float kH = Engine::kCanvasHeight;
constexpr float kCloseSize = 72.0f;
constexpr float kCloseMargin = 24.0f;
constexpr int kRadialSteps = 48;
constexpr int kCornerSteps = 4;

// Flips y, since the canvas counts up from the bottom and the target down from the top: canvas y 0
// becomes kH, and kH becomes 0.
Vec2 ToTarget(Vec2 canvas) { return {canvas.x, kH - canvas.y}; }

SDL_Color ToColor(const Vec4& c) { return {ColourByte(c.x), ColourByte(c.y), ColourByte(c.z), ColourByte(c.w)}; }

// Alpha is left alone, so a darkened colour stays as opaque as it was.
Vec4 Scaled(const Vec4& c, float f) { return {c.x * f, c.y * f, c.z * f, c.w}; }

// The full-screen ad's close button, canvas coordinates (y up): centre and half size.
Vec2 CloseCentre() { return {kW - kCloseMargin - kCloseSize * 0.5f, kH - kCloseMargin - kCloseSize * 0.5f}; }

const char* FormatName(AdFormat f) {
    switch (f) {
    case AdFormat::Banner: return "BANNER AD";
    case AdFormat::Interstitial: return "INTERSTITIAL AD";
    case AdFormat::Rewarded: return "REWARDED VIDEO";
    case AdFormat::AppOpen: return "APP OPEN AD";
    }
    // Reached when the value matches none of the enumerators above.
    return "AD";
}

// A rect's frame on the target: origin at its bottom-left corner, one unit along each
// edge per rect pixel, so rotated and scaled rects map the same way.
struct Frame {
    // ex and ey are target-space steps for one rect pixel. For an upright rect ey points to
    // negative y, because the target's y runs down.
    Vec2 origin, ex, ey;
    float w, h; // rect pixels (UiRect::size)
    [[nodiscard]] Vec2 At(float x, float y) const { return origin + ex * x + ey * y; }
};

Frame FrameOf(const UiRect& r) {
    const auto c = r.CanvasCorners(); // bottom left, top left, top right, bottom right
    Frame f;
    // The floor keeps the divisions below finite for a rect of zero or negative size.
    f.w = std::max(r.size.x, 1e-3f);
    f.h = std::max(r.size.y, 1e-3f);
    f.origin = ToTarget(c[0]);
    // Dividing the whole edge by the rect's size folds scale and rotation into the step: a
    // 200-pixel rect that spans 400 canvas units gets an ex of length 2.
    f.ex = (ToTarget(c[3]) - f.origin) / f.w;
    f.ey = (ToTarget(c[1]) - f.origin) / f.h;
    return f;
}

// Rounded rectangle outline in rect pixels, counter-clockwise from the bottom left.
std::vector<Vec2> RoundedRect(float x0, float y0, float x1, float y1, float radius) {
    std::vector<Vec2> pts;
    // A radius over half of the shorter side would make the corner arcs overlap. A 100 by 20 rect
    // asked for 14 gets 10.
    radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    const Vec2 centres[4] = {
        {x0 + radius, y0 + radius}, {x1 - radius, y0 + radius}, {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}};
    for (int c = 0; c < 4; ++c) {
        // Corner 0 starts at pi, pointing left, and sweeps a quarter turn to point down; each
        // later corner starts where the previous sweep ended.
        const float start = std::numbers::pi_v<float> * (1.0f + 0.5f * float(c));
        // Both ends of the arc are included, giving 5 points a corner and 20 in total. The
        // straight sides come from joining one arc's end to the next one's start.
        for (int i = 0; i <= kCornerSteps; ++i) {
            const float a = start + std::numbers::pi_v<float> * 0.5f * float(i) / kCornerSteps;
            pts.push_back(centres[c] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
    return pts;
}

} // namespace

// An overlay claims the pointer wherever it is, a banner just its own strip. The point is in
// canvas coordinates, so a top banner is at high y here, although DrawAds paints it from y 0.
bool SceneRenderer::AdTakesPointer(const LocalAdNetwork* ads, Vec2 p) {
    if (!ads) return false;
    if (ads->currentOverlay()) return true;
    if (!ads->isBannerShown()) return false;
    const float h = LocalAdNetwork::kBannerHeight;
    return ads->bannerPosition() == BannerPosition::Top ? p.y >= kH - h : p.y <= h;
}

bool SceneRenderer::OnAdCloseButton(const LocalAdNetwork* ads, Vec2 p) {
    if (!ads) return false;
    const auto overlay = ads->currentOverlay();
    if (!overlay || !overlay->canClose) return false;
    // The hit area is the full 72-unit square around the centre, so a press up to 36 units off on
    // both axes counts, even just outside the circle that DrawAds paints.
    const Vec2 d = glm::abs(p - CloseCentre());
    return d.x <= kCloseSize * 0.5f && d.y <= kCloseSize * 0.5f;
}

// Vertices are read back in threes, so callers must push whole triangles. Positions are in target
// coordinates, and uv has no effect while no texture is selected.
void SceneRenderer::Push(const Vec2& p, const Vec4& color, Vec2 uv) {
    SDL_Vertex v;
    v.position = {p.x, p.y};
    v.color = ToColor(color);
    v.tex_coord = {uv.x, uv.y};
    batch_.push_back(v);
}

// One batch is drawn with one texture, so waiting triangles must go out before the texture
// changes. Null selects plain coloured shapes.
void SceneRenderer::UseTexture(SDL_Texture* texture) {
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
}

// Blending also applies to a whole batch, so a change sends out what was queued under the old
// setting.
void SceneRenderer::UseBlending(bool blend) {
    if (blend != batchBlends_) {
        Flush();
        batchBlends_ = blend;
    }
}

// Empties the batch on either route but keeps the current texture and blend setting, so drawing
// can go on without selecting them again. An empty batch costs no draw call.
void SceneRenderer::Flush() {
    if (!batch_.empty() && directing_ && !batchTexture_) {
        // Plain shapes straight into the target, in their turn.
        BeforeRaster();
        const float s = worldScale_;
        // Testing i + 2 skips an incomplete last triangle and avoids unsigned wrap-around on small
        // batches.
        for (std::size_t i = 0; i + 2 < batch_.size(); i += 3) {
            Vec2 p[3];
            SoftRaster::Rgba c[3];
            for (int k = 0; k < 3; ++k) {
                const SDL_Vertex& v = batch_[i + static_cast<std::size_t>(k)];
                p[k] = Vec2{v.position.x, v.position.y} * s;
                // With blending off the alpha is forced to 255, so the raster gets opaque corners
                // whatever the vertices carry.
                c[k] = {v.color.r, v.color.g, v.color.b, batchBlends_ ? v.color.a : std::uint8_t{255}};
            }
            raster_.Triangle(p, c);
        }
    } else if (!batch_.empty()) {
        // The bounding box of the whole batch is reported before the draw call, in the same units
        // as the vertices.
        if (onGround_) {
            Vec2 lo{batch_[0].position.x, batch_[0].position.y}, hi = lo;
            for (const SDL_Vertex& v : batch_) {
                lo = glm::min(lo, Vec2{v.position.x, v.position.y});
                hi = glm::max(hi, Vec2{v.position.x, v.position.y});
            }
            Touch(lo.x, lo.y, hi.x, hi.y);
        }
        // SDL uses this mode for geometry without a texture. A texture brings its own blend mode,
        // which SpriteTexture sets on creation.
        SDL_SetRenderDrawBlendMode(renderer_, batchBlends_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
        ++drawCalls_;
        sdlPending_ = true;
    }
    batch_.clear();
}

// Fans triangles out from the first point, so the outline must be convex: 20 points make 18
// triangles, and fewer than 3 make none. When given, uvs needs one entry per point.
void SceneRenderer::Polygon(const std::vector<Vec2>& pts, const Vec4& color, const std::vector<Vec2>* uvs) {
    // Textured shapes blend even at full alpha because the image may have transparent pixels. This
    // reads the current texture, so UseTexture has to come before Polygon.
    UseBlending(batchTexture_ != nullptr || color.w < 1.0f);
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
        const std::size_t idx[3] = {0, i, i + 1};
        for (std::size_t k : idx)
            Push(pts[k], color, uvs ? (*uvs)[k] : Vec2{0.0f});
    }
}

// Returns the cached texture for a name, uploading it on first use. The cache keeps ownership, and
// the pointer is good until the sprite generation changes.
SDL_Texture* SceneRenderer::SpriteTexture(const std::string& name, int& width, int& height) {
    if (Sprites::generation() != spriteGeneration_) {
        // Waiting triangles may still refer to a texture about to be destroyed, so they are drawn
        // first.
        Flush();
        for (auto& [n, s] : sprites_)
            if (s.texture) SDL_DestroyTexture(s.texture);
        sprites_.clear();
        spriteGeneration_ = Sprites::generation();
    }
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        // The entry is stored even if the sprite is not found or its texture cannot be created, so
        // that name is not tried again until the generation changes.
        SpriteEntry e;
        if (const SpriteImage* img = Sprites::Find(name)) {
            e.texture =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
            if (e.texture) {
                // The row pitch is in bytes, at four bytes per RGBA pixel.
                SDL_UpdateTexture(e.texture, nullptr, img->rgba.data(), img->width * 4);
                SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
                e.width = img->width;
                e.height = img->height;
            }
        }
        it = sprites_.emplace(name, e).first;
    }
    width = it->second.width;
    height = it->second.height;
    return it->second.texture;
}

void SceneRenderer::DrawUi(Engine& engine) {
    // Painting follows the list's order, so a later rect covers an earlier one where they overlap.
    for (const UiRect* rect : engine.ui().DrawList()) {
        const Image* img = nullptr;
        const Button* b = nullptr;
        const Label* lab = nullptr;
        UiParts(rect->gameObject(), img, b, lab);
        // The image goes before the label so that text lands on top of its own background. A
        // disabled button is passed as null, which gives a plain image with no press, grey or lip
        // effects.
        if (img && img->enabled()) DrawImage(*rect, *img, b && b->enabled() ? b : nullptr);
        if (lab && lab->enabled()) DrawLabel(*rect, *lab);
    }
}

void SceneRenderer::DrawImage(const UiRect& rect, const Image& image, const Button* button) {
    Vec4 color = image.color;
    if (button && !button->interactable) {
        // The weights add up to 1, so white stays white before the dimming. Pure red has a grey of
        // 0.3 and ends near (0.33, 0.16, 0.16) after the mix and the 0.7 factor.
        const float grey = 0.3f * color.x + 0.59f * color.y + 0.11f * color.z;
        color = Vec4{glm::mix(Vec3{color}, Vec3{grey}, 0.75f) * 0.7f, color.w * 0.85f};
    } else if (button && button->pressed) {
        color = Scaled(color, 0.8f);
    }
    if (color.w <= 0.0f) return;
    const Frame f = FrameOf(rect);
    const float fill = image.fillAmount;
    // An empty fill has to stop here: it would leave a zero-wide or zero-high area, and uvOf
    // divides by that size.
    if (image.fillMethod != Image::FillMethod::None && fill <= 0.0f) return;

    int tw = 0, th = 0;
    SDL_Texture* tex = image.sprite.empty() ? nullptr : SpriteTexture(image.sprite, tw, th);
    // The drawn area in rect pixels: the whole rect, or the sprite's shape kept inside it.
    float x0 = 0, y0 = 0, x1 = f.w, y1 = f.h;
    if (tex && image.preserveAspect && tw > 0 && th > 0) {
        // The smaller ratio makes both sides fit. A 50 by 50 sprite in a 200 by 100 rect gets a
        // scale of 2, so it is drawn 100 by 100 and starts at x 50.
        const float s = std::min(f.w / float(tw), f.h / float(th));
        const float dw = float(tw) * s, dh = float(th) * s;
        x0 = (f.w - dw) * 0.5f;
        y0 = (f.h - dh) * 0.5f;
        x1 = x0 + dw;
        y1 = y0 + dh;
    }
    // v is flipped because rect y runs up and texture rows run down. The bounds are captured by
    // reference, so a later change to x1 or y1 changes the result.
    auto uvOf = [&](float x, float y) { return Vec2{(x - x0) / (x1 - x0), 1.0f - (y - y0) / (y1 - y0)}; };

    std::vector<Vec2> local; // polygon in rect pixels
    if (image.fillMethod == Image::FillMethod::Radial360 && fill < 1.0f) {
        // From the top, clockwise, as countdown rings run.
        const Vec2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        const Vec2 half{(x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
        // Steps shrink with the fill to keep the slices about 7.5 degrees wide: a quarter fill
        // uses 12. Very small fills still get two.
        const int steps = std::max(2, static_cast<int>(std::ceil(kRadialSteps * fill)));
        UseTexture(tex);
        for (int i = 0; i < steps; ++i) {
            Vec2 p[2];
            for (int k = 0; k < 2; ++k) {
                const float a = 2.0f * std::numbers::pi_v<float> * fill * float(i + k) / float(steps);
                // Sine for x and cosine for y put angle 0 at the top and turn clockwise, as rect y
                // points up.
                const Vec2 d{std::sin(a), std::cos(a)};
                // Stretches the direction until it meets the edge of a square, which half then
                // scales to the rect. At 45 degrees, (0.71, 0.71) times 1.41 gives (1, 1), the
                // corner.
                const float t = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
                p[k] = c + d * half * t;
            }
            const Vec2 pts[3] = {c, p[0], p[1]};
            UseBlending(true);
            for (const Vec2& q : pts)
                Push(f.At(q.x, q.y), color, uvOf(q.x, q.y));
        }
        return;
    }
    // Fills grow from the left or from the bottom, as x0 and y0 stay put.
    if (image.fillMethod == Image::FillMethod::Horizontal) x1 = x0 + (x1 - x0) * fill;
    if (image.fillMethod == Image::FillMethod::Vertical) y1 = y0 + (y1 - y0) * fill;

    // A named sprite that was never painted reads as a rounded tile; a button gets a lip
    // under it that a press sinks into.
    const bool rounded = !tex && !image.sprite.empty() && image.fillMethod == Image::FillMethod::None;
    if (rounded) {
        // The radius is 22% of the shorter side, capped at 14: a 40-pixel side gives 8.8, and
        // sides from about 64 up give 14.
        const float radius = std::min(14.0f, std::min(f.w, f.h) * 0.22f);
        UseTexture(nullptr);
        auto toTarget = [&](const std::vector<Vec2>& poly) {
            std::vector<Vec2> out;
            out.reserve(poly.size());
            for (const Vec2& q : poly)
                out.push_back(f.At(q.x, q.y));
            return out;
        };
        if (button) {
            // A 50-pixel button has a lip of 4, which shrinks to 1.2 while pressed; the cap of 6
            // applies from a height of 75.
            const float lip = std::min(6.0f, f.h * 0.08f);
            const bool down = button->pressed && button->interactable;
            // The dark shape covers the full rect and the face is painted over it from slightly
            // higher up, so what stays visible at the bottom is the lip.
            Polygon(toTarget(RoundedRect(x0, y0, x1, y1, radius)), Scaled(color, 0.6f));
            Polygon(toTarget(RoundedRect(x0, y0 + (down ? lip * 0.3f : lip), x1, y1, radius)), color);
            // A soft highlight across the upper half.
            Polygon(toTarget(RoundedRect(x0 + 3, y0 + (y1 - y0) * 0.55f, x1 - 3, y1 - 3, radius * 0.8f)),
                    Vec4{1.0f, 1.0f, 1.0f, 0.12f * color.w});
        } else {
            Polygon(toTarget(RoundedRect(x0, y0, x1, y1, radius)), color);
        }
        return;
    }
    local = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<Vec2> pts, uvs;
    for (const Vec2& q : local) {
        pts.push_back(f.At(q.x, q.y));
        uvs.push_back(uvOf(q.x, q.y));
    }
    if (tex && image.fillMethod != Image::FillMethod::None) {
        // The fill cuts the sprite rather than squeezing it.
        const float fx = image.fillMethod == Image::FillMethod::Horizontal ? fill : 1.0f;
        const float fy = image.fillMethod == Image::FillMethod::Vertical ? fill : 1.0f;
        // Same corner order as local. uvOf would map the whole sprite onto the shortened area, so
        // its values are replaced: a vertical fill of 0.25 uses v from 1 to 0.75, the sprite's
        // bottom quarter.
        uvs = {{0.0f, 1.0f}, {fx, 1.0f}, {fx, 1.0f - fy}, {0.0f, 1.0f - fy}};
    }
    UseTexture(tex);
    Polygon(pts, color, &uvs);
}

void SceneRenderer::DrawLabel(const UiRect& rect, const Label& label) {
    if (label.text.empty() || label.color.w <= 0.0f || !text_.available()) return;
    const Frame f = FrameOf(rect);
    const float sx = glm::length(f.ex), sy = glm::length(f.ey);
    // A collapsed rect has nothing to show, and both scales are divisors further down.
    if (sx <= 1e-4f || sy <= 1e-4f) return;
    float size = label.fontSize;
    int tw = 0, th = 0;
    // Measured at the output pixel size, because glyph widths are rounded and do not scale
    // exactly.
    const int px = std::max(1, static_cast<int>(std::lround(size * sy * pixelScale_)));
    text_.Measure(label.text, px, label.bold, tw, th);
    // Text wider than its rect shrinks to fit, down to a readable floor.
    const float widthCanvas = float(tw) / (sy * pixelScale_);
    // widthCanvas has both scales divided out, so it compares with the rect's own width. Text of
    // 300 in a rect of 200 shrinks to two thirds, while text of 400 in 100 stops at 0.45 and still
    // overhangs.
    if (widthCanvas > f.w && widthCanvas > 0.0f) size *= std::max(0.45f, f.w / widthCanvas);
    const float textW = std::min(widthCanvas, f.w) * sx;
    float x = f.w * 0.5f;
    // DrawText places text by its centre, so alignment moves that centre: text 100 wide in a rect
    // of 300 is centred at 50 for left and at 250 for right.
    if (label.alignment == Label::Alignment::Left) x = textW / sx * 0.5f;
    if (label.alignment == Label::Alignment::Right) x = f.w - textW / sx * 0.5f;
    Vec2 centre = f.At(x, f.h * 0.5f);
    // Measured with y down, so a positive angle is clockwise, which is how SDL turns a copy.
    const float angle = std::atan2(f.ex.y, f.ex.x) * 180.0f / std::numbers::pi_v<float>;
    if (std::abs(angle) < 0.01f) {
        // A rect that hangs off the canvas still shows its whole text.
        const float half = textW * 0.5f;
        // Text as wide as the canvas or wider is left alone, since the clamp's lower bound must
        // not exceed its upper one.
        if (textW < kW) centre.x = std::clamp(centre.x, half, kW - half);
    }
    // Bold text has a soft shadow 2 units below it.
    DrawText(label.text, centre, size * sy, label.bold, label.color, angle, 0, f.w * sx, label.bold ? 2.0f * sy : 0.0f);
}

void SceneRenderer::DrawText(const std::string& text, Vec2 centre, float canvasPixels, bool bold, const Vec4& color,
                             float angle, int outline, float maxWidth, float shadowDown) {
    if (text.empty() || !text_.available()) return;
    const int px = std::max(1, static_cast<int>(std::lround(canvasPixels * pixelScale_)));
    const bool wrap = text.find('\n') != std::string::npos;
    // A wrap width is passed just for text that already has a line break; other text gets 0,
    // whatever maxWidth is.
    const int wrapPx = wrap && maxWidth > 0.0f ? static_cast<int>(maxWidth * pixelScale_) : 0;
    // Text is copied straight to the renderer, so shapes queued earlier must go out first or they
    // would cover it.
    Flush();
    auto draw = [&](const TextCache::Glyphs& g, const Vec4& c) {
        if (!g.texture) return;
        // Glyph textures are sized in output pixels; at a pixel scale of 2, one 60 pixels wide
        // covers 30 canvas units.
        const float w = float(g.width) / pixelScale_, h = float(g.height) / pixelScale_;
        const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        const SDL_Color sc = ToColor(c);
        // Get is not told the colour, so it is applied to the texture before each copy.
        SDL_SetTextureColorMod(g.texture, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(g.texture, sc.a);
        ++drawCalls_;
        sdlPending_ = true;
        if (std::abs(angle) < 0.01f) {
            Touch(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
            SDL_RenderCopyF(renderer_, g.texture, nullptr, &dst);
        } else {
            // Turned about its centre: within the circle through its corners.
            const float r = 0.5f * std::hypot(w, h);
            Touch(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
            SDL_RenderCopyExF(renderer_, g.texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
        }
    };
    if (outline > 0 || shadowDown > 0) {
        // The text and its outline or shadow in one texture, placed so the text itself
        // lands where it would alone.
        auto pack = [](const Vec4& c) {
            const SDL_Color k = ToColor(c);
            // Red takes the highest byte and alpha the lowest, so opaque red packs to 0xFF0000FF.
            return std::uint32_t(k.r) << 24 | std::uint32_t(k.g) << 16 | std::uint32_t(k.b) << 8 | k.a;
        };
        // A requested outline is at least one pixel wide, even when the scale would round it to
        // zero.
        const int outlinePx = outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * pixelScale_))) : 0;
        // With both an outline and a shadow requested, the outline's colour serves for the two.
        const std::uint32_t under = outline > 0 ? pack({0.05f, 0.05f, 0.08f, 0.8f}) : pack({0.0f, 0.0f, 0.0f, 0.35f});
        // The text colour is baked in at full alpha. The real alpha is set on the finished texture
        // below, so text and underlay fade together.
        const TextCache::Layered l = text_.GetLayered(text, px, bold, wrapPx, pack(Vec4{Vec3{color}, 1.0f}), outlinePx,
                                                      under, static_cast<int>(std::lround(shadowDown * pixelScale_)));
        if (!l.glyphs.texture) return;
        const float w = float(l.glyphs.width) / pixelScale_, h = float(l.glyphs.height) / pixelScale_;
        // Steps back by half the text's size and by its offset inside the texture. At scale 1,
        // text of 100 by 20 placed at (3, 3) puts the corner 53 left of and 13 above the centre.
        const Vec2 topLeft = centre - Vec2{float(l.fillWidth), float(l.fillHeight)} * (0.5f / pixelScale_) -
                             Vec2{float(l.fillX), float(l.fillY)} / pixelScale_;
        const SDL_FRect dst{topLeft.x, topLeft.y, w, h};
        SDL_SetTextureAlphaMod(l.glyphs.texture, ToColor(color).a);
        ++drawCalls_;
        sdlPending_ = true;
        if (std::abs(angle) < 0.01f) {
            Touch(dst.x, dst.y, dst.x + w, dst.y + h);
            SDL_RenderCopyF(renderer_, l.glyphs.texture, nullptr, &dst);
        } else {
            // Turned about the text's own centre: within the circle through the corner
            // farthest from it.
            const float r = std::hypot(std::max(std::abs(topLeft.x - centre.x), std::abs(topLeft.x + w - centre.x)),
                                       std::max(std::abs(topLeft.y - centre.y), std::abs(topLeft.y + h - centre.y)));
            Touch(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
            // The pivot is relative to the texture's corner. SDL's default, the texture's middle,
            // would shift the text whenever the underlay reaches further on one side.
            const SDL_FPoint pivot{centre.x - topLeft.x, centre.y - topLeft.y};
            SDL_RenderCopyExF(renderer_, l.glyphs.texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
        }
        return;
    }
    draw(text_.Get(text, px, bold, 0, wrapPx), color);
}

// The overlay is painted after the banner and so covers it. Positions here are target coordinates,
// with y 0 at the top.
void SceneRenderer::DrawAds(const LocalAdNetwork& ads) {
    if (ads.isBannerShown()) {
        const float h = LocalAdNetwork::kBannerHeight;
        const bool top = ads.bannerPosition() == BannerPosition::Top;
        const float y0 = top ? 0.0f : kH - h;
        // The last sprite drawn may still be selected, and these shapes need plain colour.
        UseTexture(nullptr);
        Polygon({{0, y0}, {kW, y0}, {kW, y0 + h}, {0, y0 + h}}, Vec4{0.97f, 0.97f, 0.95f, 1.0f});
        // A 2-unit line on the edge facing the rest of the canvas: the bottom edge of a top
        // banner, the top edge of a bottom one.
        Polygon({{0, top ? y0 + h - 2 : y0},
                 {kW, top ? y0 + h - 2 : y0},
                 {kW, top ? y0 + h : y0 + 2},
                 {0, top ? y0 + h : y0 + 2}},
                Vec4{0.6f, 0.6f, 0.6f, 1.0f});
        DrawText("Test banner ad", {kW * 0.5f, y0 + h * 0.5f}, 26.0f, true, Vec4{0.25f, 0.25f, 0.3f, 1.0f});
    }
    const auto overlay = ads.currentOverlay();
    if (!overlay) return;
    UseTexture(nullptr);
    Polygon({{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}, Vec4{0.05f, 0.06f, 0.1f, 0.97f});
    Polygon({{40, 300}, {kW - 40, 300}, {kW - 40, 620}, {40, 620}}, Vec4{0.22f, 0.3f, 0.5f, 1.0f});
    DrawText(FormatName(overlay->format), {kW * 0.5f, 400}, 40.0f, true, Vec4{1.0f});
    DrawText("Test ad", {kW * 0.5f, 460}, 28.0f, false, Vec4{0.85f, 0.88f, 0.95f, 1.0f});
    if (!overlay->canClose) {
        // Rounding up keeps 1 on screen while a fraction of a second is left: 0.2 shows as 1. A
        // negative remainder shows as 0.
        const int left = static_cast<int>(std::ceil(overlay->secondsLeft));
        DrawText(std::to_string(std::max(0, left)), {kW * 0.5f, 540}, 56.0f, true, Vec4{1.0f, 0.85f, 0.25f, 1.0f});
    } else {
        // Uses the same centre as OnAdCloseButton, flipped to the target's y, so the drawn button
        // and its hit area stay together.
        const Vec2 c = ToTarget(CloseCentre());
        const float r = kCloseSize * 0.5f;
        UseTexture(nullptr);
        std::vector<Vec2> pts;
        // Twenty-four points 15 degrees apart make a convex outline that Polygon can fan.
        for (int i = 0; i < 24; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(i) / 24.0f;
            pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
        }
        Polygon(pts, Vec4{0.9f, 0.15f, 0.2f, 1.0f});
        DrawText("X", c, 40.0f, true, Vec4{1.0f});
        DrawText("Tap X to close", {kW * 0.5f, 540}, 30.0f, false, Vec4{0.9f, 0.9f, 0.9f, 1.0f});
    }
}

} // namespace vt
