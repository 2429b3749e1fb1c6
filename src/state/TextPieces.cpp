/*
 * Cuts saved text into pieces, parses whole decimal numbers and words the log lines for bad
 * pieces. The pieces from Split are views into the caller's text, which must outlive them.
 * SkipReport logs the first skips as they happen and adds its summary when it is destroyed.
 */
#include "state/TextPieces.h"

#include "platform/Log.h"

#include <charconv>

namespace {
template <class T> std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so a ptr short of end rejects
    // "12a"; a number too large for T is reported in ec.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}
} // namespace

std::vector<std::string_view> TextPieces::Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<std::int32_t> TextPieces::ParseInt32(std::string_view text) { return ParseWhole<std::int32_t>(text); }

std::optional<std::int64_t> TextPieces::ParseInt64(std::string_view text) { return ParseWhole<std::int64_t>(text); }

std::string TextPieces::Quote(std::string_view text) {
    constexpr std::size_t kMaxShown = 48;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    }
    out += '"';
    if (text.size() > kMaxShown) out += "...";
    return out;
}

TextPieces::SkipReport::~SkipReport() {
    // After 8 skipped pieces, 5 have been named and this line reports 3 more.
    if (count_ > kNamed) Log("skipped " + std::to_string(count_ - kNamed) + " more bad pieces");
}

void TextPieces::SkipReport::Log(const std::string& line) const { vt::Log::Error(prefix_ + ": " + line); }
