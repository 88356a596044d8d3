// "Load List Of Files From Text File".

#include "file_list_fixture.h"

namespace {

class ListFile : public FileListTest {
  protected:
    void load(const QString& returned, int error = 0) {
        dialogs.openResults.push_back({returned, error});
        click(window->PushButton21);
    }
};

TEST_F(ListFile, EachLineBecomesAnEntry) {
    struct Case {
        const char* what;
        QByteArray content;
        QStringList want;
    };
    const Case cases[] = {
        {"CR LF", "C:\\a.txt\r\nC:\\b.txt\r\n", {"C:\\a.txt", "C:\\b.txt"}},
        {"LF, ending in LF (as find writes it)", "/a.txt\n/b.txt\n", {"/a.txt", "/b.txt"}},
        {"blank line before the last LF", "/a.txt\n\n", {"/a.txt", ""}},
        {"CR", "/a.txt\r/b.txt", {"/a.txt", "/b.txt"}},
        {"blank line and spaces kept", "/a\r\n\r\n  /b c  \r\n", {"/a", "", "  /b c  "}},
        {"names in any script", "/d\xC3\xA9j\xC3\xA0/\xE4\xB8\xAD.txt\n", {"/déjà/中.txt"}},
        {"UTF-16, ending in CR", QByteArray("\xFF\xFE/\0a\0\r\0", 8), {"/a"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        window->FileList().clear();
        load(file("list.txt", c.content));
        EXPECT_EQ(listed(), c.want) << c.what;
    }
    EXPECT_EQ(dialogs.shown.size(), std::size(cases));  // the example, every time
    EXPECT_EQ(dialogs.shown[0].text,
              "File should look like:\rC:\\test\\1.txt\rC:\\test\\2.txt\retc.");
    EXPECT_EQ(dialogs.shown[0].title, "Corvina");
    EXPECT_EQ(dialogs.openRequests[0].title, "Add File(s) - Hold Ctrl to select multiple files");
}

TEST_F(ListFile, CancelledDialog) {
    load("");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(ListFile, SeveralListFilesAndAMissingOne) {
    file("one.txt", "/1\r\n");
    file("two.txt", "/2\r\n/3");
    const QChar nul(0);
    load(files.path() + nul + "one.txt" + nul + "missing.txt" + nul + "two.txt");
    EXPECT_EQ(listed(), QStringList({"/1", "/2", "/3"}));
    EXPECT_EQ(dialogs.texts().mid(1), QStringList({"File not found"}));
}

TEST_F(ListFile, SelectionTooLongIsReported) {
    load("", platform::OpenDialogResult::kBufferTooSmall);
    EXPECT_TRUE(listed().isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].text.contains(
        "\r\nin Tessel2021/08/31.Form1.PushButton21_Click at line 102\r\r"));
    EXPECT_EQ(dialogs.shown[1].title, "Application Error");
}

TEST_F(ListFile, UnreadableListFileIsReportedAndTheRestLoads) {
    folder("a folder.txt");  // exists, but is no file to read
    file("two.txt", "/2");
    const QChar nul(0);
    load(files.path() + nul + "a folder.txt" + nul + "two.txt");
    EXPECT_EQ(listed(), QStringList({"/2"}));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(
        dialogs.shown[1].text.startsWith(files.filePath("a folder.txt") + ": Is a directory\r\n"));
}

}  // namespace
