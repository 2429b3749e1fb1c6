#pragma once
// Small pieces shared by the readers of the saved texts: splitting, strict decimal numbers
// (no blanks, no "+", nothing after the digits, no locale), and quoting a bad piece for a
// log line without flooding it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TextPieces {
public:
    TextPieces() = delete;

    // "a_b" -> {"a", "b"}; "" -> {""}; "a__" -> {"a", "", ""}.
    [[nodiscard]] static std::vector<std::string_view> Split(std::string_view text, char separator);

    [[nodiscard]] static std::optional<std::int32_t> ParseInt32(std::string_view text);
    [[nodiscard]] static std::optional<std::int64_t> ParseInt64(std::string_view text);

    // The text in double quotes, cut after a few dozen characters, control bytes as '?'.
    [[nodiscard]] static std::string Quote(std::string_view text);

    // The log lines of one text's skipped pieces: the first few are named, the rest only
    // counted in one line at the end, so a huge damaged text costs a few lines, not one
    // per piece.
    class SkipReport {
    public:
        static constexpr int kNamed = 5;
        // prefix: what the text is ("level list"), put before every line.
        explicit SkipReport(std::string prefix) : prefix_(std::move(prefix)) {}
        ~SkipReport();
        SkipReport(const SkipReport&) = delete;            // one summary per text
        SkipReport& operator=(const SkipReport&) = delete; // one summary per text

        // Builds the line only when it will be logged.
        template <class MakeLine> void Skip(MakeLine&& makeLine) {
            if (++count_ <= kNamed) Log(makeLine());
        }

    private:
        void Log(const std::string& line) const;
        std::string prefix_;
        int count_ = 0;
    };
};
