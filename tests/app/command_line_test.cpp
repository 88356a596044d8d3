// Paths from the window's command line as the file list shows them.

#include <gtest/gtest.h>

#include <string>

#include "app/command_line.h"

namespace {

using corvina::app::commandLinePath;

TEST(CommandLinePath, RelativePathsStartFromTheCurrentFolder) {
    struct Case {
        const char* given;
        const char* currentFolder;
        const char* listed;
    };
    const Case cases[] = {
#ifdef _WIN32
        {"C:\\data\\a.txt", "C:\\u", "C:\\data\\a.txt"},
        {"a.txt", "C:\\u", "C:\\u\\a.txt"},
        {"sub\\a.txt", "C:\\u", "C:\\u\\sub\\a.txt"},
        {"\\\\server\\share\\a.txt", "C:\\u", "\\\\server\\share\\a.txt"},
        {"/data/a.txt", "C:\\u", "/data/a.txt"},
        {"D:a.txt", "C:\\u", "D:a.txt"},  // another drive's own current folder
#else
        {"/data/a.txt", "/home/u", "/data/a.txt"},
        {"a.txt", "/home/u", "/home/u/a.txt"},
        {"sub//a.txt", "/home/u", "/home/u/sub/a.txt"},
        {"a.txt", "/", "/a.txt"},
        {"//data///a.txt", "/home/u", "/data//a.txt"},  // one pass: three become two
        {"../a.txt", "/home/u", "/home/u/../a.txt"},    // no further clean-up than Add Files
        {"/d/two\nlines.txt", "/", "/d/two\nlines.txt"},
        {"\xCE\xA9/\xE6\x97\xA5.txt", "/d", "/d/\xCE\xA9/\xE6\x97\xA5.txt"},
        {"a\xFF.txt", "/d", "/d/a\xFF.txt"},  // bytes, not text
#endif
        {"a.txt", "", "a.txt"},  // no current folder: left relative
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandLinePath(c.given, c.currentFolder), c.listed) << c.given;
}

}  // namespace
