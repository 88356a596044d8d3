// corvina-extract: the extraction from a shell. Parses options, forms the
// file list, reads the files and prints; the finding and shaping happen in
// the core library.

#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "file_sources.h"
#include "file_work.h"
#include "formats/record_formats.h"
#include "formats/result_store.h"
#include "framing.h"
#include "interruption.h"
#include "merge.h"
#include "options.h"
#include "output.h"
#include "pipeline.h"
#include "program.h"
#include "stats.h"
#include "streams.h"
#include "text/text_encoding.h"
#include "text/unicode_text.h"

#ifndef CORVINA_VERSION
#define CORVINA_VERSION "0.0.0"
#endif

namespace corvina::cli {
namespace {

void complain(const std::string& message) {
    os::writeAll(os::Stream::Error, "corvina-extract: " + message + "\n");
}

class Run final : public MergeTarget {
  public:
    Run(const Options& options, const Markers& markers, const Interruption& interruption)
        : options_(options),
          markers_(markers),
          interruption_(interruption),
          out_(os::Stream::Output),
          framed_(options.framed == "search"),
          ending_(resultEnding(options)),
          plainForm_(!options.csv && !options.json && !options.lineNumber && !options.byteOffset),
          // CSV and JSON hold UTF-8 text, and convert each result themselves.
          convertsToUtf8_((options.utf8 || markers.choice().kind() != EncodingChoice::Kind::Auto) &&
                          !options.csv && !options.json),
          bareCount_(bareCount(options)) {
        if (!framed_)
            out_.write(outputHeading(options));
    }

    // Takes one entry of the file list at its turn: reports a failed
    // source, or adds the file's results (searching it here when no worker
    // has). False once the output has failed or Ctrl+C was pressed, so the
    // run can stop.
    bool take(FileWork& work) {
        if (!goOn())
            return false;
        walk(work.walk);
        file(work.name);
        if (!work.notice.empty()) {
            if (work.walkNotice)
                walkNotice(work.notice);
            else
                error(work.notice);
            return true;
        }
        const TakeResult add = [&](std::string_view rPrime, const ResultPlace& place) {
            addResult(work, rPrime, place);
            return goOn();
        };
        const TakeLongResult addLong = [&](const LongResult& result, const ResultPlace& place) {
            addLongResult(work, result, place);
            return goOn();
        };
        // Read here when no worker came to it first.
        if (!work.searched)
            openFile(markers_, work);
        for (std::size_t i = 0; i < work.foundCount() && goOn(); ++i)
            addResult(work, work.foundAt(i), work.foundPlaceAt(i));
        if (goOn())
            resumeSearch(
                markers_, work, add, [this] { return !goOn(); }, addLong);
        // What a file is read as may be known only once it is read to its end.
        if (work.encoding) {
            warnIfUnheld(*work.encoding);
            searched(work.bytesRead);
        } else if (work.rest) {
            // A file the run stopped in counts as far as it was read, with
            // no count of its results cut short.
            ++stats_.filesSearched;
            stats_.bytesRead += work.bytesRead;
        }
        if (!work.error.empty())
            error(work.error);
        return goOn();
    }

    // Ends the output; false when writing failed. Framed, the search's
    // figures come last, for the client's progress.
    bool finish() {
        tellHeld();
        if (framed_)
            writeRecord(out_, 'N', std::to_string(stats_.resultsPrinted));
        else
            out_.write(outputEnding(options_));
        return out_.flush();
    }

    // The entries of the list, as take() meets them here or the records of
    // a merge (merge.h) bring them.
    void walk(std::size_t walk) override {
        if (walk != heldWalk_)
            tellHeld();
        heldWalk_ = walk;
    }

    void file(std::string_view name) override {
        if (framed_)
            writeRecord(out_, 'F', name);
        fileCount_ = 0;
        recordFor_ = nullptr;  // slots are used again for later files
        if (options_.count)
            countedName_.assign(name);
    }

    // A result formed by a search elsewhere: its item, and its printed form
    // when the output form has one.
    bool result(std::string_view item, std::string_view printed) override {
        if (firstTime(item) && !options_.count)
            out_.writeRecord(plainForm_ ? item : printed, plainForm_ ? ending_ : "");
        return goOn();
    }

