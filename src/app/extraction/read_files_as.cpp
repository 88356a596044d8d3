// "Read files as": the encoding "Start Extracting" reads every file in.
//
// A drop-down of the usual choices, "auto" first, and any other single-byte
// code page the system converter knows, named through "Other code
// page...". The list only ever holds names a file can be read in, so a run
// never meets one it cannot use. The choice is remembered under the
// settings key "Encoding" the moment it is made and comes back at start-up.

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/settings_store.h"
#include "text/text_encoding.h"

namespace corvina::app {

namespace {

const char kKey[] = "Encoding";
const char* const kListed[] = {"auto", "windows-1252", "utf-8", "utf-16"};
const char kOther[] = "Other code page...";
const char kPrompt[] =
    "Read files as this code page (a single-byte one, such as iso-8859-15, windows-1251 or "
    "koi8-r):";

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string trimmed(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

std::optional<EncodingChoice> parseChoice(const std::string& name, std::string* why) {
    // An empty name would let the converter pick the locale's own encoding.
    if (trimmed(name).empty())
        return std::nullopt;
    std::string error;
    std::optional<EncodingChoice> choice = EncodingChoice::parse(name, &error);
    if (!choice && why != nullptr) {
        *why = error + '.';
        (*why)[0] = static_cast<char>(std::toupper(static_cast<unsigned char>((*why)[0])));
    }
    return choice;
}

// At most 40 characters of a stored value, for a report: a hand-edited
// file may hold anything, a megabyte included.
std::string shortened(const std::string& value) {
    constexpr int kMost = 40;
    int characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(value[i]) & 0xC0) != 0x80;
        if (starts && characters++ == kMost)
            return value.substr(0, i) + "...";
    }
    return value;
}

}  // namespace

// Selects the entry of this name, listing it (above "Other code page...")
// when it is not listed yet, and keeps it as the choice in force: a choice
// that comes to nothing (Cancel, an unknown name) goes back to it.
// Names that read files alike are listed once: "UTF8" is "utf-8".
void Form1::chooseEncoding(const std::string& name) {
    auto at =
        std::find_if(readAsNames_.begin(), readAsNames_.end(), [&](const std::string& listed) {
            return encodingNameKey(listed) == encodingNameKey(name);
        });
    if (at == readAsNames_.end()) {
        readAsNames_.push_back(name);
        std::vector<std::string> entries = readAsNames_;
        entries.emplace_back(kOther);
        view_.setReadAsChoices(entries);
        at = readAsNames_.end() - 1;
    }
    const int index = static_cast<int>(at - readAsNames_.begin());
    view_.setReadAsIndex(index);
    chosenEncoding_ = readAsNames_[static_cast<std::size_t>(index)];
}

void Form1::restoreEncodingChoice() {
    readAsNames_.assign(std::begin(kListed), std::end(kListed));
    std::vector<std::string> entries = readAsNames_;
    entries.emplace_back(kOther);  // no name of its own: it asks for one
    view_.setReadAsChoices(entries);
    chooseEncoding("auto");
    // A store that cannot be read is reported from here, files then read as auto.
    const std::string stored = readSetting(kKey, "auto");
    if (parseChoice(stored, nullptr)) {
        chooseEncoding(stored);
        return;
    }
    // A stored name that cannot be used (the file was edited by hand, or the
    // system no longer knows the code page) is said, not passed over.
    throw std::runtime_error(
        "Invalid property value: the stored value of \"Encoding\" names no encoding files can "
        "be read in: \"" +
        shortened(stored) + "\"; files are read as auto");
}

void Form1::Combo1_Click(int index) {
    const auto listed = static_cast<std::size_t>(index);
    std::string name = index >= 0 && listed < readAsNames_.size() ? readAsNames_[listed] : "";
    if (name.empty()) {
        name = trimmed(inputBox(kPrompt));
        if (name.empty()) {
            chooseEncoding(chosenEncoding_);
            return;
        }
    }
    std::string why;
    if (!parseChoice(name, &why)) {
        chooseEncoding(chosenEncoding_);
        messageBox(why);
        return;
    }
    chooseEncoding(name);
    writeSetting(kKey, chosenEncoding_);
}

EncodingChoice Form1::encodingChoice() const {
    const auto index = static_cast<std::size_t>(view_.readAsIndex());
    if (index >= readAsNames_.size())
        return EncodingChoice::automatic();
    return parseChoice(readAsNames_[index], nullptr).value_or(EncodingChoice::automatic());
}

}  // namespace corvina::app
