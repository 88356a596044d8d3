// A saved file: the ordinary cases on both systems, and on POSIX the file
// systems that fail: a full one and a read-only one, each a small tmpfs the
// test mounts for itself (in a mount namespace of a child process, so
// nothing outside sees it), a write the system refuses halfway, and a save
// killed halfway.

#include "output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

#ifndef _WIN32
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#else
#include <windows.h>
#endif

namespace {

using corvina::os::OutputFile;

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Saves `text` to `path`; the failure's text, or empty when it was saved.
std::string save(const std::string& path, const std::string& text) {
    try {
        OutputFile file;
        file.open(path);
        file.write(text);
        file.commit();
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The names in a folder, hidden ones too, in order, separated by blanks.
std::string entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// A fresh folder of the test's own, removed afterwards.
class TempFolder {
  public:
    TempFolder() : path_(corvina::testing::makeTempFolder("corvina-save-")) {}
    ~TempFolder() { corvina::testing::removeTempFolder(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The text takes the file's name whole, and nothing of the save stays
// beside it: a new file, a file replaced, and a file whose save was killed
// before (its temporary file is removed by the next save).
TEST(OutputFile, SavesWholeAndLeavesNothingBeside) {
    struct Case {
        const char* what;
        const char* before;  // the file's old text; nullptr: no file
        bool leftover;       // a killed save's temporary file beside it
    };
    const Case cases[] = {
        {"a new file", nullptr, false},
        {"a file replaced", "old text that is longer", false},
        {"after a killed save", "old", true},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        ASSERT_FALSE(dir.path().empty());
        const std::string target = dir.path() + "/results.txt";
        if (c.before != nullptr)
            put(target, c.before);
        if (c.leftover)
            put(dir.path() + "/.results.txt.corvina-save", "half");
        EXPECT_EQ(save(target, "a\r\nb\r\n"), "") << c.what;
        EXPECT_EQ(contentOf(target), "a\r\nb\r\n") << c.what;
        EXPECT_EQ(entries(dir.path()), "results.txt") << c.what;
    }
}

// A save given up before its commit (Escape, a failure of the command)
// leaves the old file as it was, or no file.
TEST(OutputFile, NotCommittedLeavesTheOldFile) {
    TempFolder dir;
    const std::string old = dir.path() + "/old.txt";
    put(old, "old");
    {
        OutputFile file;
        file.open(old);
        file.write(std::string(3 << 20, 'x'));  // more than one buffer's worth
        OutputFile other;
        other.open(dir.path() + "/new.txt");
        other.write("new");
    }
    EXPECT_EQ(contentOf(old), "old");
    EXPECT_EQ(entries(dir.path()), "old.txt");
}

// A folder and a path in a folder that does not exist are refused at the
// open, naming the path, and nothing is made.
TEST(OutputFile, RefusedTargetsNameThePath) {
    TempFolder dir;
    const std::string folder = dir.path() + "/folder";
    std::filesystem::create_directory(folder);
    const std::string missing = dir.path() + "/nowhere/new.txt";
    EXPECT_EQ(save(folder, "text"), folder + ": Is a directory");
    EXPECT_EQ(save(missing, "text"), missing + ": No such file or directory");
    EXPECT_EQ(entries(dir.path()), "folder");
    EXPECT_EQ(entries(folder), "");
}

#ifdef _WIN32

// A read-only file is not written over, whatever the folder allows.
TEST(OutputFile, ReadOnlyFileIsRefused) {
    TempFolder dir;
    const std::string target = dir.path() + "/kept.txt";
    put(target, "kept");
    const std::wstring wide = std::filesystem::path(target).wstring();
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(save(target, "new"), target + ": Permission denied (the file is read-only)");
    EXPECT_EQ(contentOf(target), "kept");
    EXPECT_EQ(entries(dir.path()), "kept.txt");
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file another program holds open without sharing is refused at the
// open, in the system's words, and stays as it was.
TEST(OutputFile, FileHeldByAnotherProgramIsRefused) {
    TempFolder dir;
    const std::string target = dir.path() + "/held.txt";
    put(target, "held");
    const std::wstring wide = std::filesystem::path(target).wstring();
    const HANDLE held = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string told = save(target, "new");
    CloseHandle(held);
    EXPECT_EQ(told.rfind(target + ": ", 0), 0u) << told;
    EXPECT_GT(told.size(), target.size() + 2);
    EXPECT_EQ(contentOf(target), "held");
    EXPECT_EQ(entries(dir.path()), "held.txt");
}

#else

constexpr int kCannotSetUp = 77;

bool writeFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// Mounts a tmpfs of `size` bytes on `folder`, in a mount namespace of this
// process alone; an ordinary user gets one in a user namespace of its own.
bool mountSmallFileSystem(const std::string& folder, const std::string& size) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const std::string uid = std::to_string(::getuid());
        const std::string gid = std::to_string(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
            !writeFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

// Runs `body` in a child process that has a small file system of its own on
// a fresh folder, and gives back what it found wrong (empty: nothing).
// Skips the test where the system lets no such file system be mounted.
std::string onSmallFileSystem(const std::function<std::string(const std::string&)>& body) {
    TempFolder dir;
    const std::string& folder = dir.path();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (!mountSmallFileSystem(folder, "64k"))
            ::_exit(kCannotSetUp);
        const std::string problems = body(folder);
        const ssize_t told = ::write(pipeFds[1], problems.data(), problems.size());
        ::_exit(told == static_cast<ssize_t>(problems.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string problems;
    char block[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], block, sizeof block)) > 0;)
        problems.append(block, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotSetUp)
        return "skip";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        problems += " (the child process failed)";
    return problems;
}

// Each case on a 64 KiB file system that a 100 KiB text does not fit.
TEST(OutputFile, FullFileSystem) {
    const std::string big(100 * 1024, 'x');
    TempFolder temporaryFolder;
    const std::string& spare = temporaryFolder.path();
    const std::string found = onSmallFileSystem([&](const std::string& root) {
        ::setenv("TMPDIR", spare.c_str(), 1);
        std::ostringstream wrong;
        auto expect = [&](const std::string& what, const std::string& got,
                          const std::string& want) {
            if (got != want)
                wrong << what << ": got \"" << got << "\", want \"" << want << "\"\n";
        };
        put(root + "/old.txt", "old");
        expect("replaced", save(root + "/old.txt", big),
               root + "/old.txt: No space left on device. The file was left as it was.");
        expect("the old file", contentOf(root + "/old.txt"), "old");
        expect("a new file", save(root + "/new.txt", big),
               root + "/new.txt: No space left on device. Nothing was saved.");
        expect("left beside", entries(root), "old.txt");
        // Two links: written in place, which finds no room before it begins.
        ::link((root + "/old.txt").c_str(), (root + "/other.txt").c_str());
        expect("in place", save(root + "/old.txt", big),
               root + "/old.txt: No space left on device. The file was left as it was.");
        expect("the old text", contentOf(root + "/other.txt"), "old");
        expect("what fits is saved", save(root + "/old.txt", "fits"), "");
        expect("the saved file", contentOf(root + "/other.txt"), "fits");
        // No room for the copy of a 40 KiB text beside it: the copy goes to
        // the temporary folder.
        put(root + "/old.txt", std::string(40 * 1024, 'o'));
        expect("copied to the temporary folder", save(root + "/old.txt", "small"), "");
        expect("the small text", contentOf(root + "/other.txt"), "small");
        expect("nothing left", entries(root) + "|" + entries(spare), "old.txt other.txt|");
        return wrong.str();
    });
    if (found == "skip")
        GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(found, "");
}

TEST(OutputFile, ReadOnlyFileSystem) {
    const std::string found = onSmallFileSystem([](const std::string& root) {
        put(root + "/old.txt", "old");
        if (::mount(nullptr, root.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("could not remount read-only");
        std::string wrong;
        for (const char* name : {"/old.txt", "/new.txt"}) {
            const std::string got = save(root + name, "new");
            if (got != root + name + ": Read-only file system")
                wrong += got + "\n";
        }
        if (contentOf(root + "/old.txt") != "old" || entries(root) != "old.txt")
            wrong += "the old file changed";
        return wrong;
    });
    if (found == "skip")
        GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(found, "");
}

// Killed halfway through a save, the program leaves the old file as it was,
// and at most its own temporary file beside it, which the next save of the
// file removes.
TEST(OutputFile, KilledWhileWriting) {
    TempFolder dir;
    const std::string& folder = dir.path();
    const std::string target = folder + "/results.txt";
    put(target, "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        OutputFile file;
        file.open(target);
        file.write(std::string(3 << 20, 'x'));  // a few megabytes are written by now
        (void)!::write(ready[1], "w", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(entries(folder), ".results.txt.corvina-save results.txt");
    EXPECT_EQ(save(target, "new"), "");
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(entries(folder), "results.txt");
}

// The system made to refuse, or to stop for good at, the first write past
// the first MiB of a text written over a file in place (a file with a
// second link): through a filter of system calls in a child process.
int readyFd = -1;

void stopForGood(int) {
    (void)!::write(readyFd, "k", 1);
    for (;;)
        ::pause();
}

bool refuseWritesPastOneMiB(std::uint32_t action) {
#if defined(__x86_64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the offset's halves below");
    constexpr std::uint32_t kOffsetLow = offsetof(seccomp_data, args[3]);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwrite64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOffsetLow + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 2),  // 4 GiB or more: refused
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOffsetLow),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 1u << 20, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(OutputFile, WrittenInPlaceTheOldTextSurvives) {
    struct Case {
        const char* what;
        std::uint32_t action;
        std::string told;     // by the save
        std::string entries;  // in the folder afterwards
        std::string linked;   // the text the file then holds
    };
    TempFolder dir;
    const std::string& folder = dir.path();
    const std::string target = folder + "/old.txt";
    const std::string text(3 << 20, 'x');
    const Case cases[] = {
        {"refused: the old text is put back", SECCOMP_RET_ERRNO | ENOSPC,
         target + ": No space left on device. The old text was put back.", "link.txt old.txt",
         "old text"},
        // Killed: the copy is where the user is told to look.
        {"killed: the copy stays", SECCOMP_RET_TRAP, "", ".old.txt.corvina-backup link.txt old.txt",
         std::string(1 << 20, 'x')},
    };
    for (const Case& c : cases) {
        put(target, "old text");
        ::unlink((folder + "/link.txt").c_str());
        ASSERT_EQ(::link(target.c_str(), (folder + "/link.txt").c_str()), 0);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            readyFd = ready[1];
            ::signal(SIGSYS, stopForGood);
            if (!refuseWritesPastOneMiB(c.action))
                ::_exit(kCannotSetUp);
            const std::string told = save(target, text);
            (void)!::write(ready[1], told.data(), told.size());
            ::_exit(0);
        }
        ::close(ready[1]);
        char got[4096];
        const ssize_t n = ::read(ready[0], got, sizeof got);
        ::close(ready[0]);
        if (c.action == SECCOMP_RET_TRAP && n == 1)
            ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotSetUp)
            GTEST_SKIP() << "no filter of system calls can be set here";
        if (c.action != SECCOMP_RET_TRAP) {
            EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), c.told)
                << c.what;
        }
        EXPECT_EQ(entries(folder), c.entries) << c.what;
        EXPECT_EQ(contentOf(folder + "/link.txt").substr(0, c.linked.size()), c.linked) << c.what;
    }
    EXPECT_EQ(contentOf(folder + "/.old.txt.corvina-backup"), "old text");
    // The next save takes the place of the copy left behind.
    EXPECT_EQ(save(target, "new"), "");
    EXPECT_EQ(entries(folder), "link.txt old.txt");
    EXPECT_EQ(contentOf(folder + "/link.txt"), "new");
}

#endif

}  // namespace
