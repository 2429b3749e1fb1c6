#pragma once
// What every in-process run of the game in the tests starts from: headless, seed 1, on the
// test's own data directory.
#include "app/Options.h"

#include <string>

inline Options TestRunOptions(const std::string& dataDir) {
    Options options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = dataDir;
    return options;
}
