#pragma once
// Where a result lies in its file, for output that points back into it.
//
// `offset` is the position in the file as it is on disk (byte-order mark
// included, two bytes per UTF-16 unit) of the first byte of the result:
//   - the first byte of M, the text between x and y. M always lies in one
//     piece of the file: it begins right after an x and nothing is cut out
//     of it before its y turns up;
//   - when x is put in front of the result, the first byte of the x that
//     opened the pair. Cutting a stretch out can bring an x together from
//     text on both sides of the cut; its first byte then lies before the
//     cut, in front of earlier results;
//   - when M is empty and only y is put behind it, the first byte of that y,
//     which is where M would have begun.
// `line` is 1 plus the number of line feeds (U+000A) in the file before that
// byte, counting every byte of the file, the stretches cut out included.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvina {

struct ResultPlace {
    std::uint64_t offset = 0;
    std::uint64_t line = 1;
    bool operator==(const ResultPlace&) const = default;
};

// Counts line feeds a vector at a time.
std::size_t countLineFeeds(std::string_view bytes);

// Follows the search form of a file front to back and tells the place of
// each position in it. The search form is the file's own bytes for code
// pages and plain UTF-8, or the internal form of unicode_text.h, whose units
// stand for source units of another size.
class PlaceCounter {
  public:
    enum class Form { Bytes, Utf8Internal, Utf16Internal };

    PlaceCounter() = default;
    // `place` is where search-form position `position` lies in the file.
    PlaceCounter(Form form, std::uint64_t position, ResultPlace place)
        : form_(form), position_(position), place_(place) {}

    std::uint64_t position() const { return position_; }
    const ResultPlace& place() const { return place_; }
    // Moves on over `bytes`, the search form from position() on.
    void advance(std::string_view bytes);
    // The place `bytes` further on from `from`, for text held apart.
    ResultPlace after(ResultPlace from, std::string_view bytes) const;

  private:
    Form form_ = Form::Bytes;
    std::uint64_t position_ = 0;
    ResultPlace place_;
};

}  // namespace corvina
