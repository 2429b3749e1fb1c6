// The real program loads its window libraries only for the window or a screenshot: a
// headless run maps none of them, and a program without its module still plays headless.
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

#if VANTOREL_HAS_WINDOW

namespace fs = std::filesystem;

// The program running a script from a pipe, so the test can look at it between lines.
class Running {
public:
    Running(const std::string& binary, const std::vector<std::string>& args, const fs::path& errFile) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            for (int fd : {in[0], in[1], out[0], out[1], err})
                close(fd);
            std::vector<std::string> all{binary};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Running() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // Sends script lines and returns the next line the program prints (empty on a stall).
    std::string Ask(const std::string& lines) {
        std::signal(SIGPIPE, SIG_IGN); // a program that died fails the test, not the suite
        if (write(in_, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) return "";
        std::string line;
        char c = 0;
        pollfd p{out_, POLLIN, 0};
        while (poll(&p, 1, 60000) == 1 && read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    [[nodiscard]] std::string Maps() const { return Slurp("/proc/" + std::to_string(pid_) + "/maps"); }
    // Ends the script; the exit status.
    int Finish() {
        close(in_);
        in_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    [[nodiscard]] bool started() const { return pid_ > 0 && in_ >= 0; }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool waited_ = false;
};

TEST(WindowModuleLoad, AHeadlessRunMapsNoWindowLibraryUntilItTakesAScreenshot) {
    ScopedTempDir dir("vt_maps");
    Running run(VANTOREL_BINARY,
                {"--headless", "--data-dir", (dir.Path() / "data").string(), "--scene", "GamePlay", "--script", "-"},
                dir.Path() / "err.txt");
    ASSERT_TRUE(run.started());
    ASSERT_NE(run.Ask("state\n").find("\"scene\""), std::string::npos) << Slurp(dir.Path() / "err.txt");
    std::string maps = run.Maps();
    EXPECT_NE(maps.find("libstdc++"), std::string::npos) << "not the program's maps:\n" << maps;
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("vantorel-window.so"), std::string::npos) << maps;

    const fs::path png = dir.Path() / "shot.png";
    ASSERT_NE(run.Ask("screenshot " + png.string() + "\nstate\n").find("\"scene\""), std::string::npos)
        << Slurp(dir.Path() / "err.txt");
    maps = run.Maps();
    EXPECT_NE(maps.find("vantorel-window.so"), std::string::npos) << maps;
    EXPECT_NE(maps.find("libSDL2"), std::string::npos) << maps;
    EXPECT_EQ(run.Finish(), 0) << Slurp(dir.Path() / "err.txt");
    EXPECT_GT(fs::file_size(png), 0u);
}

// A copy of the program without the module beside it: the window cannot open, so the bot
// plays headless after one line; a script's screenshot is an error at its line.
TEST(WindowModuleLoad, WithoutItsModuleTheProgramPlaysHeadlessAndCannotTakeAPicture) {
    ScopedTempDir dir("vt_nomodule");
    const fs::path copy = dir.Path() / "vantorel";
    fs::copy_file(VANTOREL_BINARY, copy);
    const std::string base =
        "ASAN_OPTIONS=detect_leaks=0 '" + copy.string() + "' --data-dir '" + (dir.Path() / "data").string() + "' ";
    const fs::path out = dir.Path() / "out.txt", err = dir.Path() / "err.txt";
    const std::string redirect = " >'" + out.string() + "' 2>'" + err.string() + "'";

    int raw = std::system((base + "</dev/null" + redirect).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << Slurp(err);
    std::string text = Slurp(err);
    EXPECT_EQ(text, "vantorel: cannot open the game's window here (the window module is missing); the bot plays three "
                    "battles without it instead\n");
    text = Slurp(out);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << "three battles and the summary:\n" << text;

    const fs::path script = dir.Path() / "shot.txt";
    std::ofstream(script) << "wait 0.1\nscreenshot " << (dir.Path() / "x.png").string() << "\n";
    raw = std::system((base + "--headless --scene GamePlay --script '" + script.string() + "'" + redirect).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    text = Slurp(err);
    EXPECT_NE(text.find("shot.txt:2: screenshot needs the window module: the window module is missing ("),
              std::string::npos)
        << text;
    EXPECT_FALSE(fs::exists(dir.Path() / "x.png"));
}

#else

TEST(WindowModuleLoad, NeedsTheWindowBuild) { GTEST_SKIP() << "vantorel was built without its window"; }

#endif

} // namespace
