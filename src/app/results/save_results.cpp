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
// The file is written whole or not at all (os::OutputFile): one that
// cannot be opened is reported once and nothing more is tried, and a write
// that fails leaves the old file as it was.

#include <string>

#include "app/caption.h"
#include "app/command_progress.h"
#include "app/count_text.h"
#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "app/results/result_command.h"
#include "files.h"
#include "files/file_attributes.h"
#include "formats/record_formats.h"
#include "formats/result_encodings.h"
#include "formats/result_formats.h"
#include "output_file.h"

namespace corvina::app {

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
    appendCsvField(out, shownText(list.file(row), scratch));
    out += ',';
    scratch.clear();
    appendCsvField(out, list.shownResult(row, scratch));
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

// `filterChosen`: the button's own choice, kept from one save to the next
// (their dialogs offer different filters).
void saveResults(Form1& window, const char* location, SaveForm form, int& filterChosen) {
    if (saveWriting)
        return;
    Procedure p(location);
    ResultList& results = window.results();
    const bool comma = form == SaveForm::CommaJoined;
    SaveDialogRequest request;
    SaveDialogChoice chosen;
    std::string path;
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
        chosen = dialogs().showSave(request);
        path = chosen.path;
    });
    if (p.test(110, [&] { return path.empty(); }))
        return;
    filterChosen = chosen.filterIndex;
    if (p.test(114, [&] { return FileExists(path); })) {
        Answer answer = Answer::No;
        p.at(116, [&] {
            answer = messageBox("Are you sure you wish to overwrite " + shownPath(path) + " ?",
                                Icon::None, Buttons::YesNo);
        });
        if (p.test(118, [&] { return answer != Answer::Yes; }))
            return;
    }
    const auto chosenFilter = static_cast<std::size_t>(chosen.filterIndex);
    const bool csv = !comma && chosenFilter < request.filters.size() &&
                     request.filters[chosenFilter] == kCsvFilter;
    SaveWriting writing;
    BusyPointer pointer;
    os::OutputFile file;
    p.at(122, [&] { pointer.show(); });
    p.at(124, [&] {
        file.open(path);
        if (csv && file.isOpen())
            file.write(kCsvHead);
    });
    int i = 0, n = 0;
    CommandProgress progress(window.caption(), [&] { return "saving: " + percentOf(i, n); });
    bool stopped = false;
    if (file.isOpen()) {
        // The rows stay where they are while they are written; new results
        // may still be appended, after the ones counted here.
        ListModel::Walk walk(results);
        // Each result as the bytes it had in its file, so that a file
        // extracted and saved gives back its own bytes; results from files
        // of different encodings all in UTF-8, so that the saved file is
        // text in one encoding.
        auto encoding = SaveEncoding::FilesOwn;
        p.at(126, [&] {
            n = results.count();
            encoding = results.saveEncoding(n);
        });
        std::string encoded, bytes;
        try {
            for (i = 0; i < n; ++i) {
                p.at(130, [&] { yieldToEventLoop(); });
                p.at(132, [&] {
                    bytes.clear();
                    if (csv) {
                        appendCsvRow(results, i, encoded, bytes);
                    } else {
                        encoded.clear();
                        results.appendSavedBytes(i, encoded, encoding);
                        appendSavedResult(bytes, encoded, form);
                    }
                    file.write(bytes);
                });
            }
            if (comma)
                p.at(134, [&] { file.write(savedEnding(form)); });
        } catch (const Stopped&) {
            // Escape: the file is not put in place, so an old one stays as
            // it was.
            stopped = true;
        }
    }
    progress.finish();
    if (stopped)
        window.caption().showBriefly("save stopped: nothing was saved");
    else
        p.at(comma ? 136 : 134, [&] { file.commit(); });
    p.at(comma ? 138 : 136, [&] { pointer.restore(); });
}

}  // namespace

void Form1::PushButton6_Click() {
    saveResults(*this, "in Tessel2021/08/31.Form1.PushButton6_Click ", SaveForm::OnePerLine,
                textSaveFilter_);
}

void Form1::PushButton12_Click() {
    saveResults(*this, "in Tessel2021/08/31.Form1.PushButton12_Click ", SaveForm::CommaJoined,
                commaSaveFilter_);
}

}  // namespace corvina::app
