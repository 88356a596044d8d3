// Ctrl+Z in either list takes back its last removal.

#include <QAbstractItemView>

#include "result_test_fixture.h"

namespace {

class Undo : public ResultTest {
  protected:
    void SetUp() override {
        ResultTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void undo(QAbstractItemView* list) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    }
    // Each result with its tick: "a1+" ticked, "b2-" not.
    QStringList ticked() const {
        QStringList out;
        for (int i = 0; i < window->Results().count(); ++i)
            out << window->Results().text(i) + (window->Results().isChecked(i) ? "+" : "-");
        return out;
    }
    void selectFile(int row) { window->ListView1->selectRow(row); }
};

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
             window->ListView1_DblClick();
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
        window->FileList().clear();
        addFiles(all);
        c.remove();
        EXPECT_EQ(fileList(), c.left) << c.what;
        undo(window->ListView1);
        EXPECT_EQ(fileList(), all) << c.what;
    }
}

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

TEST_F(Undo, ResultsFoundSinceStayBehind) {
    addFiles({file("in.txt", "<k>new</k>")});
    setMarkers("<k>", "</k>");
    setOptions(false, false, false, false);
    for (bool clear : {false, true}) {
        window->Results().clear();
        addResults({"a", "b"});
        untick(0);
        dialogs.promptAnswers = {"a"};
        click(clear ? window->PushButton9 : window->PushButton19);
        start();
        undo(window->ListView2);
        EXPECT_EQ(ticked(), QStringList({"a-", "b+", "new+"})) << clear;
    }
}

TEST_F(Undo, NothingIsTakenBackWhileACommandWorks) {
    addResults({"a", "b"});
    dialogs.promptAnswers = {"a"};
    click(window->PushButton19);
    addFiles({file("in.txt", "<k>new</k><k>more</k>")});
    setMarkers("<k>", "</k>");
    setOptions(false, false, false, false);
    QStringList during;
    platform::setYieldHook([&] {
        undo(window->ListView2);
        during << results().join(",");
    });
    start();
    platform::setYieldHook(nullptr);
    ASSERT_FALSE(during.isEmpty());
    for (const QString& d : during)
        EXPECT_FALSE(d.startsWith("a")) << d.toStdString();
    undo(window->ListView2);
    EXPECT_EQ(results(), QStringList({"a", "b", "new", "more"}));
}

}  // namespace
