#include "platform/Process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Patience.h"

namespace {

constexpr int kGenerous = kPatienceMs;  // only there to end a hung test

// Reads stdout (and stderr) until the child closed both.
std::string ReadAll(Process& p, std::string* err = nullptr) {
    std::string out, errText;
    while (!p.StdoutAtEnd() || !p.StderrAtEnd()) {
        if (!p.WaitForData(kGenerous)) break;
        p.ReadStdout(out);
        p.ReadStderr(errText);
    }
    p.ReadStdout(out);
    p.ReadStderr(errText);
    if (err) *err = errText;
    return out;
}

TEST(Process, ArgumentsArriveExactlyAsGiven) {
    const std::vector<std::string> args = {"a b", "'; echo injected", "$HOME", "", "\"q\""};
    std::vector<std::string> argv = {"%s|\n"};
    argv.insert(argv.end(), args.begin(), args.end());
    Process p;
    ASSERT_TRUE(p.Start("printf", argv)) << p.GetError();
    EXPECT_EQ(ReadAll(p), "a b|\n'; echo injected|\n$HOME|\n|\n\"q\"|\n");
    ASSERT_TRUE(p.Wait(kGenerous));
    EXPECT_TRUE(p.GetExitStatus().exited);
    EXPECT_EQ(p.GetExitStatus().code, 0);
}

TEST(Process, StdinRoundTripLargerThanAPipe) {
    std::string data;
    for (int i = 0; data.size() < 3 * 1024 * 1024; ++i) data += "line " + std::to_string(i) + "\n";
    Process p;
    ASSERT_TRUE(p.Start("cat", {}));
    ASSERT_TRUE(p.WriteStdin(data));
    p.CloseStdin();
    EXPECT_FALSE(p.WriteStdin("late"));
    EXPECT_EQ(ReadAll(p), data);
    ASSERT_TRUE(p.Wait(kGenerous));
    EXPECT_EQ(p.GetExitStatus().code, 0);
}

TEST(Process, WaitMovesInputTheChildHasYetToRead) {
    // More than a pipe holds, so some of it is usually still queued when the
    // wait begins (how much depends on how fast the child reads); the child
    // ends only after reading all of it.
    const std::string data(4 * 1024 * 1024, 'x');
    Process p;
    ASSERT_TRUE(p.Start("sh", {"-c", "test \"$(wc -c)\" -eq 4194304"}));
    ASSERT_TRUE(p.WriteStdin(data));
    p.CloseStdin();
    ASSERT_TRUE(p.Wait(kGenerous));
    EXPECT_TRUE(p.GetExitStatus().exited);
    EXPECT_EQ(p.GetExitStatus().code, 0);
}

TEST(Process, ExitCodesSignalsAndStderr) {
    struct Case {
        std::string script;
        bool exited;
        int code;
        bool signalled;
        int signal;
        std::string err;
    };
    const Case cases[] = {
        {"exit 0", true, 0, false, 0, ""},
        {"echo oops >&2; exit 3", true, 3, false, 0, "oops\n"},
        {"kill -TERM $$", false, 0, true, SIGTERM, ""},
    };
    for (const Case& c : cases) {
        Process p;
        ASSERT_TRUE(p.Start("sh", {"-c", c.script}));
        std::string err;
        ReadAll(p, &err);
        ASSERT_TRUE(p.Wait(kGenerous));
        EXPECT_FALSE(p.IsRunning());
        EXPECT_EQ(p.GetExitStatus().exited, c.exited) << c.script;
        EXPECT_EQ(p.GetExitStatus().code, c.code) << c.script;
        EXPECT_EQ(p.GetExitStatus().signalled, c.signalled) << c.script;
        EXPECT_EQ(p.GetExitStatus().signal, c.signal) << c.script;
        EXPECT_EQ(err, c.err) << c.script;
    }
}

TEST(Process, WorkingFolderAndEnvironment) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("z9_process_" + std::to_string(getpid()));
    fs::create_directories(dir);
    Process p;
    Process::StartOptions options;
    options.workingDir = dir.string();
    options.env = {"Z9_PROCESS_TEST=with space", "HOME=/elsewhere"};
    ASSERT_TRUE(p.Start("sh", {"-c", "pwd; echo \"$Z9_PROCESS_TEST\"; echo \"$HOME\""}, options));
    std::string out = ReadAll(p);
    EXPECT_EQ(out, fs::canonical(dir).string() + "\nwith space\n/elsewhere\n");
    p.Wait(kGenerous);

    Process bare;
    Process::StartOptions only;
    only.inheritEnv = false;
    only.env = {"ONLY=1"};
    ASSERT_TRUE(bare.Start("/usr/bin/env", {}, only));
    EXPECT_EQ(ReadAll(bare), "ONLY=1\n");
    bare.Wait(kGenerous);
    fs::remove_all(dir);
}

