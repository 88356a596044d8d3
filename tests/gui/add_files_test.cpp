// "Add Files" through the scripted open dialog.

#include "qt/dialogs.h"
#include "window_fixture.h"

namespace {

// Drives the "Add Files" button through the scripted open dialog of the window fixture.
class AddFiles : public WindowTest {
  protected:
    // The file list's entries in display order.
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < window->FileList().count(); ++i)
            out << window->FileList().text(i);
        return out;
    }
    // Queues one scripted dialog answer, which the click on PushButton1 then takes; a nonzero
    // error stands for a failed dialog.
    void choose(const QString& returned, int error = 0) {
        dialogs.openResults.push_back({returned, error});
        click(window->PushButton1);
    }
};

TEST_F(AddFiles, OneOrSeveralFiles) {
    const QChar nul(0);
    struct Case {
        const char* what;
        QString returned;
        QStringList want;
    };
    // An empty answer lists nothing; a single path is kept as returned, doubled slash included;
    // several names come as the folder followed by NUL-separated names, joined with exactly one
    // slash even at the root.
    const Case cases[] = {
        {"cancelled", "", {}},
        {"one file, as returned", "/data//a b.txt", {"/data//a b.txt"}},
        {"several, joined to their folder",
         QString("/data") + nul + "a.txt" + nul + "b.txt",
         {"/data/a.txt", "/data/b.txt"}},
        {"several in the root folder",
         QString("/") + nul + "a" + nul + "b" + nul + "c",
         {"/a", "/b", "/c"}},
        {"several from different folders, each path whole",
         scripted::joinSelection({"/data/x/a.txt", "/data/b.txt", "/srv/c.txt"}, 30000).fileName,
         {"/data/x/a.txt", "/data/b.txt", "/srv/c.txt"}},
    };
    for (const Case& c : cases) {
        // The expected lists hold only each case's own files, so this relies on openWindow
        // starting from an empty list.
        openWindow();
        choose(c.returned);
        EXPECT_EQ(listed(), c.want) << c.what;
    }
    // Every case asked with the same request, so checking the last one suffices.
    const scripted::OpenDialogRequest& asked = dialogs.openRequests.back();
    EXPECT_EQ(asked.title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_TRUE(asked.multiSelect);
    EXPECT_EQ(asked.bufferSize, 30000);
    // No message box comes up in any of the cases.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(AddFiles, SameFileTwiceIsListedTwice) {
    choose("/data/a.txt");
    choose("/data/a.txt");
    EXPECT_EQ(listed(), QStringList({"/data/a.txt", "/data/a.txt"}));
}

// A dialog whose buffer is too small adds nothing and shows a single message pointing to "Add
// All".
TEST_F(AddFiles, TooManyFiles) {
    choose(QString(), scripted::OpenDialogResult::kBufferTooSmall);
    EXPECT_TRUE(listed().isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" "
              "button.");
    EXPECT_EQ(dialogs.shown[0].icon, platform::Icon::None);
    EXPECT_EQ(dialogs.shown[0].title, "Corvina");
}

// joinSelection builds what the open dialog would return from a buffer of the given size.
TEST(OpenDialogSelection, JoinsSeveralNamesAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(scripted::joinSelection({"/d/a.txt"}, 30000).fileName, "/d/a.txt");
    const QChar nul(0);
    EXPECT_EQ(scripted::joinSelection({"/d/a", "/d/b"}, 30000).fileName,
              QString("/d") + nul + "a" + nul + "b");
    // Files from several folders (typed paths, recent files): the folder
    // that holds them all, and the rest of each path.
    EXPECT_EQ(scripted::joinSelection({"/d/e/a", "/d/b", "/d/ef/c"}, 30000).fileName,
              QString("/d") + nul + "e/a" + nul + "b" + nul + "ef/c");
    // Paths with nothing in common but the root join to "/".
    EXPECT_EQ(scripted::joinSelection({"/a/x", "/b/y"}, 30000).fileName,
              QString("/") + nul + "a/x" + nul + "b/y");
    QStringList many;
    // These names total 37890 characters, plus a separator each and the folder, about 40900, far
    // beyond 30000, so an error comes back with no name.
    for (int i = 0; i < 3000; ++i)
        many << QString("/data/file-%1.txt").arg(i);
    scripted::OpenDialogResult tooMany = scripted::joinSelection(many, 30000);
    EXPECT_EQ(tooMany.error, scripted::OpenDialogResult::kBufferTooSmall);
    EXPECT_TRUE(tooMany.fileName.isEmpty());
}

}  // namespace
