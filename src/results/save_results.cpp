// "Save Results As Text File" (one result per line) and "Save Results With
// Comma" (one line, each result followed by a comma).
//
// Numbered lines, as the error report shows them:
//   100 no file chosen yet  102 dialog options  104 title  106 filters
//   108 the save dialog     110 cancelled?      112 end
//   114 the file exists?    116 overwrite?      118 not Yes?  120 end
//   122 hourglass           124 open the file
//   126 count the results and see what they are written in
//   128 each result     130 yield  132 write it
//   one per line: 134 close   136 default pointer
//   with comma:   134 end the line  136 close  138 default pointer
//
// "Save Results As Text File" can also write CSV for spreadsheets: UTF-8
// with a byte-order mark, a header, then the file and the text of every
// result, whether or not the list shows the file.
//
// The file is written whole or not at all (platform::OutputFile): one that
// cannot be opened is reported once and nothing more is tried, and a write
// that fails leaves the old file as it was.

#include <string>

#include "app/caption.h"
#include "app/count_text.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "formats/record_formats.h"
#include "formats/result_encodings.h"
#include "formats/result_formats.h"
#include "lists/result_list.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/output_file.h"
#include "results/busy_pointer.h"
#include "shell/command_progress.h"
#include "shell/form1.h"

namespace {

// The save dialog's third filter: CSV with each result's file.
constexpr char kCsvFilter[] = "CSV, file and result (*.csv)";
// The byte-order mark tells spreadsheet programs the file is UTF-8.
constexpr std::string_view kCsvHead =
    "\xEF\xBB\xBF"
    "file,result\r\n";

// One CSV record: the result's file and its text, as the list shows them
// (a CSV field holds text only: a byte of the path that is no character
// goes in as U+FFFD).
void appendCsvRow(const ResultList& list, int row, std::string& scratch, std::string& out) {
    scratch.clear();
    corvina::appendCsvField(out, corvina::shownText(list.file(row), scratch));
    out += ',';
    scratch.clear();
    corvina::appendCsvField(out, list.shownResult(row, scratch));
    out.append("\r\n");
}

// Only one save writes at a time: a save started while another one lets the
// window breathe does nothing.
bool saveWriting = false;

class SaveWriting {
  public:
    SaveWriting() { saveWriting = true; }
    ~SaveWriting() { saveWriting = false; }
    SaveWriting(const SaveWriting&) = delete;
    SaveWriting& operator=(const SaveWriting&) = delete;
};

void saveResults(Form1& window, const char* location, corvina::SaveForm form) {
    if (saveWriting)
        return;
    corvina::app::Procedure p(location);
    const bool comma = form == corvina::SaveForm::CommaJoined;
    // Each button's own choice: their dialogs offer different filters.
    int& filterChosen = comma ? window.CommaSaveFilter : window.TextSaveFilter;
    corvina::app::SaveDialogRequest request;
    corvina::app::SaveDialogChoice chosen;
    QString path;
    p.at(100, [&] { path.clear(); });
    // 102: the dialog shows long names and asks nothing about overwriting;
    // the command asks itself.
    p.at(104, [&] { request.title = "Save"; });
    p.at(106, [&] {
        request.filters = {"Text Files (*.txt)", "All Files (*)"};
        if (!comma)
            request.filters.push_back(kCsvFilter);
    });
    p.at(108, [&] {
        request.filterIndex = filterChosen;
        chosen = corvina::app::dialogs().showSave(request);
        path = platform::pathFromNative(chosen.path);
    });
    if (p.test(110, [&] { return path.isEmpty(); }))
        return;
    filterChosen = chosen.filterIndex;
    if (p.test(114, [&] { return platform::FileExists(path); })) {
        platform::Answer answer = platform::Answer::No;
        p.at(116, [&] {
            answer = platform::messageBox(
                QStringLiteral("Are you sure you wish to overwrite ") + path + " ?",
                platform::Icon::None, platform::Buttons::YesNo);
        });
        if (p.test(118, [&] { return answer != platform::Answer::Yes; }))
            return;
    }
    const auto chosenFilter = static_cast<std::size_t>(chosen.filterIndex);
    const bool csv = !comma && chosenFilter < request.filters.size() &&
                     request.filters[chosenFilter] == kCsvFilter;
    SaveWriting writing;
    BusyPointer pointer(window);
    platform::OutputFile file;
    p.at(122, [&] { pointer.show(); });
    p.at(124, [&] {
        file.open(path);
        if (csv && file.isOpen())
            file.write(kCsvHead);
    });
    int i = 0, n = 0;
    corvina::app::CommandProgress progress(
        window.caption(), [&] { return "saving: " + corvina::app::percentOf(i, n); });
    bool stopped = false;
    if (file.isOpen()) {
        // The rows stay where they are while they are written; new results
        // may still be appended, after the ones counted here.
        platform::TextListModel::Walk walk(window.Results());
        // Each result as the bytes it had in its file, so that a file
        // extracted and saved gives back its own bytes; results from files
        // of different encodings all in UTF-8, so that the saved file is
        // text in one encoding.
        auto encoding = corvina::SaveEncoding::FilesOwn;
        p.at(126, [&] {
            n = window.Results().count();
            encoding = window.Results().saveEncoding(n);
        });
        std::string encoded, bytes;
        try {
            for (i = 0; i < n; ++i) {
                p.at(130, [&] { corvina::app::yieldToEventLoop(); });
                p.at(132, [&] {
                    if (csv) {
                        bytes.clear();
                        appendCsvRow(window.Results(), i, encoded, bytes);
                        file.write(bytes);
                        return;
                    }
                    encoded.clear();
                    window.Results().appendSavedBytes(i, encoded, encoding);
                    bytes.clear();
                    corvina::appendSavedResult(bytes, encoded, form);
                    file.write(bytes);
                });
            }
            if (comma)
                p.at(134, [&] { file.write(corvina::savedEnding(form)); });
        } catch (const corvina::app::Stopped&) {
            // Escape: the file is not put in place, so an old one stays as
            // it was.
            stopped = true;
        }
    }
    progress.finish();
    if (stopped)
        window.caption().showBriefly(
            (QStringLiteral("save stopped: nothing was saved")).toStdString());
    else
        p.at(comma ? 136 : 134, [&] { file.commit(); });
    p.at(comma ? 138 : 136, [&] { pointer.restore(); });
}

}  // namespace

void Form1::PushButton6_Click() {
    saveResults(*this, "in Tessel2021/08/31.Form1.PushButton6_Click ",
                corvina::SaveForm::OnePerLine);
}

void Form1::PushButton12_Click() {
    saveResults(*this, "in Tessel2021/08/31.Form1.PushButton12_Click ",
                corvina::SaveForm::CommaJoined);
}
