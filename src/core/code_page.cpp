/*
 * Builds and uses the tables of a single-byte code page, asking iconv only while the page is
 * loaded. load decodes each of the 256 bytes to UTF-32LE and refuses a page that decodes a byte to
 * several characters, encodes a probe letter to several bytes, or maps two bytes to one character.
 * It then fills the reverse map, the case-fold table and each byte's UTF-8 bytes. decode copies
 * those prebuilt bytes; encode reads UTF-8 with nextUtf8 and maps each character back, giving
 * nullopt at the first malformed or unmapped one. standard() loads its page once and shares it.
 */
#include "code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "unicode_case.h"

namespace corvina {

namespace {

// Converts one buffer with iconv; nullopt when the converter refuses any of it.
std::optional<std::string> convert(iconv_t cd, std::string_view in) {
    // Resets the converter's shift state, so an earlier call leaves nothing behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Room for four output bytes per input byte plus 16; if iconv runs out of room it fails, and
    // the result is nullopt.
    std::string out(16 + in.size() * 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
        return std::nullopt;
    }
    // Flushes any closing shift sequence into the output; a failure here also refuses the whole
    // buffer.
    if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) {
        return std::nullopt;
    }
    // dstLeft is the unwritten tail, so this trims to what iconv produced.
    out.resize(out.size() - dstLeft);
    return out;
}

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open returns (iconv_t)-1 on failure, so the destructor closes only a descriptor that
    // opened.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    std::optional<std::string> operator()(std::string_view in) const { return convert(cd_, in); }

  private:
    iconv_t cd_;
};

// Marks a byte that did not decode to exactly one character; it lies above every Unicode code
// point.
constexpr char32_t kUndefined = 0xFFFFFFFF;

}  // namespace

// Writes the code point as 1 to 4 bytes chosen by its range; e.g. U+00E9 gives 0xC3 0xA9.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the character at pos and moves pos past it; on a malformed sequence it returns nullopt
// and leaves pos unchanged. pos must be below s.size().
std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    if (lead >= 0xF0 && lead < 0xF5) {
        extra = 3;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        extra = 2;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        extra = 1;
    } else if (lead >= 0x80) {
        return std::nullopt;
    }
    // Refuses a lead whose continuation bytes would run past the end.
    if (pos + static_cast<std::size_t>(extra) >= s.size() && extra > 0)
        return std::nullopt;
    // 0x3F >> extra keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two-, three- and
    // four-byte forms.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and UTF-16
    // surrogates.
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    pos += 1 + static_cast<std::size_t>(extra);
    return c;
}

std::optional<CodePage> CodePage::load(const std::string& name, std::string* error) {
    auto refuse = [&](const char* why) -> std::optional<CodePage> {
        if (error)
            *error = "encoding '" + name + "' " + why;
        return std::nullopt;
    };
    const char* const kNotSingleByte = "is not a single-byte code page";
    // Both sides pass through UTF-32LE, so each character is four bytes copied straight into a
    // char32_t.
    Converter decoder("UTF-32LE", name.c_str());
    Converter encoder(name.c_str(), "UTF-32LE");
    if (!decoder.ok() || !encoder.ok())
        return refuse("is not known on this system");
    CodePage page;
    page.name_ = name;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        auto out = decoder(std::string_view(&in, 1));
        char32_t c = kUndefined;
        // A byte that fails or decodes to nothing stays kUndefined; more than four bytes means
        // several characters.
        if (out && out->size() == 4) {
            std::memcpy(&c, out->data(), 4);
        } else if (out && out->size() > 4) {
            return refuse(kNotSingleByte);
        }
        page.toUnicode_[b] = c;
    }
    // Undefined bytes get a character before the reverse map is built, so the map gets an entry
    // for all 256 bytes.
    page.fillUndefined();
    // A multi-byte code page decodes lead bytes as nothing on their own and
    // encodes most characters into several bytes: test a letter outside Latin-1.
    for (char32_t probe : {U'\u4E2D', U'\uAC00'}) {
        auto enc = encoder(std::string_view(reinterpret_cast<const char*>(&probe), 4));
        if (enc && enc->size() > 1)
            return refuse(kNotSingleByte);
    }
    for (int b = 0; b < 256; ++b) {
        // A duplicate character would make encode ambiguous, so a failed emplace refuses the page.
        if (!page.fromUnicode_.emplace(page.toUnicode_[b], static_cast<std::uint8_t>(b)).second)
            return refuse(kNotSingleByte);
    }
    page.fillFold();
    for (int b = 0; b < 256; ++b) {
        std::string utf8;
        appendUtf8(page.toUnicode_[b], utf8);
        std::copy(utf8.begin(), utf8.end(), page.utf8_[b].begin());
        page.utf8Len_[b] = static_cast<std::uint8_t>(utf8.size());
    }
    return page;
}

