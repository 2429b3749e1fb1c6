/*
 * Turns the argument list into an Options value and supplies the help text and the default save
 * location. ParseOptions walks the arguments from left to right and gives up at the first bad one,
 * so a caller gets either a complete result or an error text. A repeated option overwrites the
 * earlier value. Only the form of the text and one rule between options are checked: whether a
 * file, directory or scene exists is left to later code. An omitted --data-dir stays empty here,
 * as DefaultDataDir is a separate call.
 */
#include "app/Options.h"

#include "platform/WallClock.h"

#include <charconv>
#include <cstdlib>

// The limits and defaults are written out by hand. Changing kMaxAutoplayBattles, for example, also
// means changing the 100000 here and in the --autoplay error.
std::string UsageText() {
    return "usage: vantorel [options]\n"
           "  --help                 this text\n"
           "  --data-dir DIR         where saves go (default $XDG_DATA_HOME/vantorel or ~/.local/share/vantorel)\n"
           "  --data FILE            replace the built-in scene numbers (data/game.json) with FILE\n"
           "  --seed N               seed the shared random generator\n"
           "  --clock \"YYYY-MM-DD HH:MM:SS\"  the local time a headless run starts at (default: now)\n"
           "  --headless             no window and no sound (needs --script or --autoplay)\n"
           "  --scene NAME           start in scene NAME instead of \"Splash\"\n"
           "  --script FILE|-        run a script (FILE, or - for standard input), then exit\n"
           "  --autoplay N           let the bot play N battles (1-100000; needs --headless;\n"
           "                         after the script when both are given), then exit\n"
           "  --autoplay-skills on|off  whether the bot uses the skill buttons (default on)\n"
           "  --dump-prefs           print the saved preferences (key, type, value) and exit\n"
           "  --ads fill|nofill|off  whether simulated ad loads succeed (default fill)\n"
           "  --offline              report no internet connection\n"
           "  --verbose              print debug log lines in headless runs, and the bot's progress\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value so that the loop does not read it as an option: for "--seed 7" at
        // index 0, i becomes 1 and the loop goes on at 2. An empty value counts as missing. A
        // value that looks like an option is still taken, so "--scene --headless" asks for a scene
        // named "--headless".
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dump-prefs") {
            o.dumpPrefs = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--data-dir") {
            const auto* v = value("--data-dir");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--data") {
            const auto* v = value("--data");
            if (!v) return std::nullopt;
            o.dataFile = *v;
        } else if (a == "--scene") {
            const auto* v = value("--scene");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--script") {
            const auto* v = value("--script");
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--ads") {
            const auto* v = value("--ads");
            if (!v) return std::nullopt;
            if (*v != "fill" && *v != "nofill" && *v != "off") {
                error = "--ads takes fill, nofill or off, not '" + *v + "'";
                return std::nullopt;
            }
            o.adsMode = *v;
        } else if (a == "--seed") {
            const auto* v = value("--seed");
            if (!v) return std::nullopt;
            std::uint64_t seed = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
            // The end check refuses "12x", where parsing stops early. A minus sign is not accepted
            // for an unsigned type, and 18446744073709551616 (2^64) is reported as out of range.
            if (ec != std::errc{} || end != v->data() + v->size()) {
                error = "--seed takes a non-negative whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--clock") {
            const auto* v = value("--clock");
            if (!v) return std::nullopt;
            // Parsed only to test the form: Options carries the original text, not the parsed
            // time.
            if (!vt::WallClock::ParseLocal(*v)) {
                error = "--clock takes a local time \"YYYY-MM-DD HH:MM:SS\", not '" + *v + "'";
                return std::nullopt;
            }
            o.clock = *v;
        } else if (a == "--autoplay") {
            const auto* v = value("--autoplay");
            if (!v) return std::nullopt;
            long n = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            // Zero is refused because autoplay == 0 in Options already means that no bot was asked
            // for.
            if (ec != std::errc{} || end != v->data() + v->size() || n < 1 || n > kMaxAutoplayBattles) {
                error = "--autoplay takes a whole number of battles from 1 to 100000, not '" + *v + "'";
                return std::nullopt;
            }
            o.autoplay = n;
        } else if (a == "--autoplay-skills") {
            const auto* v = value("--autoplay-skills");
            if (!v) return std::nullopt;
            if (*v != "on" && *v != "off") {
                error = "--autoplay-skills takes on or off, not '" + *v + "'";
                return std::nullopt;
            }
            // Only "on" and "off" get past the check above, so one comparison decides.
            o.autoplaySkills = *v == "on";
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    // Tested after the loop so that --headless may come before or after --autoplay. With --help
    // the rule is waived, so the help can still be shown.
    if (o.autoplay > 0 && !o.headless && !o.help) {
        error = "--autoplay needs --headless (the bot does not play in the window yet)";
        return std::nullopt;
    }
    return o;
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the path would become
    // "/vantorel" at the root. With XDG_DATA_HOME=/d the result is "/d/vantorel". Nothing is
    // created here.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vantorel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vantorel";
    return "vantorel-data";
}
