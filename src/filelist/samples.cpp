// The sample files shipped in "Samples" beside the program: listed at the
// first start (and again once every listed file has gone), loaded by "Load
// Sample/Example Files".

#include <QPlainTextEdit>
#include <algorithm>

#include "app/error_report.h"
#include "app/event_loop.h"
#include "files/folder_scan.h"
#include "formats/scramble.h"
#include "lists/file_list_model.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/open_folder.h"
#include "platform/settings_store.h"
#include "shell/form1.h"

using platform::SettingsStore;

namespace {

constexpr char kKey[] = "moorland";

QString samplesFolder() {
    return platform::programFolder() + QStringLiteral("/Samples");
}

// The scrambled bytes are kept one character per byte (codes 1 to 255), so
// the settings file gives back exactly the bytes the scrambling made.
QString storedForm(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
std::string bytesOf(const QString& stored) {
    return stored.toLatin1().toStdString();
}

const std::function<void()> yield = [] { corvina::app::yieldToEventLoop(); };

// The plain form of the list: this program's sample files, joined by "|".
std::string listedSamples() {
    const std::string folder = platform::nativePath(samplesFolder()).toStdString();
    std::string plain;
    for (const std::string& name : corvina::ListFiles(folder, "*.*"))
        plain += folder + '/' + name + '|';
    if (!plain.empty())
        plain.pop_back();
    return plain;
}

QStringList splitPaths(const std::string& plain) {
    QStringList paths;
    std::size_t from = 0;
    while (!plain.empty() && from <= plain.size()) {
        std::size_t bar = plain.find('|', from);
        if (bar == std::string::npos)
            bar = plain.size();
        paths << platform::pathFromNative(plain.substr(from, bar - from));
        from = bar + 1;
    }
    return paths;
}

// The paths of the stored list, in order. Without a stored list the read
// gives "False", which names no file.
QStringList storedSamplePaths() {
    const std::string stored =
        bytesOf(SettingsStore::read(QStringLiteral("Snapshot"), QStringLiteral("False")));
    return splitPaths(corvina::UnscrambleText(stored, kKey, yield));
}

bool anyExists(const QStringList& paths) {
    return std::any_of(paths.begin(), paths.end(),
                       [](const QString& path) { return platform::FileExists(path); });
}

}  // namespace

bool Form1::sampleListStored() const {
    return !SettingsStore::read(QStringLiteral("Snapshot")).isEmpty();
}

void Form1::BuildSampleList() {
    writeSetting("Snapshot", storedForm(corvina::ScrambleText(listedSamples(), kKey, yield)));
}

void Form1::LoadSampleFiles(FileListModel& list) {
    QStringList paths = storedSamplePaths();
    // A list whose files have all gone names another copy of the program
    // (a build folder since removed, an older installation): this copy's
    // own samples are listed afresh, as at a first start.
    if (!anyExists(paths)) {
        const std::string plain = listedSamples();
        writeSetting("Snapshot", storedForm(corvina::ScrambleText(plain, kKey, yield)));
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