TEST(Process, MissingProgramOrFolderFailsWithAReason) {
    Process p;
    EXPECT_FALSE(p.Start("/nonexistent/z9-no-such-program", {}));
    EXPECT_NE(p.GetError().find("z9-no-such-program"), std::string::npos);
    EXPECT_FALSE(p.IsRunning());

    // A bad working folder is named as such, not blamed on the program.
    for (const char* folder : {"/nonexistent/z9-no-such-folder", "/dev/null"}) {
        SCOPED_TRACE(folder);
        Process q;
        Process::StartOptions options;
        options.workingDir = folder;
        EXPECT_FALSE(q.Start("true", {}, options));
        EXPECT_NE(q.GetError().find(std::string("working folder '") + folder + "'"),
                  std::string::npos)
            << q.GetError();
        EXPECT_FALSE(q.IsRunning());
    }
}

TEST(Process, ChildSeesOnlyItsStandardDescriptors) {
    // Another process object's pipes must not leak into this child.
    Process other;
    ASSERT_TRUE(other.Start("cat", {}));
    Process p;
    // exec: ls itself lists its descriptors; it opens one for the listing.
    ASSERT_TRUE(p.Start("sh", {"-c", "exec ls /proc/self/fd"}));
    EXPECT_EQ(ReadAll(p), "0\n1\n2\n3\n");
    p.Wait(kGenerous);
    other.CloseStdin();
    other.Wait(kGenerous);
}

TEST(Process, KillEndsTheChildAndDestructionReaps) {
    pid_t pid;
    {
        Process p;
        ASSERT_TRUE(p.Start("sleep", {"100"}));
        EXPECT_TRUE(p.IsRunning());
        EXPECT_FALSE(p.WaitForData(10));
        p.Kill(SIGKILL);
        ASSERT_TRUE(p.Wait(kGenerous));
        EXPECT_TRUE(p.GetExitStatus().signalled);
        EXPECT_EQ(p.GetExitStatus().signal, SIGKILL);

        Process q;
        ASSERT_TRUE(q.Start("sleep", {"100"}));
        pid = q.GetPid();
    }
    // The destructor killed and reaped it: no zombie is left behind.
    errno = 0;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(Process, WritingToAChildThatStoppedReadingFailsQuietly) {
    Process p;
    ASSERT_TRUE(p.Start("true", {}));
    ASSERT_TRUE(p.Wait(kGenerous));
    // The pipe's reader is gone: no SIGPIPE may end the test program.
    std::string big(1 << 20, 'x');
    p.WriteStdin(big);
    EXPECT_FALSE(p.WriteStdin("more"));
}

TEST(Process, OneObjectRunsChildrenOneAfterAnother) {
    Process p;
    for (const char* word : {"first", "second"}) {
        ASSERT_TRUE(p.Start("echo", {word}));
        EXPECT_FALSE(p.Start("echo", {"while running"}));
        EXPECT_EQ(ReadAll(p), std::string(word) + "\n");
        ASSERT_TRUE(p.Wait(kGenerous));
        EXPECT_EQ(p.GetExitStatus().code, 0);
    }
}

// A child writing as fast as it is read never holds a read: each takes at
// most its limit (more than a pipe holds too, which the child refills
// meanwhile), and what stays in the pipe comes with the next read.
TEST(Process, AReadTakesAtMostItsLimitFromAWriterThatNeverStops) {
    for (const size_t limit : {size_t(4) << 10, size_t(1) << 20}) {
        Process p;
        ASSERT_TRUE(p.Start("yes", {"0123456789"}));
        std::string out;
        size_t largest = 0;
        while (out.size() < (size_t(24) << 20)) {
            ASSERT_TRUE(p.WaitForData(kGenerous));
            const size_t before = out.size();
            const size_t n = p.ReadStdout(out, limit);
            ASSERT_EQ(out.size() - before, n);
            ASSERT_LE(n, limit);
            largest = std::max(largest, n);
        }
        // Less than a pipe holds is always there to take.
        if (limit < (size_t(64) << 10)) EXPECT_EQ(largest, limit);
        // Nothing lost or doubled between reads.
        const std::string line = "0123456789\n";
        const size_t whole = out.size() / line.size() * line.size();
        std::string expected;
        expected.reserve(whole);
        while (expected.size() < whole) expected += line;
        EXPECT_TRUE(out.compare(0, whole, expected) == 0) << limit;
        p.Kill(SIGKILL);
        ASSERT_TRUE(p.Wait(kGenerous));
    }
}

// Read in small pieces to its end, a child's whole output arrives in order.
TEST(Process, BoundedReadsLoseNothing) {
    Process p;
    ASSERT_TRUE(p.Start("seq", {"1", "500000"}));
    std::string expected;
    for (int i = 1; i <= 500000; ++i) expected += std::to_string(i) + "\n";
    std::string out;
    while (!p.StdoutAtEnd()) {
        ASSERT_TRUE(p.WaitForData(kGenerous));
        ASSERT_LE(p.ReadStdout(out, 3000), 3000u);
    }
    EXPECT_EQ(out, expected);
    ASSERT_TRUE(p.Wait(kGenerous));
    EXPECT_EQ(p.GetExitStatus().code, 0);
}

}  // namespace
