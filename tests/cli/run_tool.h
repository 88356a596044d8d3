#pragma once
// Runs corvina-extract as a user would: arguments quoted for the shell,
// standard input from a file, standard output and error caught apart.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include "temp_folder.h"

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

#ifdef _WIN32
inline std::wstring wide(const std::string& utf8) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument as the C runtime splits a command line: in double quotes,
// with a quote escaped and the backslashes before a quote doubled. No shell
// sees it, so nothing else is special.
inline std::wstring quoteArgument(const std::string& arg) {
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : wide(arg)) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

inline HANDLE inheritedFile(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    return CreateFileW(wide(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts `command` with its standard streams on the three files; its exit
// code, or -1 where it could not start.
inline int runProcess(std::wstring command, const std::string& in, const std::string& out,
                      const std::string& err) {
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inheritedFile(in, false);
    start.hStdOutput = inheritedFile(out, true);
    start.hStdError = inheritedFile(err, true);
    PROCESS_INFORMATION process{};
    DWORD code = static_cast<DWORD>(-1);
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE h : {start.hStdInput, start.hStdOutput, start.hStdError})
        CloseHandle(h);
    return static_cast<int>(code);
}
#endif

// Runs the tool with `args` in the folder `dir`, which also takes the
// input and the two outputs; `exe` after the shell's `before` (a ulimit,
// POSIX only).
inline Outcome runTool(const std::vector<std::string>& args, const std::string& input,
                       const std::string& dir, const std::string& exe = extractTool(),
                       const std::string& before = "") {
    const std::string in = dir + "/.in";
    std::ofstream(in, std::ios::binary) << input;
#ifdef _WIN32
    EXPECT_TRUE(before.empty()) << "no shell to run " << before;
    std::wstring cmd = quoteArgument(exe);
    for (const std::string& a : args)
        cmd += L" " + quoteArgument(a);
    const int status = runProcess(cmd, in, dir + "/.out", dir + "/.err");
#else
    std::string cmd = before + quote(exe);
    for (const std::string& a : args)
        cmd += " " + quote(a);
    cmd += " < " + quote(in) + " > " + quote(dir + "/.out") + " 2> " + quote(dir + "/.err");
    int raw = std::system(cmd.c_str());
    const int status = WEXITSTATUS(raw);
#endif
    return {slurp(dir + "/.out"), slurp(dir + "/.err"), status};
}

// A private folder for one test's files, removed at its end.
class ToolFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = corvina::testing::makeTempFolder("corvina-cli-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { corvina::testing::removeTempFolder(dir_); }

    std::string file(const std::string& name, const std::string& content) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string dir_;
};
