// A saved file on file systems that fail: a full one and a read-only one,
// each a small tmpfs the test mounts for itself (in a mount namespace of a
// child process, so nothing outside sees it), and a save killed halfway.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/output_file.h"

namespace {

constexpr int kCannotMount = 77;

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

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
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (!mountSmallFileSystem(folder, "64k"))
            ::_exit(kCannotMount);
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
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount)
        return "skip";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        problems += " (the child process failed)";
    return problems;
}

// Saves `text` to `path`; the failure's text, or empty when it was saved.
std::string save(const std::string& path, const std::string& text) {
    try {
        platform::OutputFile file;
        file.open(QString::fromStdString(path));
        file.write(text);
        file.commit();
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string entries(const std::string& folder) {
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
        .join(' ')
        .toStdString();
}

// Each case on a 64 KiB file system that a 100 KiB text does not fit.
TEST(OutputFile, FullFileSystem) {
    const std::string big(100 * 1024, 'x');
    const std::string found = onSmallFileSystem([&](const std::string& root) {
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
        // Two links: written in place, so the old text is gone, as told.
        ::link((root + "/old.txt").c_str(), (root + "/other.txt").c_str());
        expect("in place", save(root + "/old.txt", big),
               root +
                   "/old.txt: No space left on device. The file was written in place, so it "
                   "now holds only what was written before the failure.");
        expect("what fits is saved", save(root + "/old.txt", "fits"), "");
        expect("the saved file", contentOf(root + "/other.txt"), "fits");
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
// and at most its own temporary file beside it.
TEST(OutputFile, KilledWhileWriting) {
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string target = folder + "/results.txt";
    put(target, "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        platform::OutputFile file;
        file.open(QString::fromStdString(target));
        file.write(std::string(3 << 20, 'x'));  // a few megabytes are written by now
        (void)!::write(ready[1], "w", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(contentOf(target), "old");
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    EXPECT_EQ(left[0], "results.txt");
    EXPECT_TRUE(left[1].startsWith("results.txt.")) << left[1].toStdString();
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
