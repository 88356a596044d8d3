/*
 * Keeps results in store_ with per-row vectors (checked_, encodingOf_, fileOf_) that stay
 * index-aligned with it, plus a path table kept once per run of one file's results. offerWritten
 * stores a row but tells no view; showNewRows later reports every row past shown_ in one Appended
 * notice. Removals are bracketed by changing and changed, and are first copied aside by remember
 * or moved aside whole by removeAll, so undoRemoval can merge them back.
 */
#include "app/result_list.h"

#include <algorithm>

#include "app/count_text.h"
#include "app/event_loop.h"

namespace corvina::app {

using Kind = ListChange::Kind;

std::string_view ResultList::shown(int row, std::string& scratch) const {
    const std::string_view t = kept(row);
    // Only encodings that may hold non-character bytes need converting; otherwise the kept text is
    // returned as is and scratch is left untouched.
    if (!encodings_.mayHoldNonCharacters(encodingOf_.at(static_cast<std::size_t>(row))))
        return t;
    return corvina::shownText(t, scratch);
}

void ResultList::appendSavedBytes(int row, std::string& out, corvina::SaveEncoding as) const {
    encodings_.appendSaved(encodingOf_.at(static_cast<std::size_t>(row)), kept(row), out, as);
}

corvina::SaveEncoding ResultList::saveEncoding(int rows) const {
    // Compares every row with row 0, and one mismatch makes the whole file UTF-8. With 0 or 1 rows
    // the loop never runs, so the files' own encoding is used.
    for (int row = 1; row < rows; ++row) {
        if (!encodings_.savedAlike(encodingOf_.at(0),
                                   encodingOf_.at(static_cast<std::size_t>(row))))
            return corvina::SaveEncoding::Utf8;
    }
    return corvina::SaveEncoding::FilesOwn;
}

std::string_view ResultList::shownResult(int row, std::string& scratch) const {
    const std::string_view all = shown(row, scratch);
    // A row without the kNamed bit does not start with its path, so its whole shown text is the
    // result.
    if ((fileOf_.at(static_cast<std::size_t>(row)) & kNamed) == 0)
        return all;
    // Skips the path plus one blank: file "a.txt" and shown "a.txt hit" give "hit". std::min keeps
    // substr in range when the text is shorter.
    return all.substr(std::min(all.size(), file(row).size() + 1));  // the path and one blank
}

bool ResultList::offer(std::string_view rPrime, std::string_view name, corvina::AddingRule rule,
                       EncodingId encoding) {
    return offerWritten(name, rule, encoding, [&](std::string& out) {
        out.append(rPrime);
        return true;
    });
}

bool ResultList::offerWritten(std::string_view name, corvina::AddingRule rule, EncodingId encoding,
                              const std::function<bool(std::string&)>& writeRPrime) {
    if (!corvina::offerWrittenResult(store_, name, rule, writeRPrime))
        return false;
    removals_.clear();
    checked_.push_back(1);
    encodingOf_.push_back(encoding);
    // Consecutive results of one file share an entry; a name that differs from the last one starts
    // a new entry, even if it appeared earlier.
    if (paths_.empty() || paths_.back() != name)
        paths_.emplace_back(name);
    // The low 31 bits index paths_, and the top bit marks a row whose text begins with its path:
    // the third path, named, is stored as 2 | 0x80000000.
    fileOf_.push_back(static_cast<std::uint32_t>(paths_.size() - 1) | (rule.withName ? kNamed : 0));
    return true;
}

void ResultList::showNewRows() {
    const int all = count();
    if (all == shown_)
        return;
    // The notice covers rows [shown_, all): with shown_ 100 and count 250 it has first 100 and
    // count 150.
    const ListChange change{Kind::Appended, shown_, all - shown_};
    changing(change);
    shown_ = all;
    changed(change);
}

void ResultList::removeItems(const std::vector<int>& ascending) {
    std::vector<int> gone;
    // Drops negative, out-of-range and repeated positions; if none is left, there is no notice and
    // no history entry.
    removedPositions(ascending, count(), gone);
    if (gone.empty())
        return;
    // Runs before anything is dropped, since remember reads the rows at their current positions.
    remember(gone);
    // The views hear only of the rows they were told of; the others go
    // without a word.
    // (Most often they were told of all: then no copy is made.)
    const auto told = std::lower_bound(gone.begin(), gone.end(), shown_);
    std::vector<int> toldRows;
    if (told != gone.end())
        toldRows.assign(gone.begin(), told);
    ListChange change{Kind::Removed};
    change.rows = told == gone.end() ? &gone : &toldRows;
    changing(change);
    dropPositions(gone, checked_, encodingOf_, fileOf_);
    store_.removeAt(gone);
    // shown_ shrinks only by the told rows; untold rows were never counted in it.
    shown_ -= static_cast<int>(told - gone.begin());
    changed(change);
}

void ResultList::clear() {
    const ListChange change{Kind::Reset};
    changing(change);
    store_.clear();
    checked_.clear();
    checked_.shrink_to_fit();
    encodingOf_.clear();
    encodingOf_.shrink_to_fit();
    fileOf_.clear();
    fileOf_.shrink_to_fit();
    paths_.clear();
    paths_.shrink_to_fit();
    shown_ = 0;
    removals_.clear();
    changed(change);
}

int ResultList::rowCount() const {
    return shown_;
}

std::string ResultList::shownText(int row) const {
    std::string scratch;
    const std::string_view t = shown(row, scratch);
    return std::string(t);
}

bool ResultList::isChecked(int row) const {
    return checked_.at(static_cast<std::size_t>(row)) != 0;
}

void ResultList::setChecked(int row, bool checked) {
    // Rows not yet told to the views, or out of range, are ignored without a notice.
    if (row < 0 || row >= shown_)
        return;
    ListChange change{Kind::Changed, row, 1};
    change.ticksOnly = true;
    changing(change);
    checked_[static_cast<std::size_t>(row)] = checked ? 1 : 0;
    changed(change);
}

std::string_view ResultList::file(int row) const {
    return paths_.at(fileOf_.at(static_cast<std::size_t>(row)) & ~kNamed);
}

std::string ResultList::headerTip() const {
    return countOf(count(), "result", "results") + ", " + groupedNumber(checkedCount()) + " ticked";
}

bool ListContains(const ResultList& list, std::string_view kept) {
    return list.contains(kept);
}

// Taking back removals (see removal_history.h).

std::string_view ResultList::Removal::row(std::size_t k) const {
    // ends holds each row's end offset, so row k spans [ends[k-1], ends[k]): ends {3,8} make row 1
    // the bytes 3 to 7.
    const std::size_t begin = k == 0 ? 0 : ends[k - 1];
    return std::string_view(bytes.data() + begin, ends[k] - begin);
}

void ResultList::remember(const std::vector<int>& gone) {
    Removal removal;
    removal.positions.assign(gone.begin(), gone.end());
    const std::size_t n = gone.size();
    // Sized once: the copy goes straight into memory of the right size.
    std::size_t size = 0;
    for (int p : removal.positions)
        size += store_.at(static_cast<std::size_t>(p)).size();
    removal.bytes.resize(size);
    removal.ends.resize(n);
    removal.checked.resize(n);
    removal.encodingOf.resize(n);
    removal.fileOf.resize(n);
    StepYield yield;
    std::size_t end = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // A million rows take a while to set aside: the window breathes
        // meanwhile, as it did while the filter looked for them.
        yield.step();
        const auto row = static_cast<std::size_t>(removal.positions[k]);
        const std::string_view text = store_.at(row);
        std::copy(text.begin(), text.end(),
                  removal.bytes.begin() + static_cast<std::ptrdiff_t>(end));
        end += text.size();
        removal.ends[k] = end;
        removal.checked[k] = checked_[row];
        removal.encodingOf[k] = encodingOf_[row];
        removal.fileOf[k] = fileOf_[row];
    }
    removals_.push(std::move(removal));
}

