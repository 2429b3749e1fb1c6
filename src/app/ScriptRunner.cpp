/*
 * Reads a script line by line and sends each line to the handler stored under its first word. The
 * constructor registers the built-in commands and callers add more through AddCommand. Control
 * runs from Run to RunLine to a handler, which may call WaitSeconds or RunFrames and so the frame
 * callback. That callback may request a stop on this same runner; the flag is tested before each
 * frame and line and is not reset. The built-in handlers capture this, so the runner must stay
 * where it was constructed.
 */
#include "app/ScriptRunner.h"

#include "platform/Engine.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

namespace {
constexpr double kMaxWaitSeconds = 24.0 * 3600.0;
constexpr long kMaxFrames = 10'000'000;
// 100 x 365 x 86400 = 3153600000, the figure quoted in the clock error; leap days are not counted.
// The limits above are likewise repeated in their messages.
constexpr double kMaxClockSkipSeconds = 100.0 * 365.0 * 86400.0;

// from_chars accepts "inf" and "nan", hence the isfinite test: a NaN would slip past the callers'
// range checks, as comparisons with it are false. After a failure out may hold a partial value,
// such as 1 from "1x".
bool ParseDouble(std::string_view s, double& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && std::isfinite(out);
}
} // namespace

// The words are views into text and are valid only as long as its characters are. Blank text gives
// an empty list.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        // Trailing blanks leave i equal to start, which would otherwise add an empty word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

ScriptRunner::ScriptRunner(vt::Engine& engine, std::function<void()> frame, std::ostream& out)
    : engine_(engine), frame_(std::move(frame)), out_(out) {
    AddCommand("wait", [this](std::string_view rest) -> std::string {
        const auto w = SplitWords(rest);
        double s = 0;
        if (w.size() != 1 || !ParseDouble(w[0], s) || s < 0 || s > kMaxWaitSeconds)
            return "wait takes a number of seconds from 0 to 86400";
        WaitSeconds(s);
        return {};
    });
    AddCommand("frames", [this](std::string_view rest) -> std::string {
        const auto w = SplitWords(rest);
        long n = 0;
        if (w.size() == 1) {
            // from_chars leaves n at 0 for "abc" and for a number too large, and 0 is a valid
            // count. Setting -1 sends those cases to the range error below.
            const auto [end, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), n);
            if (ec != std::errc{} || end != w[0].data() + w[0].size()) n = -1;
        }
        if (w.size() != 1 || n < 0 || n > kMaxFrames) return "frames takes a whole number from 0 to 10000000";
        RunFrames(n);
        return {};
    });
    AddCommand("clock", [this](std::string_view rest) -> std::string {
        // clock +SECONDS: the wall clock jumps ahead for the rest of the run.
        const auto w = SplitWords(rest);
        double s = 0;
        // The length test comes first so that indexing and substr have characters to work on. The
        // plus must be cut off because from_chars does not take one; "+-5" then parses as -5 and
        // is refused.
        if (w.size() != 1 || w[0].size() < 2 || w[0][0] != '+' || !ParseDouble(w[0].substr(1), s) || s < 0 ||
            s > kMaxClockSkipSeconds)
            return "clock takes +SECONDS, a number of seconds from 0 to 3153600000 (100 years)";
        engine_.clock().Skip(s);
        return {};
    });
    AddCommand("set", [this](std::string_view rest) -> std::string {
        // set KEY int|text VALUE; a text VALUE is everything after one space, maybe empty.
        const auto sp1 = rest.find(' ');
        if (sp1 == std::string_view::npos || sp1 == 0) return "set takes KEY int|text VALUE";
        const std::string_view key = rest.substr(0, sp1);
        std::string_view tail = rest.substr(sp1 + 1);
        // For "name text a b" the key is "name", the type "text" and the value "a b". With no
        // second space the value is empty, which text stores and int refuses.
        const auto sp2 = tail.find(' ');
        const std::string_view type = tail.substr(0, sp2);
        const std::string_view value = sp2 == std::string_view::npos ? std::string_view{} : tail.substr(sp2 + 1);
        if (type == "int") {
            std::int32_t v = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (value.empty() || ec != std::errc{} || end != value.data() + value.size())
                return "set " + std::string(key) + " int needs a 32-bit whole number, not '" + std::string(value) + "'";
            engine_.prefs().SetInt(key, v);
        } else if (type == "text") {
            engine_.prefs().SetString(key, value);
        } else {
            return "set takes the type int or text, not '" + std::string(type) + "'";
        }
        return {};
    });
    AddCommand("prefs", [this](std::string_view rest) -> std::string {
        if (!SplitWords(rest).empty()) return "prefs takes no arguments";
        out_ << vt::FormatPrefDump(engine_.prefs()) << std::flush;
        return {};
    });
}

// Adding a name that already exists replaces its handler, built-in ones included.
void ScriptRunner::AddCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

// A stop requested inside a frame lets that frame finish and prevents the next.
void ScriptRunner::RunFrames(long frames) {
    for (long i = 0; i < frames && !stopRequested_; ++i)
        frame_();
}

void ScriptRunner::WaitSeconds(double seconds) {
    // "wait 2" ends at the current game time plus 2. Its cap is 2 x 60 x 1000 + 10 = 120010
    // frames, about a thousand times the 120 needed at normal speed. The 1e-9 margin absorbs
    // rounding in the summed steps, which could otherwise cost an extra frame. "wait 0" runs none.
    const double target = engine_.time() + seconds;
    // Bound the frames so that a time scale of 0 cannot hang the script.
    const long cap = static_cast<long>(std::ceil(seconds * 60.0 * 1000.0)) + 10;
    for (long i = 0; i < cap && engine_.time() < target - 1e-9 && !stopRequested_; ++i)
        frame_();
}

std::string ScriptRunner::RunLine(std::string_view line) {
    // "click A # note" is cut to "click A ", while "set k text a#b" stays whole. The emptiness
    // test must come first: it guarantees that the line has a word 0 to look at.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) {
        // "#" starts a comment, except inside the text VALUE of set.
        if (SplitWords(line.substr(0, hash)).empty() || SplitWords(line)[0] != "set") line = line.substr(0, hash);
    }
    // getline leaves the \r of a Windows line ending. Trailing blanks are kept, since they may
    // belong to a text value of set.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    line.remove_prefix(start);
    if (line.empty()) return {};
    const auto sp = line.find(' ');
    const std::string_view name = line.substr(0, sp);
    const std::string_view rest = sp == std::string_view::npos ? std::string_view{} : line.substr(sp + 1);
    auto it = commands_.find(name);
    if (it == commands_.end()) return "unknown command '" + std::string(name) + "'";
    return it->second(rest);
}

int ScriptRunner::Run(std::istream& in, std::ostream& err, const std::string& sourceName) {
    std::string line;
    // Blank and comment lines are counted too, so the reported number matches the line in the
    // file. Both the end of input and a requested stop lead to 0.
    for (int number = 1; !stopRequested_ && std::getline(in, line); ++number) {
        const std::string error = RunLine(line);
        if (!error.empty()) {
            err << sourceName << ":" << number << ": " << error << std::endl;
            return 2;
        }
    }
    return 0;
}
