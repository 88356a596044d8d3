#pragma once
// Where each pair a TextSearch finds lies in its file, counted front to back
// over the search text as the pairs come, so -n and -b cost one pass over
// the text up to the last result. The markers must stay the same for the
// whole file (as in corvina-extract).

#include <cstddef>
#include <string_view>

#include "file_search.h"
#include "result_place.h"

namespace corvina {

class PairPlaces {
  public:
    // Both must outlive this.
    PairPlaces(const SourceText& text, const TextSearch& search);

    // The place of the pair `search` found last: of its x, or of its M.
    ResultPlace lastPair(bool ofX);

  private:
    ResultPlace at(std::size_t position);

    std::string_view text_;
    const TextSearch* search_;
    PlaceCounter counter_;
    // The x of the last pair: the kept text in front of a cut ends there, so
    // an x formed across the cut begins a few bytes before it.
    std::size_t lastX_ = std::string_view::npos;
    ResultPlace lastXPlace_;
};

}  // namespace corvina
