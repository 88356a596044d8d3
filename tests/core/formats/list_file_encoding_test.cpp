// List files: without a byte-order mark each line is a path's own bytes;
// with one, the text the mark says.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "formats/list_file.h"

namespace corvina {
namespace {

TEST(ListFile, BytesWithoutAMarkTextWithOne) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"UTF-8, no mark", "/d\xC3\xA9j\xC3\xA0\r\n/b", {"/d\xC3\xA9j\xC3\xA0", "/b"}},
        {"UTF-8 mark left out", "\xEF\xBB\xBF/a\r\n", {"/a"}},
        // As `find` writes names: one in Latin-1 among UTF-8 ones, each
        // kept byte for byte.
        {"names in mixed encodings",
         "/caf\xC3\xA9.txt\n/caf\xE9.txt\n/\xD0\x96\xD1\x83\xD0\xBA.txt",
         {"/caf\xC3\xA9.txt", "/caf\xE9.txt", "/\xD0\x96\xD1\x83\xD0\xBA.txt"}},
        {"UTF-8 mark, a stray byte", "\xEF\xBB\xBF/d\xE9\r\n", {"/d\xEF\xBF\xBD"}},
        {"UTF-16 LE", std::string("\xFF\xFE/\0\x16\x04\r\0\n\0/\0b\0", 14), {"/\xD0\x96", "/b"}},
        {"UTF-16 BE", std::string("\xFE\xFF\0/\0a", 6), {"/a"}},
        // The last line's ending starts no empty item, in any encoding.
        {"UTF-8, final LF", "/d\xC3\xA9j\xC3\xA0\n/b\n", {"/d\xC3\xA9j\xC3\xA0", "/b"}},
        {"UTF-8 mark, final CR", "\xEF\xBB\xBF/a\r/b\r", {"/a", "/b"}},
        {"Latin-1 bytes, final LF", "/d\xE9j\xE0\n", {"/d\xE9j\xE0"}},
        {"UTF-16 LE, final LF", std::string("\xFF\xFE/\0a\0\n\0", 8), {"/a"}},
        {"UTF-16 BE, final CR LF", std::string("\xFE\xFF\0/\0a\0\r\0\n", 10), {"/a"}},
    };
    const std::string path = ::testing::TempDir() + "corvina-list-encoding.txt";
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(loadListFile(path), c.want) << c.what;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace corvina
