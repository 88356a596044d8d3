/*
 * Gives each distinct result encoding a small number: idOf searches the entries and appends a new
 * one when none matches, so the Id is an index into entries_. The constructor registers the
 * standard code page first, which makes it Id 0. appendSaved later turns kept UTF-8 text back into
 * the bytes the saved file needs, through the entry its Id names.
 */
#include "formats/result_encodings.h"

#include <limits>
#include <stdexcept>

#include "text/code_page.h"
#include "text/unicode_text.h"

namespace corvina {

ResultEncodings::ResultEncodings() {
    FileEncoding standard;
    standard.page = &CodePage::standard();
    idOf(standard);
}

ResultEncodings::Id ResultEncodings::idOf(const FileEncoding& encoding) {
    Entry wanted;
    if (encoding.kind == FileEncoding::Kind::Utf8) {
        wanted.kind = Kind::Utf8;
    } else if (encoding.unicode()) {
        // Both byte orders share one entry, so they get one Id.
        wanted.kind = Kind::Utf16;  // either byte order: saved as UTF-8 alike
    } else {
        wanted.page = encoding.page != nullptr ? encoding.page->name() : CodePage::defaultName();
    }
    for (std::size_t id = 0; id < entries_.size(); ++id) {
        // Entries match on kind and code page name, so two encodings naming the same page get the
        // same Id.
        if (entries_[id].kind == wanted.kind && entries_[id].page == wanted.page)
            return static_cast<Id>(id);
    }
    // There are only so many code pages; this guards the row numbers all the same.
    if (entries_.size() > std::numeric_limits<Id>::max())
        throw std::length_error("Too many encodings in one result list");
    if (wanted.kind == Kind::CodePage) {
        const CodePage& page = encoding.page != nullptr ? *encoding.page : CodePage::standard();
        // The encoder is made once, when a code page first gets its entry; later calls with the
        // same page reuse it.
        wanted.encoder = std::make_shared<const CodePageEncoder>(page);
    }
    entries_.push_back(std::move(wanted));
    return static_cast<Id>(entries_.size() - 1);
}

void ResultEncodings::appendSaved(Id id, std::string_view text, std::string& out,
                                  SaveEncoding as) const {
    // at() throws std::out_of_range for an Id this list never gave out.
    const Entry& entry = entries_.at(id);
    switch (entry.kind) {
        case Kind::CodePage:
            // The kept text already is each byte's character in UTF-8.
            if (as == SaveEncoding::Utf8)
                appendSourceBytes(text, UnicodeForm::Utf8, out);
            else
                entry.encoder->append(text, out);
            break;
        case Kind::Utf8:
            appendSourceBytes(text, UnicodeForm::Utf8, out);
            break;
        case Kind::Utf16:
            // UTF-16 text is written the same way whatever `as` asks for.
            appendDisplayUtf8(text, out);
            break;
    }
}

std::string_view shownText(std::string_view text, std::string& scratch) {
    // Valid text comes back as it is; otherwise the view points into `scratch`, and it holds only
    // while `scratch` is alive and unchanged.
    if (isValidUtf8(text))
        return text;
    scratch.clear();
    appendDisplayUtf8(text, scratch);
    return scratch;
}

}  // namespace corvina
