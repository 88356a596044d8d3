// "Remove Results (Not) Containing X" beneath both lists, and "Clear Results".

#include <QItemSelectionModel>

#include "app/form1.h"
#include "qt/list_view.h"
#include "result_test_fixture.h"

namespace {

// The one message every filter button shows when an answer meets an empty list, whichever list it
// filters; the text is compared in full, so any change of wording must be made here as well.
const QString kNoResults = QStringLiteral("There are no results to remove.");

class ResultFilters : public ResultTest {};

// Each case runs twice: on the results with PushButton19 and PushButton20, and on the file list
// with PushButton3 and PushButton8. Both lists are loaded with the same entries, so the list not
// filtered can be checked unchanged.
TEST_F(ResultFilters, BothListsAlike) {
    struct Case {
        const char* what;
        bool containing;
        QStringList entries;
        QString answer;
        QStringList kept;
    };
    // The comparison ignores case. For example, "ABC" removes "xabcx" and "ABC" and keeps "other".
    // "abc" is in no entry of {"ab", "b"}, so the "containing" filter keeps both and the "not
    // containing" filter empties the list. A lowercase final sigma matches the capital sigma of
    // "ΟΔΟΣ", a long s counts as "s", and mu matches both the micro sign and capital Mu.
    const Case cases[] = {
        {"case aside", true, {"xabcx", "ABC", "other"}, "ABC", {"other"}},
        {"case aside", false, {"xabcx", "ABC", "other"}, "abc", {"xabcx", "ABC"}},
        {"a space is not trimmed", true, {"a b", "ab", " "}, " ", {"ab"}},
        {"a space is not trimmed", false, {"a b", "ab", " "}, " ", {"a b", " "}},
        {"all contain it", true, {"aa", "ba"}, "A", {}},
        {"all contain it", false, {"aa", "ba"}, "A", {"aa", "ba"}},
        {"longer than every entry", true, {"ab", "b"}, "abc", {"ab", "b"}},
        {"longer than every entry", false, {"ab", "b"}, "abc", {}},
        {"duplicates each on their own", true, {"x", "y", "x", "z", "y"}, "y", {"x", "x", "z"}},
        {"quotes and a line break", true, {"say \"hi\"\nthere", "hi"}, "\"HI\"\n", {"hi"}},
        {"letters beyond ASCII",
         true,
         {"\u039F\u0394\u039F\u03A3", "Stra\u00DFe", "\u00B5m", "s"},
         "\u03BF\u03B4\u03BF\u03C2",
         {"Stra\u00DFe", "\u00B5m", "s"}},
        {"letters beyond ASCII", false, {"Fu\u017F", "FUSS", "\u00B5m"}, "s", {"Fu\u017F", "FUSS"}},
        {"micro sign and mu", true, {"\u00B5m", "\u039Cm", "m"}, "\u03BC", {"m"}},
    };
    for (const Case& c : cases) {
        for (bool onFiles : {false, true}) {
            // The dialog records are cleared after the window opens, so the counts below cover
            // only this one filter click.
            openWindow();
            dialogs.prompts.clear();
            dialogs.shown.clear();
            addResults(c.entries);
            addFiles(c.entries);
            dialogs.promptAnswers = {c.answer};
            // The same case picks its button from the list being filtered and whether the filter
            // is "containing" or "not containing".
            QPushButton* button =
                onFiles ? (c.containing ? window->PushButton3 : window->PushButton8)
                        : (c.containing ? window->PushButton19 : window->PushButton20);
            click(button);
            const std::string what = std::string(c.what) + (onFiles ? " (files)" : " (results)");
            EXPECT_EQ(onFiles ? fileList() : results(), c.kept) << what;
            EXPECT_EQ(onFiles ? results() : fileList(), c.entries) << what << ": the other list";
            // Both lists use the word "results" in their prompt, and each filter asks exactly
            // once.
            ASSERT_EQ(dialogs.prompts.size(), 1u) << what;
            EXPECT_EQ(dialogs.prompts[0].prompt, c.containing
                                                     ? "Remove results containing this text: "
                                                     : "Remove results not containing this text: ");
            EXPECT_EQ(dialogs.prompts[0].title, platform::applicationTitle());
            EXPECT_TRUE(dialogs.shown.empty()) << what << ": no message after a filter";
            EXPECT_EQ(window->MousePointer(), PointerDefault) << what;
        }
    }
}

// A filter takes out only the rows it removes: the rows left keep their
// selection and their ticks, the row picked up for a drag stays picked up,
// and the list shows at its top the row it showed there before (or the next
// one left, when that one went). A long list hears of many removals in one
// go, a short one range by range: both alike.
TEST_F(ResultFilters, TheRowsLeftKeepTheirSelectionAndTheViewItsPlace) {
    auto textAt = [](platform::ListView* view, int row) {
        return view->model()->index(row, 0).data().toString();
    };
    // 300 and 10000 rows cover the short and the long list that the comment above describes.
    for (int size : {300, 10000}) {
        QStringList entries;
        // Every third row, counting from row 0, reads "drop". For 10000 rows that is 3334 rows, so
        // the 6666 that `left` computes remain: 10000 - (10002 / 3) = 6666.
        for (int i = 0; i < size; ++i)
            entries << QStringLiteral("%1 %2").arg(i % 3 == 0 ? "drop" : "keep").arg(i);
        for (bool onFiles : {false, true}) {
            // Row 100 is "keep 100" and stays. Row 99 is "drop 99" and goes, so in both runs the
            // row expected at the top is "keep 100".
            for (int top : {100, 99}) {
                openWindow();
                addResults(entries);
                addFiles(entries);
                platform::ListView* view = onFiles ? window->ListView1 : window->ListView2;
                // Row 200 is "keep 200" (200 % 3 == 2), so the selected row survives the filter.
                // Row 151 is unticked on the results list. The 51 "drop" rows at indices 0 to 150
                // go, so it moves to row 100, as checked below.
                view->selectRow(200);
                if (onFiles)
                    window->logic().ListView1_ItemClick();  // picks the selected row up
                else
                    untick(151);
                view->scrollRowToTop(top);
                // Events are processed so that the scroll has settled before topRow is read.
                QCoreApplication::processEvents();
                ASSERT_EQ(textAt(view, view->topRow()), entries[top]);
                dialogs.promptAnswers = {"drop"};
                click(onFiles ? window->PushButton3 : window->PushButton19);
                QCoreApplication::processEvents();
                const std::string what = std::string(onFiles ? "files" : "results") + ", top " +
                                         std::to_string(top) + " of " + std::to_string(size);
                // This is size minus ceil(size / 3), the number of "keep" rows.
                const int left = size - (size + 2) / 3;
                ASSERT_EQ(view->model()->rowCount(), left) << what;
                const QModelIndexList selected = view->selectionModel()->selectedRows();
                ASSERT_EQ(selected.size(), 1) << what;
                EXPECT_EQ(selected[0].data().toString(), "keep 200") << what;
                EXPECT_EQ(view->currentIndex().data().toString(), "keep 200") << what;
                EXPECT_EQ(textAt(view, view->topRow()), "keep 100") << what;
                if (onFiles) {
                    EXPECT_EQ(window->FileList().text(window->logic().dragItem()), "keep 200")
                        << what;
                } else {
                    int unticked = 0;
                    for (int row = 0; row < left; ++row)
                        unticked += window->Results().isChecked(row) ? 0 : 1;
                    EXPECT_EQ(unticked, 1) << what;
                    EXPECT_FALSE(window->Results().isChecked(100)) << what;  // "keep 151"
                }
            }
        }
    }
}

TEST_F(ResultFilters, EmptyAnswerOrEmptyList) {
    for (QPushButton* button :
         {window->PushButton19, window->PushButton20, window->PushButton3, window->PushButton8}) {
        // Cancel (an empty answer) does nothing at all, even on an empty list.
        dialogs.promptAnswers = {QString()};
        click(button);
        EXPECT_TRUE(dialogs.shown.empty());
        // Any answer on an empty list says so, in the same words for both lists.
        dialogs.promptAnswers = {"a"};
        // The -1 means no message arrived. The message handler records the pointer while "There
        // are no results..." is up: it must still be the hourglass then, and back to the ordinary
        // pointer afterwards.
        int pointerMeanwhile = -1;
        dialogs.onMessage = [&](const scripted::Message&) {
            pointerMeanwhile = window->MousePointer();
        };
        click(button);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, kNoResults);
        EXPECT_EQ(dialogs.shown[0].title, platform::applicationTitle());
        EXPECT_EQ(dialogs.shown[0].buttons, platform::Buttons::Ok);
        EXPECT_EQ(pointerMeanwhile, PointerBusy);
        EXPECT_EQ(window->MousePointer(), PointerDefault);
        dialogs.shown.clear();
        dialogs.onMessage = nullptr;
    }
}

