// Editing the file list through a scripted view: removing, clearing,
// taking back, and carrying a row by dragging it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/work.h"
#include "list_rows.h"
#include "scripted_view.h"

namespace {

using namespace corvina::app;
using Rows = std::vector<std::string>;

// Each TEST_F gets a fresh fixture, but the case loops inside one test share the same view and
// logic. They rely on fill and select to reset the rows and selection between cases.
class FileListEditing : public ::testing::Test {
  protected:
    // Clears first, so each case starts from exactly its own rows whatever the previous case left.
    void fill(const Rows& rows) {
        logic.fileList().clear();
        logic.fileList().appendAll(rows);
    }
    Rows listed() { return fileRows(logic); }
    // Only sets the view's current row, which the logic reads when an event arrives, so a select
    // has to come before the event it is meant for; -1 leaves nothing selected.
    void select(int row) { view.selectRow(ListId::ListView1, row); }
    // A press on a row, as a window reports it: the press, then the row
    // picked up.
    void pressOn(int row) {
        select(row);
        logic.ListView1_MouseDown();
        logic.ListView1_ItemClick();
    }

    ScriptedView view;
    ScriptedDialogs dialogs;
    // Declared after view and dialogs, so both are built first and the view exists when Form1
    // takes it. The ScriptedDialogs has registered itself by then, so the logic's messages land in
    // dialogs.
    Form1 logic{view};
};

TEST_F(FileListEditing, RemovingTheSelectedRow) {
    const Rows aba{"/a", "/b", "/a"};
    enum class Way { Delete, DoubleClick, OtherKey, Clear };
    struct Case {
        const char* what;
        Way way;
        Rows before;
        int selected;
        bool busy, walked;
        Rows after;
    };
    // aba holds "/a" twice: removing row 2 keeps the first "/a" and removing row 0 keeps the last
    // one, so removal goes by row, not by text.
    const Case cases[] = {
        {"Delete", Way::Delete, aba, 2, false, false, {"/a", "/b"}},
        {"the other occurrence stays", Way::Delete, aba, 0, false, false, {"/b", "/a"}},
        {"double-click", Way::DoubleClick, aba, 1, false, false, {"/a", "/a"}},
        {"another key", Way::OtherKey, aba, 1, false, false, aba},
        {"nothing selected", Way::Delete, aba, -1, false, false, aba},
        {"hourglass: Delete", Way::Delete, aba, 1, true, false, aba},
        {"hourglass: double-click", Way::DoubleClick, aba, 1, true, false, aba},
        {"hourglass: Clear List", Way::Clear, aba, -1, true, false, aba},
        {"list walked: double-click", Way::DoubleClick, aba, 1, false, true, aba},
        {"list walked: Clear List", Way::Clear, aba, -1, false, true, aba},
        {"empty list: Delete", Way::Delete, {}, 0, false, false, {}},
        {"empty list: Clear List", Way::Clear, {}, -1, false, false, {}},
        {"Clear List", Way::Clear, aba, 1, false, false, {}},
    };
    for (const Case& c : cases) {
        fill(c.before);
        select(c.selected);
        // Both guards live only for this iteration, because the optionals end with the loop body,
        // so the next case runs with no Work and no Walk.
        std::optional<Work> busy;
        if (c.busy) {
            busy.emplace();
            busy->showHourglass();
        }
        std::optional<ListModel::Walk> walk;
        if (c.walked)
            walk.emplace(logic.fileList());
        switch (c.way) {
            case Way::Delete:
                // 46 is the key code this test sends for Delete; the case that sends 8 shows that
                // any other key leaves the list as it was.
                logic.ListView1_KeyDown(46);
                break;
            case Way::OtherKey:
                logic.ListView1_KeyDown(8);
                break;
            case Way::DoubleClick:
                logic.ListView1_DblClick();
                break;
            case Way::Clear:
                logic.PushButton7_Click();
                break;
        }
        EXPECT_EQ(listed(), c.after) << c.what;
        // A refused Clear explains itself in the caption. Refusals never open a dialog, which the
        // check after the loop holds for every case.
        if (c.way == Way::Clear && (c.busy || c.walked)) {
            EXPECT_NE(view.caption.find("not cleared while a command is at work"),
                      std::string::npos)
                << c.what;
        }
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FileListEditing, UndoBringsBackWhatWasRemovedUnlessACommandIsAtWork) {
    fill({"/a", "/b", "/c"});
    select(1);
    logic.ListView1_KeyDown(46);
    // Removals are taken back last first: the Clear is undone before the Delete, giving /a,/c and
    // then /a,/b,/c.
    logic.PushButton7_Click();
    {
        // While atWork lives, undo is refused and the list stays empty; the refusal does not use
        // up the history, as the undo after the block shows.
        Work atWork;
        logic.ListView1_Undo();
        EXPECT_NE(view.caption.find("nothing taken back while a command is at work"),
                  std::string::npos);
        EXPECT_TRUE(listed().empty());
    }
    logic.ListView1_Undo();
    EXPECT_EQ(listed(), (Rows{"/a", "/c"}));
    logic.ListView1_Undo();
    EXPECT_EQ(listed(), (Rows{"/a", "/b", "/c"}));
    logic.ListView1_Undo();
    EXPECT_NE(view.caption.find("nothing left to take back"), std::string::npos);
}

TEST_F(FileListEditing, DraggingExchangesTexts) {
    const Rows rows{"r1", "r2", "r3", "r4", "r5", "r6"};
    struct Case {
        const char* what;
        Rows before;
        int pressed;
        std::vector<int> moves;  // -1: no row under the pointer
        Rows after;
        int selected;
    };
    // Each move exchanges the carried row's text with the row under the pointer and carries on
    // from there. From r2 at row 1, moves 2, 3, 4 swap 1 with 2, 2 with 3, then 3 with 4, walking
    // r2 down to row 4. One move to 4 swaps only 1 with 4, so r5 lands at row 1. Over an equal
    // text nothing changes and the carried row stays at 0, so a move to 2 then exchanges 0 with 2.
    // Rows -1 and 9 are ignored.
    const Case cases[] = {
        {"row by row from 2 to 5", rows, 1, {2, 3, 4}, {"r1", "r3", "r4", "r5", "r2", "r6"}, 4},
        {"one jump from 2 to 5", rows, 1, {4}, {"r1", "r5", "r3", "r4", "r2", "r6"}, 4},
        {"and back up", rows, 4, {3, 2, 1}, {"r1", "r5", "r2", "r3", "r4", "r6"}, 1},
        {"over no row", rows, 1, {-1, 9}, rows, 1},
        {"over an equal text", {"x", "x", "y"}, 0, {1}, {"x", "x", "y"}, 0},
        {"over an equal text, then on", {"x", "x", "y"}, 0, {1, 2}, {"y", "x", "x"}, 2},
    };
    for (const Case& c : cases) {
        fill(c.before);
        pressOn(c.pressed);
        EXPECT_EQ(view.listPointer, ListPointer::Drag) << c.what;
        for (int row : c.moves)
            logic.ListView1_MouseMove(row, 0);
        logic.ListView1_MouseUp();
        EXPECT_EQ(view.listPointer, ListPointer::Arrow) << c.what;
        EXPECT_EQ(listed(), c.after) << c.what;
        EXPECT_EQ(view.currentRow(ListId::ListView1), c.selected) << c.what;
        // Released: moves carry nothing.
        logic.ListView1_MouseMove(0, 0);
        EXPECT_EQ(listed(), c.after) << c.what;
    }
}

TEST_F(FileListEditing, ThePickedUpRowFollowsItsEntryUntilItGoes) {
    fill({"r1", "r2", "r3", "r4"});
    pressOn(2);
    logic.ListView1_MouseUp();
    // A row above it removed: the same entry is still the one carried, and
    // a press below the rows then a move carries it.
    select(0);
    logic.ListView1_KeyDown(46);
    // Removing row 0 shifts the carried r3 from row 2 to row 1, and dragItem follows it.
    EXPECT_EQ(logic.dragItem(), 1);
    // A MouseDown with no ItemClick picks up nothing new, so the move carries the remembered
    // entry: row 1 exchanged with row 2 gives r2,r4,r3.
    logic.ListView1_MouseDown();
    logic.ListView1_MouseMove(2, 0);
    EXPECT_EQ(listed(), (Rows{"r2", "r4", "r3"}));
    logic.ListView1_MouseUp();
    // Its own row removed: nothing is carried any more.
    select(2);
    logic.ListView1_KeyDown(46);
    // The carried entry was the one removed, so dragItem is -1 and the next move leaves r2,r4
    // alone.
    EXPECT_EQ(logic.dragItem(), -1);
    logic.ListView1_MouseDown();
    logic.ListView1_MouseMove(0, 0);
    EXPECT_EQ(listed(), (Rows{"r2", "r4"}));
    // Cleared: the same.
    pressOn(0);
    logic.PushButton7_Click();
    logic.ListView1_MouseMove(0, 0);
    EXPECT_EQ(logic.dragItem(), -1);
}

TEST_F(FileListEditing, NearAnEdgeTheNextRowIsShown) {
    const Rows rows{"r1", "r2", "r3", "r4"};
    struct Case {
        const char* what;
        int pressed, hit, edge;
        int shown;  // -1: nothing scrolled
    };
    // Near the bottom edge (1) the row after the hit is made visible, and near the top (-1) the
    // row before it: hit 2 shows 3, and hit 1 shows 0. Nothing scrolls in the middle (0), or when
    // there is no such row before row 0 or after the last row 3.
    const Case cases[] = {
        {"bottom edge", 1, 2, 1, 3},
        {"top edge", 2, 1, -1, 0},
        {"middle", 1, 2, 0, -1},
        {"top edge at the first row", 1, 0, -1, -1},
        {"bottom edge at the last row", 2, 3, 1, -1},
    };
    for (const Case& c : cases) {
        fill(rows);
        // The view outlives the cases, so the record is reset; a case that scrolls nothing must
        // then still read -1.
        view.madeVisible[0] = -1;
        pressOn(c.pressed);
        logic.ListView1_MouseMove(c.hit, c.edge);
        logic.ListView1_MouseUp();
        EXPECT_EQ(view.madeVisible[0], c.shown) << c.what;
    }
}

}  // namespace
