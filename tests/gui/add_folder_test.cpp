// "Add All Files In Folder" on a real folder tree, and dropped files and
// folders.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMimeData>
#include <QUrl>

#include "file_list_fixture.h"
#include "qt/settings_store.h"

namespace {

using platform::SettingsStore;

// The prompt text expected for the extension question, with its lines split by \r.
const char kPrompt[] =
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)";

class AddFolder : public FileListTest {
  protected:
    // One file per folder, so the order of the folders alone decides the
    // order of the list.
    QString tree() {
        // The stray ~lock.txt and .hidden.txt never appear in the results below, top.TXT is
        // matched by "txt" whatever its case, and other.doc only appears when every extension is
        // asked for.
        const QString root = folder("tree");
        file("tree/top.TXT", "t");
        file("tree/~lock.txt", "l");
        file("tree/.hidden.txt", "h");
        file("tree/other.doc", "d");
        folder("tree/one/deep");
        file("tree/one/one.txt", "1");
        file("tree/one/deep/deep.txt", "2");
        return root;
    }
    // Queues the prompt answer and the folder answer, then clicks "Add All Files In Folder", which
    // takes both in that order.
    void scan(const QString& extension, const QString& chosen) {
        dialogs.promptAnswers.push_back(extension);
        dialogs.folderAnswers.push_back(chosen);
        click(window->PushButton5);
    }
};

TEST_F(AddFolder, ScansTheTreeInLevelOrder) {
    const QString root = tree();
    scan("txt", root);
    EXPECT_EQ(listed(),
              QStringList({root + "/top.TXT", root + "/one/one.txt", root + "/one/deep/deep.txt"}));
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0].prompt, kPrompt);
    EXPECT_EQ(dialogs.prompts[0].title, "Corvina");
    EXPECT_EQ(dialogs.prompts[0].defaultAnswer, "txt");
    EXPECT_EQ(dialogs.folderRequests[0].title, "Please select folder:");
    EXPECT_EQ(dialogs.folderRequests[0].startFolder, "");
    // A completed scan keeps the extension and folder in the settings store.
    EXPECT_EQ(SettingsStore::read("Extension"), "txt");
    EXPECT_EQ(SettingsStore::read("LastFolder"), root);
    // The busy pointer is set back once the scan ends.
    EXPECT_EQ(window->MousePointer(), PointerDefault);
    EXPECT_TRUE(dialogs.shown.empty());

    // Every extension, the same files again (nothing checks for doubles),
    // and the browser opens where the last scan was.
    scan("*", root);
    // Three txt files from the first scan plus all four files of the second.
    EXPECT_EQ(listed().size(), 3 + 4);
    EXPECT_TRUE(listed().contains(root + "/other.doc"));
    EXPECT_EQ(dialogs.prompts[1].defaultAnswer, "txt");  // the last answer
    EXPECT_EQ(dialogs.folderRequests[1].startFolder, root);
}

