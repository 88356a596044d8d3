// "Start Extracting": every file of the file list, every pair in it, each
// result shaped by the options and offered to the result list.
//
// Numbered lines, as the error report shows them:
//   100 refuse while running      102 mark running
//   104 x and y filled in?        106 message  108 clear the mark
//   112 any files?                114 message  116 clear the mark
//   120 count the files           124 a file's name  126 hourglass  128 read it
//   130 search it: for each pass  136 yield  134 the next pair (see pair_search.h)
//                                 148 shape R'  158 the adding rule
//   178 default pointer           180 "Done."  182 clear the mark

#include <QCheckBox>
#include <QPlainTextEdit>
#include <stdexcept>

#include "code_page.h"
#include "extraction/read_file.h"
#include "extraction/result_list.h"
#include "filelist/file_list_model.h"
#include "pair_search.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "shell/error_report.h"
#include "shell/form1.h"

namespace {

// How many bytes are scanned between two chances for the window to repaint
// and take clicks when no pair turns up.
constexpr std::size_t kScanSlice = std::size_t{8} << 20;

// Files are read in this code page; results are shown decoded from it.
const corvina::CodePage& codePage() {
    return corvina::CodePage::standard();
}

}  // namespace

void Form1::PushButton4_Click() {
    Procedure p(this, "in Tessel2021/08/31.Form1.PushButton4_Click ");
    if (p.test(100, [&] { return BusyFlag; }))
        return;
    p.at(102, [&] { BusyFlag = true; });
    if (p.test(104, [&] { return startText().isEmpty() || endText().isEmpty(); })) {
        p.at(106, [&] {
            platform::messageBox(this, QStringLiteral("Fill out starting text (or character) and "
                                                      "fill out ending text (or character)."));
        });
        p.at(108, [&] { BusyFlag = false; });
        return;
    }
    if (p.test(112, [&] { return FileList().count() == 0; })) {
        p.at(114, [&] { platform::messageBox(this, QStringLiteral("No files added.")); });
        p.at(116, [&] { BusyFlag = false; });
        return;
    }
    int n = 0;
    p.at(120, [&] { n = FileList().count(); });
    for (int i = 1; i <= n; ++i) {
        QString name;
        p.at(124, [&] { name = FileList().text(i - 1); });
        p.at(126, [&] { setMousePointer(PointerBusy); });
        corvina::MappedFile file;
        p.at(128, [&] { file = ReadFileToStringFSO(this, name); });
        p.at(130, [&] {
            searchFile(p, name, file.text());
            if (file.shrank())
                throw std::runtime_error(name.toStdString() +
                                         ": The file shrank while it was read; its end was lost");
        });
    }
    p.at(178, [&] {
        Results().showNewRows();
        setMousePointer(PointerDefault);
    });
    p.at(180, [&] { platform::messageBox(this, QStringLiteral("Done.")); });
    p.at(182, [&] { BusyFlag = false; });
}

void Form1::searchFile(Procedure& p, const QString& name, std::string_view text) {
    const corvina::CodePage& page = codePage();
    corvina::PairSearch search(text, page.fold());
    const std::string nameUtf8 = name.toStdString();
    // The markers are taken from their boxes before every pass; they are
    // converted again only when they changed.
    QString typedX, typedY;
    std::string x, y, typedXUtf8, typedYUtf8, rPrime;
    for (;;) {
        // Each pass gives the window its chance first, so that whatever the
        // user changes meanwhile applies to the very next pair.
        p.at(136, [&] {
            if (!platform::yieldDue())
                return;
            Results().showNewRows();
            platform::yieldToEventLoop();
        });
        std::string_view m;
        corvina::PairSearch::Step step = corvina::PairSearch::Step::Finished;
        p.at(134, [&] {
            if (startText() != typedX || endText() != typedY) {
                typedX = startText();
                typedY = endText();
                typedXUtf8 = typedX.toStdString();
                typedYUtf8 = typedY.toStdString();
                // A marker with a character the code page lacks matches nothing.
                x = page.encode(typedXUtf8).value_or(std::string());
                y = page.encode(typedYUtf8).value_or(std::string());
            }
            step = search.next(x, y, m, kScanSlice);
        });
        if (step == corvina::PairSearch::Step::Finished)
            return;
        if (step == corvina::PairSearch::Step::Busy)
            continue;
        p.at(148, [&] {
            rPrime.clear();
            if (Check1->isChecked())
                rPrime += typedXUtf8;
            page.decodeAppend(m, rPrime);
            if (Check2->isChecked())
                rPrime += typedYUtf8;
        });
        p.at(158, [&] {
            Results().offer(rPrime, nameUtf8,
                            corvina::AddingRule{Check3->isChecked(), Check4->isChecked()});
        });
    }
}