TEST_F(ResultFilters, HourglassWhileScanning) {
    addResults({"a", "b"});
    int pointerMeanwhile = -1;
    // The pointer is sampled during the filter's first yield, which happens while the scan is
    // still running.
    duringFirstYield([&] { pointerMeanwhile = window->MousePointer(); });
    dialogs.promptAnswers = {"a"};
    click(window->PushButton19);
    EXPECT_EQ(pointerMeanwhile, PointerBusy);
    EXPECT_EQ(window->MousePointer(), PointerDefault);
    EXPECT_EQ(results(), QStringList({"b"}));
}

// Clear Results empties only the result list. A second click on the empty list shows no message,
// unlike the filters.
TEST_F(ResultFilters, ClearResults) {
    addResults({"a", "b", "a"});
    addFiles({"f"});
    click(window->PushButton9);
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(window->Results().rowCount(), 0);
    EXPECT_EQ(fileList(), QStringList({"f"}));
    click(window->PushButton9);
    EXPECT_TRUE(dialogs.shown.empty());
    // The duplicate test forgets what was cleared.
    addResults({"a"});
    // Offering "a" again is refused as a duplicate of the row just re-added. "b" is accepted
    // because clearing also cleared the record of earlier results.
    EXPECT_FALSE(window->Results().offer("a", "", corvina::AddingRule{false, false}));
    EXPECT_TRUE(window->Results().offer("b", "", corvina::AddingRule{false, false}));
}

