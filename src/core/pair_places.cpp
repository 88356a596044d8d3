/*
 * Turns positions in a pair search's text into file places (offset and line) for the pairs it
 * reports. A single PlaceCounter only moves forward through the text; a position behind it is
 * found by counting back from a known place. lastPair is to be called after each pair the search
 * finds.
 */
#include "pair_places.h"

namespace corvina {

namespace {

PlaceCounter::Form formOf(const SourceText& text) {
    if (!text.transcoded())
        return PlaceCounter::Form::Bytes;
    const FileEncoding::Kind kind = text.encoding().kind;
    return kind == FileEncoding::Kind::Utf16LE || kind == FileEncoding::Kind::Utf16BE
               ? PlaceCounter::Form::Utf16Internal
               : PlaceCounter::Form::Utf8Internal;
}

}  // namespace

PairPlaces::PairPlaces(const SourceText& text, const TextSearch& search)
    : text_(text.searchText()),
      search_(&search),
      counter_(formOf(text), 0, ResultPlace{text.encoding().markSize, 1}) {}

ResultPlace PairPlaces::at(std::size_t position) {
    if (position >= counter_.position()) {
        counter_.advance(text_.substr(counter_.position(), position - counter_.position()));
        return counter_.place();
    }
    // Behind the count: an x across a cut, which begins in front of the
    // last x by less than its own length.
    std::size_t from = counter_.position();
    ResultPlace known = counter_.place();
    if (lastX_ != std::string_view::npos && position <= lastX_) {
        from = lastX_;
        known = lastXPlace_;
    }
    const ResultPlace between =
        counter_.after(ResultPlace{0, 0}, text_.substr(position, from - position));
    return ResultPlace{known.offset - between.offset, known.line - between.line};
}

ResultPlace PairPlaces::lastPair(bool ofX) {
    if (!ofX)
        return at(search_->pairMAt());
    const std::size_t x = search_->pairXAt();
    // Remembered so that a later x across a cut, which begins before this one, counts back from
    // here.
    lastXPlace_ = at(x);
    lastX_ = x;
    return lastXPlace_;
}

}  // namespace corvina
