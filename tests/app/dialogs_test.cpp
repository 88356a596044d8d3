// The open dialog's answer for several files: the folder, then each name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs.h"

using corvina::app::joinSelection;
using corvina::app::OpenDialogResult;

TEST(JoinSelection, FolderThenNames) {
    using namespace std::string_literals;
    struct Case {
        std::vector<std::string> paths;
        std::string joined;
    } cases[] = {
        {{}, ""},
        {{"/a/b.txt"}, "/a/b.txt"},
        {{"/a/b.txt", "/a/c.txt"}, "/a\0b.txt\0c.txt"s},
        // Not one folder: the one they all lie in, each name keeps the rest.
        {{"/a/x/b.txt", "/a/y/c.txt"}, "/a\0x/b.txt\0y/c.txt"s},
        {{"/a/b.txt", "/c/d.txt"}, "/\0a/b.txt\0c/d.txt"s},
        {{"a.txt", "b.txt"}, ".\0a.txt\0b.txt"s},
        {{"C:\\in\\a.txt", "C:\\in\\b.txt"}, "C:\\in\0a.txt\0b.txt"s},
    };
    for (const Case& c : cases) {
        const OpenDialogResult r = joinSelection(c.paths, 30000);
        EXPECT_EQ(r.fileName, c.joined);
        EXPECT_EQ(r.error, 0);
    }
}

TEST(JoinSelection, TooLongForTheBuffer) {
    // "/a" NUL "b" NUL "c" and the closing NUL: 7 units.
    EXPECT_EQ(joinSelection({"/a/b", "/a/c"}, 7).error, 0);
    const OpenDialogResult r = joinSelection({"/a/b", "/a/c"}, 6);
    EXPECT_EQ(r.error, OpenDialogResult::kBufferTooSmall);
    EXPECT_TRUE(r.fileName.empty());
}
