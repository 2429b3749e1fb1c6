#pragma once
// Fills triangles into 32-bit ARGB pixels in memory: the software renderer's way of drawing
// the world. SDL's own software triangles test every pixel of each triangle's bounding box
// and blend through a temporary surface per triangle; here each row of a triangle is one
// span, solved from its edges, and blended in place, which is what a board of small
// shaded triangles needs.
//
// Vertices are in target pixels (y down) and snapped to 1/16 pixel. A pixel is covered
// when its centre is inside; a centre exactly on an edge belongs to the triangle on the
// edge's top or left side only, so triangles sharing an edge neither overlap nor leave a gap.
#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace vt {

class SoftRaster {
public:
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 255;
        bool operator==(const Rgba&) const = default;
    };

    // Draws into `pixels` (`pitch` bytes a row): 32-bit pixels 0xAARRGGBB (alpha is set
    // opaque), or with `bytesPerPixel` 3 three bytes blue, green, red. Nothing is drawn
    // without a target.
    void SetTarget(void* pixels, int width, int height, int pitch, int bytesPerPixel = 4);

    // Rows [y0, y1) in one opaque colour.
    void FillRows(int y0, int y1, Rgba color);
    // A triangle in either winding; colours vary across it when they differ at its corners,
    // and a colour whose alpha is below 255 is blended over what is there.
    void Triangle(const Vec2 (&p)[3], const Rgba (&color)[3]);

    // The whole target's pixels copied out, and back in (the same size and pixel size
    // only; false otherwise, and nothing is copied in).
    void Save(std::vector<std::uint8_t>& out) const;
    bool Restore(const std::vector<std::uint8_t>& in);

    // Where each row was drawn on since StartTouched, a bit for each run of columns (of
    // `1 << touchShift()`, so a row takes 64 bits at most), so a picture saved before can be
    // put back where it was drawn over and nowhere else. Touch adds a rect drawn by
    // others (inclusive, clipped to the target).
    void StartTouched();
    void Touch(int x0, int y0, int x1, int y1);
    [[nodiscard]] const std::vector<std::uint64_t>& touched() const { return touched_; }
    [[nodiscard]] int touchShift() const { return touchShift_; }
    // `in` as Save gave it, put back in the columns marked, a row each as touched() holds.
    bool RestoreTouched(const std::vector<std::uint8_t>& in, const std::vector<std::uint64_t>& touched);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int bytesPerPixel() const { return bytes_; }
    [[nodiscard]] const void* pixels() const { return pixels_; }
    [[nodiscard]] int pitch() const { return pitch_; }
    [[nodiscard]] int height() const { return height_; }
    // The pixel at (x, y) as 0xAARRGGBB (0xFFRRGGBB from three-byte pixels), for tests.
    [[nodiscard]] std::uint32_t At(int x, int y) const;

private:
    std::uint32_t* Row(int y) const;

    std::uint8_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    int bytes_ = 4; // per pixel
    std::vector<std::uint64_t> touched_;
    int touchShift_ = 0;
    bool touching_ = false;
};

} // namespace vt