    // The file could be read: it has a count, 0 included. Framed, the
    // merge counts after the duplicate rule over all chunks, and sums what
    // was read for --stats.
    void searched(std::uint64_t bytesRead) override {
        if (framed_) {
            record_.clear();
            writeTo(record_, bytesRead);
            writeRecord(out_, 'S', record_);
        } else if (options_.count) {
            writeCount(countedName_);
        }
        ++stats_.filesSearched;
        stats_.bytesRead += bytesRead;
    }

    void warning(std::string_view message) override {
        if (warned_.contains(message))
            return;
        warned_.append(message);
        say(message, 'M');
    }

    void error(std::string_view message) override {
        say(message, 'E');
        failed_ = true;
    }

    void walkNotice(std::string_view message) override {
        say(message, 'E', false);
        failed_ = true;
    }

    void waiting() override { out_.flush(); }

    bool printedAny() const { return stats_.resultsPrinted > 0; }
    bool failedAny() const { return failed_; }
    const RunStats& stats() const { return stats_; }

  private:
    bool goOn() const { return !out_.failed() && !interruption_.requested(); }

    // A marker a file's encoding cannot hold matches nothing there; say so
    // once for each encoding it happens in, at the turn of the first such file.
    void warnIfUnheld(const FileEncoding& decided) {
        const std::string encoding = decided.name();
        for (auto [typed, what] :
             {std::pair{&markers_.start(), "START"}, std::pair{&markers_.end(), "END"}}) {
            if (!encodingCanHold(decided, *typed))
                warning(std::string("warning: ") + what + " is not text that " + encoding +
                        " can hold, so it matches nothing in files read as " + encoding);
        }
    }

    // A message now, or at the end of the folder walk it belongs to when
    // the walk may still report a folder it left out (see FileWork::walk);
    // those it reports are told at once (`mayWait` false).
    void say(std::string_view message, char record, bool mayWait = true) {
        if (framed_)
            writeRecord(out_, record, message);
        else if (mayWait && heldWalk_ != 0)
            held_.emplace_back(message);
        else
            complain(std::string(message));
    }

    void tellHeld() {
        for (const std::string& message : held_)
            complain(message);
        held_.clear();
    }

    // The duplicate rule compares what the plain output would print, so
    // every form keeps the same results in the same order.
    void addResult(const FileWork& work, std::string_view rPrime, const ResultPlace& place) {
        if (convertsToUtf8_)
            rPrime = inUtf8(work, rPrime);
        // The item is what the duplicate rule compares and plain output prints.
        std::string_view item;
        if (!options_.keepDuplicates || framed_ || plainForm_)
            item = formItem(item_, rPrime, work.name, options_.withFileName);
        if (!firstTime(item))
            return;
        // Framed, the client compares the item and prints the form, if
        // there is one other than the item (framing.h).
        if (framed_)
            writeRecord(out_, 'R', item);
        if (options_.count)
            return;
        if (plainForm_) {
            if (!framed_)
                out_.writeRecord(item, ending_);
            return;
        }
        // Framed, the printed form goes into a record of its own; else
        // straight into the output, whole.
        if (framed_)
            record_.clear();
        std::string& record =
            framed_ ? record_ : out_.recordBuffer(work.name.size() + 2 * rPrime.size() + 64);
        if (options_.csv || options_.json) {
            formRecord(record, work, rPrime, place);
        } else {
            appendFront(record, work, place);
            record.append(rPrime);
            record.append(ending_);
        }
        if (framed_)
            writeRecord(out_, 'P', record_);
    }

    // The encoding a result of the file was found in (the file's as far as
    // it had been read).
    static FileEncoding foundIn(const FileWork& work) {
        return work.printedFor ? *work.printedFor : work.encoding.value_or(FileEncoding{});
    }

    // A result read in a code page as UTF-8 text; any other as it is (the
    // printed text of a UTF-16 file is UTF-8 already, and a UTF-8 file's
    // bytes are printed as they stand).
    std::string_view inUtf8(const FileWork& work, std::string_view rPrime) {
        const FileEncoding encoding = foundIn(work);
        if (encoding.unicode())
            return rPrime;
        converted_.clear();
        appendResultUtf8(converted_, rPrime, encoding);
        return converted_;
    }

    // What the printed form puts in front of R': the file's name, the line
    // and the offset, as asked for.
    void appendFront(std::string& record, const FileWork& work, const ResultPlace& place) const {
        if (options_.withFileName) {
            record.append(work.name);
            record += ' ';
        }
        if (options_.lineNumber) {
            writeTo(record, place.line);
            record += ':';
        }
        if (options_.byteOffset) {
            writeTo(record, place.offset);
            record += ':';
        }
    }

