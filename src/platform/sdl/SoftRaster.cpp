#include "platform/sdl/SoftRaster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vt {
namespace {

constexpr int kSubBits = 4;
constexpr std::int64_t kSub = 1 << kSubBits;
// Far-off corners are held to this many pixels from the origin, so the edge sums stay
// well inside 64 bits; only triangles reaching that far off the target are bent by it.
constexpr float kGuard = 32768.0f;

std::int64_t Snap(float v) {
    if (!(v == v)) return 0; // NaN
    const float f = std::clamp(v, -kGuard, kGuard) * float(kSub);
    return static_cast<std::int64_t>(f + (f >= 0.0f ? 0.5f : -0.5f));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Four pixels a store where the machine has them: most of the world's time goes here.
// The world's spans are a few pixels each, so a span's ends are stored over its middle
// rather than counted out pixel by pixel: fewer branches the machine guesses wrong.
inline void FillSpan(std::uint32_t* out, std::int64_t n, std::uint32_t v) {
    if (n < 4) {
        if (n <= 0) return;
        out[0] = v;
        out[n >> 1] = v;
        out[n - 1] = v;
        return;
    }
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(v));
    for (std::int64_t i = 0; i + 4 < n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 4), four);
#else
    for (; n > 0; --n)
        *out++ = v;
#endif
}

// The bits of the column runs that columns lo..hi (within the target) lie in.
std::uint64_t TouchMask(int lo, int hi, int shift) {
    return (~std::uint64_t{0} >> (63 - (hi >> shift))) & (~std::uint64_t{0} << (lo >> shift));
}

std::uint32_t Pack(SoftRaster::Rgba c) {
    return 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
}

// (s * a + d * (255 - a)) / 255 per channel, rounded; the picture stays opaque.
// A run of pixels under one translucent colour: the colour's share is worked out once.
void BlendSpan(std::uint32_t* out, std::int64_t n, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    const std::uint32_t ia = 255 - a, sr = r * a + 128, sg = g * a + 128, sb = b * a + 128;
#if defined(__SSE2__)
    // Two pixels in each half of a register, a channel in 16 bits: every sum stays below
    // 65,536, so the result is the one below to the bit.
    const __m128i zero = _mm_setzero_si128(), keep = _mm_set1_epi16(static_cast<short>(ia)),
                  opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto share = _mm_set_epi16(0, short(sr), short(sg), short(sb), 0, short(sr), short(sg), short(sb));
    auto mix = [&](__m128i d) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, keep), share);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    for (; n >= 4; n -= 4, out += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        const __m128i v = _mm_packus_epi16(mix(_mm_unpacklo_epi8(d, zero)), mix(_mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(v, opaque));
    }
#endif
    for (; n > 0; --n, ++out) {
        const std::uint32_t d = *out;
        const std::uint32_t xr = sr + ((d >> 16) & 0xFF) * ia, xg = sg + ((d >> 8) & 0xFF) * ia,
                            xb = sb + (d & 0xFF) * ia;
        *out = 0xFF000000u | ((xr + (xr >> 8)) >> 8) << 16 | ((xg + (xg >> 8)) >> 8) << 8 | ((xb + (xb >> 8)) >> 8);
    }
}

// The same for pixels of three bytes, blue first (a 24-bit X display's own pictures).
void FillSpan3(std::uint8_t* out, std::int64_t n, std::uint32_t v) {
    const std::uint8_t b = std::uint8_t(v), g = std::uint8_t(v >> 8), r = std::uint8_t(v >> 16);
    // Four pixels are three words.
    std::uint8_t four[12];
    for (std::size_t i = 0; i < 4; ++i) {
        four[i * 3] = b;
        four[i * 3 + 1] = g;
        four[i * 3 + 2] = r;
    }
    for (; n >= 4; n -= 4, out += 12)
        std::memcpy(out, four, 12);
    for (; n > 0; --n, out += 3) {
        out[0] = b;
        out[1] = g;
        out[2] = r;
    }
}