TEST_F(AddFolder, ExtensionTypedWithADotOrAStar) {
    const QString root = tree();
    const QStringList txt = {root + "/top.TXT", root + "/one/one.txt", root + "/one/deep/deep.txt"};
    struct Case {
        const char* typed;
        int count;  // every file is 4
    };
    // A leading dot or "*." is ignored, so .txt, *.txt and *.TXT list the three txt files, while
    // *.*, .. and ** list all four.
    const Case cases[] = {{".txt", 3}, {"*.txt", 3}, {"*.TXT", 3},
                          {"*.*", 4},  {"..", 4},    {"**", 4}};
    for (const Case& c : cases) {
        window->FileList().clear();
        scan(c.typed, root);
        EXPECT_EQ(listed().size(), c.count) << c.typed;
        if (c.count == 3) {
            EXPECT_EQ(listed(), txt) << c.typed;
        }
        EXPECT_EQ(SettingsStore::read("Extension"), c.typed);  // kept as typed
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(AddFolder, CancelledPromptOrBrowser) {
    const QString root = tree();
    // An empty answer stops before the folder browser and saves no extension.
    scan("", root);  // the prompt cancelled or left empty
    EXPECT_TRUE(dialogs.folderRequests.empty());
    EXPECT_EQ(SettingsStore::read("Extension", "absent"), "absent");
    // The first scan never reached the browser, so its queued folder answer is dropped here;
    // otherwise the next browser would take it.
    dialogs.folderAnswers.clear();
    // The extension is saved once the prompt is answered, but a cancelled browser saves no folder
    // and lists nothing.
    scan("doc", "");  // the browser cancelled
    EXPECT_EQ(SettingsStore::read("Extension"), "doc");
    EXPECT_EQ(SettingsStore::read("LastFolder", "absent"), "absent");
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(AddFolder, HourglassWhileScanningKeepsRemovalAway) {
    const QString root = tree();
    fill({"/kept"});
    window->ListView1->selectRow(0);
    std::vector<int> pointers;
    // The hook runs each time the scan yields; it records the pointer and tries both the Delete
    // key and PushButton7 on the selected row.
    corvina::app::setYieldHook([&] {
        pointers.push_back(window->MousePointer());
        QTest::keyClick(window->ListView1, Qt::Key_Delete);
        click(window->PushButton7);
    });
    scan("txt", root);
    corvina::app::setYieldHook(nullptr);
    ASSERT_FALSE(pointers.empty());
    EXPECT_EQ(pointers.front(), PointerBusy);
    // /kept is still first and the list holds it plus the three scanned files, so neither removal
    // took effect during the scan.
    EXPECT_EQ(listed().value(0), "/kept");
    EXPECT_EQ(listed().size(), 4);
    EXPECT_EQ(window->MousePointer(), PointerDefault);
}

// A missing folder lists nothing and shows no message.
TEST_F(AddFolder, FolderThatIsGoneAddsNothing) {
    scan("txt", files.filePath("gone"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(window->MousePointer(), PointerDefault);
}

TEST_F(AddFolder, FolderThatCannotBeReadIsReportedAndTheScanGoesOn) {
    // No descriptor left once the walk has begun: reading the folder fails
    // with an error that is neither "permission denied" nor "not found".
    const QString root = tree();
    // The saved limit is put back after the scan so later tests can open files.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    bool limited = false;
    // Only the first yield lowers the limit; later yields leave it alone.
    corvina::app::setYieldHook([&] {
        if (limited)
            return;
        limited = true;
        // Every number below the lowest free one is taken.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit none = saved;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &none);
    });
    scan("txt", root);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    corvina::app::setYieldHook(nullptr);
    // The failure is reported first where the subfolders are read and then again by the button
    // handler.
    ASSERT_GE(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        root +
        ": Too many open files\r\nin Dunmore2021/08/31.AddFolder.GetSubDirectories2016 "
        "at line 106\r\r"));
    EXPECT_TRUE(dialogs.shown[1].text.startsWith(
        root + ": Too many open files\r\nin Tessel2021/08/31.Form1.PushButton5_Click at line 334"));
    EXPECT_EQ(window->MousePointer(), PointerDefault);
    // With descriptors back, the same scan lists the tree.
    scan("txt", root);
    // Three files: the failed scan added none, and the restored limit lets the walk finish.
    EXPECT_EQ(listed().size(), 3);
}

// Only an ordinary user may be refused a folder: as root, ctest runs this
// once more as uid 65534.
TEST_F(AddFolder, AFolderThatMayNotBeReadIsReportedOnceUnprivileged) {
    // Root ignores the mode set below, so the folder would not be refused.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    const QString root = tree();
    const QString locked = folder("tree/one/locked");
    file("tree/one/locked/in.txt", "x");
    folder("tree/one/locked/below");
    // Mode 0 takes every permission away, so the folder cannot be listed.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // The destructor restores 0700 even when an assertion leaves the test early.
    struct Unlock {  // so that the test folder can be removed
        QByteArray path;
        ~Unlock() { ::chmod(path.constData(), 0700); }
    } unlock{QFile::encodeName(locked)};
    const QString report =
        composeErrorReport("in Dunmore2021/08/31.AddFolder.GetSubDirectories2016 ", 106,
                           locked + ": Permission denied");
    const QStringList found = {root + "/top.TXT", root + "/one/one.txt",
                               root + "/one/deep/deep.txt"};
    // The command, and a drop of the same tree, which walks it alike.
    for (bool dropped : {false, true}) {
        window->FileList().clear();
        dialogs.shown.clear();
        if (dropped)
            window->logic().ListView1_DragDrop({scripted::bytes(root)});
        else
            scan("txt", root);
        // Exactly one message per walk: the locked folder is reported once, and its subfolder
        // below is never reached.
        ASSERT_EQ(dialogs.shown.size(), 1u) << dropped;
        EXPECT_EQ(dialogs.shown[0].text, report);
        // The filter keeps only txt entries, so in.txt inside the locked folder must be missing
        // while the rest of the tree is found.
        EXPECT_EQ(listed().filter(".txt", Qt::CaseInsensitive), found) << dropped;
    }
}

class Drop : public FileListTest {
  protected:
    // Wraps each path as a local file URL and drops them together.
    bool dropPaths(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        return drop(data);
    }
};

// Plain text and a web URL carry no local files, so the drop is refused and nothing is listed.
TEST_F(Drop, NoFileListNoDrop) {
    QMimeData text;
    text.setText("/etc/passwd");
    EXPECT_FALSE(drop(text));
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.txt")});
    EXPECT_FALSE(drop(web));
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(Drop, FilesAsGivenFoldersScanned) {
    const QString a = file("~a.txt", "a"), b = file("b.log", "b");
    const QString gone = files.filePath("gone.txt");
    const QString treeA = folder("A"), treeB = folder("B");
    file("A/1.txt", "1");
    file("A/~skip.txt", "s");
    file("A/.hidden", "h");
    folder("A/sub");
    file("A/sub/2.bin", "2");
    file("B/3.txt", "3");
    ASSERT_TRUE(dropPaths({a, treeA, b, treeB, gone}));
    // Dropped files are listed as given, even ~a.txt and a missing path, while each folder is
    // expanded in place with every extension, skipping the ~ and dot files; the drop order is
    // kept.
    EXPECT_EQ(listed(),
              QStringList({a, treeA + "/1.txt", treeA + "/sub/2.bin", b, treeB + "/3.txt", gone}));
    ASSERT_TRUE(dropPaths({treeB}));
    // Dropping the same folder again lists its file a second time.
    EXPECT_EQ(listed().count(treeB + "/3.txt"), 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Drop, ProgramFolderCallersShareTheDrop) {
    const QString tree = folder("T");
    file("T/x.txt", "x");
    // Calling the drop handler directly with the folder's bytes lists the same files as a real
    // drop.
    window->logic().ListView1_DragDrop({scripted::bytes(tree)});
    EXPECT_EQ(listed(), QStringList({tree + "/x.txt"}));
}

}  // namespace
