// The two lists as the views hear of them: every change announced before
// and after, removals by their rows, and undo bringing rows back in place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/caption.h"
#include "app/file_list.h"
#include "app/result_list.h"
#include "scripted_view.h"

namespace {

using namespace corvina::app;

// Records each notice as "kind first+count" (removals: "removed r,r").
struct Recorder : ListListener {
    explicit Recorder(ListModel& l) : list(l) { list.addListener(this); }
    ~Recorder() override { list.removeListener(this); }
    void listChanging(const ListChange& c) override { before.push_back(describe(c)); }
    void listChanged(const ListChange& c) override { after.push_back(describe(c)); }
    static std::string describe(const ListChange& c) {
        switch (c.kind) {
            case ListChange::Kind::Appended:
                return "appended " + std::to_string(c.first) + "+" + std::to_string(c.count);
            case ListChange::Kind::Removed: {
                std::string out = "removed";
                for (int r : *c.rows)
                    out += " " + std::to_string(r);
                return out;
            }
            case ListChange::Kind::Changed:
                return std::string(c.ticksOnly ? "ticked " : "changed ") + std::to_string(c.first);
            case ListChange::Kind::Header:
                return "header";
            default:
                return "reset";
        }
    }
    ListModel& list;
    std::vector<std::string> before, after;
};

std::vector<std::string> rows(const ListModel& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.rowCount(); ++i)
        out.push_back(list.shownText(i));
    return out;
}

TEST(FileList, TellsEachChangeAndTakesRemovalsBack) {
    FileList list;
    Recorder heard(list);
    list.appendAll({"a", "b", "c", "d"});
    list.removeItems({1, 3, 3, 9});  // twice and out of range: once, and not at all
    list.setText(0, "A");
    EXPECT_EQ(heard.after, (std::vector<std::string>{"appended 0+4", "removed 1 3", "changed 0"}));
    EXPECT_EQ(heard.before, heard.after);
    EXPECT_EQ(rows(list), (std::vector<std::string>{"A", "c"}));
    EXPECT_EQ(list.headerTip(), "2 files");

    ASSERT_TRUE(list.undoRemoval());
    EXPECT_EQ(rows(list), (std::vector<std::string>{"A", "b", "c", "d"}));
    list.removeAll();
    EXPECT_EQ(list.count(), 0);
    ASSERT_TRUE(list.undoRemoval());
    EXPECT_EQ(list.count(), 4);
    // An addition ends the history: what was removed may be added again.
    list.removeAt(0);
    list.append("e");
    EXPECT_FALSE(list.undoRemoval());
    EXPECT_THROW(list.text(9), std::out_of_range);
}

TEST(FileList, ShowsBytesThatAreNoCharacterAsReplacement) {
    FileList list;
    list.append("caf\xE9.txt");
    EXPECT_EQ(list.text(0), "caf\xE9.txt");  // kept as given
    EXPECT_EQ(list.shownText(0), "caf\xEF\xBF\xBD.txt");
    EXPECT_TRUE(list.contains("caf\xE9.txt"));
}

TEST(ResultList, ViewsHearOfNewRowsInBatchesAndOfTicks) {
    ResultList list;
    Recorder heard(list);
    const corvina::AddingRule keep{true, false};
    list.offer("one", "f", keep);
    list.offer("two", "f", keep);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.rowCount(), 0);  // not told yet
    list.showNewRows();
    list.offer("three", "f", keep);
    // A removal tells only of the rows the views know.
    list.removeItems({0, 2});
    list.setChecked(0, false);
    EXPECT_EQ(heard.after, (std::vector<std::string>{"appended 0+2", "removed 0", "ticked 0"}));
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.headerTip(), "1 result, 0 ticked");
    ASSERT_TRUE(list.undoRemoval());
    EXPECT_EQ(rows(list), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(list.isChecked(0));
    EXPECT_FALSE(list.isChecked(1));
}

TEST(Caption, NotesGoWhenAListChangesButNotForATick) {
    ScriptedView view;
    FileList files;
    ResultList results;
    Caption caption(view, "Corvina");
    caption.watch(files);
    caption.watch(results);
    results.offer("r", "f", corvina::AddingRule{true, false});
    results.showNewRows();

    caption.showNote("1 result from 1 file");
    EXPECT_EQ(view.caption, "Corvina \u2014 1 result from 1 file");
    results.setChecked(0, false);
    EXPECT_EQ(view.caption, "Corvina \u2014 1 result from 1 file");
    files.append("a");
    EXPECT_EQ(view.caption, "Corvina");

    // Why a command did nothing shows over progress for a while; progress
    // stays beneath it and a list change leaves progress alone.
    caption.showProgress("2 of 5 files");
    caption.tell("nothing left to take back");
    EXPECT_EQ(view.caption, "Corvina \u2014 nothing left to take back");
    files.append("b");
    view.runTimers();
    EXPECT_EQ(view.caption, "Corvina \u2014 2 of 5 files");

    caption.showBriefly("no files found");
    view.runTimers();
    EXPECT_EQ(view.caption, "Corvina");
}

}  // namespace