    // A result whose M was too long to hold (LongResult). The forms made of
    // the whole text (framed, CSV, JSON, and code-page text printed as
    // UTF-8) read it whole, once, and add it as
    // any other. The others print it a piece at a time: as it is read from
    // its file again, or, when the duplicate rule must remember it, from
    // the one copy the rule keeps, read straight into its list.
    void addLongResult(const FileWork& work, const LongResult& result, const ResultPlace& place) {
        if (framed_ || options_.csv || options_.json ||
            (convertsToUtf8_ && !foundIn(work).unicode())) {
            std::string whole(result.front);
            if (!result.readM([&](std::string_view piece) { whole.append(piece); }))
                return;  // the file lost its end, which is reported
            whole.append(result.back);
            addResult(work, whole, place);
            return;
        }
        std::size_t rPrimeSize = 0;
        const auto writeRPrime = [&](std::string& out) {
            const std::size_t from = out.size();
            out.append(result.front);
            const bool whole = result.readM([&](std::string_view piece) { out.append(piece); });
            out.append(result.back);
            rPrimeSize = out.size() - from;
            return whole;
        };
        if (!options_.keepDuplicates &&
            !offerWrittenResult(seen_, work.name, AddingRule{false, options_.withFileName},
                                writeRPrime)) {
            return;
        }
        countResult();
        if (options_.count)
            return;
        record_.clear();
        appendFront(record_, work, place);
        out_.write(record_);
        if (options_.keepDuplicates) {
            out_.write(result.front);
            result.readM([&](std::string_view piece) { out_.write(piece); });
            out_.write(result.back);
        } else {
            const std::string_view item = seen_.at(seen_.size() - 1);
            writeInPieces(item.substr(item.size() - rPrimeSize));
        }
        out_.write(ending_);
    }

    // Through the output's buffer without making it grow to the text's size.
    void writeInPieces(std::string_view text) {
        constexpr std::size_t kPiece = std::size_t{1} << 20;
        for (std::size_t at = 0; at < text.size(); at += kPiece)
            out_.write(text.substr(at, kPiece));
    }

    // The duplicate rule, and the counts of what it lets through.
    bool firstTime(std::string_view item) {
        if (!options_.keepDuplicates && !seen_.appendIfNew(item))
            return false;
        countResult();
        return true;
    }

    void countResult() {
        ++stats_.resultsPrinted;
        if (++fileCount_ == 1)
            ++stats_.filesWithResults;
    }

    // Appends the CSV or JSON record of one result to `record`.
    void formRecord(std::string& record, const FileWork& work, std::string_view rPrime,
                    const ResultPlace& place) {
        if (&work != recordFor_) {
            // The file's field once for all its records. A CSV field holds
            // text only: a byte of the path that is no character goes in as
            // U+FFFD.
            recordFor_ = &work;
            fileField_.clear();
            if (options_.csv) {
                text_.clear();
                appendResultUtf8(text_, work.name, FileEncoding{FileEncoding::Kind::Utf8});
                appendCsvField(fileField_, text_);
                fileField_ += ',';
            } else {
                fileField_.append("{\"file\":");
                appendJsonText(fileField_, work.name);
                fileField_.append(",\"line\":");
            }
        }
        // Text from UTF-8 and UTF-16 files is printed as UTF-8 already; in
        // CSV, which holds text only, a byte of it that is no character goes
        // in as U+FFFD (JSON gives such a result as its bytes).
        const FileEncoding encoding = foundIn(work);
        std::string_view text = rPrime;
        if (!encoding.unicode() || (options_.csv && !isValidUtf8(rPrime))) {
            text_.clear();
            appendResultUtf8(text_, rPrime, encoding);
            text = text_;
        }
        record.append(fileField_);
        writeTo(record, place.line);
        if (options_.csv) {
            record += ',';
            writeTo(record, place.offset);
            record += ',';
            appendCsvField(record, text);
            record.append("\r\n");
        } else {
            record.append(",\"offset\":");
            writeTo(record, place.offset);
            record.append(",\"result\":");
            appendJsonText(record, text);
            record.append("}\n");
        }
    }

    static void writeTo(std::string& out, std::uint64_t n) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        out.append(digits, static_cast<std::size_t>(end - digits));
    }

