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

#include "app/count_text.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "lists/result_list.h"
#include "platform/dialogs.h"
#include "platform/list_view.h"
#include "results/busy_pointer.h"
#include "results/list_items.h"
#include "shell/command_progress.h"
#include "shell/form1.h"
#include "text/text_filter.h"

namespace {

const QString kContainingPrompt = QStringLiteral("Remove results containing this text: ");
const QString kNotContainingPrompt = QStringLiteral("Remove results not containing this text: ");

void filterCommand(Form1& window, const char* location, platform::ListView* list,
                   const QString& prompt, bool containing) {
    // While another command walks this list, its rows stay where they are.
    if (list->textModel()->isWalked()) {
        tellListInUse(window, *list->textModel(), QStringLiteral("nothing removed"));
        return;
    }
    corvina::app::Procedure p(location);
    QString answer;
    p.at(100, [&] { answer = platform::inputBox(prompt); });
    if (p.test(102, [&] { return answer.isEmpty(); }))
        return;
    BusyPointer pointer(window);
    p.at(106, [&] { pointer.show(); });
    if (p.test(108, [&] { return ListItems(window, list).count() == 0; })) {
        p.at(110, [&] { platform::messageBox(QStringLiteral("There are no results to remove.")); });
    } else {
        try {
            p.at(112, [&] {
                if (containing)
                    window.RemoveItemsContaining(list, answer);
                else
                    window.RemoveItemsNotContaining(list, answer);
            });
        } catch (const corvina::app::Stopped&) {
            // Escape: the list stays whole.
        }
    }
    p.at(114, [&] { pointer.restore(); });
}

// The list where it was: the first remaining row at or below the one that
// was at the top is at the top again.
void keepTopRow(platform::ListView* list, int top, const std::vector<int>& removed) {
    if (top < 0)
        return;
    const auto above = std::lower_bound(removed.begin(), removed.end(), top) - removed.begin();
    list->scrollRowToTop(top - static_cast<int>(above));
}

// Scans every entry once, yielding to the window between entries, and
// removes the entries found in one go at the end, so that the rows left
// keep their selection and the view stays where it was. A failure in the
// scan, or Escape, leaves the list whole.
void removeItems(Form1& window, platform::ListView* list, const QString& text, bool containing) {
    ListItems items(window, list);
    platform::TextListModel::Walk walk(items.model());
    const corvina::TextFilter filter(text.toStdString());
    std::vector<int> removal;
    const int n = items.count();
    int i = 0;
    corvina::app::CommandProgress progress(
        window.caption(), [&] { return "filtering: " + corvina::app::percentOf(i, n); });
    for (; i < n; ++i) {
        corvina::app::yieldToEventLoop();
        if (filter.foundIn(items.text(i)) == containing)
            removal.push_back(i);
    }
    const int top = list->topRow();
    items.remove(removal);
    keepTopRow(list, top, removal);
}

}  // namespace

void Form1::RemoveItemsContaining(platform::ListView* list, const QString& text) {
    removeItems(*this, list, text, true);
}

void Form1::RemoveItemsNotContaining(platform::ListView* list, const QString& text) {
    removeItems(*this, list, text, false);
}

void Form1::PushButton19_Click() {
    filterCommand(*this, "in Tessel2021/08/31.Form1.PushButton19_Click ", ListView2,
                  kContainingPrompt, true);
}

void Form1::PushButton20_Click() {
    filterCommand(*this, "in Tessel2021/08/31.Form1.PushButton20_Click ", ListView2,
                  kNotContainingPrompt, false);
}

void Form1::PushButton3_Click() {
    filterCommand(*this, "in Tessel2021/08/31.Form1.PushButton3_Click ", ListView1,
                  kContainingPrompt, true);
}

void Form1::PushButton8_Click() {
    filterCommand(*this, "in Tessel2021/08/31.Form1.PushButton8_Click ", ListView1,
                  kNotContainingPrompt, false);
}

void Form1::PushButton9_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton9_Click ");
    // Not while a filter, a save or a copy walks the results: it would pull
    // the rows from under it.
    p.at(100, [&] {
        if (Results().isWalked())
            tellListInUse(*this, Results(), QStringLiteral("not cleared"));
        else
            Results().removeAll();
    });
}