void BlendSpan3(std::uint8_t* out, std::int64_t n, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    const std::uint32_t ia = 255 - a, sr = r * a + 128, sg = g * a + 128, sb = b * a + 128;
    for (; n > 0; --n, out += 3) {
        const std::uint32_t xb = sb + out[0] * ia, xg = sg + out[1] * ia, xr = sr + out[2] * ia;
        out[0] = std::uint8_t((xb + (xb >> 8)) >> 8);
        out[1] = std::uint8_t((xg + (xg >> 8)) >> 8);
        out[2] = std::uint8_t((xr + (xr >> 8)) >> 8);
    }
}

inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    const std::uint32_t ia = 255 - a;
    auto mix = [&](std::uint32_t s, std::uint32_t d) {
        const std::uint32_t x = s * a + d * ia + 128;
        return (x + (x >> 8)) >> 8;
    };
    return 0xFF000000u | mix(r, (dst >> 16) & 0xFF) << 16 | mix(g, (dst >> 8) & 0xFF) << 8 | mix(b, dst & 0xFF);
}

// floor(a / b) for 0 < b <= 2^24 and |a| < 2^52, as every edge here gives (corners within
// kGuard): the quotient rounded to a double then lies on the right side of every integer,
// so cutting it is exact. A division of 64-bit integers costs several times as much.
std::int64_t Floor(std::int64_t a, std::int64_t b) {
    const double q = double(a) / double(b);
    const auto cut = static_cast<std::int64_t>(q); // towards zero
    return cut - (double(cut) > q ? 1 : 0);
}

// One edge a -> b as E(x) = step * x + row, at the centre of pixel column x of a row:
// E = cross(b - a, centre - a); inside means E >= min.
struct Edge {
    std::int64_t dx, dy, ax, ay;
    std::int64_t min;  // 0 on a top or left edge (its centres are inside), else 1
    std::int64_t step; // E(x + 1) - E(x)
    [[nodiscard]] std::int64_t RowAt(std::int64_t cy) const { return dx * (cy - ay) - dy * (kSub / 2 - ax); }
};

Edge MakeEdge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    Edge e{bx - ax, by - ay, ax, ay, 1, 0};
    // With the corners in this winding the inside lies to the right of each edge (y down):
    // a top edge runs rightwards, a left edge upwards.
    if (e.dy < 0 || (e.dy == 0 && e.dx > 0)) e.min = 0;
    e.step = -e.dy * kSub;
    return e;
}

// Where a slanted edge bounds the rows' spans, walked down a row at a time in integers:
// the first column inside (an edge bounding on the left) or the last (on the right), with
// the remainder that says when the next row's bound moves one further.
struct Walker {
    std::int64_t x = 0, rem = 0, den = 1, whole = 0, part = 0;

    // At the row whose edge value at column 0 is `row`; `left`: the edge bounds on the left
    // (its step is positive).
    void Start(const Edge& e, std::int64_t row, bool left) {
        den = left ? e.step : -e.step;
        // Left: x = ceil((min - row) / den); right: x = floor((row - min) / den).
        const std::int64_t n = left ? e.min - row : row - e.min;
        const std::int64_t perRow = left ? -e.dx * kSub : e.dx * kSub;
        if (left) {
            x = -Floor(-n, den);
            rem = x * den - n;
        } else {
            x = Floor(n, den);
            rem = n - x * den;
        }
        whole = Floor(perRow, den);
        part = perRow - whole * den;
    }
    template <bool Left> void Next() {
        if constexpr (Left) {
            const std::int64_t carry = part > rem ? 1 : 0;
            x += whole + carry;
            rem += carry * den - part;
        } else {
            const std::int64_t carry = rem + part >= den ? 1 : 0;
            x += whole + carry;
            rem += part - carry * den;
        }
    }
};

} // namespace

void SoftRaster::SetTarget(void* pixels, int width, int height, int pitch, int bytesPerPixel) {
    bytes_ = bytesPerPixel == 3 ? 3 : 4;
    pixels_ = static_cast<std::uint8_t*>(pixels);
    width_ = pixels ? std::max(0, width) : 0;
    height_ = pixels ? std::max(0, height) : 0;
    pitch_ = pitch;
    touching_ = false;
    touched_.clear();
    touchShift_ = 0;
    while (width_ > 0 && ((width_ - 1) >> touchShift_) >= 64)
        ++touchShift_;
}

