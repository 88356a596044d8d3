// What the two lists show of long texts and texts with line breaks, and how
// the result list follows new rows.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include "qt/list_item_delegate.h"
#include "qt/list_view.h"
#include "result_test_fixture.h"

namespace {

// The mark shown in place of each line break, in both rows and tool tips.
const QString kMark = QStringLiteral("\u23CE");

class ListDisplay : public ResultTest {
  protected:
    void SetUp() override {
        ResultTest::SetUp();
        // Hides a tool tip left from an earlier test, so the first check sees only its own.
        QToolTip::hideText();
    }
    // The list holding `text` as its only row.
    void showOnly(platform::ListView* list, const QString& text) {
        // Both lists are cleared so the chosen list holds exactly one row.
        window->FileList().clear();
        window->Results().clear();
        if (list == window->ListView1)
            addFiles({text});
        else
            addResults({text});
    }
    // Reads the text as the delegate paints it, not the model's data, so marks and cuts show up.
    static QString shownInRow(platform::ListView* list, int row) {
        const QModelIndex index = list->model()->index(row, 0);
        auto* delegate = qobject_cast<QStyledItemDelegate*>(list->itemDelegateForIndex(index));
        return delegate->displayText(index.data(), QLocale());
    }
    // The tool tip shown over the first row (empty: none), as plain text.
    static QString tipOverFirstRow(platform::ListView* list) {
        QToolTip::hideText();
        // The centre of the part of row 0 inside the viewport still lands on the row after a
        // horizontal scroll.
        const QPoint at = list->visualRect(list->model()->index(0, 0))
                              .intersected(list->viewport()->rect())
                              .center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        if (!QToolTip::isVisible())
            return QString();
        // A rich-text tip goes through QTextDocument, so what is compared is the text as shown,
        // not the markup.
        if (!Qt::mightBeRichText(QToolTip::text()))
            return QToolTip::text();
        QTextDocument tip;
        tip.setHtml(QToolTip::text());
        return tip.toPlainText();
    }
    // Lets the view lay itself out: the scroll range follows the column at
    // the next turn of the event loop, the scroll bar's showing at the one after.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    std::vector<platform::ListView*> lists() const {
        return {window->ListView1, window->ListView2};
    }
};

// The column is widened to three viewport widths. The scroll range must then reach about two
// widths. At the far end, the row's left edge lies more than a width off to the left and its right
// edge reaches the viewport's right.
TEST_F(ListDisplay, ColumnWiderThanTheListScrolls) {
    for (platform::ListView* list : lists()) {
        showOnly(list, QString(300, u'w') + "END");
        settle();
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        // The divider dragged far out to the right.
        list->horizontalHeader()->resizeSection(0, list->viewport()->width() * 3);
        settle();
        QScrollBar* bar = list->horizontalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GE(bar->maximum(), list->viewport()->width() * 2 - 2);
        bar->setValue(bar->maximum());
        const QRect row = list->visualRect(list->model()->index(0, 0));
        EXPECT_LT(row.left(), -list->viewport()->width());
        EXPECT_GE(row.right(), list->viewport()->width() - 2);
    }
}

TEST_F(ListDisplay, LineBreaksShowAsMarksAndStayInTheText) {
    // "\r\n", a lone "\r" and a lone "\n" each become one mark, so this text shows five marks, two
    // of them at the end.
    const QString text = "a\r\nb\rc\nd\n\n";
    addResults({text});
    const QString shown = "a" + kMark + "b" + kMark + "c" + kMark + "d" + kMark + kMark;
    EXPECT_EQ(shownInRow(window->ListView2, 0), shown);
    // The model keeps the original breaks, and the clipboard copy below carries them unchanged.
    EXPECT_EQ(window->Results().text(0), text);
    click(window->PushButton10);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("a\r\nb\rc\nd\n\n"))
        << QGuiApplication::clipboard()->text().toStdString();
    addFiles({"/tmp/odd\nname"});
    EXPECT_EQ(shownInRow(window->ListView1, 0), "/tmp/odd" + kMark + "name");
}

// A one-MiB row is shown as fewer than 10000 characters, its start followed by an ellipsis.
TEST_F(ListDisplay, RowOfAMegabyteShowsItsBeginning) {
    const QString text = QString(1 << 20, u'q');
    addResults({text + "\n"});
    const QString shown = shownInRow(window->ListView2, 0);
    EXPECT_LT(shown.size(), 10000);
    EXPECT_TRUE(shown.startsWith("qqqq"));
    EXPECT_TRUE(shown.endsWith(u'\u2026'));
}

