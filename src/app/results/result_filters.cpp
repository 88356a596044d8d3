// "Remove Results Containing X", "Remove Results Not Containing X" (beneath
// each list) and "Clear Results".
//
// Numbered lines of the four filter commands, as the error report shows them:
//   100 the prompt   102 empty answer?  104 end
//   106 hourglass    108 empty list?    110 "There are no results to remove."
//   112 remove the entries (a failure inside is reported here)
//   114 default pointer
// "Clear Results": 100 clear.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/caption.h"
#include "app/command_progress.h"
#include "app/count_text.h"
#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "app/results/result_command.h"
#include "text/text_filter.h"

namespace corvina::app {

namespace {

const char kContainingPrompt[] = "Remove results containing this text: ";
const char kNotContainingPrompt[] = "Remove results not containing this text: ";

// The list where it was: the first remaining row at or below the one that
// was at the top is at the top again.
void keepTopRow(View& view, ListId list, int top, const std::vector<int>& removed) {
    if (top < 0)
        return;
    const auto above = std::lower_bound(removed.begin(), removed.end(), top) - removed.begin();
    view.scrollRowToTop(list, top - static_cast<int>(above));
}

ListModel& listOf(Form1& window, ListId list) {
    if (list == ListId::ListView1)
        return window.fileList();
    return window.results();
}

// Every item, also those the views have not been shown yet.
int itemCount(Form1& window, ListId list) {
    return list == ListId::ListView1 ? window.fileList().count() : window.results().count();
}

// Scans every entry once, yielding to the window between entries, and
// removes the entries found in one go at the end, so that the rows left
// keep their selection and the view stays where it was. A failure in the
// scan, or Escape, leaves the list whole.
void removeItems(Form1& window, ListId list, const std::string& text, bool containing) {
    ListModel::Walk walk(listOf(window, list));
    const TextFilter filter(text);
    std::vector<int> removal;
    const int n = itemCount(window, list);
    int i = 0;
    CommandProgress progress(window.caption(), [&] { return "filtering: " + percentOf(i, n); });
    std::string scratch, shown;
    StepYield yield;
    for (; i < n; ++i) {
        yield.step();
        std::string_view item;
        if (list == ListId::ListView1) {
            shown = shownPath(window.fileList().text(i));
            item = shown;
        } else {
            if (i >= window.results().count())
                throw std::out_of_range("Index out of bounds");
            item = window.results().shown(i, scratch);
        }
        if (filter.foundIn(item) == containing)
            removal.push_back(i);
    }
    const int top = window.view().topRow(list);
    if (list == ListId::ListView1)
        window.fileList().removeItems(removal);
    else
        window.results().removeItems(removal);
    keepTopRow(window.view(), list, top, removal);
}

void filterCommand(Form1& window, const char* location, ListId list, const char* prompt,
                   bool containing) {
    // While another command walks this list, its rows stay where they are.
    if (listOf(window, list).isWalked()) {
        tellListInUse(window.caption(), list, "nothing removed");
        return;
    }
    Procedure p(location);
    std::string answer;
    p.at(100, [&] { answer = inputBox(prompt); });
    if (p.test(102, [&] { return answer.empty(); }))
        return;
    BusyPointer pointer;
    p.at(106, [&] { pointer.show(); });
    if (p.test(108, [&] { return itemCount(window, list) == 0; })) {
        p.at(110, [&] { messageBox("There are no results to remove."); });
    } else {
        try {
            p.at(112, [&] {
                if (containing)
                    window.RemoveItemsContaining(list, answer);
                else
                    window.RemoveItemsNotContaining(list, answer);
            });
        } catch (const Stopped&) {
            // Escape: the list stays whole.
        }
    }
    p.at(114, [&] { pointer.restore(); });
}

}  // namespace

void Form1::RemoveItemsContaining(ListId list, const std::string& text) {
    removeItems(*this, list, text, true);
}

void Form1::RemoveItemsNotContaining(ListId list, const std::string& text) {
    removeItems(*this, list, text, false);
}

void Form1::PushButton19_Click() {
    filterCommand(*this, "in Tessel2021/08/31.Form1.PushButton19_Click ", ListId::ListView2,
                  kContainingPrompt, true);
}

void Form1::PushButton20_Click() {
    filterCommand(*this, "in Tessel2021/08/31.Form1.PushButton20_Click ", ListId::ListView2,
                  kNotContainingPrompt, false);
}

void Form1::PushButton3_Click() {
    filterCommand(*this, "in Tessel2021/08/31.Form1.PushButton3_Click ", ListId::ListView1,
                  kContainingPrompt, true);
}

void Form1::PushButton8_Click() {
    filterCommand(*this, "in Tessel2021/08/31.Form1.PushButton8_Click ", ListId::ListView1,
                  kNotContainingPrompt, false);
}

void Form1::PushButton9_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton9_Click ");
    // Not while a filter, a save or a copy walks the results: it would pull
    // the rows from under it.
    p.at(100, [&] {
        if (results_.isWalked())
            tellListInUse(caption_, ListId::ListView2, "not cleared");
        else
            results_.removeAll();
    });
}

}  // namespace corvina::app
