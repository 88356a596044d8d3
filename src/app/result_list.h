#pragma once
// ResultList: the results of every run so far, in the order found, each
// with a check box (ticked when appended; the copy command copies the ticked
// rows).
//
// Each result is kept as it stood in its file: its text in the lossless
// form of result_encodings.h in one compact store, and one small number per
// row for its file's encoding, so a million results stay light and each one
// is saved as the bytes it had. The list shows, copies and filters the text
// (a byte that was not a character shows as U+FFFD). The views are told
// about new rows in batches (showNewRows).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/large_pages.h"
#include "app/list_model.h"
#include "app/removal_history.h"
#include "formats/result_encodings.h"
#include "formats/result_store.h"

namespace corvina::app {

class ResultList : public ListModel {
  public:
    using EncodingId = corvina::ResultEncodings::Id;

    // Every item, also those the views have not been told about yet.
    int count() const { return static_cast<int>(store_.size()); }
    // The item's text as shown, UTF-8; `scratch` holds it when it differs
    // from the kept text.
    std::string_view shown(int row, std::string& scratch) const;
    // The item's text as kept (what the duplicate rule compares).
    std::string_view kept(int row) const { return store_.at(static_cast<std::size_t>(row)); }
    // Appends the bytes the item is saved as: its file's own bytes, or its
    // text in UTF-8.
    void appendSavedBytes(int row, std::string& out,
                          corvina::SaveEncoding as = corvina::SaveEncoding::FilesOwn) const;
    // What a file of the first `rows` items is written in: their files' own
    // encoding when they share one, else UTF-8.
    corvina::SaveEncoding saveEncoding(int rows) const;
    bool contains(std::string_view kept) const { return store_.contains(kept); }
    // The path (UTF-8) of the file the item came from, whether or not the
    // item shows it.
    std::string_view file(int row) const;
    // The item's text as shown, without the path it was listed with.
    std::string_view shownResult(int row, std::string& scratch) const;

    // The number that results of a file read as `encoding` carry.
    EncodingId encodingId(const corvina::FileEncoding& encoding) {
        return encodings_.idOf(encoding);
    }
    // The adding rule; true when an item was appended, which ends the
    // history of removals that undoRemoval() takes back. `rPrime` and `name`
    // are in the kept form; without an encoding, the item is text of the
    // standard code page.
    bool offer(std::string_view rPrime, std::string_view name, corvina::AddingRule rule,
               EncodingId encoding = corvina::ResultEncodings::kStandard);
    // The same, with R' written by `writeRPrime` straight into the list's
    // store (a long result is held once); it says false to take it back.
    bool offerWritten(std::string_view name, corvina::AddingRule rule, EncodingId encoding,
                      const std::function<bool(std::string& out)>& writeRPrime);
    // Tells the views about the rows appended since the last call.
    void showNewRows();
    // Removes the items at these positions (0-based, ascending) in one pass.
    // First they are set aside for undoRemoval(), letting the window breathe
    // (appending stays allowed meanwhile; see ListModel::Walk).
    void removeItems(const std::vector<int>& ascending);
    // Empties the list and forgets what was removed from it.
    void clear();
    // Empties the list so that undoRemoval() can bring it back ("Clear
    // Results"); the results are moved aside, not copied.
    void removeAll();
    // Takes back the last removal (removeItems, removeAll): the results come
    // back at the places they had, ticked as they were. False when none is
    // left.
    bool undoRemoval();
    int checkedCount() const;

    int rowCount() const override;
    std::string shownText(int row) const override;
    bool checkable() const override { return true; }
    bool isChecked(int row) const override;
    void setChecked(int row, bool checked) override;
    std::string headerTip() const override;  // "12 results, 10 ticked"

  private:
    // What one removal took. A filter's rows are copied out, into memory
    // that costs little to fill (a million results are tens of megabytes);
    // a cleared list is moved aside whole.
    struct Removal {
        LargeVector<char> bytes;  // the rows' texts, one after another
        LargeVector<std::uint64_t> ends;
        LargeVector<unsigned char> checked;
        LargeVector<EncodingId> encodingOf;
        LargeVector<std::uint32_t> fileOf;
        LargeVector<int> positions;
        bool whole = false;  // the list was cleared: the rest is empty
        corvina::ResultStore wholeStore;
        std::vector<unsigned char> wholeChecked;
        std::vector<EncodingId> wholeEncodingOf;
        std::vector<std::uint32_t> wholeFileOf;

        std::string_view row(std::size_t k) const;
    };
    // Sets aside the rows at `gone` (as removedPositions gives them).
    void remember(const std::vector<int>& gone);

    corvina::ResultStore store_;
    corvina::ResultEncodings encodings_;
    std::vector<unsigned char> checked_;
    std::vector<EncodingId> encodingOf_;  // per row
    // Each row's file, as a number into a table of paths: a file's results
    // come one after another, so a path is kept once for each run of them.
    std::vector<std::string> paths_;
    std::vector<std::uint32_t> fileOf_;  // per row; kNamed: the item begins with the path
    static constexpr std::uint32_t kNamed = std::uint32_t{1} << 31;
    int shown_ = 0;
    RemovalHistory<Removal> removals_;
};

// True when an item of the list has exactly this text (in the kept form:
// the same characters, and the same bytes where a byte was not a character).
bool ListContains(const ResultList& list, std::string_view kept);

}  // namespace corvina::app
