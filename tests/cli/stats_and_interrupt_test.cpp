// corvina-extract --stats, and Ctrl+C (SIGINT) or SIGTERM in the middle of
// a run.

#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

class StatsAndInterrupt : public ToolFolder {};

TEST_F(StatsAndInterrupt, StatsGoToStandardErrorAtTheEnd) {
    const std::string a = file("a.txt", "<k>1</k> <k>2</k> <k>1</k>");
    const std::string b = file("b.txt", "nothing here");
    const std::string gone = dir_ + "/gone.txt";
    Outcome plain = runTool({"-x", "<k>", "-y", "</k>", a, b}, "", dir_);
    EXPECT_EQ(plain.err, "");  // quiet unless asked
    // Standard input counts what came through the pipe.
    const std::string piped = "<k>3</k>" + std::string(300000, ' ');
    Outcome o = runTool({"-x", "<k>", "-y", "</k>", "--stats", a, b, gone, "-"}, piped, dir_);
    EXPECT_EQ(o.out, plain.out + "3\n");
    EXPECT_EQ(o.status, 2);
    // After the report of the missing file, a blank line, the figures and
    // the time taken.
    const std::size_t blank = o.err.find("\n\n");
    const std::size_t lastLine = o.err.rfind('\n', o.err.size() - 2);
    ASSERT_NE(blank, std::string::npos);
    EXPECT_EQ(o.err.substr(blank, lastLine + 1 - blank),
              "\n\n3 files searched\n2 files with results\n300046 bytes read\n3 results printed\n");
    EXPECT_TRUE(o.err.ends_with(" seconds\n"));
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')),
              "corvina-extract: " + gone + ": No such file or directory");
}

#ifndef _WIN32
// The tool started with `args`, standard input from `in` (closed here),
// standard output into `out` and standard error into `err`.
pid_t startTool(const std::vector<std::string>& args, int in, int out, int err) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv = {const_cast<char*>(CORVINA_EXTRACT)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(CORVINA_EXTRACT, argv.data());
        _exit(127);
    }
    close(in);
    return pid;
}

// A figure of /proc/PID/io, -1 once the process has gone.
long long ioFigure(pid_t pid, const std::string& name) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == name + ":")
            return value;
    }
    return -1;
}

// The state letter of /proc/PID/stat (S: waiting, R: running).
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

// Waits (10 s at most, so that a fault fails the test instead of hanging
// it) until `ready` says the tool has come where the signal should find it.
template <class Ready>
bool waitFor(Ready ready) {
    for (int i = 0; i < 1000; ++i) {
        if (ready())
            return true;
        usleep(10000);
    }
    return false;
}

int status(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
}

#endif

// A run that waits for more input, or that searches a long stretch without
// a result, is stopped by the signal all the same: every result found is
// written, the figures are told, and the tool ends as killed by the signal.
TEST_F(StatsAndInterrupt, SignalWritesWhatWasFound) {
#ifdef _WIN32
    GTEST_SKIP()
        << "signals and sigwait are POSIX: Windows stops through its console control handler";
#else
    std::string head, found;
    char item[16];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(item, sizeof item, "r%04d", i);
        head += std::string("<k>") + item + "</k>\n";
        found += std::string(item) + "\n";
    }
    // x, then 64 GiB (no blocks on disk) without y: far more than the tool
    // reads between the test seeing it at work and the signal, however busy
    // the machine.
    const std::string big = file("big.bin", head + "<k>");
    ASSERT_EQ(::truncate(big.c_str(), off_t{64} << 30), 0);
    struct Case {
        int signal;
        bool stalledPipe;  // else the big file
    };
    for (const Case c : {Case{SIGINT, true}, Case{SIGTERM, true}, Case{SIGINT, false}}) {
        const std::string out = dir_ + "/out.txt", err = dir_ + "/err.txt";
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int feed[2];
        ASSERT_EQ(pipe(feed), 0);
        std::vector<std::string> args = {"-x", "<k>", "-y", "</k>", "--stats"};
        args.push_back(c.stalledPipe ? "-" : big);
        const pid_t pid = startTool(args, feed[0], outFd, errFd);
        close(outFd);
        close(errFd);
        bool ready = false;
        if (c.stalledPipe) {
            // The head goes through the pipe, which then stays open and empty.
            ASSERT_EQ(write(feed[1], head.data(), head.size()), static_cast<ssize_t>(head.size()));
            ready = waitFor([&] {
                int waiting = -1;
                return ioctl(feed[1], FIONREAD, &waiting) == 0 && waiting == 0 &&
                       processState(pid) == 'S';
            });
        } else {
            ready = waitFor([&] { return ioFigure(pid, "rchar") > (8 << 20); });
        }
        EXPECT_TRUE(ready);
        kill(pid, c.signal);
        const int ended = status(pid);
        close(feed[1]);
        EXPECT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == c.signal) << ended;
        EXPECT_EQ(slurp(out), found) << c.signal << c.stalledPipe;
        const std::string told = slurp(err);
        EXPECT_EQ(told.rfind("\n1 files searched\n1 files with results\n", 0), 0u) << told;
        EXPECT_NE(told.find("\n1000 results printed\n"), std::string::npos) << told;
    }
#endif
}

// A signal while results are written: the output read to its end holds
// whole results only, the first of the full run, and the tool ends as
// killed by the signal.
TEST_F(StatsAndInterrupt, SignalKeepsWholeResults) {
#ifdef _WIN32
    GTEST_SKIP()
        << "signals and sigwait are POSIX: Windows stops through its console control handler";
#else
    constexpr int kPairs = 600000;
    std::string text, full;
    char item[16];
    for (int i = 0; i < kPairs; ++i) {
        std::snprintf(item, sizeof item, "v%07d", i);
        text += std::string("<k>") + item + "</k>";
        full += std::string(item) + "\n";
    }
    const std::string input = file("in.txt", text);
    for (const int signal : {SIGINT, SIGTERM}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const int in = open("/dev/null", O_RDONLY);
        const int err = dup(STDERR_FILENO);
        const pid_t pid = startTool({"-d", "-x", "<k>", "-y", "</k>", input}, in, out[1], err);
        close(out[1]);
        close(err);
        // Read slowly, so that the run is still writing when the signal comes.
        std::string got;
        std::vector<char> buffer(1 << 16);
        bool sent = false;
        for (;;) {
            const ssize_t n = read(out[0], buffer.data(), buffer.size());
            if (n <= 0)
                break;
            got.append(buffer.data(), static_cast<std::size_t>(n));
            if (!sent && got.size() >= (std::size_t{1} << 20)) {
                kill(pid, signal);
                sent = true;
            }
            if (!sent)
                usleep(20000);
        }
        close(out[0]);
        const int ended = status(pid);
        ASSERT_TRUE(sent);
        EXPECT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == signal) << ended;
        ASSERT_FALSE(got.empty());
        EXPECT_LT(got.size(), full.size());
        EXPECT_EQ(got.back(), '\n');
        EXPECT_EQ(full.compare(0, got.size(), got), 0);
    }
#endif
}

}  // namespace
