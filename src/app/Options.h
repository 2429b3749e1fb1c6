#pragma once
// The command line of the vantorel program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr long kMaxAutoplayBattles = 100'000;

struct Options {
    bool help = false;
    bool headless = false;
    bool dumpPrefs = false;
    bool offline = false;
    bool verbose = false;
    std::string dataDir; // empty: the default location
    std::string scene;   // empty: the first scene
    std::string script;  // "-" reads standard input
    std::string adsMode = "fill";
    std::string dataFile; // empty: the numbers built into the game
    std::optional<std::uint64_t> seed;
    std::string clock;          // "YYYY-MM-DD HH:MM:SS" local time a headless run starts at; empty: now
    long autoplay = 0;          // battles for the bot; 0: no bot
    bool autoplaySkills = true; // the bot may press the skill buttons
};

// Parses argv; on failure returns nullopt and sets `error` to a one-line reason.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

// $XDG_DATA_HOME/vantorel, else ~/.local/share/vantorel, else ./vantorel-data.
std::string DefaultDataDir();
