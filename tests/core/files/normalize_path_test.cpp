#include "files/normalize_path.h"

#include <gtest/gtest.h>

namespace corvina {
namespace {

TEST(NormalizePath, Table) {
    struct Case {
        const char* in;
        const char* want;
    };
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
    for (const Case& c : cases)
        EXPECT_EQ(NormalizePath(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace corvina
