// "Start Extracting": every file of the file list, every pair in it, each
// result shaped by the options and offered to the result list.
//
// Numbered lines, as the error report shows them:
//   100 refuse while running      102 mark running
//   104 x and y filled in? (the run takes them, and the four ticks, here)
//                                 106 message  108 clear the mark
//   112 any files?                114 message  116 clear the mark
//   118 the encoding to read the files in ("Read files as")
//   120 count the files           124 a file's name  126 hourglass  128 read it
//   130 search it: for each pass  136 yield  134 the next pair (see pair_search.h)
//                                 148 shape R'  158 the adding rule
//   178 default pointer, the counts in the caption
//   180 "Done." (or, after Escape, how far the run got)   182 clear the mark
//
// While it works, the caption tells how many files are read and how far
// the search of the one at hand has got. Escape, or Escape on one of its
// error reports, stops the run at its next yield or its next file.

#include <sys/stat.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "app/caption.h"
#include "app/count_text.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "extraction/read_file.h"
#include "file_search.h"
#include "lists/file_list_model.h"
#include "lists/result_list.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/list_view.h"
#include "shell/command_progress.h"
#include "shell/form1.h"

// What a run takes from the window when it starts: x, y and the four ticks.
// An edit made while it works (during a yield) counts from the next run, so
// that one run never mixes two settings in its results.
struct RunInputs {
    std::string x, y;  // UTF-8, as typed
    bool includeX = false, includeY = false;
    corvina::AddingRule rule;
};

namespace {

// How many bytes are scanned between two chances for the window to repaint
// and take clicks when no pair turns up.
constexpr std::size_t kScanSlice = std::size_t{8} << 20;

// The path put in front of a file's results, in the form the result list
// keeps. Next to results of a UTF-8 or UTF-16 file, a byte of the name that
// is not a character stays a unit of its own, so a saved result gives the
// path back byte for byte; a code page's results hold only characters, so
// there it is U+FFFD, as on screen.
std::string nameForResults(const QString& path, const corvina::FileEncoding& encoding) {
    const QByteArray native = platform::nativePath(path);
    const std::string_view bytes(native.constData(), static_cast<std::size_t>(native.size()));
    if (encoding.unicode())
        return corvina::toInternal(bytes, corvina::UnicodeForm::Utf8);
    return platform::shownPath(path).toStdString();
}

// How far the search of the file at hand has got, for the caption
// (" \u00B7 40% of big.log"); a file whose size says nothing (a file of /proc)
// is named alone.
QString readingStatus(const corvina::FileSearch* search, const QString& path) {
    if (search == nullptr)
        return QString();
    const QString name = QFileInfo(platform::shownPath(path)).fileName();
    struct stat info {};
    if (::stat(platform::nativePath(path).constData(), &info) != 0 || info.st_size <= 0)
        return QStringLiteral(" \u00B7 reading ") + name;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    return QStringLiteral(" \u00B7 ") +
           QString::fromStdString(
               corvina::app::percentOf(static_cast<long long>(std::min(search->searchedTo(), size)),
                                       static_cast<long long>(size))) +
           QStringLiteral(" of ") + name;
}

// R' of one pair at the end of `out`, as the result list keeps it: x and y
// as chosen around M, and M as text, decoded from a code page, and as it is
// for UTF-8 and UTF-16 files, whose search form already is that text, with
// a byte that was not a character kept as one. False when a long M could
// not all be read again (the file lost its end, which is reported once it
// is through).
bool appendRPrime(std::string& out, const RunInputs& run, corvina::FileSearch& search,
                  const corvina::FoundPair& pair) {
    const auto appendM = [&](std::string_view piece) {
        if (search.encoding().unicode())
            out.append(piece);
        else
            search.form().appendUtf8(piece, out);
    };
    if (run.includeX)
        out += run.x;
    if (!pair.longM)
        appendM(pair.m);
    else if (!search.readAgain(*pair.longM, appendM))
        return false;
    if (run.includeY)
        out += run.y;
    return true;
}

// Running out of memory in a file is that file's failure: reported with
// its name, and the run goes on.
template <class Step>
void namingTheFile(const QString& name, const Step& step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(platform::nativePath(name).toStdString() + ": " +
                                 std::strerror(ENOMEM));
    }
}

}  // namespace

