#include "file_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "quick_scan.h"
#include "unicode_case.h"

namespace corvina {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
// Transcoding reads smaller blocks, so that the block read and its internal
// form both stay in the processor's cache.
constexpr std::size_t kTranscodeBlock = std::size_t{256} << 10;
constexpr std::size_t npos = std::string_view::npos;

std::size_t readAt(int fd, char* buffer, std::size_t size, std::size_t offset) {
    for (;;) {
        ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            failWith(errno);
    }
}

char* scratch(std::size_t size) {
    // One buffer for every file: many small files must not each pay for it.
    thread_local std::unique_ptr<char[]> storage;
    thread_local std::size_t capacity = 0;
    if (capacity < size) {
        capacity = size;
        storage.reset(new char[capacity]);
    }
    return storage.get();
}

// How many bytes at the end of `bytes` may still join bytes that follow,
// and so must wait for the next block before they are transcoded.
std::size_t heldBack(std::string_view bytes, UnicodeForm form) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (form == UnicodeForm::Utf8) {
        for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
            const unsigned char b = p[n - k];
            if ((b & 0xC0) == 0x80)
                continue;
            const std::size_t wants = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            return wants > k ? k : 0;
        }
        return 0;
    }
    std::size_t keep = n % 2;
    if (n - keep >= 2) {
        const std::size_t at = n - keep - 2;
        const unsigned high = form == UnicodeForm::Utf16BE ? p[at] : p[at + 1];
        if (high >= 0xD8 && high <= 0xDB)
            keep += 2;  // a high surrogate whose partner may follow
    }
    return keep;
}

// Reads the file from `offset` to its end and hands each stretch of it to
// `take`, cut where no character is split, which returns false to stop
// early. The stretches' internal forms join up to exactly the internal form
// of the whole text.
template <class Take>
void transcodeBlocks(int fd, std::size_t offset, UnicodeForm form, Take take) {
    char* buffer = scratch(kTranscodeBlock + 8);
    std::size_t pending = 0;  // bytes held back at the front of buffer
    for (;;) {
        const std::size_t got = readAt(fd, buffer + pending, kTranscodeBlock, offset);
        offset += got;
        const std::size_t filled = pending + got;
        std::string_view bytes(buffer, filled);
        const std::size_t keep = got == 0 ? 0 : heldBack(bytes, form);
        if (!take(bytes.substr(0, filled - keep)) || got == 0)
            return;
        std::memmove(buffer, buffer + filled - keep, keep);
        pending = keep;
    }
}

// The first match of `finder` in the internal form of the file's text from
// `offset` on, transcoded one block at a time; npos when there is none.
std::size_t findTranscoded(int fd, std::size_t offset, UnicodeForm form,
                           const UnicodeFinder& finder) {
    std::string window;
    std::size_t windowStart = 0;  // position of window[0] in the whole internal text
    std::size_t found = npos;
    const std::size_t overlap = finder.maxSize() == 0 ? 0 : finder.maxSize() - 1;
    transcodeBlocks(fd, offset, form, [&](std::string_view bytes) {
        appendInternal(bytes, form, window);
        std::size_t end = 0;
        std::size_t at = finder.find(window, 0, window.size(), end);
        if (at != npos) {
            found = windowStart + at;
            return false;
        }
        const std::size_t carry = std::min(overlap, window.size());
        windowStart += window.size() - carry;
        window.erase(0, window.size() - carry);
        return true;
    });
    return found;
}

// `file` keeps the mapping, so that a file that shrank meanwhile can be told.
std::string readTranscoded(int fd, std::size_t offset, UnicodeForm form, std::size_t fileSize,
                           MappedFile& file) {
    std::string text;
    // UTF-16 takes at most three bytes of UTF-8 for two of its own; reserving
    // touches no memory, and the text never has to move while it grows.
    if (form != UnicodeForm::Utf8)
        text.reserve(fileSize + fileSize / 2 + 8);
    // Mapped, and let go of a stretch once it is transcoded, so that the
    // file's pages and its internal form are not both held at the end.
    file = MappedFile::read(fd);
    std::string_view raw = file.text().substr(std::min(offset, file.text().size()));
    constexpr std::size_t kStretch = std::size_t{8} << 20;
    std::size_t at = 0;
    while (at < raw.size()) {
        std::size_t end = std::min(raw.size(), at + kStretch);
        if (end < raw.size())
            end -= heldBack(raw.substr(at, end - at), form);
        appendInternal(raw.substr(at, end - at), form, text);
        file.release(at + offset, end + offset);
        at = end;
    }
    return text;
}

