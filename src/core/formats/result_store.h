#pragma once
// The ordered list of result texts, with a hash index so that "is this text
// listed already?" costs the same for the millionth result as for the first.
// Each slot of the index keeps a fingerprint of its text beside the item,
// so a look-up reads a text only when the fingerprints agree: one cache
// miss for a new text rather than three.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvina {

class ResultStore {
  public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view at(std::size_t i) const;

    // Exact, case-sensitive, whole-text equality with any listed item.
    bool contains(std::string_view text) const;
    void append(std::string_view text);
    // Appends the text unless an equal one is listed; true when appended.
    // One hash and one probe for both questions.
    bool appendIfNew(std::string_view text);
    // The same in steps, so that the look-ups of a batch of texts overlap:
    // lookupOf() hashes a text, prefetch() asks its slot into the cache,
    // and appendIfNew() with the look-up decides once the slots of the
    // whole batch have been asked for. A new text's slot is a cache miss,
    // and the misses of a batch are then waited for together.
    struct Lookup {
        std::uint32_t fingerprint;
    };
    static Lookup lookupOf(std::string_view text);
    void prefetch(Lookup lookup) const;
    bool appendIfNew(std::string_view text, Lookup lookup);
    // Appends the text that `write` adds to the end of `out`, which is the
    // store's own bytes: a long text is written once, where it is kept. It
    // is taken back when `write` says false, and with `unlessListed` when an
    // item has that text already. True when it was appended.
    bool appendWritten(const std::function<bool(std::string& out)>& write, bool unlessListed);
    void clear();
    // Removes the items at these positions (ascending) in one pass, keeping
    // the order of the rest; a position repeated or not listed is passed
    // over.
    void removeAt(const std::vector<int>& ascending);

  private:
    // A slot holds the fingerprint in its high half and item + 1 in its
    // low half; 0 is a free slot.
    using Slot = std::uint64_t;
    // The slots, taken zeroed from the system: a fresh large table costs no
    // pass of writing zeros, its pages are zero until first touched.
    class SlotTable {
      public:
        SlotTable() = default;
        explicit SlotTable(std::size_t size);
        SlotTable(const SlotTable& other);
        SlotTable& operator=(const SlotTable& other);
        SlotTable(SlotTable&& other) noexcept;
        SlotTable& operator=(SlotTable&& other) noexcept;
        ~SlotTable();
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        Slot& operator[](std::size_t i) { return slots_[i]; }
        Slot operator[](std::size_t i) const { return slots_[i]; }
        const Slot* begin() const { return slots_; }
        const Slot* end() const { return slots_ + size_; }

      private:
        Slot* slots_ = nullptr;
        std::size_t size_ = 0;
        bool mapped_ = false;  // taken from the system as pages, given back so
    };
    std::size_t slotOf(std::string_view text, std::uint32_t fingerprint) const;
    std::size_t freeSlotFrom(std::uint32_t fingerprint) const;
    // The index is brought up to date when it is asked, so that appending
    // alone (keeping duplicates) never pays for it.
    void catchUp() const;
    void insert(std::size_t item, std::uint32_t fingerprint) const;
    void growIndex() const;
    // At most three quarters of the slots are taken: the fingerprints spare
    // reading a text on the longer runs that leaves, and a smaller table
    // is fewer cache and page misses, and fewer growths.
    bool full() const { return (distinct_ + 1) * 4 > slots_.size() * 3; }

    std::string bytes_;                    // every item's text, one after another
    std::vector<std::uint64_t> ends_;      // where each item ends in bytes_
    mutable SlotTable slots_;              // open addressing (see full())
    mutable unsigned slotBits_ = 0;        // slots_.size() == 1 << slotBits_
    mutable std::size_t distinct_ = 0;     // texts in slots_
    mutable std::size_t indexedUpTo_ = 0;  // items before this one are in slots_
};

// Forms R' from M: x (as typed) in front and y (as typed) behind, as chosen.
struct Shape {
    bool includeStart = true;
    bool includeEnd = true;
};
void shapeResult(std::string& out, std::string_view x, std::string_view m, std::string_view y,
                 Shape shape);

// The adding rule: an empty R' is never added; with a name, the item is the
// name, one blank and R'; unless duplicates are kept, an item whose exact text
// is listed already is dropped. Returns true when the item was appended.
struct AddingRule {
    bool keepDuplicates = false;
    bool withName = false;
};
// The item text: R', or the name, one blank and R'. Uses `scratch` when
// it has to join them.
std::string_view formItem(std::string& scratch, std::string_view rPrime, std::string_view name,
                          bool withName);
bool offerResult(ResultStore& results, std::string_view rPrime, std::string_view name,
                 AddingRule rule);
// The same, with R' written by `writeRPrime` straight into the store; it
// says false to take what it wrote back.
bool offerWrittenResult(ResultStore& results, std::string_view name, AddingRule rule,
                        const std::function<bool(std::string& out)>& writeRPrime);

}  // namespace corvina