void ResultList::removeAll() {
    if (store_.empty())
        return;
    const ListChange change{Kind::Reset};
    changing(change);
    Removal removal;
    removal.whole = true;
    // The containers are moved, not copied; each one is then reassigned below, so the list is left
    // empty and usable.
    removal.wholeStore = std::move(store_);
    removal.wholeChecked = std::move(checked_);
    removal.wholeEncodingOf = std::move(encodingOf_);
    removal.wholeFileOf = std::move(fileOf_);
    removals_.push(std::move(removal));
    store_ = corvina::ResultStore();
    checked_ = {};
    encodingOf_ = {};
    // paths_ stays: the rows set aside name their files by index into it.
    fileOf_ = {};
    shown_ = 0;
    changed(change);
}

bool ResultList::undoRemoval() {
    if (removals_.empty())
        return false;
    Removal removal = removals_.pop();
    const ListChange change{Kind::Reset};
    changing(change);
    if (removal.whole) {
        // A cleared list comes back whole: nothing was added since.
        store_ = std::move(removal.wholeStore);
        checked_ = std::move(removal.wholeChecked);
        encodingOf_ = std::move(removal.wholeEncodingOf);
        fileOf_ = std::move(removal.wholeFileOf);
    } else {
        corvina::ResultStore merged;
        std::vector<unsigned char> checked;
        std::vector<EncodingId> encodingOf;
        std::vector<std::uint32_t> fileOf;
        const std::size_t all = store_.size() + removal.positions.size();
        checked.reserve(all);
        encodingOf.reserve(all);
        fileOf.reserve(all);
        // Kept rows fill places until the next recorded position, where the removed row goes: kept
        // {A,C} with B removed from 1 give A,B,C.
        mergeBack(
            store_.size(), removal.positions,
            [&](std::size_t i) {
                merged.append(store_.at(i));
                checked.push_back(checked_[i]);
                encodingOf.push_back(encodingOf_[i]);
                fileOf.push_back(fileOf_[i]);
            },
            [&](std::size_t k) {
                merged.append(removal.row(k));
                checked.push_back(removal.checked[k]);
                encodingOf.push_back(removal.encodingOf[k]);
                fileOf.push_back(removal.fileOf[k]);
            });
        store_ = std::move(merged);
        checked_ = std::move(checked);
        encodingOf_ = std::move(encodingOf);
        fileOf_ = std::move(fileOf);
    }
    // shown_ becomes the full count, so rows that showNewRows had not yet told of are covered by
    // this Reset too.
    shown_ = count();
    changed(change);
    return true;
}

int ResultList::checkedCount() const {
    return static_cast<int>(std::count(checked_.begin(), checked_.end(), 1));
}

}  // namespace corvina::app
