#pragma once
// Shared by the fuzz targets: a quiet log, a directory of the process's own, and a check
// that stops the run (a finding) when an invariant breaks.
#include "platform/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline void Quiet() {
    static const bool done = [] {
        vt::Log::SetSink([](vt::LogLevel, std::string_view) {});
        return true;
    }();
    (void)done;
}

// A fresh, empty directory under the temporary directory, one per process.
inline const std::filesystem::path& WorkDir(const char* name) {
    static const std::filesystem::path dir = [name] {
        auto d =
            std::filesystem::temp_directory_path() / (std::string("vt_fuzz_") + name + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void Empty(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace fuzz
