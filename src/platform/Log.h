#pragma once
// Debug and error lines. By default they go to stderr; a headless run turns debug lines
// off, and tests install a capture to read what was logged.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace vt {

enum class LogLevel { Debug, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view line);
    static void Error(std::string_view line);

    // Debug lines are dropped while quiet; errors always reach the sink.
    static void SetQuiet(bool quiet);
    static bool Quiet();

    // Replaces the stderr writer; an empty sink restores it. Returns the previous one.
    static Sink SetSink(Sink sink);
};

// Collects log lines while alive; restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] bool Contains(std::string_view part) const;
    void Clear() { text_.clear(); }

private:
    std::string text_;
    Log::Sink previous_;
    bool previousQuiet_;
};

} // namespace vt
