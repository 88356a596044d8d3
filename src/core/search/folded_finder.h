#pragma once
// Case-insensitive search for one needle, through a code page's fold table.
// Scans 16 bytes at a time for two anchor bytes of the needle (in any of
// their letter cases) and checks the whole needle only where both agree.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/code_page.h"

namespace corvina {

class FoldedFinder {
  public:
    using Folding = FoldTable;
    static constexpr std::size_t npos = std::string_view::npos;

    FoldedFinder() = default;
    FoldedFinder(std::string_view needle, const FoldTable& fold);

    std::size_t size() const { return lowered_.size(); }
    const std::string& lowered() const { return lowered_; }

    // First start position s with from <= s < to (and s + size() <= text.size())
    // where the needle occurs; npos when there is none.
    std::size_t find(std::string_view text, std::size_t from, std::size_t to) const;
    std::size_t find(std::string_view text, std::size_t from = 0) const {
        return find(text, from, text.size());
    }
    bool matchesAt(const char* p) const;
    // The same over all of `text`; when nothing is found, `ascii` also tells
    // whether every byte of the text was ASCII, learnt from the very loads
    // the scan makes where it can (false also when it could not tell).
    std::size_t findNoting(std::string_view text, bool& ascii) const;

    // The same, for the pair search that also serves needles whose matches
    // differ in length: here every match is size() bytes long.
    std::size_t maxSize() const { return size(); }
    std::size_t find(std::string_view text, std::size_t from, std::size_t to,
                     std::size_t& end) const {
        std::size_t at = find(text, from, to);
        end = at + size();
        return at;
    }

  private:
    std::size_t findScalar(std::string_view text, std::size_t from, std::size_t to) const;
    template <int Variants>
    std::size_t findVector(std::string_view text, std::size_t from, std::size_t to) const;
    template <int Variants>
    std::size_t findWide(std::string_view text, std::size_t from, std::size_t to) const;
    // With two anchors or three (threeAnchors_).
    std::size_t findFolded(std::string_view text, std::size_t from, std::size_t to,
                           bool* ascii = nullptr) const;
    template <int Anchors>
    std::size_t findFolded(std::string_view text, std::size_t from, std::size_t to,
                           bool* ascii) const;

    std::string lowered_;
    const FoldTable* fold_ = nullptr;
    // Anchor offsets inside the needle and every byte that folds to each:
    // the scans compare the first two, the folded scan a third as well
    // where the two are common bytes (threeAnchors_).
    std::size_t anchor_[3] = {0, 0, 0};
    std::vector<std::uint8_t> variants_[3];
    // Where each anchor's bytes are one byte, or two that differ in the 0x20
    // bit alone (a letter's two cases, in ASCII and in most code pages), a
    // byte with that bit set is compared with one value: `folds_`, the bit
    // to set (0 for one byte) and the value.
    bool folds_ = false;
    std::uint8_t foldBit_[3] = {0, 0, 0};
    std::uint8_t folded_[3] = {0, 0, 0};
    bool threeAnchors_ = false;  // the folded scan compares the third too
};

}  // namespace corvina
