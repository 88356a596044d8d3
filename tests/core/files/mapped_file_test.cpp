/*
 * Tests MappedFile. open returns a file's bytes unchanged, empty files included, and a failure
 * throws std::system_error carrying the system's error code. MappedFile::read takes a descriptor
 * and a replaceable read function, which the tests swap to inject an I/O error or a file that
 * shrinks mid-read. It is also run on a pipe, which must be read until the writer ends.
 */
#include "files/mapped_file.h"

#include <fcntl.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "temp_folder.h"

namespace corvina {
namespace {

class MappedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::makeTempFolder("corvina-mapped-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { corvina::testing::removeTempFolder(dir_); }
    std::string write(const std::string& name, const std::string& content) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string dir_;
};

TEST_F(MappedFileTest, ReadsBytesAsTheyStand) {
    // The length 6 keeps the embedded NUL, where the bare literal would stop at it.
    const std::string content("a\r\nb\0\xFF", 6);
    EXPECT_EQ(MappedFile::open(write("f", content)).text(), content);
    EXPECT_EQ(MappedFile::open(write("empty", "")).text(), "");
}

TEST_F(MappedFileTest, FailuresCarryTheSystemsDescription) {
    struct Case {
        std::string path;
        std::errc want;
    };
    for (const Case& c : {Case{dir_ + "/missing", std::errc::no_such_file_or_directory},
                          Case{dir_, std::errc::is_a_directory}}) {
        try {
            MappedFile::open(c.path);
            ADD_FAILURE() << c.path;
        } catch (const std::system_error& e) {
#ifdef _WIN32
            // The system's own codes, known by the errno value they stand for.
            EXPECT_EQ(e.code().default_error_condition(), std::make_error_condition(c.want))
                << c.path;
#else
            EXPECT_EQ(e.code(), std::make_error_code(c.want)) << c.path;
#endif
        }
    }
}

// The disk cannot be made to fail on purpose: the first block reads, the
// next read fails with an I/O error.
std::int64_t failAfterOneBlock(corvina::os::Handle fd, void* buffer, std::size_t size) {
    // calls is static, so it lasts across calls and across tests. A negative descriptor resets it,
    // which each use must do first.
    static int calls = 0;
    if (fd < 0) {  // reset
        calls = 0;
        return 0;
    }
    // The first call reads at most 65536 of the 200000 bytes; every later call fails with EIO.
    if (calls++ == 0)
        return corvina::os::read(fd, buffer, size < 65536 ? size : 65536);
    errno = EIO;
    return -1;
}

// The file loses its end after the first block has been read.
std::string shrinkingPath;
std::int64_t shrinkAfterOneBlock(corvina::os::Handle fd, void* buffer, std::size_t size) {
    const long got = corvina::os::read(fd, buffer, size);
    // Every call cuts the file to 70000 bytes after reading, so later reads stop there and the
    // result is exactly the first 70000 bytes.
    if (truncate(shrinkingPath.c_str(), 70000) != 0)
        return -1;
    return got;
}

TEST_F(MappedFileTest, AReadThatFailsPartwayFailsTheWholeAndAShrunkFileGivesWhatItHeld) {
    std::string content(200000, 'a');
    // One different byte shows the bytes come back in their places, not merely in the right count.
    content[100] = 'b';
    const std::string path = write("f", content);
    {
        failAfterOneBlock(-1, nullptr, 0);
        Descriptor fd = openForReading(path);
        EXPECT_THROW(MappedFile::read(fd.get(), failAfterOneBlock), std::system_error);
    }
    {
        shrinkingPath = path;
        Descriptor fd = openForReading(path);
        EXPECT_EQ(MappedFile::read(fd.get(), shrinkAfterOneBlock).text(), content.substr(0, 70000));
    }
}

TEST_F(MappedFileTest, ReadsAPipeToItsEnd) {
#ifdef _WIN32
    GTEST_SKIP() << "a pipe fed by a forked writer: there is no fork on Windows";
#else
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string content(200000, 'p');
    // The child writes and leaves through _exit, so none of the parent's test machinery runs in
    // it. The parent closes its own write end so the read sees end of input once the child is
    // gone.
    if (fork() == 0) {
        close(fds[0]);
        ssize_t ignored = ::write(fds[1], content.data(), content.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    EXPECT_EQ(MappedFile::read(fds[0]).text(), content);
    close(fds[0]);
#endif
}

}  // namespace
}  // namespace corvina
