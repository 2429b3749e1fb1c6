// scripts/install-deps.sh on a first run, against stand-ins for the package tools: the
// user, sudo and the package manager's answer vary; what the user reads must stay short.
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

long Lines(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

class InstallDeps : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string out, err;
    };

    InstallDeps() {
        fs::create_directories(bin());
        // Nothing is installed; the package manager talks a lot, and fails when told to.
        Tool("dpkg-query", "exit 1");
        // Each call prints 500 x 2 = 1000 lines and appends its arguments to the CALLS file. With
        // APT_FAILS set it then prints the error and exits with 100; otherwise its last test
        // succeeds and it exits with 0.
        Tool("apt-get", "for i in $(seq 1 500); do echo \"Unpacking piece $i\"; echo \"Setting up piece $i\"; done\n"
                        "echo \"apt-get $*\" >>\"$CALLS\"\n"
                        "[ -z \"$APT_FAILS\" ] || { echo 'E: Unable to locate package libglm-dev'; exit 100; }");
        Tool("id", "echo \"$FAKE_UID\"");
        for (const char* tool : {"grep", "mktemp", "cat", "env", "seq"}) {
            for (const char* where : {"/usr/bin/", "/bin/"}) {
                std::error_code ec;
                if (fs::exists(std::string(where) + tool)) {
                    fs::create_symlink(std::string(where) + tool, bin() / tool, ec);
                    break;
                }
            }
        }
    }

    fs::path bin() const { return dir.Path() / "bin"; }

    void Tool(const std::string& name, const std::string& body) {
        const fs::path p = bin() / name;
        std::ofstream(p) << "#!/bin/bash\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // When allowed, a call starting with -v succeeds without a trace, and any other call logs
    // "sudo" before it runs the given command. When refused, every call fails.
    void Sudo(bool allowed) {
        Tool("sudo", allowed ? "[ \"$1\" = -v ] && exit 0\necho sudo >>\"$CALLS\"\nexec \"$@\"" : "exit 1");
    }

    Result Run(int uid, bool aptFails = false) {
        const fs::path out = dir.Path() / "out", err = dir.Path() / "err";
        std::string cmd = "PATH='" + bin().string() + "' FAKE_UID=" + std::to_string(uid) + " CALLS='" +
                          (dir.Path() / "calls").string() + "' TMPDIR='" + dir.Path().string() + "'" +
                          (aptFails ? " APT_FAILS=1" : "") +
                          " /bin/bash '" VANTOREL_SOURCE_DIR "/scripts/install-deps.sh' </dev/null >'" + out.string() +
                          "' 2>'" + err.string() + "'";
        const int raw = std::system(cmd.c_str());
        Result r;
        // std::system returns a wait status, which holds an exit code only after a normal exit; a
        // run ended otherwise counts as -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
    std::string Calls() { return Slurp(dir.Path() / "calls"); }

    ScopedTempDir dir{"deps"};
};

TEST_F(InstallDeps, AUserWithoutSudoIsToldInOneLineWhatToRun) {
    const Result r = Run(1000);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("as root: apt-get update && apt-get install -y --no-install-recommends build-essential"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("command not found"), std::string::npos) << r.err;
    EXPECT_EQ(Calls(), "") << "nothing was installed";
}

TEST_F(InstallDeps, TheInstallSaysOneLineAndKeepsTheRestInALog) {
    for (const bool viaSudo : {false, true}) {
        fs::remove(dir.Path() / "calls");
        Sudo(true);
        const Result r = Run(viaSudo ? 1000 : 0);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(Lines(r.out), 1) << r.out;
        EXPECT_EQ(r.out.rfind("installing ", 0), 0u) << r.out;
        // The log's path is the line's last word. The 2 taken off stands for the space before it
        // and the newline after it: in a 20-character line with its last space at 12, the path is
        // the 20 - 12 - 2 = 6 characters from 13.
        const std::string log = r.out.substr(r.out.rfind(' ') + 1, r.out.size() - r.out.rfind(' ') - 2);
        EXPECT_GE(Lines(Slurp(log)), 1000) << log;
        const std::string calls = Calls();
        EXPECT_NE(calls.find("apt-get install -y -qq --no-install-recommends build-essential"), std::string::npos)
            << calls;
        // Sudo is available in both rounds, so this also checks that root does without it.
        EXPECT_EQ(calls.find("sudo") != std::string::npos, viaSudo) << calls;
    }
}

TEST_F(InstallDeps, AFailedInstallShowsThePackageManagersOutput) {
    const Result r = Run(0, /*aptFails=*/true);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("E: Unable to locate package libglm-dev"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("install-deps: the install failed"), std::string::npos) << r.err;
}

TEST_F(InstallDeps, ARefusedSudoIsToldInOneLineToo) {
    Sudo(false);
    const Result r = Run(1000);
    EXPECT_NE(r.status, 0);
    // Exactly one line: the refusal must not add a message of its own to the advice.
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("as root: apt-get"), std::string::npos) << r.err;
}

} // namespace
