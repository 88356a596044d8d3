// Keys that move in both lists.

#include "qt/list_view.h"
#include "window_fixture.h"

namespace {

class ListKeys : public WindowTest {};

TEST_F(ListKeys, HomeAndEndGoToTheFirstAndLastRow) {
    for (int i = 0; i < 5; ++i)
        window->FileList().append(QStringLiteral("file%1.txt").arg(i));
    window->FileList().append(file("r.txt", "(1)(2)(3)(4)"));
    setMarkers("(", ")");
    start();
    for (platform::ListView* list : {window->ListView1, window->ListView2}) {
        const int last = list->model()->rowCount() - 1;
        // Each list needs more than three rows, so that starting on row 1 is neither end and both
        // End and Home have to move the current row.
        ASSERT_GT(last, 2);
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_End);
        EXPECT_EQ(list->currentIndex().row(), last);
        // End must also select the row it lands on, not only make it current.
        EXPECT_TRUE(list->selectionModel()->isRowSelected(last));
        QTest::keyClick(list, Qt::Key_Home);
        EXPECT_EQ(list->currentIndex().row(), 0);
    }
}

}  // namespace
