// "Copy Results To Clipboard": the ticked results as plain text.
//
// Numbered lines, as the error report shows them:
//   100 lay out the list and put it on the clipboard   102 the confirmation
//
// The confirmation says the results are on the clipboard, so it is shown
// only when they are: not after a failure of the copy, nor when the
// clipboard would not take the text.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_progress.h"
#include "app/count_text.h"
#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "formats/result_formats.h"

namespace corvina::app {

namespace {
// Another program may hold the clipboard for a moment: try again, at most
// this often. Emptying it may fail in silence, as long as the text is set.
constexpr int kClipboardAttempts = 1000;
}  // namespace

void Form1::PushButton10_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton10_Click ");
    bool copied = false;
    try {
        p.at(100, [&] {
            CopyListViewToClipboard(results_);
            copied = true;
        });
    } catch (const Stopped&) {
        // Escape: nothing was put on the clipboard, so nothing is confirmed.
        caption_.showBriefly("copy stopped: the clipboard was left as it was");
        return;
    }
    if (!copied)
        return;
    p.at(102, [&] {
        messageBox(
            "Results have been copied to the clipboard.\r\rClick a text area where you normally "
            "type and press Ctrl+V to paste the clipboard.");
    });
}

void Form1::CopyListViewToClipboard(ResultList& list) {
    if (list.count() == 0)
        return;
    // Rows stay where they are while the passes yield; appending goes on.
    ListModel::Walk walk(list);
    // The list has one column once it has its header, and no sub-items.
    const int columns = list.header().empty() ? 0 : 1;
    // Two passes over the rows: the widths, then the text.
    long long passed = 0;
    CommandProgress progress(caption_,
                             [&] { return "copying: " + percentOf(passed, 2LL * list.count()); });
    std::string scratch;
    // Widths count every row, ticked or not.
    std::vector<std::size_t> widths;
    for (int k = 0; k < columns; ++k) {
        std::size_t width = 0;
        // Rows found meanwhile are counted as they come.
        for (int r = 0; r < list.count(); ++r) {
            passed += k == 0 ? 1 : 0;
            yieldToEventLoop();
            width = std::max(width, characterCount(list.shown(r, scratch)));
        }
        widths.push_back(width);
    }
    std::string text;
    const int n = list.count();
    std::vector<std::string> cells(static_cast<std::size_t>(columns));
    std::vector<std::string_view> row(cells.size());
    for (int r = 0; r < n; ++r) {
        ++passed;
        yieldToEventLoop();
        if (!list.isChecked(r))
            continue;
        for (int k = 0; k < columns; ++k) {
            yieldToEventLoop();
            const auto cell = static_cast<std::size_t>(k);
            cells[cell].assign(list.shown(r, scratch));
            row[cell] = cells[cell];
        }
        appendCopiedRow(text, row, widths);
    }
    for (int attempt = 0; attempt < kClipboardAttempts && !view_.clearClipboard(); ++attempt) {
    }
    for (int attempt = 0; attempt < kClipboardAttempts; ++attempt) {
        if (view_.setClipboardText(text))
            return;
    }
    throw std::runtime_error(
        "The clipboard did not take the results (another program may be holding it); try "
        "again in a moment");
}

}  // namespace corvina::app