void Form1::PushButton4_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton4_Click ");
    if (p.test(100, [&] { return BusyFlag(); }))
        return;
    // Files read to their end; the one being read, and how far.
    int n = 0, done = 0;
    QString name;
    const corvina::FileSearch* reading = nullptr;
    auto filesRead = [&] {
        return QString::fromStdString(corvina::app::groupedNumber(done)) + QStringLiteral(" of ") +
               QString::fromStdString(corvina::app::countOf(n, "file", "files"));
    };
    // The run on the work stack is the mark that it runs (BusyFlag).
    std::optional<CommandProgress> progress;
    p.at(102, [&] {
        progress.emplace(
            *this,
            [&] {
                return filesRead() + readingStatus(reading, name) + QStringLiteral(" \u00B7 ") +
                       QString::fromStdString(
                           corvina::app::countOf(Results().count(), "result", "results"));
            },
            corvina::app::Work::Kind::Extraction);
    });
    RunInputs run;
    if (p.test(104, [&] {
            run = RunInputs{startText().toStdString(), endText().toStdString(), Check1->isChecked(),
                            Check2->isChecked(),
                            corvina::AddingRule{Check3->isChecked(), Check4->isChecked()}};
            return run.x.empty() || run.y.empty();
        })) {
        p.at(106, [&] {
            platform::messageBox(
                QStringLiteral("Fill out starting text (or character) and "
                               "fill out ending text (or character)."));
        });
        p.at(108, [&] { progress.reset(); });
        return;
    }
    if (p.test(112, [&] { return FileList().count() == 0; })) {
        p.at(114, [&] { platform::messageBox(QStringLiteral("No files added.")); });
        p.at(116, [&] { progress.reset(); });
        return;
    }
    // One choice for the whole run: a change meanwhile applies to the next.
    corvina::EncodingChoice choice = corvina::EncodingChoice::automatic();
    p.at(118, [&] { choice = encodingChoice(); });
    // Made ready once for every file of the run.
    const corvina::SearchMarkers markers(choice, run.x, run.y);
    // The run reads the file list by position while it yields: commands that
    // would remove or move rows leave the list alone until it ends.
    platform::TextListModel::Walk walk(FileList());
    p.at(120, [&] { n = FileList().count(); });
    bool stopped = false;
    try {
        for (int i = 1; i <= n; ++i) {
            // Escape on a report of the file before stops here.
            corvina::app::stopIfAsked();
            p.at(124, [&] { name = FileList().text(i - 1); });
            p.at(126, [&] { setMousePointer(PointerBusy); });
            std::unique_ptr<corvina::FileSearch> search;
            p.at(128, [&] { search = ReadFileToStringFSO(name, markers); });
            reading = search.get();
            p.at(130, [&] {
                if (!search)
                    return;
                searchFile(p, name, run, *search);
                if (search->shrank())
                    throw std::runtime_error(
                        platform::nativePath(name).toStdString() +
                        ": The file shrank while it was read; its end was lost");
            });
            reading = nullptr;
            closeReadFile(name, search);
            done = i;
        }
    } catch (const corvina::app::Stopped&) {
        // Escape: what was found so far stays, and the run ends as usual.
        stopped = true;
        reading = nullptr;
    }
    // The caption and the message tell the same count of files.
    p.at(178, [&] {
        Results().showNewRows();
        setMousePointer(PointerDefault);
        if (progress)
            progress->finish();
        const QString found =
            QString::fromStdString(corvina::app::countOf(Results().count(), "result", "results"));
        caption().showNote(
            (stopped ? found + QStringLiteral(" \u00B7 stopped after ") + filesRead()
                     : found + QStringLiteral(" from ") +
                           QString::fromStdString(corvina::app::countOf(done, "file", "files")))
                .toStdString());
    });
    p.at(180, [&] {
        platform::messageBox(stopped
                                 ? QStringLiteral("Stopped after ") + filesRead() + QLatin1Char('.')
                                 : QStringLiteral("Done."));
    });
    p.at(182, [&] { progress.reset(); });
}

void Form1::searchFile(corvina::app::Procedure& p, const QString& name, const RunInputs& run,
                       corvina::FileSearch& search) {
    // What the file is read as is settled by the time its first pair comes,
    // and with it the form of the path put in front of its results.
    std::optional<ResultList::EncodingId> encoding;
    std::string nameUtf8, rPrime;
    for (;;) {
        // Each pass gives the window its chance first.
        p.at(136, [&] {
            if (!corvina::app::yieldDue())
                return;
            Results().showNewRows();
            corvina::app::yieldToEventLoop();
        });
        corvina::FoundPair pair;
        corvina::SearchStep step = corvina::SearchStep::Finished;
        p.at(134, [&] {
            // A marker with a character the file's encoding lacks matches nothing.
            namingTheFile(name, [&] { step = search.next(pair, kScanSlice); });
        });
        if (step == corvina::SearchStep::Finished)
            return;
        if (step == corvina::SearchStep::Busy)
            continue;
        if (!encoding) {
            encoding = Results().encodingId(search.encoding());
            nameUtf8 = nameForResults(name, search.encoding());
        }
        p.at(148, [&] {
            rPrime.clear();
            // A long M is not held here: it is read from the file again
            // straight into the result list (158), where it is kept.
            if (!pair.longM)
                appendRPrime(rPrime, run, search, pair);
        });
        p.at(158, [&] {
            if (!pair.longM) {
                Results().offer(rPrime, nameUtf8, run.rule, *encoding);
                return;
            }
            namingTheFile(name, [&] {
                Results().offerWritten(nameUtf8, run.rule, *encoding, [&](std::string& out) {
                    return appendRPrime(out, run, search, pair);
                });
            });
        });
    }
}
