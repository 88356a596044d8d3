/*
 * Carries out the verdict's three steps: head settles a mark or starts as UTF-8, feed checks UTF-8
 * bytes as they come, and end closes a check left open. A failed check hands the choice back to
 * decideWithoutMark(false) for the code page.
 */
#include "search/encoding_verdict.h"

#include <algorithm>

namespace corvina {

EncodingVerdict EncodingVerdict::ofWhole(const EncodingChoice& choice, std::string_view bytes) {
    EncodingVerdict verdict(choice);
    verdict.head(bytes.substr(0, 3));
    // The mark is skipped before feeding; min keeps a text shorter than the mark from cutting past
    // its end.
    verdict.feed(bytes.substr(std::min(verdict.encoding().markSize, bytes.size())));
    verdict.end();
    return verdict;
}

void EncodingVerdict::head(std::string_view bytes) {
    if (const std::optional<FileEncoding> marked = choice_->byMark(bytes)) {
        encoding_ = *marked;
        state_ = State::Decided;
    } else {
        encoding_ = choice_->decideWithoutMark(true);
        state_ = State::Utf8SoFar;
    }
}

void EncodingVerdict::feed(std::string_view bytes, bool knownAscii) {
    // Only UTF-8 is checked: whether it holds, or how it is searched.
    if (encoding_.kind != FileEncoding::Kind::Utf8 || knownAscii)
        return;
    // Marked UTF-8 is checked too, so plainUtf8 can tell validity, but only Utf8SoFar falls back
    // to the code page.
    check_.feed(bytes);
    if (state_ == State::Utf8SoFar && !check_.valid())
        decideCodePage();
}

void EncodingVerdict::end() {
    // end acts once; later calls change nothing.
    if (ended_)
        return;
    ended_ = true;
    if (state_ != State::Utf8SoFar)
        return;
    if (check_.finish())
        state_ = State::Decided;
    else
        decideCodePage();
}

void EncodingVerdict::decideCodePage() {
    encoding_ = choice_->decideWithoutMark(false);
    state_ = State::Decided;
}

}  // namespace corvina
