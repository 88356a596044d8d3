#include "files/normalize_path.h"

#include <gtest/gtest.h>

namespace corvina {
namespace {

TEST(NormalizePath, Table) {
    struct Case {
        const char* in;
        const char* want;
    };
#ifdef _WIN32
    // A drive's root ends in "\\" already; a network path keeps its two.
    const Case cases[] = {
        {"C:\\\\Data\\a.txt", "C:\\Data\\a.txt"},
        {"\\\\\\\\server\\\\share\\x.txt", "\\\\server\\share\\x.txt"},
        {"\\Data\\a.txt", "\\\\Data\\a.txt"},  // one leading becomes two
        {"C:\\\\\\a.txt", "C:\\\\a.txt"},      // one pass: three become two
        {"C:\\a////b.txt", "C:\\a////b.txt"},  // "/" is left as it is
        {"", ""},
        {"\\\\\\", "\\\\"},
    };
#else
    const Case cases[] = {
        {"/home//data/a.txt", "/home/data/a.txt"},           // folder ending in "/" joined with "/"
        {"////server//share/x.txt", "/server/share/x.txt"},  // leading run becomes one
        {"/data/a.txt", "/data/a.txt"},
        {"/a///b.txt", "/a//b.txt"},  // one pass: three become two
        {"/a////b.txt", "/a//b.txt"},
        {"/a/////b.txt", "/a///b.txt"},
        {"relative//a.txt", "relative/a.txt"},
        {"", ""},
        {"///", "/"},
        {"/", "/"},
        {"/d\xC3\xA9j\xC3\xA0//\xE4\xB8\xAD.txt", "/d\xC3\xA9j\xC3\xA0/\xE4\xB8\xAD.txt"},
    };
#endif
    for (const Case& c : cases)
        EXPECT_EQ(NormalizePath(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace corvina