// What a plain read of a UTF-8 (or maybe UTF-8) file from `offset` found: the
// first match in its own bytes, and whether it was valid UTF-8 so far. Stops
// where the first match turns up (the rest is checked where it is mapped),
// and at the first invalid byte when `stopWhenInvalid`.
struct Utf8Scan {
    std::size_t firstAt = npos;
    bool valid = true;          // no invalid byte up to checkedTo
    bool open = false;          // a sequence begun before checkedTo is still open there
    std::size_t checkedTo = 0;  // text bytes read and checked
    bool ascii = true;          // nothing but ASCII up to checkedTo
};
// `mapped` is the whole file when it is mapped (its blocks are then read
// in place), or empty when it must be read through a buffer.
Utf8Scan scanUtf8(int fd, std::string_view mapped, std::size_t offset, const UnicodeFinder& finder,
                  bool stopWhenInvalid) {
    const std::size_t overlap = finder.maxSize() == 0 ? 0 : finder.maxSize() - 1;
    char* const buffer = mapped.data() != nullptr ? nullptr : scratch(overlap + kBlock);
    Utf8Check check;
    Utf8Scan scan;
    std::size_t kept = 0;      // bytes carried over from the previous block
    std::size_t position = 0;  // text position of the block's first new byte
    for (;;) {
        std::string_view window;  // the carried bytes, then the new ones
        std::size_t got = 0;
        if (buffer == nullptr) {
            const std::size_t from = std::min(mapped.size(), offset + position);
            got = std::min(kBlock, mapped.size() - from);
            window = mapped.substr(from - kept, kept + got);
        } else {
            got = readAt(fd, buffer + kept, kBlock, offset + position);
            window = std::string_view(buffer, kept + got);
        }
        if (got == 0)
            break;
        const std::size_t filled = kept + got;
        std::size_t end = 0;
        bool ascii = false;
        std::size_t at = finder.findNoting(window, end, ascii);
        // A block of ASCII alone, as the scan saw on its way, needs no check
        // of its own, unless a sequence of the block before is still open.
        if (!ascii || !check.finish())
            check.feed(window.substr(kept));
        if (!check.valid() && stopWhenInvalid) {
            scan.valid = false;
            return scan;
        }
        position += got;
        if (at != npos) {
            scan.firstAt = position - filled + at;
            scan.checkedTo = position;
            scan.valid = check.valid();
            scan.open = !check.finish() && check.valid();
            scan.ascii = check.ascii();
            return scan;
        }
        const std::size_t carry = std::min(overlap, filled);
        if (buffer != nullptr)
            std::memmove(buffer, buffer + filled - carry, carry);
        kept = carry;
    }
    scan.valid = check.finish();
    scan.checkedTo = position;
    scan.ascii = check.ascii();
    return scan;
}

}  // namespace

void SourceText::settle(FileEncoding encoding, bool plainUtf8) {
    encoding_ = encoding;
    const std::string_view raw = file_.text();
    offset_ = std::min(encoding.markSize, raw.size());
    if (encoding.unicode() && !(encoding.kind == FileEncoding::Kind::Utf8 && plainUtf8)) {
        internal_ = toInternal(raw.substr(offset_), encoding.form());
        transcoded_ = true;
        offset_ = 0;
        file_ = MappedFile();  // only the internal form is searched from now on
    }
}

SourceText SourceText::fromBytes(MappedFile file, const EncodingChoice& choice) {
    SourceText t;
    t.file_ = std::move(file);
    const std::string_view raw = t.file_.text();
    std::optional<FileEncoding> marked = choice.byMark(raw);
    if (marked && marked->kind != FileEncoding::Kind::Utf8) {
        t.settle(*marked, false);
        return t;
    }
    const Utf8Verdict verdict = checkUtf8Text(raw.substr(marked ? marked->markSize : 0));
    t.settle(marked ? *marked : choice.decideWithoutMark(verdict.valid), verdict.valid);
    t.ascii_ = t.encoding_.unicode() && verdict.valid && verdict.ascii;
    return t;
}

namespace {

std::size_t firstIn(std::string_view text, const FileEncoding& encoding, std::string_view start) {
    std::size_t end = 0;
    if (encoding.unicode())
        return UnicodeFinder(start, unicodeCase).find(text, 0, text.size(), end);
    std::optional<std::string> x = encoding.page->encode(start);
    if (!x || x->empty())
        return npos;
    return FoldedFinder(*x, encoding.page->fold()).find(text);
}

}  // namespace

