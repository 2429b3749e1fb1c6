#pragma once
// Writes 8-bit RGB PNG files (not interlaced) with libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class PngWriter {
public:
    PngWriter() = delete;
    // `rgb` holds width * height * 3 bytes, rows top to bottom. Returns an error text,
    // empty on success; a failed write leaves no partial file behind.
    [[nodiscard]] static std::string WriteRgb(const std::string& path, int width, int height,
                                              const std::vector<std::uint8_t>& rgb);
};

} // namespace vt
