/*
 * Build-host helpers over the system's iconv and ICU: they list the encodings `iconv -l` reports,
 * compute Unicode case keys, and judge whether a named encoding is a single-byte code page.
 * probeCodePage opens a decoder to UTF-32LE and an encoder back, and decodes each byte on its own.
 * It then rejects the page when a probe character encodes to several bytes or two bytes decode to
 * one character. A verdict whose converters fail to open keeps its default values.
 */
#include "host_text.h"

#include <iconv.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

namespace corvina::host {

namespace {

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole of `in` converted, the converter's final state included;
    // nullopt when it refuses any of it.
    std::optional<std::string> operator()(std::string_view in) const {
        // Resets the shift state, since one converter serves many calls, such as one per byte in
        // decodeEachByte.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(16 + in.size() * 4, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        const auto failed = static_cast<size_t>(-1);
        // The second call flushes the final state; any refusal, including input that ends inside a
        // multi-byte sequence or running out of room, yields nullopt.
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == failed ||
            iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == failed)
            return std::nullopt;
        // dstLeft is the unused tail of the buffer.
        out.resize(out.size() - dstLeft);
        return out;
    }

  private:
    iconv_t cd_;
};

using Kind = CodePageVerdict::Kind;

// Each byte on its own: one character, none (undefined, or a lead byte
// waiting for more) or several (not a single-byte code page at all).
Kind decodeEachByte(const Converter& decoder, CodePageVerdict& verdict) {
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        const std::optional<std::string> out = decoder(std::string_view(&in, 1));
        // A refused or empty conversion leaves the byte undefined; exactly 4 bytes is one UTF-32LE
        // character, copied as is.
        char32_t c = kUndefinedByte;
        if (out && out->size() == 4)
            std::memcpy(&c, out->data(), 4);
        else if (out && out->size() > 4)
            return Kind::NotSingleByte;
        verdict.toUnicode[b] = c;
    }
    return Kind::SingleByte;
}

// A multi-byte code page decodes lead bytes as nothing on their own and
// encodes most characters into several bytes: try letters outside Latin-1.
bool encodesInSeveralBytes(const Converter& encoder) {
    // One CJK ideograph and one Hangul syllable, passed as 4 raw bytes; a single-byte page refuses
    // both or gives a single byte each.
    for (char32_t probe : {U'\u4E2D', U'\uAC00'}) {
        auto out = encoder(std::string_view(reinterpret_cast<const char*>(&probe), 4));
        if (out && out->size() > 1)
            return true;
    }
    return false;
}

bool twoBytesShareACharacter(const CodePageVerdict& verdict) {
    std::set<char32_t> seen;
    // Undefined bytes may repeat without counting as shared.
    for (char32_t c : verdict.toUnicode) {
        if (c != kUndefinedByte && !seen.insert(c).second)
            return true;
    }
    return false;
}

}  // namespace

char32_t caseKey(char32_t c) {
    return static_cast<char32_t>(
        u_foldCase(u_tolower(static_cast<UChar32>(c)), U_FOLD_CASE_DEFAULT));
}

std::vector<std::string> listedEncodingNames() {
    std::vector<std::string> names;
    // Words are split at newlines, spaces and commas, and trailing slashes are dropped, so
    // "ISO-8859-1//" becomes "ISO-8859-1".
    FILE* listing = popen("iconv -l", "r");
    if (listing == nullptr)
        return names;
    std::string word;
    auto endWord = [&] {
        while (!word.empty() && word.back() == '/')
            word.pop_back();
        if (!word.empty())
            names.push_back(word);
        word.clear();
    };
    for (int ch = std::fgetc(listing); ch != EOF; ch = std::fgetc(listing)) {
        if (ch == '\n' || ch == ' ' || ch == ',')
            endWord();
        else
            word += static_cast<char>(ch);
    }
    endWord();
    pclose(listing);
    // Sorting then unique leaves each name once even when the listing repeats it.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

CodePageVerdict probeCodePage(const std::string& name) {
    CodePageVerdict verdict;
    const Converter decoder("UTF-32LE", name.c_str());
    const Converter encoder(name.c_str(), "UTF-32LE");
    if (!decoder.ok() || !encoder.ok())
        return verdict;
    verdict.kind = decodeEachByte(decoder, verdict);
    if (verdict.kind == Kind::SingleByte &&
        (encodesInSeveralBytes(encoder) || twoBytesShareACharacter(verdict)))
        verdict.kind = Kind::NotSingleByte;
    return verdict;
}

}  // namespace corvina::host
