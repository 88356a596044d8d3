#include "formats/result_store.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace corvina {

std::string_view ResultStore::at(std::size_t i) const {
    std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

namespace {

// Multiplies into 128 bits and folds the halves together: every bit of
// either word reaches the high bits of the result.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// A hash made for the short texts most results are: up to 16 bytes are two
// loads that may overlap, with the length mixed in so that they differ
// from a text that shares them. Its high half is the fingerprint: its top
// bits choose the home slot, and all 32 are compared before a text is.
std::uint32_t fingerprintOf(std::string_view text) {
    constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                            k2 = 0x8ebc6af09c88c6e3ull;
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t seed = k0 ^ n;
    while (n > 16) {
        seed = mix(word(p) ^ k1, word(p + 8) ^ seed);
        p += 16;
        n -= 16;
    }
    std::uint64_t a = 0, b = 0;
    if (n >= 8) {
        a = word(p);
        b = word(p + n - 8);
    } else if (n >= 4) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        a = lo;
        b = hi;
    } else if (n > 0) {
        a = (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
            (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
            static_cast<unsigned char>(p[n - 1]);
    }
    const std::uint64_t h = mix(mix(a ^ k1, b ^ seed) ^ k2, k1 ^ text.size());
    return static_cast<std::uint32_t>(h >> 32);
}

constexpr std::uint64_t kItemMask = 0xFFFFFFFFu;

}  // namespace

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A table of a few large pages and more is laid on them where the system
// offers that: a look-up then costs a cache miss, not a page-table walk
// too. Its pages come zeroed from the system, so a fresh table costs no
// pass of writing zeros.
void* zeroedSlots(std::size_t bytes, bool& mapped) {
    mapped = false;
#ifdef MADV_HUGEPAGE
    if (bytes >= kLargePage) {
        void* slots =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (slots == MAP_FAILED)
            return nullptr;
        ::madvise(slots, bytes, MADV_HUGEPAGE);
        mapped = true;
        return slots;
    }
#endif
    return std::calloc(bytes, 1);
}

// Makes room for `wanted` elements by doubling, with the larger buffer laid
// on large pages where the system offers that, before the elements are
// copied into it: filling a list of a million texts then costs a page fault
// every 2 MiB rather than every 4 KiB.
template <class Buffer>
void makeRoom(Buffer& buffer, std::size_t wanted) {
    if (wanted <= buffer.capacity())
        return;
    const std::size_t capacity = std::max(wanted, 2 * buffer.capacity());
    const std::size_t bytes = capacity * sizeof(buffer[0]);
    if (bytes < 2 * kLargePage) {
        buffer.reserve(capacity);
        return;
    }
    Buffer larger;
    larger.reserve(capacity);
#ifdef MADV_HUGEPAGE
    // The whole large pages inside the buffer.
    const auto begin = reinterpret_cast<std::uintptr_t>(larger.data());
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    larger.insert(larger.end(), buffer.begin(), buffer.end());
    buffer.swap(larger);
}

}  // namespace

ResultStore::SlotTable::SlotTable(std::size_t size) : size_(size) {
    slots_ = static_cast<Slot*>(zeroedSlots(size * sizeof(Slot), mapped_));
    if (slots_ == nullptr && size != 0)
        throw std::bad_alloc();
}

ResultStore::SlotTable::SlotTable(const SlotTable& other) : SlotTable(other.size_) {
    if (size_ != 0)
        std::memcpy(slots_, other.slots_, size_ * sizeof(Slot));
}

ResultStore::SlotTable& ResultStore::SlotTable::operator=(const SlotTable& other) {
    if (this != &other)
        *this = SlotTable(other);
    return *this;
}

ResultStore::SlotTable::SlotTable(SlotTable&& other) noexcept
    : slots_(std::exchange(other.slots_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

ResultStore::SlotTable& ResultStore::SlotTable::operator=(SlotTable&& other) noexcept {
    std::swap(slots_, other.slots_);
    std::swap(size_, other.size_);
    std::swap(mapped_, other.mapped_);
    return *this;
}

ResultStore::SlotTable::~SlotTable() {
#ifdef MADV_HUGEPAGE
    if (mapped_) {
        ::munmap(slots_, size_ * sizeof(Slot));
        return;
    }
#endif
    std::free(slots_);
}

std::size_t ResultStore::freeSlotFrom(std::uint32_t fingerprint) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = fingerprint >> (32 - slotBits_);
    while (slots_[s] != 0)
        s = (s + 1) & mask;
    return s;
}

std::size_t ResultStore::slotOf(std::string_view text, std::uint32_t fingerprint) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = fingerprint >> (32 - slotBits_);; s = (s + 1) & mask) {
        const Slot slot = slots_[s];
        if (slot == 0)
            return s;
        if (slot >> 32 == fingerprint && at((slot & kItemMask) - 1) == text)
            return s;
    }
}

bool ResultStore::contains(std::string_view text) const {
    catchUp();
    if (slots_.empty())
        return false;
    return slots_[slotOf(text, fingerprintOf(text))] != 0;
}

bool ResultStore::appendIfNew(std::string_view text) {
    return appendIfNew(text, Lookup{fingerprintOf(text)});
}

ResultStore::Lookup ResultStore::lookupOf(std::string_view text) {
    return Lookup{fingerprintOf(text)};
}

void ResultStore::prefetch(Lookup lookup) const {
    if (slots_.empty())
        return;
    // A probe that finds no equal text runs on to a free slot, which near
    // three quarters full is often on the next cache line.
    constexpr std::size_t kLine = 64 / sizeof(Slot);
    const std::size_t home = lookup.fingerprint >> (32 - slotBits_);
    __builtin_prefetch(slots_.begin() + home);
    if (home + kLine < slots_.size())
        __builtin_prefetch(slots_.begin() + home + kLine);
}

