#include "search/file_search.h"

#include <algorithm>

#include "search/encoding_verdict.h"
#include "search/file_reader.h"

namespace corvina {

bool encodingCanHold(const FileEncoding& encoding, std::string_view typed) {
    if (encoding.unicode())
        return isValidUtf8(typed);
    const CodePage& page = encoding.page != nullptr ? *encoding.page : CodePage::standard();
    return page.encode(typed).has_value();
}

std::string SearchForm::printedMarker(std::string_view typed) const {
    if (encoding_.unicode())
        return std::string(typed);
    return encoding_.page->encode(typed).value_or(std::string());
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

FileSearch::FileSearch(os::Handle fd, bool own, const SearchMarkers& markers, Options options)
    : source_(std::make_unique<ByteSource>(fd, own, options.read)),
      markers_(&markers),
      options_(options),
      verdict_(markers.choice()) {}

FileSearch::FileSearch(std::string bytes, const SearchMarkers& markers, Options options)
    : markers_(&markers), options_(options), verdict_(markers.choice()) {
    // A small text needs no buffer larger than itself: many small files in a
    // tree would each pay for it.
    const std::size_t fits = std::max<std::size_t>(bytes.size() + 64, std::size_t{64} << 10);
    options_.block = std::min(options_.block, fits);
    options_.readSize = std::min(options_.readSize, fits);
    source_ = std::make_unique<ByteSource>(std::move(bytes));
}

FileSearch::~FileSearch() = default;

bool FileSearch::readAgain(const LongM& m, const std::function<void(std::string_view)>& piece) {
    settle();
    const std::optional<UnicodeForm> form =
        unicode_ ? std::optional<UnicodeForm>(form_.encoding().form()) : std::nullopt;
    return corvina::readAgain(*source_, form, m, options_.readSize, piece);
}

void FileSearch::settle() const {
    if (window_)
        window_->settle();
}

int FileSearch::readError() const {
    settle();
    return source_->error();
}

std::uint64_t FileSearch::bytesRead() const {
    settle();
    return source_->furthest();
}

std::uint64_t FileSearch::searchedTo() const {
    return phase_ == Phase::CheckingAhead ? resumeAt_ : source_->reached();
}

bool FileSearch::shrank() const {
    settle();
    return source_->shrank();
}

void FileSearch::begin() {
    phase_ = Phase::Searching;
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
    verdict_.head(head);
    const FileEncoding& encoding = verdict_.encoding();
    if (!verdict_.decided()) {
        // "auto" without a mark: UTF-8 until a byte says otherwise.
        undecided_ = true;
        form_ = SearchForm(encoding, false);
        asciiEngine_ = markers_->inAscii() != nullptr;
        raw_ = std::make_unique<RawFeed>(*source_, options_.readSize, head,
                                         asciiEngine_ ? nullptr : &verdict_, !source_->seekable(),
                                         head, 0, options_.keptInMemory);
        if (asciiEngine_)
            raw_->stopAtNonAscii();
    } else if (!encoding.unicode()) {
        form_ = SearchForm(encoding, false);
        raw_ = std::make_unique<RawFeed>(*source_, options_.readSize, head, nullptr, false);
    } else {
        form_ = SearchForm(encoding, true);
        markSize_ = std::min(encoding.markSize, head.size());
        placeForm_ = encoding.kind == FileEncoding::Kind::Utf8 ? PlaceCounter::Form::Utf8Internal
                                                               : PlaceCounter::Form::Utf16Internal;
        unicode_ = std::make_unique<UnicodeFeed>(*source_, options_.readSize,
                                                 head.substr(markSize_), encoding.form());
    }
    restartPlace_.offset = markSize_;
    startEngine(0, restartPlace_);
}

void FileSearch::stopEngine() {
    engine_.reset();
    window_.reset();
}

// The feed may read ahead of the search where nothing the search decides
// changes how it reads: no verdict fed on the way, no copy of a stream, and
// no pairs held that could send the search reading ahead itself.
bool FileSearch::feedMayReadAhead() const {
    if (!source_->seekable())
        return false;
    return !undecided_ ||
           (asciiEngine_ && options_.earlyAscii && markers_->asciiSafe() && verdict_.ascii());
}

void FileSearch::startEngine(std::uint64_t start, const ResultPlace& place) {
    stopEngine();
    const bool readAhead = feedMayReadAhead();
    const PlaceCounter counter(placeForm_, start, place);
    const PlaceCounter* places = options_.places ? &counter : nullptr;
    TextFeed& feed = raw_ ? static_cast<TextFeed&>(*raw_) : static_cast<TextFeed&>(*unicode_);
    const SearchMarkers::ByteMarkers* bytes =
        asciiEngine_ ? markers_->inAscii() : markers_->inPage();
    if (raw_)
        raw_->lookFor(nullptr);
    if (form_.encoding().unicode() && !asciiEngine_) {
        if (const SearchMarkers::CharacterMarkers* characters = markers_->inCharacters()) {
            window_.emplace(feed, TextWindow::Units::Utf8, options_.block, start, readAhead);
            engine_.emplace(std::in_place_type<UnicodePairSearch>, *window_, *characters, places,
                            options_.holdUpTo);
        }
    } else if (bytes != nullptr) {
        // A piece read ahead holding no x needs no search of its own.
        raw_->lookFor(&bytes->findX);
        window_.emplace(feed, TextWindow::Units::Bytes, options_.block, start, readAhead);
        engine_.emplace(std::in_place_type<BytePairSearch>, *window_, *bytes, places,
                        options_.holdUpTo);
    }
}

SearchStep FileSearch::engineNext(StreamPair& pair, std::size_t budget) {
    return std::visit([&](auto& e) { return e.next(pair, budget); }, *engine_);
}

std::uint64_t FileSearch::engineFreshStart() const {
    return std::visit([](const auto& e) { return e.freshStart(); }, *engine_);
}

ResultPlace FileSearch::engineFreshPlace() {
    return std::visit([](auto& e) { return e.freshPlace(); }, *engine_);
}

void FileSearch::noteCheckpoint(bool now) {
    // Only "auto" starts again, and a place every so many pairs is enough.
    if ((!undecided_ && !asciiEngine_) || (!now && ++sinceCheckpoint_ < 64))
        return;
    sinceCheckpoint_ = 0;
    const std::uint64_t at =
        skip_ > 0 || !haveEngine() ? BytePairSearch::kNone : engineFreshStart();
    if (at == BytePairSearch::kNone)
        return;
    if (asciiEngine_) {
        unicodeAt_ = at;
        unicodePlace_ = engineFreshPlace();
        foundAtUnicode_ = released_ + (heldPairs_.size() - heldNext_);
    }
    // Pairs that wait must be found again from there.
    if (!undecided_ || !markers_->asciiSafe() || !verdict_.ascii() || !heldPairs_.empty())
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

void FileSearch::hold(const StreamPair& pair) {
    held_.append(pair.m);
    heldPairs_.push_back({held_.size(), pair.mPlace, pair.xPlace, pair.longM});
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
    out.longM = h.longM;
    out.place = h.place;
    out.xPlace = h.xPlace;
    ++heldNext_;
    ++released_;
    return true;
}

void FileSearch::settleUtf8() {
    undecided_ = false;
}

bool FileSearch::refused() const {
    return verdict_.decided() && !verdict_.encoding().unicode();
}

bool FileSearch::utf8ToTheEnd() {
    verdict_.end();
    return !refused();
}

void FileSearch::restartAsUnicode() {
    stopEngine();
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
    raw_ = std::make_unique<RawFeed>(*source_, options_.readSize, std::move(first),
                                     undecided_ ? &verdict_ : nullptr, copying, std::move(copied),
                                     restartAt_, options_.keptInMemory);
    startEngine(unicodeAt_, unicodePlace_);
}

void FileSearch::restartAsCodePage() {
    stopEngine();
    undecided_ = false;
    asciiEngine_ = false;
    phase_ = Phase::Searching;
    form_ = SearchForm(verdict_.encoding(), false);
    // The pairs waiting were found in text that is not UTF-8 after all.
    dropHeld();
    skip_ = released_ - releasedAtRestart_;
    std::string first;
    if (!source_->seek(restartAt_))
        first = raw_->copyFrom(restartAt_);
    raw_ = std::make_unique<RawFeed>(*source_, options_.readSize, std::move(first), nullptr, false);
    startEngine(restartAt_, restartPlace_);
}

// Reads the rest of the file ahead of the search to learn whether it is
// UTF-8 to its end; then the pairs waiting go out, or the search starts
// again as the code page. In CheckingToEnd the search had ended already.
std::optional<SearchStep> FileSearch::checkAhead(std::size_t budget) {
    std::size_t spent = 0;
    ahead_.resize(std::max<std::size_t>(options_.readSize, 1));
    for (;;) {
        keepMemoryBounded();
        const std::size_t n = source_->read(ahead_.data(), ahead_.size());
        if (n == 0)
            break;
        raw_->keepAhead(std::string_view(ahead_.data(), n));
        verdict_.feed(std::string_view(ahead_.data(), n));
        if (refused())
            break;
        spent += n;
        if (spent >= budget)
            return SearchStep::Busy;
    }
    ahead_ = std::string();
    if (!utf8ToTheEnd()) {
        restartAsCodePage();
        return std::nullopt;
    }
    settleUtf8();
    if (phase_ == Phase::CheckingAhead) {
        // Only as far as it was checked: a file that grows meanwhile is
        // searched as far as it was found to be UTF-8.
        source_->stopAt(source_->offset());
        source_->seek(resumeAt_);
        phase_ = Phase::Searching;
    } else {
        phase_ = Phase::Done;
    }
    return std::nullopt;
}

// The search ended, or cannot find a pair at all: "auto" still learns what
// the file is.
void FileSearch::searchEnded() {
    if (!undecided_)
        phase_ = Phase::Done;
    else if (!raw_->ended())
        phase_ = Phase::CheckingToEnd;
    else if (utf8ToTheEnd())
        settleUtf8();
    else
        restartAsCodePage();
}

std::optional<SearchStep> FileSearch::searchOn(FoundPair& out, std::size_t budget) {
    if (!haveEngine()) {
        searchEnded();
        return std::nullopt;
    }
    StreamPair pair;
    // Long stretches without a pair are taken in steps, so that a place
    // to start again from is noted on the way (and a pipe's copy kept
    // short), also when the caller set no budget.
    const SearchStep step = engineNext(pair, std::min(budget, kStep));
    if (asciiEngine_ && step == SearchStep::Finished && raw_->stoppedAtNonAscii()) {
        restartAsUnicode();
        return std::nullopt;
    }
    if (undecided_ && refused()) {
        restartAsCodePage();
        return std::nullopt;
    }
    if (step == SearchStep::Busy) {
        noteCheckpoint(true);
        return budget == kNoBudget ? std::nullopt : std::optional(SearchStep::Busy);
    }
    if (step == SearchStep::Finished) {
        searchEnded();
        return std::nullopt;
    }
    if (skip_ > 0) {
        --skip_;
        return std::nullopt;
    }
    if (undecided_ && !(options_.earlyAscii && markers_->asciiSafe() && verdict_.ascii())) {
        hold(pair);
        noteCheckpoint();
        if (held_.size() > kMostHeld && source_->seekable()) {
            phase_ = Phase::CheckingAhead;
            resumeAt_ = source_->offset();
        }
        return std::nullopt;
    }
    ++released_;
    noteCheckpoint();
    out.m = pair.m;
    out.longM = pair.longM;
    out.place = pair.mPlace;
    out.xPlace = pair.xPlace;
    return SearchStep::Pair;
}

SearchStep FileSearch::next(FoundPair& out, std::size_t budget) {
    if (phase_ == Phase::NotBegun)
        begin();
    for (;;) {
        keepMemoryBounded();
        if (!undecided_ && releaseHeld(out))
            return SearchStep::Pair;
        if (phase_ == Phase::Done)
            return SearchStep::Finished;
        const std::optional<SearchStep> step =
            phase_ == Phase::Searching ? searchOn(out, budget) : checkAhead(budget);
        if (step)
            return *step;
    }
}

}  // namespace corvina