std::uint32_t* SoftRaster::Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(pixels_ + std::ptrdiff_t(y) * pitch_);
}

std::uint32_t SoftRaster::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (bytes_ == 3) {
        const std::uint8_t* p = pixels_ + std::ptrdiff_t(y) * pitch_ + std::ptrdiff_t(x) * 3;
        return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
    return Row(y)[x];
}

void SoftRaster::Save(std::vector<std::uint8_t>& out) const {
    const std::size_t row = std::size_t(width_) * std::size_t(bytes_);
    out.resize(row * std::size_t(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.data() + row * std::size_t(y), pixels_ + std::ptrdiff_t(y) * pitch_, row);
}

bool SoftRaster::Restore(const std::vector<std::uint8_t>& in) {
    const std::size_t row = std::size_t(width_) * std::size_t(bytes_);
    if (height_ <= 0 || in.size() != row * std::size_t(height_)) return false;
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_ + std::ptrdiff_t(y) * pitch_, in.data() + row * std::size_t(y), row);
    return true;
}

void SoftRaster::StartTouched() {
    touched_.assign(std::size_t(height_), 0);
    touching_ = true;
}

void SoftRaster::Touch(int x0, int y0, int x1, int y1) {
    if (!touching_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_ - 1);
    if (x0 > x1) return;
    const std::uint64_t mask = TouchMask(x0, x1, touchShift_);
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        touched_[std::size_t(y)] |= mask;
}

bool SoftRaster::RestoreTouched(const std::vector<std::uint8_t>& in, const std::vector<std::uint64_t>& touched) {
    const std::size_t row = std::size_t(width_) * std::size_t(bytes_);
    if (height_ <= 0 || in.size() != row * std::size_t(height_) || touched.size() != std::size_t(height_)) return false;
    for (int y = 0; y < height_; ++y) {
        std::uint64_t bits = touched[std::size_t(y)];
        while (bits) {
            // One run of marked columns a copy.
            const int first = std::countr_zero(bits);
            const int end = first + std::countr_one(bits >> first);
            bits = end >= 64 ? 0 : bits & (~std::uint64_t{0} << end);
            const int lo = first << touchShift_, hi = std::min(width_, end << touchShift_);
            if (lo >= hi) break;
            const std::size_t at = std::size_t(lo) * std::size_t(bytes_);
            std::memcpy(pixels_ + std::ptrdiff_t(y) * pitch_ + std::ptrdiff_t(at),
                        in.data() + row * std::size_t(y) + at, std::size_t(hi - lo) * std::size_t(bytes_));
        }
    }
    return true;
}

void SoftRaster::FillRows(int y0, int y1, Rgba color) {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height_);
    Touch(0, y0, width_ - 1, y1 - 1);
    const std::uint32_t v = Pack(color);
    for (int y = y0; y < y1; ++y) {
        if (bytes_ == 3)
            FillSpan3(pixels_ + std::ptrdiff_t(y) * pitch_, width_, v);
        else
            FillSpan(Row(y), width_, v);
    }
}

