// Drives the real window offscreen over one large file: the time from the
// click on "Start Extracting" to "Done.", the memory the program holds at its
// peak, and how long the window went without handling events during the run.
//
//   gui_bench FILE [START END]

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "extraction/result_list.h"
#include "filelist/file_list_model.h"
#include "platform/dialogs.h"
#include "shell/form1.h"

namespace {

class TimedDialogs : public platform::Dialogs {
  public:
    platform::Answer showMessage(QWidget*, const platform::Message& m) override {
        if (m.text == QStringLiteral("Done."))
            doneAt = clock.nsecsElapsed();
        else
            fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return platform::Answer::Ok;
    }
    platform::OpenDialogResult showOpen(QWidget*, const platform::OpenDialogRequest&) override {
        return {};
    }
    QString showPrompt(QWidget*, const platform::PromptRequest&) override { return {}; }
    QString showSave(QWidget*, const platform::SaveDialogRequest&) override { return {}; }
    QString browseForFolder(QWidget*, const platform::FolderRequest&) override { return {}; }
    QElapsedTimer clock;
    qint64 doneAt = -1;
};

long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window writes x, y and the options as they change: into a store of
    // its own, never the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: gui_bench FILE [START END]\n");
        return 2;
    }
    TimedDialogs dialogs;
    platform::setDialogs(&dialogs);
    Form1 window;
    window.show();
    window.FileList().append(QString::fromLocal8Bit(argv[1]));
    window.Text1->setPlainText(argc > 3 ? argv[2] : "<k>");
    window.Text2->setPlainText(argc > 3 ? argv[3] : "</k>");
    window.Check1->setChecked(false);
    window.Check2->setChecked(false);
    window.Check3->setChecked(true);
    QApplication::processEvents();

    // A timer that should fire every 10 ms: the longest gap between two of
    // its ticks is the longest time the window did not answer.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (ticks++ > 0)
            longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    heartbeat.start();
    sinceTick.start();

    const long rssBefore = statusKiB("VmRSS:");
    dialogs.clock.start();
    window.PushButton4->click();
    const double seconds = dialogs.doneAt / 1e9;
    printf("results      %d\n", window.Results().count());
    printf("click->Done  %.3f s\n", seconds);
    printf("peak RSS     %.1f MiB (before the run %.1f MiB)\n", statusKiB("VmHWM:") / 1024.0,
           rssBefore / 1024.0);
    printf("RssAnon now  %.1f MiB\n", statusKiB("RssAnon:") / 1024.0);
    printf("heartbeats   %d, longest gap %.1f ms\n", ticks, longestGap / 1e6);
    return dialogs.doneAt < 0 ? 1 : 0;
}
