#pragma once
// The markers of one run, made ready once. A file is searched in one of a
// few forms: the bytes of the code page its encoding choice falls back on,
// UTF-8 holding nothing but ASCII, or the character form of UTF-8 and
// UTF-16 (unicode_text.h). x and y get their finders for each form here,
// and every file of the run, on every thread, searches with these: a long
// marker is prepared once, not once per file.

#include <optional>
#include <string>
#include <string_view>

#include "search/folded_finder.h"
#include "search/pair_search.h"
#include "search/unicode_finder.h"
#include "text/text_encoding.h"

namespace corvina {

// ASCII letters to lower case and nothing else: in a UTF-8 file of ASCII
// alone, the character engine's case keys do no more.
const FoldTable& asciiFold();
// A typed marker for a file of ASCII alone: each character's case key,
// which must be ASCII for the marker to match there at all (the Kelvin sign
// reads as k, a capital İ as i, a long ſ as s).
std::optional<std::string> asciiMarker(std::string_view typed);

class SearchMarkers {
  public:
    using ByteMarkers = PairMarkers<FoldedFinder>;
    using CharacterMarkers = PairMarkers<UnicodeFinder>;

    // x and y as typed (UTF-8), for files read as `choice` decides.
    SearchMarkers(const EncodingChoice& choice, std::string x, std::string y);

    const EncodingChoice& choice() const { return choice_; }
    const std::string& x() const { return x_; }
    const std::string& y() const { return y_; }

    // The finders of each form; nullptr where x or y can match nothing (a
    // code page without one of their characters, a marker that is no UTF-8).
    const ByteMarkers* inPage() const { return opt(page_); }
    const ByteMarkers* inAscii() const { return opt(ascii_); }
    const CharacterMarkers* inCharacters() const { return opt(characters_); }
    // True when, over text of ASCII alone, the markers find in UTF-8 exactly
    // what they find in the code page "auto" falls back on.
    bool asciiSafe() const { return asciiSafe_; }

  private:
    template <class T>
    static const T* opt(const std::optional<T>& o) {
        return o ? &*o : nullptr;
    }

    EncodingChoice choice_;
    std::string x_, y_;
    std::optional<ByteMarkers> page_, ascii_;
    std::optional<CharacterMarkers> characters_;
    bool asciiSafe_ = false;
};

}  // namespace corvina