namespace {

// The rows of a triangle (corners in the winding whose inside lies right of each edge,
// `wy` their heights), each row's span handed to `paint(row, lo, hi)`, clipped to the
// rows and columns given. A template, so each kind of span is filled inline.
//
// Above the middle corner's height only the two edges from the top bound a row, below it
// only the two to the bottom. The long edge, top to bottom, bounds every row on one side and
// is walked once through both; the other side takes the short edge of its half. The row
// through the middle corner itself, if a centre lies exactly there, takes all three.
template <bool LongOnLeft, class Paint>
void WalkHalves(const Edge& longEdge, const Edge& upper, const Edge& lower, int upFrom, int upTo, int lowFrom,
                int lowTo, std::int64_t colFrom, std::int64_t colTo, const Paint& paint) {
    const bool up = upFrom <= upTo && upper.step != 0, low = lowFrom <= lowTo && lower.step != 0;
    if (!up && !low) return;
    auto centre = [](int row) { return std::int64_t(row) * kSub + kSub / 2; };
    int row = up ? upFrom : lowFrom;
    Walker along;
    along.Start(longEdge, longEdge.RowAt(centre(row)), LongOnLeft);
    auto rows = [&](const Edge& side, int to) {
        Walker other;
        other.Start(side, side.RowAt(centre(row)), !LongOnLeft);
        const Walker& l = LongOnLeft ? along : other;
        const Walker& r = LongOnLeft ? other : along;
        for (; row <= to; ++row) {
            const std::int64_t lo = std::max(colFrom, l.x), hi = std::min(colTo, r.x);
            along.Next<LongOnLeft>();
            other.Next<!LongOnLeft>();
            if (lo <= hi) paint(row, lo, hi);
        }
    };
    if (up) rows(upper, upTo);
    if (!low) return;
    for (; row < lowFrom; ++row) // the row through the middle corner, drawn apart
        along.Next<LongOnLeft>();
    rows(lower, lowTo);
}

template <class Paint>
void WalkRows(const Edge (&e)[3], const std::int64_t (&wy)[3], int rowFrom, int rowTo, int colFrom, int colTo,
              const Paint& paint) {
    // Top, middle and bottom corner; e[k] is the edge opposite corner k.
    int t = 0, m = 1, b = 2;
    if (wy[t] > wy[m]) std::swap(t, m);
    if (wy[m] > wy[b]) std::swap(m, b);
    if (wy[t] > wy[m]) std::swap(t, m);
    const std::int64_t midY = wy[m];
    // Rows whose centres lie above the middle corner, and the first one below it.
    const int lastAbove = int(CeilDiv(midY - kSub / 2, kSub)) - 1;
    const bool through = (midY - kSub / 2) % kSub == 0;
    const int upTo = std::min(lastAbove, rowTo), lowFrom = std::max(lastAbove + (through ? 2 : 1), rowFrom);
    // Of the two edges at the top corner one runs into it and bounds on the left, the other
    // out of it and bounds on the right: the long edge's side is the side of its step.
    if (e[m].step > 0)
        WalkHalves<true>(e[m], e[b], e[t], rowFrom, upTo, lowFrom, rowTo, colFrom, colTo, paint);
    else if (e[m].step < 0)
        WalkHalves<false>(e[m], e[b], e[t], rowFrom, upTo, lowFrom, rowTo, colFrom, colTo, paint);
    if (!through) return;
    const int row = lastAbove + 1;
    if (row < rowFrom || row > rowTo) return;
    const std::int64_t cy = std::int64_t(row) * kSub + kSub / 2;
    std::int64_t lo = colFrom, hi = colTo;
    for (const Edge& k : e) {
        const std::int64_t r = k.RowAt(cy);
        if (k.step > 0)
            lo = std::max(lo, CeilDiv(k.min - r, k.step));
        else if (k.step < 0)
            hi = std::min(hi, FloorDiv(r - k.min, -k.step));
        else if (r < k.min)
            hi = lo - 1;
    }
    if (lo <= hi) paint(row, lo, hi);
}

// The rows of a triangle a few pixels across, as WalkRows gives them: each row's centres
// tested against the three edges four at a time. The world is thousands of such triangles,
// and for them the walkers' set-up (divisions, the halves' choices) cost more than their
// pixels. Columns colFrom..colTo are at most kSmallColumns; the edge values fit 32 bits (the
// caller checks the corners' extent).
constexpr int kSmallColumns = 32;
constexpr std::int64_t kSmallExtent = std::int64_t{1} << 14; // sixteenths, corner to corner

// An opaque colour into 32-bit pixels, for ScanSmall: it stores each four columns of a row
// whole, putting back the pixels outside as they were, so a row takes no branch.
struct SolidRows {
    std::uint8_t* pixels;
    std::ptrdiff_t pitch;
    std::uint32_t colour;
    int width; // at least kSmallColumns: every four columns stored lie on the target
};

#if defined(__SSE2__)
// Rows of at most 4 * N columns from `start`; `a`, `b`, `c` hold u at the row's first four
// centres, `wanted` the columns within the triangle's span.
template <int N, class Paint>
void ScanVectors(__m128i a, __m128i b, __m128i c, const std::int32_t (&across)[3], const std::int32_t (&down)[3],
                 int rowFrom, int rowTo, int start, std::uint32_t wanted, const Paint& paint) {
    const __m128i fourA = _mm_set1_epi32(4 * across[0]), fourB = _mm_set1_epi32(4 * across[1]),
                  fourC = _mm_set1_epi32(4 * across[2]);
    const __m128i downA = _mm_set1_epi32(down[0]), downB = _mm_set1_epi32(down[1]), downC = _mm_set1_epi32(down[2]);
    if constexpr (std::is_same_v<Paint, SolidRows>) {
        __m128i keep[N];
        for (int v = 0; v < N; ++v) {
            auto bit = [&](int j) { return -static_cast<int>((wanted >> (4 * v + j)) & 1u); };
            keep[v] = _mm_set_epi32(bit(3), bit(2), bit(1), bit(0));
        }
        const __m128i colour = _mm_set1_epi32(static_cast<int>(paint.colour));
        std::uint8_t* row = paint.pixels + rowFrom * paint.pitch + std::ptrdiff_t(start) * 4;
        for (int y = rowFrom; y <= rowTo; ++y, row += paint.pitch) {
            __m128i va = a, vb = b, vc = c;
            for (int v = 0; v < N; ++v) {
                // A negative u in any lane: outside.
                const __m128i in =
                    _mm_andnot_si128(_mm_srai_epi32(_mm_or_si128(_mm_or_si128(va, vb), vc), 31), keep[v]);
                auto* at = reinterpret_cast<__m128i*>(row + std::ptrdiff_t{16} * v);
                const __m128i old = _mm_loadu_si128(at);
                _mm_storeu_si128(at, _mm_xor_si128(old, _mm_and_si128(_mm_xor_si128(old, colour), in)));
                va = _mm_add_epi32(va, fourA);
                vb = _mm_add_epi32(vb, fourB);
                vc = _mm_add_epi32(vc, fourC);
            }
            a = _mm_add_epi32(a, downA);
            b = _mm_add_epi32(b, downB);
            c = _mm_add_epi32(c, downC);
        }
    } else {
        for (int y = rowFrom; y <= rowTo; ++y) {
            std::uint32_t outside = 0;
            __m128i va = a, vb = b, vc = c;
            for (int v = 0; v < N; ++v) {
                const __m128i any = _mm_or_si128(_mm_or_si128(va, vb), vc);
                outside |= std::uint32_t(_mm_movemask_ps(_mm_castsi128_ps(any))) << (4 * v);
                va = _mm_add_epi32(va, fourA);
                vb = _mm_add_epi32(vb, fourB);
                vc = _mm_add_epi32(vc, fourC);
            }
            a = _mm_add_epi32(a, downA);
            b = _mm_add_epi32(b, downB);
            c = _mm_add_epi32(c, downC);
            // A row's centres inside are one run; a sliver's rows need not be.
            const std::uint32_t inside = ~outside & wanted;
            if (inside)
                paint(y, std::int64_t{start} + std::countr_zero(inside),
                      std::int64_t{start} + 31 - std::countl_zero(inside));
        }
    }
}
#endif

template <class Paint>
void ScanSmall(const Edge (&e)[3], int rowFrom, int rowTo, int colFrom, int colTo, const Paint& paint) {
    const int columns = colTo - colFrom + 1, vectors = (columns + 3) >> 2;
    // Five to eight vectors are scanned as eight: the solid rows' stores must all lie on
    // the target's row, so they start early enough for as many as are stored.
    const int stored = vectors <= 4 ? vectors : kSmallColumns / 4;
    int start = colFrom;
    if constexpr (std::is_same_v<Paint, SolidRows>) start = std::min(colFrom, paint.width - 4 * stored);
    // u = E - min at each centre: inside all three edges when none is negative.
    const std::int64_t cy = std::int64_t(rowFrom) * kSub + kSub / 2;
    std::int32_t u[3], across[3], down[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = std::int32_t(e[k].RowAt(cy) + e[k].step * start - e[k].min);
        across[k] = std::int32_t(e[k].step);
        down[k] = std::int32_t(e[k].dx * kSub);
    }
#if defined(__SSE2__)
    auto lanes = [&](int k) {
        return _mm_add_epi32(_mm_set1_epi32(u[k]), _mm_set_epi32(3 * across[k], 2 * across[k], across[k], 0));
    };
    const __m128i a = lanes(0), b = lanes(1), c = lanes(2);
    const std::uint32_t wanted = (columns >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << columns) - 1)
                                 << (colFrom - start);
    switch (vectors) {
    case 1: ScanVectors<1>(a, b, c, across, down, rowFrom, rowTo, start, wanted, paint); break;
    case 2: ScanVectors<2>(a, b, c, across, down, rowFrom, rowTo, start, wanted, paint); break;
    case 3: ScanVectors<3>(a, b, c, across, down, rowFrom, rowTo, start, wanted, paint); break;
    case 4: ScanVectors<4>(a, b, c, across, down, rowFrom, rowTo, start, wanted, paint); break;
    default: ScanVectors<kSmallColumns / 4>(a, b, c, across, down, rowFrom, rowTo, start, wanted, paint); break;
    }
#else
    for (int y = rowFrom; y <= rowTo; ++y) {
        std::uint32_t inside = 0;
        for (int x = colFrom - start; x <= colTo - start; ++x)
            if (((u[0] + x * across[0]) | (u[1] + x * across[1]) | (u[2] + x * across[2])) >= 0)
                inside |= std::uint32_t{1} << x;
        for (int k = 0; k < 3; ++k)
            u[k] += down[k];
        if (!inside) continue;
        const std::int64_t lo = std::int64_t{start} + std::countr_zero(inside),
                           hi = std::int64_t{start} + 31 - std::countl_zero(inside);
        if constexpr (std::is_same_v<Paint, SolidRows>)
            FillSpan(reinterpret_cast<std::uint32_t*>(paint.pixels + y * paint.pitch) + lo, hi - lo + 1, paint.colour);
        else
            paint(y, lo, hi);
    }
#endif
}

} // namespace