std::optional<SourceText> SourceText::readIfItHolds(int fd, const EncodingChoice& choice,
                                                    std::string_view start, FileEncoding* decided) {
    FileEncoding ignored;
    if (decided == nullptr)
        decided = &ignored;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failWith(errno);
    const auto size = static_cast<std::size_t>(info.st_size);
    auto found = [&](SourceText t, std::size_t at) -> std::optional<SourceText> {
        if (at == npos)
            return std::nullopt;
        t.firstStart_ = at;
        t.firstStartFor_ = start;
        return t;
    };
    if (!S_ISREG(info.st_mode) || size <= kBlock) {
        SourceText t = fromBytes(MappedFile::read(fd), choice);
        *decided = t.encoding();
        const std::size_t at = firstIn(t.searchText(), t.encoding(), start);
        return found(std::move(t), at);
    }

    // A large file: searched where it lies until it is known to hold the
    // start text, and kept (mapped or transcoded) only then.
    char head[4] = {};
    const std::size_t headSize = readAt(fd, head, sizeof head, 0);
    std::optional<FileEncoding> marked = choice.byMark(std::string_view(head, headSize));
    // Mapped when it can be: a mapping of cached pages costs less than
    // copying them out through a buffer, and the pages are the page cache's,
    // not the program's own. Read through one small buffer otherwise.
    MappedFile mapping = MappedFile::mapOnly(fd);
    auto keptText = [&] { return mapping.mapped() ? std::move(mapping) : MappedFile::read(fd); };
    auto asCodePage = [&](const CodePage& page) -> std::optional<SourceText> {
        FileEncoding encoding;
        encoding.page = &page;
        *decided = encoding;
        std::optional<std::string> x = page.encode(start);
        if (!x || x->empty())
            return std::nullopt;
        const FoldedFinder finder(*x, page.fold());
        const std::size_t at =
            mapping.mapped() ? finder.find(mapping.text()) : findFirstInFile(fd, finder);
        if (at == npos)
            return std::nullopt;
        SourceText t;
        t.file_ = keptText();
        t.settle(encoding, false);
        return found(std::move(t), at);
    };
    if (marked && !marked->unicode())
        return asCodePage(*marked->page);

    const UnicodeFinder finder(start, unicodeCase);
    if (marked && marked->kind != FileEncoding::Kind::Utf8) {
        *decided = *marked;
        const std::size_t at = findTranscoded(fd, marked->markSize, marked->form(), finder);
        if (at == npos)
            return std::nullopt;
        SourceText t;
        t.encoding_ = *marked;
        t.internal_ = readTranscoded(fd, marked->markSize, marked->form(), size, t.file_);
        t.transcoded_ = true;
        return found(std::move(t), at);
    }

    const std::size_t markSize = marked ? marked->markSize : 0;
    const std::string_view mapped = mapping.mapped() ? mapping.text() : std::string_view();
    const Utf8Scan scan = scanUtf8(fd, mapped, markSize, finder, !marked);
    if (!marked && !scan.valid)
        return asCodePage(choice.page());
    FileEncoding encoding = marked ? *marked : choice.decideWithoutMark(true);
    *decided = encoding;
    if (scan.firstAt == npos)
        return std::nullopt;
    SourceText t;
    t.encoding_ = encoding;
    if (scan.valid || scan.open) {
        // The rest is checked in the mapping, whose pages the search reads next.
        t.file_ = keptText();
        const std::string_view raw = t.file_.text();
        t.offset_ = std::min(markSize, raw.size());
        const std::size_t from = std::min(raw.size(), markSize + scan.checkedTo);
        std::size_t back = 0;  // an open sequence: check it again from its beginning
        if (scan.open) {
            while (back < 3 && from - back > t.offset_ &&
                   (static_cast<unsigned char>(raw[from - back - 1]) & 0xC0) == 0x80) {
                ++back;
            }
            if (from - back > t.offset_)
                ++back;
        }
        const Utf8Verdict rest = checkUtf8Text(raw.substr(from - back));
        if (rest.valid) {
            t.ascii_ = scan.ascii && rest.ascii;
            return found(std::move(t), scan.firstAt);
        }
        if (!marked) {
            // Invalid after all: windows-1252 (or the page named), searched
            // from its start.
            t.encoding_ = choice.decideWithoutMark(false);
            *decided = t.encoding_;
            return found(std::move(t), firstIn(t.searchText(), t.encoding_, start));
        }
    }
    // Invalid bytes: the internal form, where the first start lies elsewhere.
    t.internal_ = readTranscoded(fd, markSize, UnicodeForm::Utf8, size, t.file_);
    t.transcoded_ = true;
    return found(std::move(t), firstIn(t.searchText(), encoding, start));
}

