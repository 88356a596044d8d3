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

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "app/command_progress.h"
#include "app/count_text.h"
#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/extraction/read_file.h"
#include "app/form1.h"
#include "files.h"
#include "text/unicode_text.h"

namespace corvina::app {

namespace {

// What a run takes from the window when it starts: x, y and the four ticks.
// An edit made while it works (during a yield) counts from the next run, so
// that one run never mixes two settings in its results.
struct RunInputs {
    std::string x, y;  // UTF-8, as typed
    bool includeX = false, includeY = false;
    AddingRule rule;
};

// How many bytes are scanned between two chances for the window to repaint
// and take clicks when no pair turns up.
constexpr std::size_t kScanSlice = std::size_t{8} << 20;

// The path put in front of a file's results, in the form the result list
// keeps. Next to results of a UTF-8 or UTF-16 file, a byte of the name that
// is not a character stays a unit of its own, so a saved result gives the
// path back byte for byte; a code page's results hold only characters, so
// there it is U+FFFD, as on screen.
std::string nameForResults(const std::string& path, const FileEncoding& encoding) {
    if (encoding.unicode())
        return toInternal(path, UnicodeForm::Utf8);
    return shownPath(path);
}

// The last part of a path, as shown.
std::string fileName(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return shownPath(slash == std::string::npos ? path : path.substr(slash + 1));
}

// How far the search of the file at hand has got, for the caption
// (" \u00B7 40% of big.log"); a file whose size says nothing (a file of /proc)
// is named alone.
std::string readingStatus(const FileSearch* search, const std::string& path) {
    if (search == nullptr)
        return std::string();
    os::FileInfo info;
    if (!os::pathInfo(path, info) || info.size == 0)
        return " \u00B7 reading " + fileName(path);
    return " \u00B7 " +
           percentOf(static_cast<long long>(std::min(search->searchedTo(), info.size)),
                     static_cast<long long>(info.size)) +
           " of " + fileName(path);
}

// R' of one pair at the end of `out`, as the result list keeps it: x and y
// as chosen around M, and M as text, decoded from a code page, and as it is
// for UTF-8 and UTF-16 files, whose search form already is that text, with
// a byte that was not a character kept as one. False when a long M could
// not all be read again (the file lost its end, which is reported once it
// is through).
bool appendRPrime(std::string& out, const RunInputs& run, FileSearch& search,
                  const FoundPair& pair) {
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
void namingTheFile(const std::string& path, const Step& step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        failWith(ENOMEM, path);
    }
}

// Every pair of one file into the results (lines 134 to 158).
void searchFile(Procedure& p, ResultList& results, const std::string& path, const RunInputs& run,
                FileSearch& search) {
    // What the file is read as is settled by the time its first pair comes,
    // and with it the form of the path put in front of its results.
    std::optional<ResultList::EncodingId> encoding;
    std::string name, rPrime;
    for (;;) {
        // Each pass gives the window its chance first.
        p.at(136, [&] {
            if (!yieldDue())
                return;
            results.showNewRows();
            yieldToEventLoop();
        });
        FoundPair pair;
        SearchStep step = SearchStep::Finished;
        p.at(134, [&] {
            // A marker with a character the file's encoding lacks matches nothing.
            namingTheFile(path, [&] { step = search.next(pair, kScanSlice); });
        });
        if (step == SearchStep::Finished)
            return;
        if (step == SearchStep::Busy)
            continue;
        if (!encoding) {
            encoding = results.encodingId(search.encoding());
            name = nameForResults(path, search.encoding());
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
                results.offer(rPrime, name, run.rule, *encoding);
                return;
            }
            namingTheFile(path, [&] {
                results.offerWritten(name, run.rule, *encoding, [&](std::string& out) {
                    return appendRPrime(out, run, search, pair);
                });
            });
        });
    }
}

}  // namespace

void Form1::PushButton4_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton4_Click ");
    if (p.test(100, [&] { return BusyFlag(); }))
        return;
    // Files read to their end; the one being read, and how far.
    int n = 0, done = 0;
    std::string path;
    const FileSearch* reading = nullptr;
    auto filesRead = [&] { return groupedNumber(done) + " of " + countOf(n, "file", "files"); };
    // The run on the work stack is the mark that it runs (BusyFlag).
    std::optional<CommandProgress> progress;
    p.at(102, [&] {
        progress.emplace(
            caption_,
            [&] {
                return filesRead() + readingStatus(reading, path) + " \u00B7 " +
                       countOf(results_.count(), "result", "results");
            },
            Work::Kind::Extraction);
    });
    RunInputs run;
    if (p.test(104, [&] {
            run = RunInputs{view_.text(TextBox::Text1), view_.text(TextBox::Text2),
                            view_.isTicked(Tick::Check1), view_.isTicked(Tick::Check2),
                            AddingRule{view_.isTicked(Tick::Check3), view_.isTicked(Tick::Check4)}};
            return run.x.empty() || run.y.empty();
        })) {
        p.at(106, [&] {
            messageBox(
                "Fill out starting text (or character) and "
                "fill out ending text (or character).");
        });
        p.at(108, [&] { progress.reset(); });
        return;
    }
    if (p.test(112, [&] { return fileList_.count() == 0; })) {
        p.at(114, [&] { messageBox("No files added."); });
        p.at(116, [&] { progress.reset(); });
        return;
    }
    // One choice for the whole run: a change meanwhile applies to the next.
    EncodingChoice choice = EncodingChoice::automatic();
    p.at(118, [&] { choice = encodingChoice(); });
    // Made ready once for every file of the run.
    const SearchMarkers markers(choice, run.x, run.y);
    // The run reads the file list by position while it yields: commands that
    // would remove or move rows leave the list alone until it ends.
    ListModel::Walk walk(fileList_);
    p.at(120, [&] { n = fileList_.count(); });
    bool stopped = false;
    try {
        for (int i = 1; i <= n; ++i) {
            // Escape on a report of the file before stops here.
            stopIfAsked();
            p.at(124, [&] { path = fileList_.text(i - 1); });
            p.at(126, [&] {
                if (progress)
                    progress->showHourglass();
            });
            std::unique_ptr<FileSearch> search;
            p.at(128, [&] { search = ReadFileToStringFSO(path, markers, fileRead_); });
            reading = search.get();
            p.at(130, [&] {
                if (!search)
                    return;
                searchFile(p, results_, path, run, *search);
                if (search->shrank())
                    throw std::runtime_error(
                        path + ": The file shrank while it was read; its end was lost");
            });
            reading = nullptr;
            closeReadFile(path, search);
            done = i;
        }
    } catch (const Stopped&) {
        // Escape: what was found so far stays, and the run ends as usual.
        stopped = true;
        reading = nullptr;
    }
    // The caption and the message tell the same count of files.
    p.at(178, [&] {
        results_.showNewRows();
        if (progress) {
            progress->hideHourglass();
            progress->finish();
        }
        const std::string found = countOf(results_.count(), "result", "results");
        caption_.showNote(stopped ? found + " \u00B7 stopped after " + filesRead()
                                  : found + " from " + countOf(done, "file", "files"));
    });
    p.at(180, [&] { messageBox(stopped ? "Stopped after " + filesRead() + "." : "Done."); });
    p.at(182, [&] { progress.reset(); });
}

}  // namespace corvina::app
