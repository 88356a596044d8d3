// The sample files shipped in "Samples" beside the program: listed at the
// first start (and again once every listed file has gone), loaded by "Load
// Sample/Example Files".

#include <QPlainTextEdit>
#include <algorithm>

#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "app/sample_list.h"
#include "filelist/folder_files.h"
#include "lists/file_list_model.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/open_folder.h"
#include "platform/settings_store.h"
#include "shell/form1.h"

using platform::SettingsStore;

namespace {

QString samplesFolder() {
    return platform::programFolder() + QStringLiteral("/Samples");
}

QStringList splitPaths(const std::string& plain) {
    QStringList paths;
    std::size_t from = 0;
    while (!plain.empty() && from <= plain.size()) {
        std::size_t bar = plain.find('|', from);
        if (bar == std::string::npos)
            bar = plain.size();
        paths << fromNative(plain.substr(from, bar - from));
        from = bar + 1;
    }
    return paths;
}

// The paths of the stored list, in order. Without a stored list the read
// gives "False", which names no file.
QStringList storedSamplePaths() {
    return splitPaths(corvina::app::plainSampleList(
        SettingsStore::read(QStringLiteral("Snapshot"), QStringLiteral("False")).toStdString()));
}

bool anyExists(const QStringList& paths) {
    return std::any_of(paths.begin(), paths.end(),
                       [](const QString& path) { return platform::FileExists(path); });
}

}  // namespace

void Form1::LoadSampleFiles(FileListModel& list) {
    QStringList paths = storedSamplePaths();
    // A list whose files have all gone names another copy of the program
    // (a build folder since removed, an older installation): this copy's
    // own samples are listed afresh, as at a first start.
    if (!anyExists(paths)) {
        const std::string plain =
            corvina::app::listedSamples(nativeBytes(platform::programFolder()));
        logic().writeSetting("Snapshot", corvina::app::storedSampleList(plain));
        paths = splitPaths(plain);
    }
    for (const QString& path : paths) {
        if (platform::FileExists(path) && !list.contains(path))
            list.append(path);
    }
    const platform::Answer answer = platform::messageBox(
        QStringLiteral("Would you like this software to open the folder where these sample files "
                       "are stored (so that you can view them before working with them)?"),
        platform::Icon::None, platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes)
        return;
    const QString folder = samplesFolder() + QLatin1Char('/');
    const QString why = platform::openFolder(folder);
    if (!why.isEmpty()) {
        platform::messageBox(QStringLiteral("The folder %1 cannot be opened: %2.").arg(folder, why),
                             platform::Icon::Warning);
    }
}

void Form1::PushButton2_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton2_Click ");
    p.at(100, [&] { LoadSampleFiles(FileList()); });
    p.at(102, [&] { Text1->setPlainText(QStringLiteral("<extractme>")); });
    p.at(104, [&] { Text2->setPlainText(QStringLiteral("</extractme>")); });
}