// ---------------------------------------------------------------- the search

namespace {

// ASCII letters to lower case and nothing else: in a UTF-8 file of ASCII
// alone, the character engine's case keys do no more.
const FoldTable& asciiFold() {
    static const FoldTable table = [] {
        FoldTable t{};
        for (int b = 0; b < 256; ++b)
            t[b] = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
        return t;
    }();
    return table;
}

// A typed marker for a file of ASCII alone: each character's case key,
// which must be ASCII for the marker to match there at all (the Kelvin sign
// reads as k, a capital İ as i, a long ſ as s).
std::optional<std::string> asciiLowered(std::string_view typed) {
    std::string out;
    std::size_t pos = 0;
    while (pos < typed.size()) {
        std::optional<char32_t> c = nextUtf8(typed, pos);
        if (!c)
            return std::nullopt;
        const char32_t key = caseKey(*c);
        if (key >= 0x80)
            return std::nullopt;
        out += static_cast<char>(key);
    }
    return out;
}

using Engines = std::variant<PairSearch, UnicodePairSearch>;

Engines engineFor(const SourceText& text) {
    if (text.asciiOnly())
        return Engines(std::in_place_type<PairSearch>, text.searchText(), asciiFold());
    if (text.encoding().unicode())
        return Engines(std::in_place_type<UnicodePairSearch>, text.searchText(), unicodeCase);
    return Engines(std::in_place_type<PairSearch>, text.searchText(), text.encoding().page->fold());
}

}  // namespace

TextSearch::TextSearch(const SourceText& text)
    : text_(&text), asciiText_(text.asciiOnly()), search_(engineFor(text)) {
    plainSource_ = !text.transcoded();
    if (text.firstStart() != npos) {
        const std::string x = searchMarker(text.firstStartFor()).value_or(std::string());
        std::visit([&](auto& s) { s.firstStartAt(x, text.firstStart()); }, search_);
    }
}

bool encodingCanHold(const FileEncoding& encoding, std::string_view typed) {
    if (encoding.unicode())
        return isValidUtf8(typed);
    const CodePage& page = encoding.page != nullptr ? *encoding.page : CodePage::standard();
    return page.encode(typed).has_value();
}

bool TextSearch::canHold(std::string_view typed) const {
    return encodingCanHold(encoding(), typed);
}

std::optional<std::string> TextSearch::searchMarker(std::string_view typed) const {
    if (asciiText_)
        return asciiLowered(typed);
    if (!canHold(typed))
        return std::nullopt;
    return printedMarker(typed);
}

std::string TextSearch::printedMarker(std::string_view typed) const {
    if (encoding().unicode())
        return std::string(typed);
    return encoding().page->encode(typed).value_or(std::string());
}

SearchStep TextSearch::next(std::string_view x, std::string_view y, std::string_view& m,
                            std::size_t budget) {
    if (!converted_ || x != typedX_ || y != typedY_) {
        converted_ = true;
        typedX_ = x;
        typedY_ = y;
        std::optional<std::string> sx = searchMarker(x), sy = searchMarker(y);
        usable_ = sx && sy;
        x_ = sx.value_or(std::string());
        y_ = sy.value_or(std::string());
    }
    if (!usable_)
        return SearchStep::Finished;
    return std::visit([&](auto& s) { return s.next(x_, y_, m, budget); }, search_);
}

void TextSearch::appendSourceBytes(std::string_view m, std::string& out) const {
    if (plainSource_)
        out.append(m);
    else
        corvina::appendSourceBytes(m, encoding().form(), out);
}

Extracted TextSearch::extracted(std::string_view m) const {
    Extracted e;
    e.encoding = encoding();
    appendSourceBytes(m, e.bytes);
    return e;
}

void TextSearch::appendUtf8(std::string_view m, std::string& out) const {
    if (!encoding().unicode())
        encoding().page->decodeAppend(m, out);
    else if (plainSource_)
        out.append(m);
    else
        appendDisplayUtf8(m, out);
}

void TextSearch::appendPrinted(std::string_view m, std::string& out) const {
    if (encoding().kind == FileEncoding::Kind::Utf16LE ||
        encoding().kind == FileEncoding::Kind::Utf16BE) {
        appendDisplayUtf8(m, out);
    } else {
        appendSourceBytes(m, out);
    }
}

std::size_t TextSearch::pairXAt() const {
    return std::visit([](const auto& s) { return s.pairXAt(); }, search_);
}

std::size_t TextSearch::pairMAt() const {
    return std::visit([](const auto& s) { return s.pairMAt(); }, search_);
}

}  // namespace corvina
