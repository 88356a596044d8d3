#include "text/code_page.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

// The code pages the system's converter knew on the build host, written
// down there: a build for a system without that converter reads them too.
#include "text/generated/code_page_tables.h"
#include "text/unicode_case.h"

namespace corvina {

namespace {

constexpr char32_t kUndefined = 0xFFFFFFFF;

bool isNameBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("_-.,:/").find(c) != std::string_view::npos;
}

// Names match as that converter matched them, so a spelling that worked
// goes on working: letters in either case, anything from a second slash on
// (a conversion suffix such as "//TRANSLIT") left out, and characters no
// name is made of (blanks, brackets, letters outside ASCII) passed over.
std::string nameKey(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    const std::size_t slash = name.find('/');
    if (slash != std::string_view::npos)
        name = name.substr(0, name.find('/', slash + 1));
    while (!name.empty() && (isNameBlank(name.back()) || name.back() == ',' || name.back() == '/'))
        name.remove_suffix(1);
    std::string key;
    for (char c : name) {
        if (isNameCharacter(c))
            key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    while (!key.empty() && key.back() == '/')
        key.pop_back();
    return key;
}

const text::CodePageName* findName(const std::string& name) {
    const std::string key = nameKey(name);
    if (key.empty())
        return nullptr;
    const auto* found = std::ranges::find_if(
        text::kCodePageNames, [&](const text::CodePageName& n) { return nameKey(n.name) == key; });
    return found != std::end(text::kCodePageNames) ? found : nullptr;
}

}  // namespace

std::optional<CodePage> CodePage::load(const std::string& name, std::string* error) {
    auto refuse = [&](const char* why) -> std::optional<CodePage> {
        if (error)
            *error = "encoding '" + name + "' " + why;
        return std::nullopt;
    };
    const char* const kNotSingleByte = "is not a single-byte code page";
    const text::CodePageName* known = findName(name);
    if (known == nullptr)
        return refuse("is not known on this system");
    if (known->page == text::kNotSingleByte)
        return refuse(kNotSingleByte);
    CodePage page;
    page.name_ = name;
    const auto& table = text::kCodePages[known->page];
    for (int b = 0; b < 256; ++b)
        page.toUnicode_[b] = table[b] == text::kUndefinedByte ? kUndefined : table[b];
    page.fillUndefined();
    for (int b = 0; b < 256; ++b) {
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
        toUnicode_[b] = used(own) ? 0xF700 + own : own;
    }
}

void CodePage::fillFold() {
    // Unicode's rule, independent of the user's locale, so that a code page
    // file and a UTF-8 file holding the same text find the same pairs.
    std::unordered_map<char32_t, std::uint8_t> byKey;
    for (int b = 0; b < 256; ++b)
        byKey.emplace(caseKey(toUnicode_[b]), static_cast<std::uint8_t>(b));  // the lowest
    for (int b = 0; b < 256; ++b) {
        const char32_t key = caseKey(toUnicode_[b]);
        const std::optional<std::uint8_t> own = fromUnicode(key);
        fold_[b] = own && caseKey(toUnicode_[*own]) == key ? *own : byKey.at(key);
    }
}

const CodePage& CodePage::standard() {
    static const CodePage page = load(defaultName(), nullptr).value();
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
