// corvina-extract --stats, and Ctrl+C in the middle of a run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Ctrl+C while results are written: the output read to its end holds whole
// results only, the first of the full run, and the tool ends as interrupted.
TEST_F(StatsAndInterrupt, InterruptKeepsWholeResults) {
    constexpr int kPairs = 600000;
    std::string text, full;
    char item[16];
    for (int i = 0; i < kPairs; ++i) {
        std::snprintf(item, sizeof item, "v%07d", i);
        text += std::string("<k>") + item + "</k>";
        full += std::string(item) + "\n";
    }
    const std::string input = file("in.txt", text);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(CORVINA_EXTRACT, CORVINA_EXTRACT, "-d", "-x", "<k>", "-y", "</k>", input.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // Read slowly, so that the run is still writing when Ctrl+C comes.
    std::string got;
    std::vector<char> buffer(1 << 16);
    bool interrupted = false;
    for (;;) {
        const ssize_t n = read(out[0], buffer.data(), buffer.size());
        if (n <= 0)
            break;
        got.append(buffer.data(), static_cast<std::size_t>(n));
        if (!interrupted && got.size() >= (std::size_t{1} << 20)) {
            kill(pid, SIGINT);
            interrupted = true;
        }
        if (!interrupted)
            usleep(20000);
    }
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(interrupted);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    ASSERT_FALSE(got.empty());
    EXPECT_LT(got.size(), full.size());
    EXPECT_EQ(got.back(), '\n');
    EXPECT_EQ(full.compare(0, got.size(), got), 0);
}

}  // namespace
