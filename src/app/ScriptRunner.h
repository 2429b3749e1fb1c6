#pragma once
// Runs a script of commands, one per line, against a running game. A line's first word
// is the command; "#" starts a comment. The first line that cannot be run stops the
// script with "<source>:<line>: <reason>" and a non-zero result.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vt {
class Engine;
}

class ScriptRunner {
public:
    // A command gets the rest of its line (after one space) and returns an error text,
    // empty on success.
    using Command = std::function<std::string(std::string_view rest)>;

    // `frame` advances the game by one frame (fixed 1/60 s headless, a real frame in the window).
    ScriptRunner(vt::Engine& engine, std::function<void()> frame, std::ostream& out);

    void AddCommand(std::string name, Command command);
    int Run(std::istream& in, std::ostream& err, const std::string& sourceName);
    // Runs one line; returns the error text, empty on success.
    std::string RunLine(std::string_view line);

    // Frames until `seconds` of game time have passed (never more than the equivalent
    // in real frames when time is scaled down to nothing).
    void WaitSeconds(double seconds);
    void RunFrames(long frames);

    // Ends the run early and cleanly (the window was closed): the current wait or frames
    // stop at once and no further line runs; Run returns 0.
    void RequestStop() { stopRequested_ = true; }
    [[nodiscard]] bool stopRequested() const { return stopRequested_; }

private:
    vt::Engine& engine_;
    std::function<void()> frame_;
    std::ostream& out_;
    std::map<std::string, Command, std::less<>> commands_;
    bool stopRequested_ = false;
};

// Splits "a b  c" into words.
std::vector<std::string_view> SplitWords(std::string_view text);
