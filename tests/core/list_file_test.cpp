#include "list_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <system_error>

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

}  // namespace
}  // namespace corvina
