/*
 * Turns a user's encoding name into an EncodingChoice, then turns that choice and one file's bytes
 * into a FileEncoding, which decodeToUtf8 applies. byMark answers first from the leading bytes. It
 * returns nullopt only for "auto" when no mark is found; decideWithoutMark then settles the file
 * from a whole-file UTF-8 check. Choices on the standard page share one non-owning pointer to it.
 * Any other page is held by shared_ptr, so a FileEncoding's raw page pointer is valid only while a
 * choice holding it lives.
 */
#include "text/text_encoding.h"

#include <algorithm>
#include <cctype>

namespace corvina {

std::string encodingNameKey(const std::string& name) {
    std::string out;
    // Drops '-' and '_' and lowers ASCII letters, so "Utf_8" becomes "utf8". The cast to unsigned
    // char keeps tolower defined for bytes above 0x7F.
    for (char c : name) {
        if (c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

namespace {

std::shared_ptr<const CodePage> standardPage() {
    // The deleter does nothing: the pointer shares the static standard page and never frees it.
    static const std::shared_ptr<const CodePage> page(&CodePage::standard(),
                                                      [](const CodePage*) {});
    return page;
}

FileEncoding unicode(FileEncoding::Kind kind, std::size_t mark) {
    FileEncoding e;
    e.kind = kind;
    e.markSize = mark;
    return e;
}

}  // namespace

UnicodeForm FileEncoding::form() const {
    switch (kind) {
        case Kind::Utf16LE:
            return UnicodeForm::Utf16LE;
        case Kind::Utf16BE:
            return UnicodeForm::Utf16BE;
        default:
            return UnicodeForm::Utf8;
    }
}

std::string FileEncoding::name() const {
    switch (kind) {
        case Kind::Utf8:
            return "UTF-8";
        case Kind::Utf16LE:
            return "UTF-16LE";
        case Kind::Utf16BE:
            return "UTF-16BE";
        case Kind::CodePage:
            break;
    }
    // A CodePage kind with no page names the default page.
    return page != nullptr ? page->name() : CodePage::defaultName();
}

EncodingChoice EncodingChoice::automatic() {
    EncodingChoice c;
    c.kind_ = Kind::Auto;
    c.page_ = standardPage();
    c.name_ = "auto";
    return c;
}

std::optional<EncodingChoice> EncodingChoice::parse(const std::string& name, std::string* error) {
    EncodingChoice c = automatic();
    // name_ keeps the caller's spelling, not the key.
    c.name_ = name;
    const std::string key = encodingNameKey(name);
    if (key == "auto")
        return c;
    if (key == "utf8") {
        c.kind_ = Kind::Utf8;
        return c;
    }
    if (key == "utf16") {
        c.kind_ = Kind::Utf16;
        return c;
    }
    if (key == "utf16le" || key == "utf16be") {
        c.kind_ = key == "utf16le" ? Kind::Utf16LE : Kind::Utf16BE;
        return c;
    }
    // The code page gets the name as given, not its key.
    std::optional<CodePage> page = CodePage::load(name, error);
    if (!page)
        return std::nullopt;
    c.kind_ = Kind::CodePage;
    // A page equal to the standard one reuses the shared static pointer instead of holding a copy.
    if (page->name() == CodePage::standard().name())
        c.page_ = standardPage();
    else
        c.page_ = std::make_shared<const CodePage>(std::move(*page));
    return c;
}

std::optional<FileEncoding> EncodingChoice::byMark(std::string_view head) const {
    const bool utf8Mark = head.substr(0, 3) == "\xEF\xBB\xBF";
    const bool leMark = head.substr(0, 2) == "\xFF\xFE";
    const bool beMark = head.substr(0, 2) == "\xFE\xFF";
    switch (kind_) {
        // "auto" takes a UTF-8 mark (3 bytes), then falls through to the UTF-16 marks (2 bytes).
        // Without any mark it returns nullopt, while "utf-16" assumes little-endian with no mark.
        case Kind::Auto:
            if (utf8Mark)
                return unicode(FileEncoding::Kind::Utf8, 3);
            [[fallthrough]];
        case Kind::Utf16:
            if (leMark)
                return unicode(FileEncoding::Kind::Utf16LE, 2);
            if (beMark)
                return unicode(FileEncoding::Kind::Utf16BE, 2);
            if (kind_ == Kind::Utf16)
                return unicode(FileEncoding::Kind::Utf16LE, 0);
            return std::nullopt;
        case Kind::Utf8:
            // A fixed Unicode choice strips only its own mark, if present.
            return unicode(FileEncoding::Kind::Utf8, utf8Mark ? 3 : 0);
        case Kind::Utf16LE:
            return unicode(FileEncoding::Kind::Utf16LE, leMark ? 2 : 0);
        case Kind::Utf16BE:
            return unicode(FileEncoding::Kind::Utf16BE, beMark ? 2 : 0);
        case Kind::CodePage:
            break;
    }
    FileEncoding e;
    e.page = page_.get();
    return e;
}

FileEncoding EncodingChoice::decideWithoutMark(bool validUtf8) const {
    if (validUtf8)
        return unicode(FileEncoding::Kind::Utf8, 0);
    FileEncoding e;
    e.page = page_.get();
    return e;
}

std::string decodeToUtf8(std::string_view bytes, const FileEncoding& encoding) {
    // min covers a file shorter than its mark: markSize 3 on 2 bytes leaves empty text.
    std::string_view text = bytes.substr(std::min(encoding.markSize, bytes.size()));
    if (!encoding.unicode())
        return (encoding.page ? *encoding.page : CodePage::standard()).decode(text);
    std::string out;
    // Valid UTF-8 is copied as is. Otherwise each bad byte becomes a unit above U+10FFFF, which
    // appendDisplayUtf8 writes as U+FFFD.
    if (encoding.kind == FileEncoding::Kind::Utf8 && isValidUtf8(text))
        return std::string(text);
    appendDisplayUtf8(toInternal(text, encoding.form()), out);
    return out;
}

}  // namespace corvina
