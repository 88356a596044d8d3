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

#include "app/caption.h"
#include "app/count_text.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/list_view.h"
#include "result_formats.h"
#include "results/list_items.h"
#include "shell/command_progress.h"
#include "shell/form1.h"

namespace {

// Another program may hold the clipboard for a moment: try again, at most
// this often. Emptying it may fail in silence, as long as the text is set.
constexpr int kClipboardAttempts = 1000;

constexpr std::size_t kSlice = std::size_t{1} << 20;

// Moves a slice of whole lines over into the clipboard text.
void moveSlice(std::string& utf8, QString& text) {
    text += QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    utf8.clear();
}

}  // namespace

void Form1::PushButton10_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton10_Click ");
    bool copied = false;
    try {
        p.at(100, [&] {
            CopyListViewToClipboard(ListView2);
            copied = true;
        });
    } catch (const corvina::app::Stopped&) {
        // Escape: nothing was put on the clipboard, so nothing is confirmed.
        caption().showBriefly(
            (QStringLiteral("copy stopped: the clipboard was left as it was")).toStdString());
        return;
    }
    if (!copied)
        return;
    p.at(102, [&] {
        platform::messageBox(
            QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area "
                           "where you normally type and press Ctrl+V to paste the "
                           "clipboard."));
    });
}

void Form1::CopyListViewToClipboard(platform::ListView* list) {
    ListItems items(*this, list);
    if (items.count() == 0)
        return;
    // Rows stay where they are while the passes yield; appending goes on.
    platform::TextListModel::Walk walk(items.model());
    const int columns = list->textModel()->columnCount();
    // Two passes over the rows: the widths, then the text.
    long long passed = 0;
    corvina::app::CommandProgress progress(caption(), [&] {
        return "copying: " + corvina::app::percentOf(passed, 2LL * items.count());
    });
    // Widths count every row, ticked or not.
    std::vector<std::size_t> widths;
    for (int k = 0; k < columns; ++k) {
        std::size_t width = 0;
        for (int r = 0; r < items.count(); ++r) {
            passed += k == 0 ? 1 : 0;
            corvina::app::yieldToEventLoop();
            width = std::max(width, corvina::characterCount(items.text(r, k)));
        }
        widths.push_back(width);
    }
    // Built as UTF-8 and turned into the clipboard's text a slice at a time
    // between the rows, so that a long list never holds the window up.
    QString text;
    std::string pending;
    std::vector<std::string> cells(static_cast<std::size_t>(columns));
    std::vector<std::string_view> row(cells.size());
    const int n = items.count();
    for (int r = 0; r < n; ++r) {
        ++passed;
        corvina::app::yieldToEventLoop();
        if (!items.isChecked(r))
            continue;
        for (int k = 0; k < columns; ++k) {
            corvina::app::yieldToEventLoop();
            const auto cell = static_cast<std::size_t>(k);
            cells[cell].assign(items.text(r, k));
            row[cell] = cells[cell];
        }
        corvina::appendCopiedRow(pending, row, widths);
        if (pending.size() >= kSlice)
            moveSlice(pending, text);
    }
    moveSlice(pending, text);
    ClearClipboard();
    SetClipboardText(text);
}

void Form1::ClearClipboard() {
    for (int attempt = 0; attempt < kClipboardAttempts; ++attempt) {
        if (platform::clearClipboard())
            return;
    }
}

void Form1::SetClipboardText(const QString& text) {
    for (int attempt = 0; attempt < kClipboardAttempts; ++attempt) {
        if (platform::setClipboardText(text))
            return;
    }
    throw std::runtime_error(
        "The clipboard did not take the results (another program may be holding it); try "
        "again in a moment");
}