void SoftRaster::Triangle(const Vec2 (&p)[3], const Rgba (&color)[3]) {
    if (width_ <= 0 || height_ <= 0) return;
    const bool uniform = color[0] == color[1] && color[1] == color[2];
    const Rgba c = color[0];
    if (uniform && c.a == 0) return;
    std::int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = Snap(p[i].x);
        y[i] = Snap(p[i].y);
    }
    // Rows and columns whose centres lie within the corners' span, clipped to the target:
    // most triangles off the target or between two centres stop here.
    const std::int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
    const std::int64_t minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
    const int rowFrom = int(std::max<std::int64_t>(0, CeilDiv(minY - kSub / 2, kSub)));
    const int rowTo = int(std::min<std::int64_t>(height_ - 1, FloorDiv(maxY - kSub / 2, kSub)));
    const int colFrom = int(std::max<std::int64_t>(0, CeilDiv(minX - kSub / 2, kSub)));
    const int colTo = int(std::min<std::int64_t>(width_ - 1, FloorDiv(maxX - kSub / 2, kSub)));
    if (rowFrom > rowTo || colFrom > colTo) return;

    std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) return;
    int order[3] = {0, 1, 2};
    if (area < 0) { // the other winding: swap two corners
        std::swap(order[1], order[2]);
        area = -area;
    }
    const int i0 = order[0], i1 = order[1], i2 = order[2];
    const Edge e[3] = {MakeEdge(x[i1], y[i1], x[i2], y[i2]), MakeEdge(x[i2], y[i2], x[i0], y[i0]),
                       MakeEdge(x[i0], y[i0], x[i1], y[i1])};
    const std::int64_t wy[3] = {y[i0], y[i1], y[i2]};
    if (touching_) {
        // The corners' span of columns on each of their rows: marked once, not span by span
        // (the ground put back over a few pixels more is the same picture).
        const std::uint64_t mask = TouchMask(colFrom, colTo, touchShift_);
        for (int row = rowFrom; row <= rowTo; ++row)
            touched_[std::size_t(row)] |= mask;
    }
    // The painters go by reference: copied as arguments, their fields were read back
    // before the stores that made them had landed.
    const bool small = colTo - colFrom < kSmallColumns && maxX - minX <= kSmallExtent && maxY - minY <= kSmallExtent;
    auto walk = [&](const auto& paint) {
        if (small)
            ScanSmall(e, rowFrom, rowTo, colFrom, colTo, paint);
        else
            WalkRows(e, wy, rowFrom, rowTo, colFrom, colTo, paint);
    };
    std::uint8_t* const base = pixels_;
    const std::ptrdiff_t pitch = pitch_;

    if (uniform) {
        const std::uint32_t solid = Pack(c);
        if (bytes_ == 3 && c.a == 255)
            walk([=](int row, std::int64_t lo, std::int64_t hi) {
                FillSpan3(base + row * pitch + lo * 3, hi - lo + 1, solid);
            });
        else if (bytes_ == 3)
            walk([=](int row, std::int64_t lo, std::int64_t hi) {
                BlendSpan3(base + row * pitch + lo * 3, hi - lo + 1, c.r, c.g, c.b, c.a);
            });
        else if (c.a == 255 && small && width_ >= kSmallColumns)
            ScanSmall(e, rowFrom, rowTo, colFrom, colTo, SolidRows{base, pitch, solid, width_});
        else if (c.a == 255)
            walk([=](int row, std::int64_t lo, std::int64_t hi) {
                FillSpan(reinterpret_cast<std::uint32_t*>(base + row * pitch) + lo, hi - lo + 1, solid);
            });
        else
            walk([=](int row, std::int64_t lo, std::int64_t hi) {
                BlendSpan(reinterpret_cast<std::uint32_t*>(base + row * pitch) + lo, hi - lo + 1, c.r, c.g, c.b, c.a);
            });
        return;
    }

    // Corner colours in the winding used; the colour at a pixel centre is its corners
    // weighted by the edge functions of the edges opposite them, each channel rounded.
    const Rgba vc[3] = {color[i0], color[i1], color[i2]};
    const float inv = 1.0f / float(area);
    auto colourAt = [&](std::int64_t cy, std::int64_t px) {
        float w[3];
        for (int k = 0; k < 3; ++k)
            w[k] = float(e[k].RowAt(cy) + e[k].step * px) * inv;
        auto ch = [&](std::uint8_t Rgba::*m) {
            const float v = w[0] * float(vc[0].*m) + w[1] * float(vc[1].*m) + w[2] * float(vc[2].*m);
            return std::uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
        };
        return std::array<std::uint32_t, 4>{ch(&Rgba::r), ch(&Rgba::g), ch(&Rgba::b), ch(&Rgba::a)};
    };
    if (bytes_ == 3) {
        walk([&](int row, std::int64_t lo, std::int64_t hi) {
            std::uint8_t* out3 = base + row * pitch;
            const std::int64_t cy = std::int64_t(row) * kSub + kSub / 2;
            for (std::int64_t px = lo; px <= hi; ++px) {
                const auto [cr, cg, cb, ca] = colourAt(cy, px);
                if (ca > 0) BlendSpan3(out3 + px * 3, 1, cr, cg, cb, ca);
            }
        });
        return;
    }
    walk([&](int row, std::int64_t lo, std::int64_t hi) {
        auto* out = reinterpret_cast<std::uint32_t*>(base + row * pitch);
        const std::int64_t cy = std::int64_t(row) * kSub + kSub / 2;
        for (std::int64_t px = lo; px <= hi; ++px) {
            const auto [cr, cg, cb, ca] = colourAt(cy, px);
            if (ca == 255)
                out[px] = 0xFF000000u | cr << 16 | cg << 8 | cb;
            else if (ca > 0)
                out[px] = Blend(out[px], cr, cg, cb, ca);
        }
    });
}

} // namespace vt