    void writeCount(std::string_view name) {
        record_.clear();
        if (!bareCount_) {
            record_.append(name);
            record_ += ':';
        }
        writeTo(record_, fileCount_);
        record_ += '\n';
        out_.write(record_);
    }

    const Options& options_;
    const Markers& markers_;
    const Interruption& interruption_;
    Output out_;
    const bool framed_;  // for corvina-cluster (framing.h)
    const std::string_view ending_;
    const bool plainForm_;       // each result printed as the item, nothing around it
    const bool convertsToUtf8_;  // results read in a code page are printed as UTF-8
    ResultStore seen_, warned_;
    std::string item_, record_, text_, fileField_, converted_, countedName_;
    const FileWork* recordFor_ = nullptr;  // the file fileField_ was formed for
    RunStats stats_;
    std::size_t fileCount_ = 0;  // results of the file being taken
    const bool bareCount_;
    bool failed_ = false;
    std::size_t heldWalk_ = 0;
    std::vector<std::string> held_;
};

// A chunk of corvina-cluster's list takes the place of the sources given.
bool chunkSources(Options& options) {
    try {
        options.sources.clear();
        for (std::string& name : readChunkNames(options.framedFiles))
            options.sources.push_back({Source::Kind::File, std::move(name)});
        return true;
    } catch (const std::system_error& e) {
        complain(std::string(e.what()));
        return false;
    }
}

int main(int argc, char** argv) {
    os::prepareStreams();
    // The arguments in UTF-8, as the options expect them on every system.
    std::vector<std::string> arguments = os::programArguments(argc, argv);
    std::vector<char*> utf8Argv{argc > 0 ? argv[0] : nullptr};
    for (std::string& argument : arguments)
        utf8Argv.push_back(argument.data());
    utf8Argv.push_back(nullptr);
    Options options;
    std::string error;
    if (!parseOptions(static_cast<int>(utf8Argv.size() - 1), utf8Argv.data(), options, error)) {
        complain(error + " (try --help)");
        return 2;
    }
    if (options.framed == "list" && (options.help || options.version)) {
        Output out(os::Stream::Output);
        writeRecord(out, options.help ? 'h' : 'v', "");
        return out.flush() ? 0 : 2;
    }
    if (options.help) {
        os::writeAll(os::Stream::Output, usageText());
        return 0;
    }
    if (options.version) {
        os::writeAll(os::Stream::Output, "corvina-extract " CORVINA_VERSION "\n");
        return 0;
    }
    expandFileArguments(options);
    std::optional<EncodingChoice> choice = EncodingChoice::parse(options.encoding, &error);
    if (!choice) {
        complain(error);
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    if (options.framed == "list") {
        Output out(os::Stream::Output);
        if (writeFileList(options, out))
            return 0;
        complain(std::string("writing the file list failed: ") + os::errorMessage(errno));
        return 2;
    }
    if (options.framed == "search" && !chunkSources(options))
        return 2;
    Markers markers(*choice, options.start, options.end,
                    Shape{options.includeStart, options.includeEnd});
    markers.places = options.places();
    // Before any thread starts, so that none of them takes the signal.
    Interruption interruption;
    Run run(options, markers, interruption);
    if (options.framed == "merge") {
        mergeRecords(os::standardHandle(os::Stream::Input), run, interruption);
    } else {
        Pipeline pipeline(markers, Pipeline::defaultLimits());
        interruption.whileRunning([&] { pipeline.stop(); });
        pipeline.run(
            [&](const Pipeline::Put& put) {
                formFileList(options.sources, options.extensions, put);
            },
            [&](FileWork& work) { return run.take(work); });
        interruption.runOver();
    }
    const bool written = run.finish();
    const int writeError = errno;
    // The merge tells the figures of the whole run.
    if (options.stats && options.framed != "search") {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        os::writeAll(os::Stream::Error, statsText(run.stats(), took.count()));
    }
    if (interruption.requested())
        interruption.endAsInterrupted();
    // A reader that went away (`| head`) wants no more: a quiet stop.
    if (!written && writeError != EPIPE) {
        complain(std::string("writing the results failed: ") + os::errorMessage(writeError));
        return 2;
    }
    if (run.failedAny())
        return 2;
    return run.printedAny() ? 0 : 1;
}

}  // namespace
}  // namespace corvina::cli

int main(int argc, char** argv) {
    return corvina::cli::main(argc, argv);
}
