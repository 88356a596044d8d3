#pragma once
// The encoding rule of text_encoding.h decided once, the same way wherever
// a file's bytes are read: a file streamed through the search, a text known
// in full, and the command line's quick look at a small file.
//
//   head(): a byte-order mark, or a choice that needs none, decides at once
//           (Decided); "auto" without a mark goes on as UTF-8 (Utf8SoFar).
//   feed(): bytes of the text as they come. In Utf8SoFar the first byte that
//           is not UTF-8 decides the code page (Decided).
//   end():  the text ended; Utf8SoFar with no sequence left open decides
//           UTF-8, anything else the code page.
//
// A UTF-8 file, marked or not, is also told to be valid throughout or not:
// a valid one is searched where it lies, any other in the internal form.

#include <string_view>

#include "text/text_encoding.h"
#include "text/unicode_text.h"

namespace corvina {

class EncodingVerdict {
  public:
    enum class State { Head, Utf8SoFar, Decided };

    explicit EncodingVerdict(const EncodingChoice& choice) : choice_(&choice) {}

    // The whole text at once (head, feed and end).
    static EncodingVerdict ofWhole(const EncodingChoice& choice, std::string_view bytes);

    // The file's first bytes (three hold any mark; fewer when the file is
    // shorter). They are not fed: the text after the mark is.
    void head(std::string_view bytes);
    // The text's bytes in order, from the end of the mark on.
    // `knownAscii`: the caller saw every byte is ASCII on its way.
    void feed(std::string_view bytes, bool knownAscii = false);
    void end();

    State state() const { return state_; }
    bool decided() const { return state_ == State::Decided; }
    // What the file is read as: final once decided(); UTF-8 while the text
    // so far is.
    const FileEncoding& encoding() const { return encoding_; }
    // UTF-8 whose every byte so far belongs to a character (at the end: to
    // its last byte).
    bool plainUtf8() const {
        return encoding_.kind == FileEncoding::Kind::Utf8 && check_.valid() &&
               (state_ != State::Decided || check_.finish());
    }
    // No byte beyond ASCII fed so far.
    bool ascii() const { return check_.ascii(); }

  private:
    void decideCodePage();

    const EncodingChoice* choice_;
    State state_ = State::Head;
    FileEncoding encoding_;
    Utf8Check check_;
    bool ended_ = false;
};

}  // namespace corvina
