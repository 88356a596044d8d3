#include "formats/list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "files/mapped_file.h"

namespace corvina {
namespace {

using Items = std::vector<std::string>;

TEST(ListFile, LineEndings) {
    struct Case {
        std::string_view text;
        Items want;
    };
    const Case cases[] = {
        {"", {}},
        {"/a.txt\r\n/b.txt\r\n", {"/a.txt", "/b.txt"}},  // a final CR LF: no extra item
        {"/a.txt\r\n/b.txt", {"/a.txt", "/b.txt"}},
        {"/a.txt\n/b.txt\n", {"/a.txt", "/b.txt"}},  // as find writes it: no extra item
        {"/a.txt\n/b.txt", {"/a.txt", "/b.txt"}},
        {"/a.txt\r/b.txt\r", {"/a.txt", "/b.txt"}},  // CR alone ends a line
        {"/a\r\n\r\n/b\r\n", {"/a", "", "/b"}},      // a blank line is an empty item
        {"\r\n", {""}},
        {"\n", {""}},
        {"\r", {""}},
        {"\n\n\n", {"", "", ""}},  // only line endings: blank lines
        {"/a\n\n", {"/a", ""}},
        {"/a\r\n\n", {"/a", ""}},
        {"/a\n\r", {"/a", ""}},
        {"/a\r\r\n/b", {"/a", "", "/b"}},
        {"/a\n\r\n", {"/a", ""}},
        {"  /a b.txt  \r\n", {"  /a b.txt  "}},  // nothing trimmed
        {"/d\xC3\xA9j\xC3\xA0/\xE4\xB8\xAD\r\n/\xFF\x01",
         {"/d\xC3\xA9j\xC3\xA0/\xE4\xB8\xAD", "/\xFF\x01"}},
        {std::string_view("/a\0b\n", 5), {std::string("/a\0b", 4)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitListItems(c.text), c.want) << c.text;
}

TEST(ListFile, ReadsTheFileAndNamesAMissingOne) {
    std::string path = ::testing::TempDir() + "corvina-list-file.txt";
    std::ofstream(path, std::ios::binary) << "/x/1.txt\r\n/x/2.txt\r\n";
    EXPECT_EQ(loadListFile(path), (Items{"/x/1.txt", "/x/2.txt"}));
    std::remove(path.c_str());
    try {
        loadListFile(path);
        FAIL() << "no error for a missing list file";
    } catch (const std::system_error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": No such file or directory");
    }
}

std::string tempFile(const std::string& name, const std::string& content) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// A NUL character ends the reading at once: no path holds one, and a
// source such as /dev/zero would never end. In a UTF-16 list only a NUL
// unit counts.
TEST(ListFile, ANulEndsTheReading) {
    EXPECT_TRUE(readListText(std::string("/dev/zero")).holdsNul);
    struct Case {
        const char* what;
        std::string bytes;
        bool holdsNul;
    };
    const Case cases[] = {
        {"a NUL byte", std::string("/a\n/b\0c\n", 8), true},
        {"a NUL at the very end", std::string("/a\n\0", 4), true},
        {"a lone NUL", std::string("\0", 1), true},
        {"UTF-16: zero bytes within characters", std::string("\xFF\xFE/\0a\0", 6), false},
        {"UTF-16 BE", std::string("\xFE\xFF\0/\0a", 6), false},
        {"UTF-16: a NUL unit", std::string("\xFF\xFE/\0\0\0a\0", 8), true},
        {"UTF-8 with its mark", std::string("\xEF\xBB\xBF/a\0", 6), true},
    };
    for (const Case& c : cases) {
        const ListText list = readListText(tempFile("corvina-nul.txt", c.bytes));
        EXPECT_EQ(list.holdsNul, c.holdsNul) << c.what;
        EXPECT_EQ(list.error, 0) << c.what;
    }
}

// A read that fails partway keeps the whole lines read before it: the line
// it cut would name a file nobody listed.
TEST(ListFile, ReadFailingPartwayKeepsWholeLines) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t readable;  // bytes read before the failure
        Items want;
    };
    const Case cases[] = {
        {"cut within a line", "/a\r\n/bb\r\n/c\r\n", 6, {"/a"}},
        {"cut after a CR", "/a\r\n/b\r\n", 7, {"/a", "/b"}},
        {"cut before any line end", "/abc\n", 3, {}},
        {"UTF-16, cut within a line", std::string("\xFF\xFE/\0a\0\n\0/\0b\0\n\0", 14), 12, {"/a"}},
        {"UTF-16 BE", std::string("\xFE\xFF\0/\0a\0\r\0/\0b", 12), 11, {"/a"}},
    };
    static std::size_t readable = 0;
    const ReadFunction failing = [](corvina::os::Handle fd, void* buffer,
                                    std::size_t size) -> std::int64_t {
        if (readable == 0) {
            errno = EIO;
            return -1;
        }
        const std::int64_t got = corvina::os::read(fd, buffer, std::min(size, readable));
        readable -= static_cast<std::size_t>(got);
        return got;
    };
    for (const Case& c : cases) {
        readable = c.readable;
        const ListText list = readListText(tempFile("corvina-partial.txt", c.bytes), failing);
        EXPECT_EQ(list.error, EIO) << c.what;
        EXPECT_EQ(splitListItems(list.text), c.want) << c.what;
    }
}

// The window reads only regular files; anything else is refused before a
// byte is read, so a pipe without a writer cannot hold it.
TEST(ListFile, OnlyRegularFilesWhenAsked) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and /dev are POSIX";
#else
    const std::string fifo = ::testing::TempDir() + "corvina-list-fifo";
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string what;
    };
    const Case cases[] = {
        {fifo, fifo + ": Not a regular file"},
        {"/dev/zero", "/dev/zero: Not a regular file"},
        {"/", "/: Is a directory"},
        {::testing::TempDir() + "corvina-none",
         ::testing::TempDir() + "corvina-none: No such file or directory"},
    };
    for (const Case& c : cases) {
        try {
            readRegularListFile(c.path);
            ADD_FAILURE() << c.path << " was read";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.what);
        }
    }
    std::remove(fifo.c_str());
    EXPECT_EQ(readRegularListFile(tempFile("corvina-regular.txt", "/a\n")).text, "/a\n");
#endif
}

}  // namespace
}  // namespace corvina
