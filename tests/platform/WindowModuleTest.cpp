// The window module is loaded only from a file that is there, safe and really the game's;
// anything else is a one-line reason, never a crash.
#include "platform/WindowModule.h"

#include "support/TempDir.h"

#include <dlfcn.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* what;
    std::string path;
    const char* reason; // the start of the error
};

TEST(WindowModule, AFileThatIsNotTheGamesModuleIsRefusedWithItsReason) {
    ScopedTempDir dir("vt_module");
    const fs::path garbage = dir.Path() / "garbage.so";
    std::ofstream(garbage) << "not an ELF file";
    const fs::path writable = dir.Path() / "writable.so";
    fs::copy_file(garbage, writable);
    fs::permissions(writable, fs::perms::others_write, fs::perm_options::add);
    // A real shared object, already mapped and owned by root, that lacks the entry point.
    Dl_info info{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&std::terminate), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);

    const Case cases[] = {
        {"missing", (dir.Path() / "nothing.so").string(), "the window module is missing ("},
        {"a directory", dir.Path().string(), "the window module is not safe to load ("},
        {"writable by anyone", writable.string(), "the window module is not safe to load ("},
        {"not a shared object", garbage.string(), "the window module cannot be loaded ("},
        {"no entry point", info.dli_fname, "the window module is not one of this build ("},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(vt::LoadWindowModuleFrom(c.path, error), nullptr) << c.what;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