void CodePage::fillUndefined() {
    // A byte the code page leaves undefined still has to survive a round trip:
    // it decodes to the C1 control or Latin-1 letter of its own number, or to a
    // private-use character when that one is taken.
    auto used = [this](char32_t c) {
        return std::find(toUnicode_.begin(), toUnicode_.end(), c) != toUnicode_.end();
    };
    for (int b = 0; b < 256; ++b) {
        if (toUnicode_[b] != kUndefined)
            continue;
        char32_t own = static_cast<char32_t>(b);
        // E.g. an undefined byte 0x81 decodes to U+0081, or to U+F781 when another byte already
        // holds U+0081.
        toUnicode_[b] = used(own) ? 0xF700 + own : own;
    }
}

void CodePage::fillFold() {
    // Unicode's rule, independent of the user's locale, so that a code page
    // file and a UTF-8 file holding the same text find the same pairs.
    std::unordered_map<char32_t, std::uint8_t> byKey;
    // emplace keeps the first entry for each key, so each key maps to the lowest byte having it.
    for (int b = 0; b < 256; ++b)
        byKey.emplace(caseKey(toUnicode_[b]), static_cast<std::uint8_t>(b));  // the lowest
    for (int b = 0; b < 256; ++b) {
        const char32_t key = caseKey(toUnicode_[b]);
        const std::optional<std::uint8_t> own = fromUnicode(key);
        // A byte folds to the byte encoding its key when that byte shares the key, else to the
        // lowest byte with the key.
        fold_[b] = own && caseKey(toUnicode_[*own]) == key ? *own : byKey.at(key);
    }
}

const CodePage& CodePage::standard() {
    static const CodePage page = [] {
        std::string error;
        auto loaded = load(defaultName(), &error);
        if (!loaded)
            loaded = load("ISO-8859-1", &error);
        return *loaded;
    }();
    return page;
}

std::optional<std::uint8_t> CodePage::fromUnicode(char32_t c) const {
    auto it = fromUnicode_.find(c);
    if (it == fromUnicode_.end())
        return std::nullopt;
    return it->second;
}

void CodePage::decodeAppend(std::string_view bytes, std::string& utf8) const {
    std::size_t start = utf8.size();
    utf8.resize(start + bytes.size() * 4);
    char* out = utf8.data() + start;
    for (unsigned char b : bytes) {
        const auto& enc = utf8_[b];
        // Four bytes are always copied, but out advances only by the byte's real length, so the
        // next copy overwrites the excess.
        std::memcpy(out, enc.data(), 4);
        out += utf8Len_[b];
    }
    utf8.resize(static_cast<std::size_t>(out - utf8.data()));
}

std::string CodePage::decode(std::string_view bytes) const {
    std::string out;
    decodeAppend(bytes, out);
    return out;
}

// One output byte per character, so the UTF-8 input's length is enough room.
std::optional<std::string> CodePage::encode(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto c = nextUtf8(utf8, pos);
        if (!c)
            return std::nullopt;
        auto b = fromUnicode(*c);
        if (!b)
            return std::nullopt;
        out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace corvina
