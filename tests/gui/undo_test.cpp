// Ctrl+Z in either list takes back its last removal.

#include <QAbstractItemView>

#include "app/form1.h"
#include "result_test_fixture.h"

namespace {

// Each test activates the window and waits for it, so that the Ctrl+Z key clicks sent below reach
// a focused list in an active window.
class Undo : public ResultTest {
  protected:
    void SetUp() override {
        ResultTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Focus goes to the list first, so the Ctrl+Z reaches that list and not the other one; each
    // list takes back only its own removals.
    void undo(QAbstractItemView* list) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    }
    // Each result with its tick: "a1+" ticked, "b2-" not.
    QStringList ticked() const {
        // Results are compared as whole lists, so one check covers both the order of the rows and
        // the tick on each row.
        QStringList out;
        for (int i = 0; i < window->Results().count(); ++i)
            out << window->Results().text(i) + (window->Results().isChecked(i) ? "+" : "-");
        return out;
    }
    void selectFile(int row) { window->ListView1->selectRow(row); }
};

// Five results with rows 1 and 2 unticked give b2- and a3-. Filtering on "a" (containing) leaves
// b2- and c4+, not containing leaves the three a rows, and clear leaves nothing. One Ctrl+Z must
// bring back all five in their old order with their old ticks; a second Ctrl+Z changes nothing.
TEST_F(Undo, EachRemovalOfResultsComesBackWithItsTicks) {
    struct Case {
        const char* what;
        QPushButton* Form1::*button;
        QString answer;
        QStringList left;
    };
    const Case cases[] = {
        {"containing", &Form1::PushButton19, "a", {"b2-", "c4+"}},
        {"not containing", &Form1::PushButton20, "a", {"a1+", "a3-", "a5+"}},
        {"clear", &Form1::PushButton9, "", {}},
    };
    const QStringList all = {"a1+", "b2-", "a3-", "c4+", "a5+"};
    for (const Case& c : cases) {
        // A fresh window for each case, so no removal from an earlier case is left to take back.
        // It must be activated again because the old window is gone.
        openWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        addResults({"a1", "b2", "a3", "c4", "a5"});
        untick(1);
        untick(2);
        dialogs.promptAnswers = {c.answer};
        click((*window).*c.button);
        EXPECT_EQ(ticked(), c.left) << c.what;
        undo(window->ListView2);
        EXPECT_EQ(ticked(), all) << c.what;
        EXPECT_EQ(window->ListView2->model()->rowCount(), 5) << c.what;
        // Nothing more to take back.
        undo(window->ListView2);
        EXPECT_EQ(ticked(), all) << c.what;
    }
}

// Delete on row 1 removes /b2 and a double-click on row 2 removes /a3. One Ctrl+Z must put the
// removed rows back at their old places, not at the end.
TEST_F(Undo, EachRemovalOfFilesComesBackInPlace) {
    const QStringList all = {"/a1", "/b2", "/a3", "/c4"};
    struct Case {
        const char* what;
        std::function<void()> remove;
        QStringList left;
    };
    const Case cases[] = {
        {"Delete",
         [&] {
             selectFile(1);
             QTest::keyClick(window->ListView1, Qt::Key_Delete);
         },
         {"/a1", "/a3", "/c4"}},
        {"double-click",
         [&] {
             selectFile(2);
             window->logic().ListView1_DblClick();
         },
         {"/a1", "/b2", "/c4"}},
        {"Clear List", [&] { click(window->PushButton7); }, {}},
        {"containing",
         [&] {
             dialogs.promptAnswers = {"a"};
             click(window->PushButton3);
         },
         {"/b2", "/c4"}},
        {"not containing",
         [&] {
             dialogs.promptAnswers = {"a"};
             click(window->PushButton8);
         },
         {"/a1", "/a3"}},
    };
    for (const Case& c : cases) {
        // The list is cleared through its model and then filled again, and an addition ends what
        // can be taken back, so each case's undo can only reach its own removal.
        window->FileList().clear();
        addFiles(all);
        c.remove();
        EXPECT_EQ(fileList(), c.left) << c.what;
        undo(window->ListView1);
        EXPECT_EQ(fileList(), all) << c.what;
    }
}

// Twelve deletions are made but only ten can be taken back. The first undo brings back /f11
// (all.mid(11)), and the tenth gives /f2 to /f11 (all.mid(2)). An eleventh undo changes nothing,
// so /f0 and /f1 stay gone.
TEST_F(Undo, TenRemovalsDeepInOrder) {
    QStringList all;
    for (int i = 0; i < 12; ++i)
        all << "/f" + QString::number(i);
    addFiles(all);
    // Twelve removals of the first entry; the two oldest fall out of reach.
    for (int i = 0; i < 12; ++i) {
        selectFile(0);
        QTest::keyClick(window->ListView1, Qt::Key_Delete);
    }
    ASSERT_TRUE(fileList().isEmpty());
    for (int i = 11; i >= 2; --i) {
        undo(window->ListView1);
        EXPECT_EQ(fileList(), all.mid(i));
    }
    undo(window->ListView1);
    EXPECT_EQ(fileList(), all.mid(2));
}

// An addition to a list ends what can be taken back before it: the rows
// added may be the ones removed, and would otherwise come back twice.
TEST_F(Undo, AnAdditionEndsWhatCanBeTakenBack) {
    files.mkpath("folder");
    const QStringList inFolder = {file("folder/1.txt", "<k>a</k>"),
                                  file("folder/2.txt", "<k>b</k>")};
    setMarkers("<k>", "</k>");
    setOptions(false, false, false, false);
    auto addFolder = [&] {
        dialogs.promptAnswers = {"txt"};
        dialogs.folderAnswers = {files.filePath("folder")};
        click(window->PushButton5);
    };
    struct Case {
        const char* what;
        std::function<void()> remove, add;
        QAbstractItemView* list;
        QStringList files, results;
    };
    const Case cases[] = {
        {"Clear List, the folder again",
         [&] { click(window->PushButton7); },
         addFolder,
         window->ListView1,
         inFolder,
         {"a", "b"}},
        {"Clear Results, a new run",
         [&] { click(window->PushButton9); },
         [&] { start(); },
         window->ListView2,
         inFolder,
         {"a", "b"}},
        {"a filter, a new run",
         [&] {
             dialogs.promptAnswers = {"a"};
             click(window->PushButton19);
         },
         [&] { start(); },
         window->ListView2,
         inFolder,
         {"b", "a"}},
    };
    for (const Case& c : cases) {
        window->FileList().clear();
        window->Results().clear();
        // Every case begins with the folder's two files listed and a run that found a and b. The
        // removal is then followed by an addition that puts back the same rows, after which the
        // undo must be refused.
        addFolder();
        start();
        c.remove();
        c.add();
        undo(c.list);
        EXPECT_EQ(fileList(), c.files) << c.what;
        EXPECT_EQ(results(), c.results) << c.what;
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Corvina — nothing left to take back"))
            << c.what;
    }
}

// Filtering on "a" leaves only "b". During the save, a Ctrl+Z is sent at every yield, and each
// snapshot must still read "b".
TEST_F(Undo, NothingIsTakenBackWhileACommandWorks) {
    addFiles({file("in.txt", "<k>new</k><k>more</k>")});
    setMarkers("<k>", "</k>");
    setOptions(false, false, false, false);
    addResults({"a", "b"});
    dialogs.promptAnswers = {"a"};
    click(window->PushButton19);
    // A save walks the results, adding nothing.
    dialogs.saveAnswers = {files.filePath("out.txt")};
    QStringList during;
    corvina::app::setYieldHook([&] {
        undo(window->ListView2);
        during << results().join(",");
    });
    click(window->PushButton6);
    corvina::app::setYieldHook(nullptr);
    ASSERT_FALSE(during.isEmpty());
    for (const QString& d : during)
        EXPECT_EQ(d, "b");
    // Once the save has ended, the filter's removal can still be taken back, so the refusals
    // during the save did not use it up. The row "a" returns at its old place, in front of "b".
    undo(window->ListView2);
    EXPECT_EQ(results(), QStringList({"a", "b"}));
}

}  // namespace
