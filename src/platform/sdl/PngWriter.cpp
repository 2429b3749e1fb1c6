/*
 * Writes tightly packed 8-bit RGB pixels to a PNG file through libpng and returns an error text,
 * empty on success. WriteRgb checks the input, owns the file handle and removes the output on
 * failure, while Encode makes the libpng calls. A libpng error passes through OnError, which
 * stores the message in PngError and jumps back into Encode.
 */
#include "platform/sdl/PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace vt {
namespace {
// libpng reports errors through longjmp; keep the C++ objects out of that function.
struct PngError {
    char text[256] = "";
};

void OnError(png_structp png, png_const_charp message) {
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(e->text, sizeof e->text, "%s", message);
    // An error handler must not return to libpng; this resumes at the setjmp in Encode with 1.
    png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

bool Encode(std::FILE* file, int width, int height, const std::uint8_t* rgb, PngError& err) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    if (!png) {
        std::snprintf(err.text, sizeof err.text, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Later libpng errors land here again. An empty err.text then means that creating the info
    // struct failed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (!err.text[0]) std::snprintf(err.text, sizeof err.text, "out of memory");
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    // Rows have no padding: at width 100, row 2 starts at byte 600.
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

std::string PngWriter::WriteRgb(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return "no picture to write";
    if (path.empty()) return "screenshot needs a file name";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot write '" + path + "': " + std::strerror(errno);
    PngError err;
    const bool encoded = Encode(file, width, height, rgb.data(), err);
    // Flushing and closing happen even after a failed encode, so the handle is released before the
    // file is removed.
    const bool flushed = std::fflush(file) == 0;
    // Saved now because fclose may overwrite errno.
    const int flushErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !flushed || !closed) {
        std::remove(path.c_str());
        if (!encoded) return "cannot write '" + path + "': " + err.text;
        return "cannot write '" + path + "': " + std::strerror(flushErrno);
    }
    return {};
}

} // namespace vt
