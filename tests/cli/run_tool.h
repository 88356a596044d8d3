#pragma once
// Runs corvina-extract as a user would: arguments quoted for the shell,
// standard input from a file, standard output and error caught apart.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct Outcome {
    std::string out, err;
    int status;
};

inline std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The tool under test: the one built beside the tests, or the copy named by
// CORVINA_EXTRACT where the tests run from elsewhere (as another user).
inline std::string extractTool() {
    const char* moved = std::getenv("CORVINA_EXTRACT");
    return moved && *moved ? moved : CORVINA_EXTRACT;
}

// Runs the tool with `args` in the folder `dir`, which also takes the
// input and the two outputs; `exe` after the shell's `before` (a ulimit).
inline Outcome runTool(const std::vector<std::string>& args, const std::string& input,
                       const std::string& dir, const std::string& exe = extractTool(),
                       const std::string& before = "") {
    std::string cmd = before + quote(exe);
    for (const std::string& a : args)
        cmd += " " + quote(a);
    const std::string in = dir + "/.in";
    std::ofstream(in, std::ios::binary) << input;
    cmd += " < " + quote(in) + " > " + quote(dir + "/.out") + " 2> " + quote(dir + "/.err");
    int raw = std::system(cmd.c_str());
    return {slurp(dir + "/.out"), slurp(dir + "/.err"), WEXITSTATUS(raw)};
}

// A private folder for one test's files, removed at its end.
class ToolFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/corvina-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf " + quote(dir_)).c_str()); }

    std::string file(const std::string& name, const std::string& content) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string dir_;
};