bool ResultStore::appendIfNew(std::string_view text, Lookup lookup) {
    if (indexedUpTo_ != size())
        catchUp();
    if (full())
        growIndex();
    const std::uint32_t fingerprint = lookup.fingerprint;
    const std::size_t s = slotOf(text, fingerprint);
    if (slots_[s] != 0)
        return false;
    append(text);
    slots_[s] = (Slot{fingerprint} << 32) | size();
    ++distinct_;
    ++indexedUpTo_;
    return true;
}

void ResultStore::insert(std::size_t item, std::uint32_t fingerprint) const {
    const std::size_t s = slotOf(at(item), fingerprint);
    if (slots_[s] == 0) {
        slots_[s] = (Slot{fingerprint} << 32) | (item + 1);
        ++distinct_;
    }
}

// Room for everything listed, at most half full after growing. The slots move by their
// fingerprints alone: they are distinct texts already, so none is read.
void ResultStore::growIndex() const {
    const SlotTable old = std::move(slots_);
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(1024, 2 * (size() + 1)));
    slotBits_ = static_cast<unsigned>(std::countr_zero(wanted));
    slots_ = SlotTable(wanted);
    for (const Slot slot : old) {
        if (slot != 0)
            slots_[freeSlotFrom(static_cast<std::uint32_t>(slot >> 32))] = slot;
    }
}

void ResultStore::catchUp() const {
    while (indexedUpTo_ < size()) {
        if (full())
            growIndex();
        const std::string_view text = at(indexedUpTo_);
        insert(indexedUpTo_++, fingerprintOf(text));
    }
}

void ResultStore::append(std::string_view text) {
    if (bytes_.size() + text.size() > bytes_.capacity())
        makeRoom(bytes_, bytes_.size() + text.size());
    bytes_.append(text);
    if (ends_.size() == ends_.capacity())
        makeRoom(ends_, ends_.size() + 1);
    ends_.push_back(bytes_.size());
}

bool ResultStore::appendWritten(const std::function<bool(std::string&)>& write, bool unlessListed) {
    const std::size_t begin = bytes_.size();
    bool keep = false;
    try {
        keep = write(bytes_);
    } catch (...) {
        bytes_.resize(begin);  // what was written is no item
        throw;
    }
    // The text written is not an item yet: contains() sees only the others.
    if (keep && unlessListed)
        keep = !contains(std::string_view(bytes_).substr(begin));
    if (!keep) {
        bytes_.resize(begin);
        return false;
    }
    makeRoom(ends_, ends_.size() + 1);
    ends_.push_back(bytes_.size());
    return true;
}

void ResultStore::clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    ends_.clear();
    ends_.shrink_to_fit();
    slots_ = SlotTable();
    slotBits_ = 0;
    distinct_ = 0;
    indexedUpTo_ = 0;
}

void ResultStore::removeAt(const std::vector<int>& ascending) {
    // The rows kept between two removed ones lie together: each such run
    // moves down in one go, its ends shifted alike.
    std::size_t kept = 0, keptBytes = 0, from = 0;
    const auto keepUpTo = [&](std::size_t to) {
        if (to <= from)
            return;
        const std::size_t begin = from == 0 ? 0 : ends_[from - 1];
        const std::size_t shift = begin - keptBytes;
        if (shift != 0)
            std::memmove(bytes_.data() + keptBytes, bytes_.data() + begin, ends_[to - 1] - begin);
        for (std::size_t i = from; i < to; ++i)
            ends_[kept++] = ends_[i] - shift;
        keptBytes = ends_[kept - 1];
    };
    for (const int p : ascending) {
        if (p < 0 || static_cast<std::size_t>(p) < from)
            continue;
        if (static_cast<std::size_t>(p) >= size())
            break;
        keepUpTo(static_cast<std::size_t>(p));
        from = static_cast<std::size_t>(p) + 1;
    }
    if (from == 0)
        return;  // nothing removed
    keepUpTo(size());
    bytes_.resize(keptBytes);
    ends_.resize(kept);
    // The index holds positions: it is built afresh when next asked.
    slots_ = SlotTable();
    slotBits_ = 0;
    distinct_ = 0;
    indexedUpTo_ = 0;
}

void shapeResult(std::string& out, std::string_view x, std::string_view m, std::string_view y,
                 Shape shape) {
    out.clear();
    if (shape.includeStart)
        out.append(x);
    out.append(m);
    if (shape.includeEnd)
        out.append(y);
}

namespace {
// The front of an item that carries its file's name.
void appendName(std::string& out, std::string_view name) {
    out.append(name);
    out += ' ';
}
}  // namespace

std::string_view formItem(std::string& scratch, std::string_view rPrime, std::string_view name,
                          bool withName) {
    if (!withName)
        return rPrime;
    scratch.clear();
    appendName(scratch, name);
    scratch.append(rPrime);
    return scratch;
}

bool offerResult(ResultStore& results, std::string_view rPrime, std::string_view name,
                 AddingRule rule) {
    return offerWrittenResult(results, name, rule, [&](std::string& out) {
        out.append(rPrime);
        return true;
    });
}

bool offerWrittenResult(ResultStore& results, std::string_view name, AddingRule rule,
                        const std::function<bool(std::string&)>& writeRPrime) {
    return results.appendWritten(
        [&](std::string& out) {
            if (rule.withName)
                appendName(out, name);
            const std::size_t rPrimeAt = out.size();
            // An empty R' is never added.
            return writeRPrime(out) && out.size() > rPrimeAt;
        },
        !rule.keepDuplicates);
}

}  // namespace corvina
