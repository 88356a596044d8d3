// Removing, clearing and dragging rows of the file list.

#include <QImage>
#include <QScrollBar>
#include <optional>

#include "file_list_fixture.h"

namespace {

// Adds mouse helpers that aim at the centre of a row in the list's viewport, the widget that
// receives the list's mouse events.
class FileListEditing : public FileListTest {
  protected:
    void SetUp() override {
        FileListTest::SetUp();
        // Room for every row of the drag cases.
        window->ListView1->resize(window->ListView1->width(), 300);
    }
    // Selection is set directly on the view, with no click.
    void select(int row) { window->ListView1->selectRow(row); }
    void pressOn(int row) { QTest::mousePress(listArea(), Qt::LeftButton, {}, rowCentre(row)); }
    void moveTo(int row) { QTest::mouseMove(listArea(), rowCentre(row)); }
    void release(int row) { QTest::mouseRelease(listArea(), Qt::LeftButton, {}, rowCentre(row)); }
};

TEST_F(FileListEditing, DeleteDoubleClickAndClear) {
    const QStringList abc{"/a", "/b", "/a"};
    enum class Way { Delete, DoubleClick, OtherKey, Clear };
    struct Case {
        const char* what;
        Way way;
        QStringList before;
        // A value of -1 leaves the cleared selection empty.
        int selected;  // -1: none
        bool busy, walked;
        QStringList after;
    };
    // Each case fills the list, may select a row, and may hold an hourglass or a walk over the
    // list, then acts. Delete and double-click remove only the selected row, so the equal "/a"
    // elsewhere survives. Clear List ignores the selection. An hourglass or a walk blocks every
    // kind of removal.
    const Case cases[] = {
        {"Delete removes the selected row", Way::Delete, abc, 2, false, false, {"/a", "/b"}},
        {"the other occurrence stays", Way::Delete, abc, 0, false, false, {"/b", "/a"}},
        {"double-click removes the selected row",
         Way::DoubleClick,
         abc,
         1,
         false,
         false,
         {"/a", "/a"}},
        {"another key removes nothing", Way::OtherKey, abc, 1, false, false, abc},
        {"nothing selected", Way::Delete, abc, -1, false, false, abc},
        {"hourglass: Delete", Way::Delete, abc, 1, true, false, abc},
        {"hourglass: double-click", Way::DoubleClick, abc, 1, true, false, abc},
        {"hourglass: Clear List", Way::Clear, abc, -1, true, false, abc},
        {"list walked: Delete", Way::Delete, abc, 1, false, true, abc},
        {"list walked: Clear List", Way::Clear, abc, -1, false, true, abc},
        {"empty list: Delete", Way::Delete, {}, -1, false, false, {}},
        {"empty list: double-click", Way::DoubleClick, {}, -1, false, false, {}},
        {"empty list: Clear List", Way::Clear, {}, -1, false, false, {}},
        {"Clear List", Way::Clear, abc, 1, false, false, {}},
    };
    for (const Case& c : cases) {
        fill(c.before);
        // Without this, the selection from the previous case would carry over.
        window->ListView1->clearSelection();
        if (c.selected >= 0)
            select(c.selected);
        // The hourglass of a command at work.
        std::optional<corvina::app::Work> busy;
        if (c.busy) {
            // A Work showing its hourglass stands for a command in progress while the action runs.
            busy.emplace();
            busy->showHourglass();
        }
        std::optional<platform::TextListModel::Walk> walk;
        if (c.walked)
            walk.emplace(window->FileList());
        switch (c.way) {
            case Way::Delete:
                QTest::keyClick(window->ListView1, Qt::Key_Delete);
                break;
            case Way::OtherKey:
                QTest::keyClick(window->ListView1, Qt::Key_Period);  // Qt's code for it is 46
                QTest::keyClick(window->ListView1, Qt::Key_Backspace);
                break;
            case Way::DoubleClick:
                // Called directly rather than through the mouse; the real double-click is covered
                // by DoubleClickOnARowRemovesIt.
                window->ListView1_DblClick();
                break;
            case Way::Clear:
                click(window->PushButton7);
                break;
        }
        // The walk ends before the hourglass, and both end before the list is read, so the next
        // case starts without them.
        walk.reset();
        busy.reset();
        EXPECT_EQ(listed(), c.after) << c.what;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FileListEditing, DoubleClickOnARowRemovesIt) {
    fill({"/a", "/b", "/c"});
    // The first click of a double-click selects the row.
    QTest::mouseClick(listArea(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseDClick(listArea(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseRelease(listArea(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(listed(), QStringList({"/a", "/c"}));
}

// Moving onto a row swaps texts with the carried row. Row by row, r2 sinks and each row passed
// moves up one. One jump from row 1 to 4 swaps r2 and r5 directly. Over an equal "x" nothing
// changes and the carried row stays at 0, so moving on to row 2 swaps rows 0 and 2, giving y,x,x.
TEST_F(FileListEditing, DragExchangesTexts) {
    const QStringList rows{"r1", "r2", "r3", "r4", "r5", "r6"};
    struct Case {
        const char* what;
        QStringList before;
        int pressed;
        std::vector<int> moves;
        QStringList after;
    };
    const Case cases[] = {
        {"row by row from 2 to 5", rows, 1, {2, 3, 4}, {"r1", "r3", "r4", "r5", "r2", "r6"}},
        {"one jump from 2 to 5", rows, 1, {4}, {"r1", "r5", "r3", "r4", "r2", "r6"}},
        {"and back up", rows, 4, {3, 2, 1}, {"r1", "r5", "r2", "r3", "r4", "r6"}},
        {"over an equal text", {"x", "x", "y"}, 0, {1}, {"x", "x", "y"}},
        {"over an equal text, then on", {"x", "x", "y"}, 0, {1, 2}, {"y", "x", "x"}},
    };
    for (const Case& c : cases) {
        fill(c.before);
        pressOn(c.pressed);
        for (int row : c.moves)
            moveTo(row);
        release(c.moves.back());
        EXPECT_EQ(listed(), c.after) << c.what;
        // The selection ends on the last row moved to, or stays on the pressed row when the texts
        // did not change.
        EXPECT_EQ(window->ListView1->selectionModel()->selectedRows().value(0).row(),
                  c.after == c.before ? c.pressed : c.moves.back())
            << c.what;
    }
}

// After a press and release on row 0, r1 stays the carried row. A later press on no row, then a
// move onto row 2, swaps r1 and r3.
TEST_F(FileListEditing, PickedUpRowOutlivesTheRelease) {
    fill({"r1", "r2", "r3", "r4"});
    pressOn(0);
    release(0);
    // Pressed below the rows, then moved onto a row: the row clicked earlier
    // is still the one carried.
    const QPoint below(5, rowCentre(3).y() + 100);
    QTest::mousePress(listArea(), Qt::LeftButton, {}, below);
    moveTo(2);
    EXPECT_EQ(listed(), QStringList({"r3", "r2", "r1", "r4"}));
    release(2);
}

TEST_F(FileListEditing, PickedUpRowThatWasRemovedIsIgnored) {
    fill({"r1", "r2", "r3"});
    pressOn(1);
    release(1);
    QTest::keyClick(window->ListView1, Qt::Key_Delete);  // removes r2, the carried row
    ASSERT_EQ(listed(), QStringList({"r1", "r3"}));
    // ListMouseDown is set directly so the move acts as a drag without a press picking up a new
    // row. The carried r2 no longer exists, so nothing swaps.
    window->ListMouseDown = true;
    moveTo(0);
    EXPECT_EQ(listed(), QStringList({"r1", "r3"}));
    click(window->PushButton7);
    window->ListMouseDown = true;
    // The same holds on an empty list: a move at (5,5) with the button down changes nothing.
    window->ListView1_MouseMove(5, 5);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(FileListEditing, DragDoesNothingWhileTheListIsWalked) {
    fill({"r1", "r2"});
    pressOn(0);
    // The walk is taken after the press, so only the move is blocked, not the pick-up.
    platform::TextListModel::Walk walk(window->FileList());
    moveTo(1);
    EXPECT_EQ(listed(), QStringList({"r1", "r2"}));
    release(1);
}

TEST_F(FileListEditing, ScrollsNearTheEdgesOfTheRows) {
    // A 100-pixel-tall list with 30 rows is sure to need vertical scrolling.
    window->ListView1->resize(window->ListView1->width(), 100);
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QString("row %1").arg(i);
    fill(many);
    QScrollBar* bar = window->ListView1->verticalScrollBar();
    // The last row wholly shown sits against the bottom edge: moving onto
    // it shows the row below.
    const int height = listArea()->height();
    // rowAt(height - 1) may give a row cut by the bottom edge. If its rect reaches the edge, the
    // row above it is the last one wholly shown.
    int last = window->ListView1->rowAt(height - 1);
    if (window->ListView1->visualRect(window->FileList().index(last, 0)).bottom() >= height)
        --last;
    pressOn(last - 1);
    const int before = bar->value();
    moveTo(last);
    EXPECT_GT(bar->value(), before);
    release(last);
    // In the middle nothing scrolls; at the top row of the list, there is
    // no row above to show.
    bar->setValue(0);
    pressOn(1);
    moveTo(0);
    EXPECT_EQ(bar->value(), 0);
    // The list did not scroll, yet the swap still happened, so "row 1" now sits first.
    EXPECT_EQ(listed().value(0), "row 1");
    release(0);
}

TEST_F(FileListEditing, PointerWhileARowIsCarried) {
    fill({"r1", "r2"});
    pressOn(0);
    // Without drag.ico in the program folder, a carried row shows the closed hand.
    EXPECT_EQ(listArea()->cursor().shape(), Qt::ClosedHandCursor);  // no drag.ico beside us
    release(0);
    EXPECT_EQ(listArea()->cursor().shape(), Qt::ArrowCursor);

    // A 32 by 32 black picture saved as ICO. save returns false if it cannot write, so the test
    // stops there rather than checking the wrong cursor.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(programDir.filePath("drag.ico"), "ICO"));
    pressOn(1);
    EXPECT_EQ(listArea()->cursor().shape(), Qt::BitmapCursor);
    release(1);
    EXPECT_EQ(listArea()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