// Removing "c" must take it out of the duplicate record as well. So "c" can be offered again,
// while "a" is still refused. showNewRows then lists the new row ticked, at row 3.
TEST_F(ResultFilters, TheDuplicateTestHoldsAfterARemoval) {
    addResults({"a", "b", "a", "c"});
    dialogs.promptAnswers = {"c"};
    click(window->PushButton19);
    const corvina::AddingRule dropDuplicates{false, false};
    EXPECT_FALSE(window->Results().offer("a", "", dropDuplicates));
    EXPECT_TRUE(window->Results().offer("c", "", dropDuplicates));
    window->Results().showNewRows();
    EXPECT_EQ(results(), QStringList({"a", "b", "a", "c"}));
    EXPECT_TRUE(window->Results().isChecked(3));
}

// While a filter walks a list, commands that would take rows out of it do
// nothing; results found meanwhile are appended and left for the next filter.
TEST_F(ResultFilters, ListChangedDuringTheScan) {
    // During the first yield of the "a" filter on the results, Clear Results and a second results
    // filter are both ignored. "a3" is appended and survives even though it contains "a". The
    // file-list filter does run and removes "b.txt".
    addResults({"a1", "b", "a2"});
    addFiles({"a.txt", "b.txt"});
    duringFirstYield([&] {
        click(window->PushButton9);  // Clear Results
        dialogs.promptAnswers = {"b"};
        click(window->PushButton20);  // a second filter on the same list
        addResults({"a3"});
        dialogs.promptAnswers = {"b"};
        click(window->PushButton3);  // the file list is not being walked
    });
    dialogs.promptAnswers = {"a"};
    click(window->PushButton19);
    EXPECT_EQ(results(), QStringList({"b", "a3"}));
    EXPECT_EQ(fileList(), QStringList({"a.txt"}));
    // The two prompts are the outer results filter and the file-list filter. The refused second
    // results filter never asks.
    EXPECT_EQ(dialogs.prompts.size(), 2u) << "the refused filter asks nothing";
    EXPECT_TRUE(reports().empty());
}

}  // namespace
