/*
 * Passes lines one at a time, under one mutex, to the installed sink, or to stderr when there is
 * none. LogCapture swaps in a sink that appends to its own text.
 */
#include "platform/Log.h"

#include <iostream>
#include <mutex>

namespace vt {
namespace {
std::mutex gMutex;
Log::Sink gSink;
bool gQuiet = false;

void Emit(LogLevel level, std::string_view line) {
    std::lock_guard lock(gMutex);
    if (level == LogLevel::Debug && gQuiet) return;
    if (gSink) {
        // A sink must not call back into Log: gMutex is held here and is not recursive.
        gSink(level, line);
        return;
    }
    std::cerr << (level == LogLevel::Error ? "error: " : "") << line << '\n';
}
} // namespace

void Log::Debug(std::string_view line) { Emit(LogLevel::Debug, line); }
void Log::Error(std::string_view line) { Emit(LogLevel::Error, line); }

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(gMutex);
    gQuiet = quiet;
}

bool Log::Quiet() {
    std::lock_guard lock(gMutex);
    return gQuiet;
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(gMutex);
    auto previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

LogCapture::LogCapture() : previousQuiet_(Log::Quiet()) {
    // While quiet, debug lines would be dropped before reaching the capture.
    Log::SetQuiet(false);
    previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
        text_ += level == LogLevel::Error ? "error: " : "";
        text_ += line;
        text_ += '\n';
    });
}

LogCapture::~LogCapture() {
    // Nested captures must end in reverse order, as each puts back the sink it found.
    Log::SetSink(std::move(previous_));
    Log::SetQuiet(previousQuiet_);
}

bool LogCapture::Contains(std::string_view part) const { return text_.find(part) != std::string::npos; }

} // namespace vt