TEST_F(ListDisplay, CutRowShowsItsWholeTextAsToolTip) {
    const QString longText = "<b>" + QString(150, u'x') + "</b>";
    struct Case {
        const char* what;
        QString text;
        QString tip;  // empty: the list's own tool tip
    };
    // The 157-character text breaks after its first 100 characters, with "<b>" shown literally. A
    // break keeps its mark at the end of the line it closes, and a trailing break leaves a mark
    // with no line after it.
    const Case cases[] = {
        {"a short row fits", "short", ""},
        {"a cut row, markup shown as typed, folded every 100 characters", longText,
         longText.left(100) + "\n" + longText.mid(100)},
        {"line breaks: the real lines, each break marked", "one\r\ntwo\n",
         "one" + kMark + "\ntwo" + kMark},
        {"empty lines stay", "a\n\nb", "a" + kMark + "\n" + kMark + "\nb"},
    };
    for (platform::ListView* list : lists()) {
        for (const Case& c : cases) {
            showOnly(list, c.text);
            // An empty tip field means the list's own tool tip is expected.
            const QString want = c.tip.isEmpty() ? list->toolTip() : c.tip;
            EXPECT_EQ(tipOverFirstRow(list), want) << c.what;
        }
    }
}

TEST_F(ListDisplay, RowScrolledHalfOutOfViewIsCut) {
    for (platform::ListView* list : lists()) {
        // 40 characters fit, so there is no row tip at first. Once scrolled to the end of a
        // doubled column, the row's start is out of view, and that counts as cut.
        showOnly(list, QString(40, u'x'));
        EXPECT_EQ(tipOverFirstRow(list), list->toolTip());
        list->horizontalHeader()->resizeSection(0, list->viewport()->width() * 2);
        settle();
        list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
        EXPECT_EQ(tipOverFirstRow(list), QString(40, u'x'));
    }
}

TEST_F(ListDisplay, ToolTipOfAHugeTextStaysOnScreen) {
    const QString huge = QString(50000, u'y') + "\n" + QString(10, u'z');
    const QString tip = platform::rowToolTip(huge);
    const QStringList lines = tip.split(u'\n');
    // A tip is at most 30 lines of at most 101 characters, and an ellipsis marks a cut.
    EXPECT_LE(lines.size(), 30);
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 101);
    EXPECT_TRUE(tip.endsWith(u'\u2026'));
    // Words are folded after a blank, with no mark: that is no line break.
    EXPECT_EQ(platform::rowToolTip(QString("words ").repeated(30)),
              QString("words ").repeated(16) + "\n" + QString("words ").repeated(14));
    // Many short lines end after a screenful; a screenful exactly is whole.
    const QString manyLines = platform::rowToolTip(QString("line\n").repeated(500));
    EXPECT_EQ(manyLines.count(u'\n'), 29);
    EXPECT_TRUE(manyLines.endsWith(u'\u2026'));
    // Thirty lines fit exactly. Each keeps its mark, and chopped(1) drops only the last "\n".
    EXPECT_EQ(platform::rowToolTip(QString("line\n").repeated(30)),
              QString("line" + kMark + "\n").repeated(30).chopped(1));
    // A pair of surrogates stays whole.
    const QString wide = QString(99, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + "b";
    // 99 letters plus the two-unit pair make 101 units, so the first line takes 101 rather than
    // splitting the pair at 100.
    EXPECT_EQ(platform::rowToolTip(wide), wide.left(101) + "\nb");
}

TEST_F(ListDisplay, NewResultsComeIntoViewFromTheEndOnly) {
    QString pairs;
    for (int i = 0; i < 200; ++i)
        pairs += QStringLiteral("(%1)").arg(i);
    // "(0)" to "(199)" give 200 results with these markers, and each run adds 200 more to the
    // list.
    addFiles({file("many.txt", pairs.toUtf8())});
    setMarkers("(", ")");
    setOptions(false, false, true, false);
    platform::ListView* list = window->ListView2;
    QScrollBar* bar = list->verticalScrollBar();

    start();  // from an empty list
    ASSERT_EQ(window->Results().count(), 200);
    // A run that starts with an empty list scrolls on to show its last row.
    EXPECT_TRUE(list->showsLastRow());
    EXPECT_GT(bar->value(), 0);

    start();  // from its end
    ASSERT_EQ(window->Results().count(), 400);
    EXPECT_TRUE(list->showsLastRow());
    EXPECT_EQ(bar->value(), bar->maximum());

    // Once the view is away from the end, new rows leave the scroll position untouched.
    bar->setValue(bar->maximum() / 2);  // the user reads somewhere
    const int readHere = bar->value();
    start();
    EXPECT_EQ(bar->value(), readHere);
    EXPECT_FALSE(list->showsLastRow());
}

}  // namespace
