// Feeds arbitrary arguments (one per line of the input) to the command-line parser: it
// must return options or an error, never crash.
#include "FuzzSupport.h"
#include "app/Options.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (!arg.empty()) args.push_back(arg);
    std::string error;
    const auto options = ParseOptions(args, error);
    fuzz::Check(options.has_value() || !error.empty());
    if (options && options->help) fuzz::Check(!UsageText().empty());
    return 0;
}
