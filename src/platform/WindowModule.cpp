/*
 * Loads a shared object with dlopen and hands out the function table its entry point returns.
 * LoadWindowModule works out the path from the running executable and calls LoadWindowModuleFrom
 * once per process, keeping the outcome. LoadWindowModuleFrom opens the file, checks it through
 * the descriptor, loads it through that descriptor and then checks the table. Failures go through
 * Fail, which fills the error text and yields nullptr.
 */
#include "platform/WindowModule.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vt {

namespace {

using Entry = const WindowModule* (*)(int version);

const WindowModule* Fail(std::string& error, std::string text) {
    error = std::move(text);
    return nullptr;
}

} // namespace

const WindowModule* LoadWindowModuleFrom(const std::string& path, std::string& error) {
    // The checks are made on the open file and the loader is handed that same file, so
    // nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "the window module is missing (" + path + ": " + std::strerror(errno) + ")");
    struct stat st {};
    std::string unsafe;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        unsafe = "not a regular file";
    else if (st.st_uid != ::geteuid() && st.st_uid != 0)
        unsafe = "owned by another user";
    else if ((st.st_mode & S_IWOTH) != 0)
        unsafe = "anyone may write it";
    if (!unsafe.empty()) {
        ::close(fd);
        return Fail(error, "the window module is not safe to load (" + path + ": " + unsafe + ")");
    }
    // This path resolves through the descriptor, so fd has to stay open until dlopen has returned.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at a
    // later call.
    void* handle = ::dlopen(self.c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (!handle) {
        // The loader names the file by its descriptor; name it by its path instead.
        const char* text = ::dlerror();
        std::string why = text ? text : "no reason given";
        // With descriptor 7, "/proc/self/fd/7: file too short" becomes "file too short"; the 2
        // covers the colon and space.
        if (why.rfind(self + ": ", 0) == 0) why.erase(0, self.size() + 2);
        return Fail(error, "the window module cannot be loaded (" + path + ": " + why + ")");
    }
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, WindowModule::kEntry));
    const WindowModule* module = entry ? entry(WindowModule::kVersion) : nullptr;
    // The version is compared before the function pointers are read, since another version may lay
    // them out differently.
    if (!module || module->version != WindowModule::kVersion || !module->openWindow || !module->openOffscreen ||
        !module->openAudio) {
        ::dlclose(handle);
        return Fail(error, std::string("the window module is not one of this build (") + path +
                               (entry ? ": another version" : std::string(": no ") + WindowModule::kEntry) + ")");
    }
    return module; // stays loaded: its code runs until the process ends
}

const WindowModule* LoadWindowModule(std::string& error) {
    static std::string failure;
    // The first call runs this and concurrent callers wait for it. A failure is kept as well, so
    // later calls do not retry.
    static const WindowModule* const module = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec || !exe.is_absolute())
            return Fail(failure, "the window module cannot be found (the program's own path is unknown)");
        return LoadWindowModuleFrom((exe.parent_path() / WindowModule::kFileName).string(), failure);
    }();
    if (!module) error = failure;
    return module;
}

} // namespace vt
