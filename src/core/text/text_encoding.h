#pragma once
// How a file's bytes are read as text: the user's choice ("auto",
// "windows-1252", "utf-8", "utf-16", or any single-byte code page the
// system converter knows) and what it decides for one file.
//
// The "auto" rule, per file: a UTF-8 byte-order mark means UTF-8 (the mark
// is not part of the text); a UTF-16 mark, little- or big-endian, means
// UTF-16; without a mark, a file that is valid UTF-8 from its first byte to
// its last is UTF-8, any other is windows-1252.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/code_page.h"
#include "text/unicode_text.h"

namespace corvina {

// What one file is read as.
struct FileEncoding {
    enum class Kind { CodePage, Utf8, Utf16LE, Utf16BE };
    Kind kind = Kind::CodePage;
    const CodePage* page = nullptr;  // for Kind::CodePage
    std::size_t markSize = 0;        // bytes of byte-order mark in front of the text

    bool unicode() const { return kind != Kind::CodePage; }
    UnicodeForm form() const;
    // "windows-1252", "UTF-8", "UTF-16LE", "UTF-16BE".
    std::string name() const;
};

// An encoding's name as its choice reads it: letter case, '-' and '_'
// aside ("UTF-8", "utf8" and "Utf_8" name the same encoding).
std::string encodingNameKey(const std::string& name);

class EncodingChoice {
  public:
    enum class Kind { Auto, Utf8, Utf16, Utf16LE, Utf16BE, CodePage };

    static const char* defaultName() { return "auto"; }
    // "auto", "utf-8", "utf-16", "utf-16le", "utf-16be" (in any letter case,
    // with or without the dash), or a single-byte code page; nullopt with a
    // one-line `error` for anything else.
    static std::optional<EncodingChoice> parse(const std::string& name, std::string* error);
    static EncodingChoice automatic();

    Kind kind() const { return kind_; }
    // The single-byte code page this choice falls back on (windows-1252
    // unless one was named).
    const CodePage& page() const { return *page_; }
    const std::string& name() const { return name_; }

    // The byte-order mark at the start of `head`, when this choice heeds it.
    std::optional<FileEncoding> byMark(std::string_view head) const;
    // The decision once the whole file has been checked: `validUtf8` tells
    // whether it was valid UTF-8 throughout (only "auto" asks).
    FileEncoding decideWithoutMark(bool validUtf8) const;

  private:
    Kind kind_ = Kind::Auto;
    std::shared_ptr<const CodePage> page_;
    std::string name_;
};

// The text of `bytes` (byte-order mark left out) as UTF-8; what is not a
// character in the file's encoding becomes U+FFFD.
std::string decodeToUtf8(std::string_view bytes, const FileEncoding& encoding);

}  // namespace corvina
