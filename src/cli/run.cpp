#include "run.h"

#include "interruption.h"
#include "streams.h"
#include "text/text_encoding.h"

namespace corvina::cli {

void complain(const std::string& message) {
    os::writeAll(os::Stream::Error, "corvina-extract: " + message + "\n");
}

namespace {

// The encoding a result of the file was found in (the file's as far as it
// had been read).
FileEncoding foundIn(const FileWork& work) {
    return work.printedFor ? *work.printedFor : work.encoding.value_or(FileEncoding{});
}

}  // namespace

Run::Run(const Options& options, const Markers& markers, const Interruption& interruption)
    : options_(options),
      markers_(markers),
      interruption_(interruption),
      sink_(options, markers.choice(), os::Stream::Output),
      rule_(options.keepDuplicates, [this](std::string_view item, std::string_view printed) {
          // On the rule's thread, or on this one once it is settled.
          countResult();
          sink_.write(item, printed);
      }) {}

bool Run::take(FileWork& work) {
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
        // A file the run stopped in counts as far as it was read, with no
        // count of its results cut short.
        ++stats_.filesSearched;
        stats_.bytesRead += work.bytesRead;
    }
    if (!work.error.empty())
        error(work.error);
    return goOn();
}

bool Run::finish() {
    settle();
    tellHeld();
    return sink_.finish(stats_.resultsPrinted);
}

void Run::walk(std::size_t walk) {
    if (walk != heldWalk_) {
        settle();
        tellHeld();
    }
    heldWalk_ = walk;
}

void Run::file(std::string_view name) {
    settle();
    fileCount_ = 0;
    sink_.file(name);
}

// A result formed by a search elsewhere: its item, and its printed form
// when the output form has one.
bool Run::result(std::string_view item, std::string_view printed) {
    sink_.formMerged(rule_.hold(item), printed);
    rule_.heldOne();
    return goOn();
}

// The file could be read: it has a count, 0 included.
void Run::searched(std::uint64_t bytesRead) {
    settle();
    sink_.searched(bytesRead, fileCount_);
    ++stats_.filesSearched;
    stats_.bytesRead += bytesRead;
}

void Run::warning(std::string_view message) {
    if (warned_.contains(message))
        return;
    warned_.append(message);
    say(message, RecordKind::Warning);
}

void Run::error(std::string_view message) {
    say(message, RecordKind::Error);
    failed_ = true;
}

void Run::walkNotice(std::string_view message) {
    say(message, RecordKind::WalkNotice, false);
    failed_ = true;
}

void Run::waiting() {
    settle();
    sink_.flush();
}

bool Run::goOn() const {
    return !sink_.failed() && !interruption_.requested();
}

// A marker a file's encoding cannot hold matches nothing there; say so once
// for each encoding it happens in, at the turn of the first such file.
void Run::warnIfUnheld(const FileEncoding& decided) {
    const std::string encoding = decided.name();
    for (auto [typed, what] :
         {std::pair{&markers_.start(), "START"}, std::pair{&markers_.end(), "END"}}) {
        if (!encodingCanHold(decided, *typed))
            warning(std::string("warning: ") + what + " is not text that " + encoding +
                    " can hold, so it matches nothing in files read as " + encoding);
    }
}

// A message now, or at the end of the folder walk it belongs to when the
// walk may still report a folder it left out (see FileWork::walk); those it
// reports are told at once (`mayWait` false). Framed, it goes as a record.
void Run::say(std::string_view message, RecordKind record, bool mayWait) {
    settle();
    if (sink_.framed())
        sink_.message(record, message);
    else if (mayWait && heldWalk_ != 0)
        held_.emplace_back(message);
    else
        complain(std::string(message));
}

void Run::tellHeld() {
    for (const std::string& message : held_)
        complain(message);
    held_.clear();
}

// The duplicate rule compares what the plain output would print, so every
// form keeps the same results in the same order.
void Run::addResult(const FileWork& work, std::string_view rPrime, const ResultPlace& place) {
    const FileEncoding encoding = foundIn(work);
    rPrime = sink_.asPrinted(rPrime, encoding);
    const Found found{formItem(item_, rPrime, work.name, options_.withFileName), rPrime, place,
                      encoding};
    if (rule_.keepsAll()) {
        countResult();
        sink_.print(found);
        return;
    }
    sink_.form(rule_.hold(found.item), found);
    rule_.heldOne();
}

void Run::settle() {
    rule_.settle();
}

// A result whose M was too long to hold (LongResult). The forms made of the
// whole text read it whole, once, and add it as any other. The others print
// it a piece at a time: as it is read from its file again, or, when the
// duplicate rule must remember it, from the one copy the rule keeps, read
// straight into its list.
void Run::addLongResult(const FileWork& work, const LongResult& result, const ResultPlace& place) {
    settle();
    if (!sink_.printsInPieces(foundIn(work))) {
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
    if (!rule_.keepsAll() &&
        !offerWrittenResult(rule_.seen(), work.name, AddingRule{false, options_.withFileName},
                            writeRPrime)) {
        return;
    }
    countResult();
    if (!sink_.printsResults())
        return;
    sink_.beginPieces(place);
    if (rule_.keepsAll()) {
        sink_.piece(result.front);
        result.readM([&](std::string_view piece) { sink_.piece(piece); });
        sink_.piece(result.back);
    } else {
        const std::string_view item = rule_.seen().at(rule_.seen().size() - 1);
        sink_.piece(item.substr(item.size() - rPrimeSize));
    }
    sink_.endPieces();
}

void Run::countResult() {
    ++stats_.resultsPrinted;
    if (++fileCount_ == 1)
        ++stats_.filesWithResults;
}

}  // namespace corvina::cli
