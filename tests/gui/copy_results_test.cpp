// "Copy Results To Clipboard", read back from the real clipboard.

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

#include "qt/clipboard.h"
#include "result_test_fixture.h"

namespace {

// The confirmation text, with "\r\r" as its paragraph break; every successful copy must show
// exactly this.
const QString kCopied = QStringLiteral(
    "Results have been copied to the clipboard.\r\rClick a text area where you normally type and "
    "press Ctrl+V to paste the clipboard.");

// copy() clicks PushButton10, the "Copy Results To Clipboard" button.
class CopyResults : public ResultTest {
  protected:
    void copy() { click(window->PushButton10); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
};

// Each copied row ends in "\r\n", the last one included. Only trailing spaces are cut, so a row of
// spaces becomes an empty line, and a case with nothing ticked still overwrites the clipboard with
// empty text.
TEST_F(CopyResults, TickedRowsWithoutTrailingSpaces) {
    struct Case {
        const char* what;
        QStringList results;
        std::vector<int> unticked;
        QString want;
    };
    const Case cases[] = {
        {"every row is ticked when found", {"a", "b", "c"}, {}, "a\r\nb\r\nc\r\n"},
        {"unticked rows stay out", {"a", "b", "c"}, {1}, "a\r\nc\r\n"},
        {"none ticked: empty text", {"a", "b"}, {0, 1}, ""},
        {"spaces at the end go, a tab stays",
         {"x  ", "  y", "z\t", "   "},
         {},
         "x\r\n  y\r\nz\t\r\n\r\n"},
        {"letters beyond the code page",
         {QString::fromUtf8("\u00E9\u4E2D")},
         {},
         "\u00E9\u4E2D\r\n"},
    };
    for (const Case& c : cases) {
        // A fresh window for each case keeps rows and ticks from leaking between cases. Clearing
        // dialogs.shown makes shown[0] this case's dialog.
        openWindow();
        dialogs.shown.clear();
        // Setting "before" lets the "none ticked" case prove the clipboard was replaced with empty
        // text and not merely left alone.
        QGuiApplication::clipboard()->setText("before");
        addResults(c.results);
        for (int row : c.unticked)
            untick(row);
        copy();
        EXPECT_EQ(clipboard(), c.want) << c.what;
        EXPECT_EQ(dialogs.texts(), QStringList({kCopied})) << c.what;
        EXPECT_EQ(dialogs.shown[0].title, platform::applicationTitle());
        EXPECT_EQ(dialogs.shown[0].icon, platform::Icon::None);
    }
}

// Unlike the case where no row is ticked, an empty list does not touch the clipboard, yet the
// confirmation is still shown.
TEST_F(CopyResults, EmptyListLeavesTheClipboardAlone) {
    QGuiApplication::clipboard()->setText("keep me");
    copy();
    EXPECT_EQ(clipboard(), "keep me");
    EXPECT_EQ(dialogs.texts(), QStringList({kCopied}));
}

TEST_F(CopyResults, ListChangedWhileCopying) {
    addResults({"a", "b"});
    // At the copy's first yield, Clear Results and a removal are clicked and a row is added.
    // Afterwards both rows remain and no prompt was asked, so neither button acted during the
    // copy. "c" did get added and was copied.
    duringFirstYield([&] {
        click(window->PushButton9);
        dialogs.promptAnswers = {"a"};
        click(window->PushButton20);
        addResults({"c"});
    });
    copy();
    // Found meanwhile, "c" is there when the rows are copied.
    EXPECT_EQ(results(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(clipboard(), "a\r\nb\r\nc\r\n");
    EXPECT_TRUE(dialogs.prompts.empty());
}

// The confirmation says the results are on the clipboard: after a copy that
// failed, or a clipboard that would not take the text, the failure is told
// instead, and only the failure.
TEST_F(CopyResults, FailureIsToldAndNotConfirmed) {
    // The location text that the error report carries, followed by a line number.
    const QString location = "in Tessel2021/08/31.Form1.PushButton10_Click ";
    addResults({"a", "b"});
    QGuiApplication::clipboard()->setText("before");
    int attempts = 0;
    // The refusal hook runs once per attempt, and returning true refuses. Refusing always shows
    // the copy gives up after 1000 attempts.
    platform::setClipboardRefusal([&] {
        ++attempts;
        return true;
    });
    copy();
    // Resetting the hook to nullptr lets later copies reach the clipboard.
    platform::setClipboardRefusal(nullptr);
    EXPECT_EQ(attempts, 1000);
    EXPECT_NE(clipboard(), "a\r\nb\r\n");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Application Error");
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("The clipboard did not take the results"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(location + "at line 100\r\r"));

    // A clipboard busy for a moment takes the text on a later attempt.
    dialogs.shown.clear();
    attempts = 0;
    // ++attempts < 5 refuses attempts 1 to 4, so the fifth attempt takes the text.
    platform::setClipboardRefusal([&] { return ++attempts < 5; });
    copy();
    platform::setClipboardRefusal(nullptr);
    EXPECT_EQ(clipboard(), "a\r\nb\r\n");
    EXPECT_EQ(dialogs.texts(), QStringList({kCopied}));

    // The copy itself fails.
    dialogs.shown.clear();
    QGuiApplication::clipboard()->setText("before");
    // The throw from inside the first yield stands for a copy that fails. The clipboard keeps
    // "before", and the only dialog is the composed error report.
    duringFirstYield([] { throw std::runtime_error("broken"); });
    copy();
    EXPECT_EQ(clipboard(), "before");
    EXPECT_EQ(dialogs.texts(), QStringList({composeErrorReport(location, 100, "broken")}));
}

}  // namespace
