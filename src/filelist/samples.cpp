// The sample files shipped in "Samples" beside the program: listed once at
// the first start, loaded by "Load Sample/Example Files".

#include <QPlainTextEdit>

#include "filelist/folder_files.h"
#include "folder_scan.h"
#include "lists/file_list_model.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/open_folder.h"
#include "platform/settings_store.h"
#include "scramble.h"
#include "shell/error_report.h"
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

const std::function<void()> yield = [] { platform::yieldToEventLoop(); };

}  // namespace

bool Form1::sampleListStored() const {
    return !SettingsStore::read(QStringLiteral("Snapshot")).isEmpty();
}

void Form1::BuildSampleList() {
    const std::string folder = nativeBytes(samplesFolder());
    std::string plain;
    for (const std::string& name : corvina::ListFiles(folder, "*.*"))
        plain += folder + '/' + name + '|';
    if (!plain.empty())
        plain.pop_back();
    writeSetting("Snapshot", storedForm(corvina::ScrambleText(plain, kKey, yield)));
}

void Form1::LoadSampleFiles(FileListModel& list) {
    // Start-up has stored the list before this can run; without it the
    // text below names no file.
    const std::string stored =
        bytesOf(SettingsStore::read(QStringLiteral("Snapshot"), QStringLiteral("False")));
    const std::string plain = corvina::UnscrambleText(stored, kKey, yield);
    std::size_t from = 0;
    while (!plain.empty() && from <= plain.size()) {
        std::size_t bar = plain.find('|', from);
        if (bar == std::string::npos)
            bar = plain.size();
        const QString path = fromNative(plain.substr(from, bar - from));
        if (platform::FileExists(path) && !list.contains(path))
            list.append(path);
        from = bar + 1;
    }
    const platform::Answer answer = platform::messageBox(
        this,
        QStringLiteral("Would you like this software to open the folder where these sample files "
                       "are stored (so that you can view them before working with them)?"),
        platform::Icon::None, platform::Buttons::YesNo);
    if (answer == platform::Answer::Yes)
        platform::openFolder(samplesFolder() + QLatin1Char('/'));
}

void Form1::PushButton2_Click() {
    Procedure p(this, "in Tessel2021/08/31.Form1.PushButton2_Click ");
    p.at(100, [&] { LoadSampleFiles(FileList()); });
    p.at(102, [&] { Text1->setPlainText(QStringLiteral("<extractme>")); });
    p.at(104, [&] { Text2->setPlainText(QStringLiteral("</extractme>")); });
}
