// "Load Sample/Example Files": the sample files shipped in "Samples" beside
// the program, as the stored list names them (see sample_list.h).
//
// Numbered lines of PushButton2_Click, as the error report shows them:
//   100 load the samples   102 x: "<extractme>"   104 y: "</extractme>"

#include <algorithm>

#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/file_list.h"
#include "app/form1.h"
#include "app/program_folder.h"
#include "app/sample_list.h"
#include "app/settings_store.h"
#include "files/file_attributes.h"

namespace corvina::app {

namespace {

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
    return splitPaths(plainSampleList(readSetting("Snapshot", "False")));
}

bool anyExists(const std::vector<std::string>& paths) {
    return std::any_of(paths.begin(), paths.end(),
                       [](const std::string& path) { return FileExists(path); });
}

}  // namespace

void Form1::LoadSampleFiles(FileList& list) {
    std::vector<std::string> paths = storedSamplePaths();
    // A list whose files have all gone names another copy of the program
    // (a build folder since removed, an older installation): this copy's
    // own samples are listed afresh, as at a first start.
    if (!anyExists(paths)) {
        const std::string plain = listedSamples(view_.programFolder());
        writeSetting("Snapshot", storedSampleList(plain));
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
    const std::string folder = besideProgram(view_.programFolder(), "Samples") + os::kSeparator;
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
