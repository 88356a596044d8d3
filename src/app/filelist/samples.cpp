// The sample files shipped in "Samples" beside the program: listed at the
// first start (and again once every listed file has gone), loaded by "Load
// Sample/Example Files".
//
// Numbered lines of PushButton2_Click, as the error report shows them:
//   100 load the samples   102 x: "<extractme>"   104 y: "</extractme>"

#include <algorithm>

#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/file_list.h"
#include "app/filelist/folder_files.h"
#include "app/form1.h"
#include "app/settings_store.h"
#include "files/file_attributes.h"
#include "files/folder_scan.h"
#include "formats/scramble.h"

namespace corvina::app {

namespace {

constexpr char kKey[] = "moorland";

const std::function<void()> yield = [] { yieldToEventLoop(); };

// The scrambled bytes are stored one character per byte (codes 1 to 255,
// as UTF-8 in the settings), so the store gives back exactly the bytes the
// scrambling made.
std::string storedForm(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// The bytes back; a character above code 255 (a value written by hand)
// stands as "?".
std::string bytesOf(const std::string& stored) {
    std::string bytes;
    bytes.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto lead = static_cast<unsigned char>(stored[i]);
        if (lead < 0x80) {
            bytes += stored[i];
            continue;
        }
        const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if ((lead == 0xC2 || lead == 0xC3) && i + 1 < stored.size())
            bytes += static_cast<char>(((lead & 0x03) << 6) |
                                       (static_cast<unsigned char>(stored[i + 1]) & 0x3F));
        else
            bytes += '?';
        i += length - 1;
    }
    return bytes;
}

std::string samplesFolder(const View& view) {
    return view.programFolder() + kPathSeparator + "Samples";
}

// The plain form of the list: this program's sample files, joined by "|".
std::string listedSamples(const View& view) {
    const std::string folder = samplesFolder(view);
    std::string plain;
    for (const std::string& name : ListFiles(folder, "*.*"))
        plain += folder + kPathSeparator + name + '|';
    if (!plain.empty())
        plain.pop_back();
    return plain;
}

std::vector<std::string> splitPaths(const std::string& plain) {
    std::vector<std::string> paths;
    std::size_t from = 0;
    while (!plain.empty() && from <= plain.size()) {
        std::size_t bar = plain.find('|', from);
        if (bar == std::string::npos)
            bar = plain.size();
        paths.push_back(plain.substr(from, bar - from));
        from = bar + 1;
    }
    return paths;
}

// The paths of the stored list, in order. Without a stored list the read
// gives "False", which names no file.
std::vector<std::string> storedSamplePaths() {
    const std::string stored = bytesOf(readSetting("Snapshot", "False"));
    return splitPaths(UnscrambleText(stored, kKey, yield));
}

bool anyExists(const std::vector<std::string>& paths) {
    return std::any_of(paths.begin(), paths.end(),
                       [](const std::string& path) { return FileExists(path); });
}

}  // namespace

bool Form1::sampleListStored() const {
    return !readSetting("Snapshot").empty();
}

void Form1::BuildSampleList() {
    writeSetting("Snapshot", storedForm(ScrambleText(listedSamples(view_), kKey, yield)));
}

void Form1::LoadSampleFiles(FileList& list) {
    std::vector<std::string> paths = storedSamplePaths();
    // A list whose files have all gone names another copy of the program
    // (a build folder since removed, an older installation): this copy's
    // own samples are listed afresh, as at a first start.
    if (!anyExists(paths)) {
        const std::string plain = listedSamples(view_);
        writeSetting("Snapshot", storedForm(ScrambleText(plain, kKey, yield)));
        paths = splitPaths(plain);
    }
    for (const std::string& path : paths) {
        if (FileExists(path) && !list.contains(path))
            list.append(path);
    }
    const Answer answer = messageBox(
        "Would you like this software to open the folder where these sample files are stored (so "
        "that you can view them before working with them)?",
        Icon::None, Buttons::YesNo);
    if (answer != Answer::Yes)
        return;
    const std::string folder = samplesFolder(view_) + kPathSeparator;
    const std::string why = view_.openFolder(folder);
    if (!why.empty())
        messageBox("The folder " + shownPath(folder) + " cannot be opened: " + why + ".",
                   Icon::Warning);
}

void Form1::PushButton2_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton2_Click ");
    p.at(100, [&] { LoadSampleFiles(fileList_); });
    p.at(102, [&] { view_.setText(TextBox::Text1, "<extractme>"); });
    p.at(104, [&] { view_.setText(TextBox::Text2, "</extractme>"); });
}

}  // namespace corvina::app
