#pragma once
// A fresh directory under the system's temporary directory for one benchmark case,
// removed with everything in it when the case ends.
#include <filesystem>
#include <string>
#include <unistd.h>

class BenchDir {
public:
    explicit BenchDir(const std::string& name) {
        static int n = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vt_bench_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(n++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
