#include "file_search.h"

#include <algorithm>
#include <cstring>

#include "file_reader.h"
#include "unicode_case.h"

namespace corvina {

namespace {
constexpr std::size_t npos = std::string_view::npos;
}  // namespace

void SourceText::settle(FileEncoding encoding, bool plainUtf8) {
    encoding_ = encoding;
    const std::string_view raw = file_.text();
    offset_ = std::min(encoding.markSize, raw.size());
    if (encoding.unicode() && !(encoding.kind == FileEncoding::Kind::Utf8 && plainUtf8)) {
        internal_ = toInternal(raw.substr(offset_), encoding.form());
        transcoded_ = true;
        offset_ = 0;
        file_ = MappedFile();  // only the internal form is searched from now on
    }
}

SourceText SourceText::fromBytes(MappedFile file, const EncodingChoice& choice) {
    SourceText t;
    t.file_ = std::move(file);
    const std::string_view raw = t.file_.text();
    std::optional<FileEncoding> marked = choice.byMark(raw);
    if (marked && marked->kind != FileEncoding::Kind::Utf8) {
        t.settle(*marked, false);
        return t;
    }
    const Utf8Verdict verdict = checkUtf8Text(raw.substr(marked ? marked->markSize : 0));
    t.settle(marked ? *marked : choice.decideWithoutMark(verdict.valid), verdict.valid);
    t.ascii_ = t.encoding_.unicode() && verdict.valid && verdict.ascii;
    return t;
}

// ---------------------------------------------------------------- the search

namespace {

// ASCII letters to lower case and nothing else: in a UTF-8 file of ASCII
// alone, the character engine's case keys do no more.
const FoldTable& asciiFold() {
    static const FoldTable table = [] {
        FoldTable t{};
        for (int b = 0; b < 256; ++b)
            t[b] = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
        return t;
    }();
    return table;
}

// A typed marker for a file of ASCII alone: each character's case key,
// which must be ASCII for the marker to match there at all (the Kelvin sign
// reads as k, a capital İ as i, a long ſ as s).
std::optional<std::string> asciiLowered(std::string_view typed) {
    std::string out;
    std::size_t pos = 0;
    while (pos < typed.size()) {
        std::optional<char32_t> c = nextUtf8(typed, pos);
        if (!c)
            return std::nullopt;
        const char32_t key = caseKey(*c);
        if (key >= 0x80)
            return std::nullopt;
        out += static_cast<char>(key);
    }
    return out;
}

using Engines = std::variant<PairSearch, UnicodePairSearch>;

Engines engineFor(const SourceText& text) {
    if (text.asciiOnly())
        return Engines(std::in_place_type<PairSearch>, text.searchText(), asciiFold());
    if (text.encoding().unicode())
        return Engines(std::in_place_type<UnicodePairSearch>, text.searchText(), unicodeCase);
    return Engines(std::in_place_type<PairSearch>, text.searchText(), text.encoding().page->fold());
}

}  // namespace

TextSearch::TextSearch(const SourceText& text)
    : form_(text.encoding(), text.transcoded()),
      asciiText_(text.asciiOnly()),
      search_(engineFor(text)) {}

bool encodingCanHold(const FileEncoding& encoding, std::string_view typed) {
    if (encoding.unicode())
        return isValidUtf8(typed);
    const CodePage& page = encoding.page != nullptr ? *encoding.page : CodePage::standard();
    return page.encode(typed).has_value();
}

std::optional<std::string> SearchForm::searchMarker(std::string_view typed, bool asciiText) const {
    if (asciiText)
        return asciiLowered(typed);
    if (!canHold(typed))
        return std::nullopt;
    return printedMarker(typed);
}

std::string SearchForm::printedMarker(std::string_view typed) const {
    if (encoding_.unicode())
        return std::string(typed);
    return encoding_.page->encode(typed).value_or(std::string());
}

SearchStep TextSearch::next(std::string_view x, std::string_view y, std::string_view& m,
                            std::size_t budget) {
    if (!converted_ || x != typedX_ || y != typedY_) {
        converted_ = true;
        typedX_ = x;
        typedY_ = y;
        std::optional<std::string> sx = form_.searchMarker(x, asciiText_),
                                   sy = form_.searchMarker(y, asciiText_);
        usable_ = sx && sy;
        x_ = sx.value_or(std::string());
        y_ = sy.value_or(std::string());
    }
    if (!usable_)
        return SearchStep::Finished;
    return std::visit([&](auto& s) { return s.next(x_, y_, m, budget); }, search_);
}

void SearchForm::appendSourceBytes(std::string_view m, std::string& out) const {
    if (!transcoded_)
        out.append(m);
    else
        corvina::appendSourceBytes(m, encoding_.form(), out);
}

Extracted SearchForm::extracted(std::string_view m) const {
    Extracted e;
    e.encoding = encoding_;
    appendSourceBytes(m, e.bytes);
    return e;
}

void SearchForm::appendUtf8(std::string_view m, std::string& out) const {
    if (!encoding_.unicode())
        encoding_.page->decodeAppend(m, out);
    else if (!transcoded_)
        out.append(m);
    else
        appendDisplayUtf8(m, out);
}

void SearchForm::appendPrinted(std::string_view m, std::string& out) const {
    if (encoding_.kind == FileEncoding::Kind::Utf16LE ||
        encoding_.kind == FileEncoding::Kind::Utf16BE) {
        appendDisplayUtf8(m, out);
    } else {
        appendSourceBytes(m, out);
    }
}

// ---------------------------------------------------------------- a file, streamed

namespace {

// Pairs kept waiting for the "auto" rule before the rest of the file is
// checked ahead of the search.
constexpr std::size_t kMostHeld = std::size_t{256} << 10;
// Read at most between two looks at where the search could start again.
constexpr std::size_t kStep = std::size_t{4} << 20;

}  // namespace

FileSearch::FileSearch(int fd, bool own, const EncodingChoice& choice, Options options)
    : source_(std::make_unique<ByteSource>(fd, own)), choice_(choice), options_(options) {}

FileSearch::FileSearch(std::string bytes, const EncodingChoice& choice, Options options)
    : choice_(choice), options_(options) {
    // A small text needs no buffer larger than itself: many small files in a
    // tree would each pay for it.
    const std::size_t fits = std::max<std::size_t>(bytes.size() + 64, std::size_t{64} << 10);
    options_.block = std::min(options_.block, fits);
    options_.readSize = std::min(options_.readSize, fits);
    source_ = std::make_unique<ByteSource>(std::move(bytes));
}

FileSearch::~FileSearch() = default;

int FileSearch::readError() const {
    return source_->error();
}

std::uint64_t FileSearch::bytesRead() const {
    return source_->furthest();
}

std::uint64_t FileSearch::searchedTo() const {
    return checking_ && comeBack_ ? resumeAt_ : source_->offset();
}

bool FileSearch::shrank() const {
    return source_->shrank();
}

void FileSearch::begin() {
    begun_ = true;
    // The head, to look for a byte-order mark.
    std::string head(3, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const std::size_t n = source_->read(head.data() + got, head.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    head.resize(got);
    const std::optional<FileEncoding> marked = choice_.byMark(head);
    if (!marked) {
        // "auto" without a mark: UTF-8 until a byte says otherwise.
        undecided_ = true;
        form_ = SearchForm(choice_.decideWithoutMark(true), false);
        asciiEngine_ = asciiLowered(typedX_) && asciiLowered(typedY_);
        raw_ = std::make_unique<RawFeed>(*source_, options_.readSize, head, !asciiEngine_,
                                         !source_->seekable(), head, 0, options_.keptInMemory);
        if (asciiEngine_)
            raw_->stopAtNonAscii();
    } else if (!marked->unicode()) {
        form_ = SearchForm(*marked, false);
        raw_ = std::make_unique<RawFeed>(*source_, options_.readSize, head, false, false);
    } else {
        form_ = SearchForm(*marked, true);
        markSize_ = std::min(marked->markSize, head.size());
        placeForm_ = marked->kind == FileEncoding::Kind::Utf8 ? PlaceCounter::Form::Utf8Internal
                                                              : PlaceCounter::Form::Utf16Internal;
        unicode_ = std::make_unique<UnicodeFeed>(*source_, options_.readSize,
                                                 head.substr(markSize_), marked->form());
    }
    restartPlace_.offset = markSize_;
    startEngine(0, restartPlace_);
}

// True when x can match in this file at all; usable_ when y can too.
bool FileSearch::convertMarkers() {
    std::optional<std::string> sx = form_.searchMarker(typedX_, asciiEngine_),
                               sy = form_.searchMarker(typedY_, asciiEngine_);
    x_ = sx.value_or(std::string());
    y_ = sy.value_or(std::string());
    usable_ = !x_.empty() && !y_.empty();
    asciiSafe_ = markersAsciiSafe();
    return !x_.empty();
}

void FileSearch::startEngine(std::uint64_t start, const ResultPlace& place) {
    byteEngine_.reset();
    unicodeEngine_.reset();
    if (!convertMarkers())
        return;
    const PlaceCounter counter(placeForm_, start, place);
    const PlaceCounter* places = options_.places ? &counter : nullptr;
    TextFeed& feed = raw_ ? static_cast<TextFeed&>(*raw_) : static_cast<TextFeed&>(*unicode_);
    if (asciiEngine_) {
        byteEngine_ =
            std::make_unique<StreamSearch>(feed, asciiFold(), x_, options_.block, start, places);
    } else if (form_.encoding().unicode()) {
        unicodeEngine_ = std::make_unique<UnicodeStreamSearch>(feed, unicodeCase, x_,
                                                               options_.block, start, places);
    } else {
        byteEngine_ = std::make_unique<StreamSearch>(feed, form_.encoding().page->fold(), x_,
                                                     options_.block, start, places);
    }
}

// True when, over text of ASCII alone, the markers find in UTF-8 exactly
// what they find in the code page "auto" falls back on: each character is
// ASCII, or can match no ASCII letter either way (the case key of the
// Kelvin sign is k; no letter of a code page folds to ASCII).
bool FileSearch::markersAsciiSafe() const {
    const CodePage& page = choice_.page();
    for (std::string_view typed : {std::string_view(typedX_), std::string_view(typedY_)}) {
        std::size_t pos = 0;
        while (pos < typed.size()) {
            const std::optional<char32_t> c = nextUtf8(typed, pos);
            if (!c)
                return false;
            if (*c < 0x80)
                continue;
            if (caseKey(*c) < 0x80)
                return false;
            std::string one;
            appendUtf8(*c, one);
            const std::optional<std::string> inPage = page.encode(one);
            if (inPage && inPage->size() == 1 &&
                page.fold()[static_cast<unsigned char>((*inPage)[0])] < 0x80) {
                return false;
            }
        }
    }
    return true;
}

SearchStep FileSearch::engineNext(StreamPair& pair, std::size_t budget) {
    if (byteEngine_)
        return byteEngine_->next(y_, pair, budget);
    if (unicodeEngine_)
        return unicodeEngine_->next(y_, pair, budget);
    return SearchStep::Finished;
}

std::uint64_t FileSearch::engineFreshStart() const {
    if (byteEngine_)
        return byteEngine_->freshStart();
    if (unicodeEngine_)
        return unicodeEngine_->freshStart();
    return StreamSearch::kNone;
}

ResultPlace FileSearch::engineFreshPlace() {
    if (byteEngine_)
        return byteEngine_->freshPlace();
    if (unicodeEngine_)
        return unicodeEngine_->freshPlace();
    return ResultPlace{};
}

void FileSearch::noteCheckpoint(bool now) {
    // Only "auto" starts again, and a place every so many pairs is enough.
    if ((!undecided_ && !asciiEngine_) || (!now && ++sinceCheckpoint_ < 64))
        return;
    sinceCheckpoint_ = 0;
    const std::uint64_t at = skip_ > 0 ? StreamSearch::kNone : engineFreshStart();
    if (at == StreamSearch::kNone)
        return;
    if (asciiEngine_) {
        unicodeAt_ = at;
        unicodePlace_ = engineFreshPlace();
        foundAtUnicode_ = released_ + (heldPairs_.size() - heldNext_);
    }
    // Pairs that wait must be found again from there.
    if (!undecided_ || !asciiSafe_ || !raw_->ascii() || !heldPairs_.empty())
        return;
    restartAt_ = at;
    restartPlace_ = engineFreshPlace();
    releasedAtRestart_ = released_;
    raw_->dropCopyBefore(at);
}

// The copy watches its own growth (RawFeed); the pairs waiting count
// against the same bound, with room for one more read.
void FileSearch::keepMemoryBounded() {
    if (!raw_ || source_->seekable())
        return;
    const std::size_t kept = raw_->copySize() + held_.size() + heldPairs_.size() * sizeof(Held);
    if (kept + options_.readSize > options_.keptInMemory)
        raw_->moveCopyToTemporaryFile();
}

void FileSearch::notePair(std::uint64_t count) {
    if (!runs_.empty() && runs_.back().y == typedY_)
        runs_.back().count += count;
    else
        runs_.push_back({typedY_, count});
}

void FileSearch::hold(const StreamPair& pair) {
    held_.append(pair.m);
    heldPairs_.push_back({held_.size(), pair.mPlace, pair.xPlace});
    notePair(1);
}

void FileSearch::dropHeld() {
    held_.clear();
    heldPairs_.clear();
    heldNext_ = 0;
}

bool FileSearch::releaseHeld(FoundPair& out) {
    if (heldNext_ >= heldPairs_.size()) {
        dropHeld();
        return false;
    }
    const Held& h = heldPairs_[heldNext_];
    const std::size_t begin = heldNext_ == 0 ? 0 : heldPairs_[heldNext_ - 1].end;
    out.m = std::string_view(held_).substr(begin, h.end - begin);
    out.place = h.place;
    out.xPlace = h.xPlace;
    ++heldNext_;
    ++released_;
    return true;
}

void FileSearch::settleUtf8() {
    undecided_ = false;
    raw_->stopChecking();
}

void FileSearch::restartAsUnicode() {
    asciiEngine_ = false;
    skip_ = released_ + (heldPairs_.size() - heldNext_) - foundAtUnicode_;
    std::string first, copied;
    const bool copying = !source_->seekable();
    if (copying) {
        first = raw_->copyFrom(unicodeAt_);
        copied = raw_->copyFrom(restartAt_);
    } else {
        source_->seek(unicodeAt_);
    }
    raw_ = std::make_unique<RawFeed>(*source_, options_.readSize, std::move(first), undecided_,
                                     copying, std::move(copied), restartAt_, options_.keptInMemory);
    startEngine(unicodeAt_, unicodePlace_);
}

void FileSearch::restartAsCodePage() {
    undecided_ = false;
    asciiEngine_ = false;
    checking_ = false;
    form_ = SearchForm(choice_.decideWithoutMark(false), false);
    // The pairs waiting were found in text that is not UTF-8 after all.
    dropHeld();
    std::uint64_t keep = released_;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (keep <= runs_[i].count) {
            runs_[i].count = keep;
            runs_.resize(keep == 0 ? i : i + 1);
            break;
        }
        keep -= runs_[i].count;
    }
    skip_ = released_ - releasedAtRestart_;
    std::string first;
    if (!source_->seek(restartAt_))
        first = raw_->copyFrom(restartAt_);
    raw_ = std::make_unique<RawFeed>(*source_, options_.readSize, std::move(first), false, false);
    startEngine(restartAt_, restartPlace_);
}

// Reads the rest of the file ahead of the search to learn whether it is
// UTF-8 to its end; then the pairs waiting go out, or the search starts
// again as the code page. Without comeBack_ the search had ended already.
SearchStep FileSearch::checkAhead(std::size_t budget) {
    std::size_t spent = 0;
    ahead_.resize(std::max<std::size_t>(options_.readSize, 1));
    for (;;) {
        keepMemoryBounded();
        const std::size_t n = source_->read(ahead_.data(), ahead_.size());
        if (n == 0)
            break;
        raw_->checkAhead(std::string_view(ahead_.data(), n));
        if (raw_->invalid())
            break;
        spent += n;
        if (spent >= budget)
            return SearchStep::Busy;
    }
    checking_ = false;
    ahead_ = std::string();
    if (!raw_->validToEnd()) {
        restartAsCodePage();
        return SearchStep::Pair;  // go on
    }
    settleUtf8();
    if (comeBack_) {
        // Only as far as it was checked: a file that grows meanwhile is
        // searched as far as it was found to be UTF-8.
        source_->stopAt(source_->offset());
        source_->seek(resumeAt_);
    } else {
        done_ = true;
    }
    return SearchStep::Pair;
}

SearchStep FileSearch::next(std::string_view x, std::string_view y, FoundPair& out,
                            std::size_t budget) {
    if (memorySearch_)
        return nextInMemory(x, y, out, budget);
    if (!begun_) {
        typedX_ = x;
        typedY_ = y;
        begin();
    } else if (x != typedX_ || (y != typedY_ && heldNext_ < heldPairs_.size())) {
        // A new x applies to the whole text that is left, also in front of
        // the place reached, and new markers to the pairs found ahead that
        // were not handed out yet: only a copy in memory can give that.
        moveToMemory();
        return nextInMemory(x, y, out, budget);
    } else if (y != typedY_) {
        typedY_ = y;
        if (asciiEngine_ && !asciiLowered(y)) {
            // The byte engine cannot look for it.
            moveToMemory();
            return nextInMemory(x, y, out, budget);
        }
        convertMarkers();
    }
    for (;;) {
        keepMemoryBounded();
        if (!undecided_ && releaseHeld(out))
            return SearchStep::Pair;
        if (done_)
            return SearchStep::Finished;
        if (checking_) {
            if (checkAhead(budget) == SearchStep::Busy)
                return SearchStep::Busy;
            continue;
        }
        if (!usable_ || (!byteEngine_ && !unicodeEngine_)) {
            // Nothing to find; "auto" still learns what the file is.
            if (!undecided_) {
                done_ = true;
            } else if (!raw_->ended()) {
                checking_ = true;
                comeBack_ = false;
            } else {
                raw_->validToEnd() ? settleUtf8() : restartAsCodePage();
            }
            continue;
        }
        StreamPair pair;
        // Long stretches without a pair are taken in steps, so that a place
        // to start again from is noted on the way (and a pipe's copy kept
        // short), also when the caller set no budget.
        const SearchStep step = engineNext(pair, std::min(budget, kStep));
        if (asciiEngine_ && step == SearchStep::Finished && raw_->stoppedAtNonAscii()) {
            restartAsUnicode();
            continue;
        }
        if (undecided_ && raw_->invalid()) {
            restartAsCodePage();
            continue;
        }
        if (step == SearchStep::Busy) {
            noteCheckpoint(true);
            if (budget == kNoBudget)
                continue;
            return SearchStep::Busy;
        }
        if (step == SearchStep::Finished) {
            if (!undecided_) {
                done_ = true;
            } else if (raw_->ended()) {
                raw_->validToEnd() ? settleUtf8() : restartAsCodePage();
            } else {
                checking_ = true;  // the search ended early: x or y can match nothing
                comeBack_ = false;
            }
            continue;
        }
        if (skip_ > 0) {
            --skip_;
            continue;
        }
        if (undecided_ && !(options_.earlyAscii && asciiSafe_ && raw_->ascii())) {
            hold(pair);
            noteCheckpoint();
            if (held_.size() > kMostHeld && source_->seekable()) {
                checking_ = true;
                comeBack_ = true;
                resumeAt_ = source_->offset();
            }
            continue;
        }
        notePair(1);
        ++released_;
        noteCheckpoint();
        out.m = pair.m;
        out.place = pair.mPlace;
        out.xPlace = pair.xPlace;
        return SearchStep::Pair;
    }
}

// ---------------------------------------------------------------- in memory

void FileSearch::moveToMemory() {
    std::string bytes;
    if (source_->seek(0)) {
        std::string block(std::size_t{1} << 20, '\0');
        for (;;) {
            const std::size_t n = source_->read(block.data(), block.size());
            if (n == 0)
                break;
            bytes.append(block.data(), n);
        }
    }
    memoryText_ = std::make_unique<SourceText>(
        SourceText::fromBytes(MappedFile::hold(std::move(bytes)), choice_));
    memorySearch_ = std::make_unique<TextSearch>(*memoryText_);
    // The pairs handed out so far are found again; those found ahead go.
    dropHeld();
    std::uint64_t again = released_;
    std::string_view m;
    for (const Run& run : runs_) {
        for (std::uint64_t i = 0; i < run.count && again > 0; ++i, --again)
            memorySearch_->next(typedX_, run.y, m);
    }
    undecided_ = false;
    form_ = memorySearch_->form();
    byteEngine_.reset();
    unicodeEngine_.reset();
}

SearchStep FileSearch::nextInMemory(std::string_view x, std::string_view y, FoundPair& out,
                                    std::size_t budget) {
    // (Nothing is held any more: moving to memory dropped it.)
    std::string_view m;
    const SearchStep step = memorySearch_->next(x, y, m, budget);
    out.m = m;
    return step;
}

}  // namespace corvina
