// Drives the real window offscreen.
//
//   gui_bench FILE [START END]
//     "Start Extracting" over one large file: the time from the click to
//     "Done.", the memory the program holds at its peak, and how long the
//     window went without handling events during the run.
//
//   gui_bench --results N FOLDER
//     The result commands on N results: both filters, the three saves (into
//     FOLDER, left there as results-lines.txt, results-comma.txt and
//     results.csv), the
//     copy and Clear Results, each on a full list, each timed from the click
//     to its end, with the window's longest silence meanwhile. With
//     GUI_BENCH_ONLY set to a command's label ("filter containing"), only
//     that one runs, for a profiler.

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>

#include "app/dialogs.h"
#include "heartbeat.h"
#include "qt/file_list_model.h"
#include "qt/form1.h"
#include "qt/result_list.h"

namespace {

namespace app = corvina::app;

class TimedDialogs : public app::Dialogs {
  public:
    app::Answer showMessage(const app::Message& m) override {
        if (m.text == "Done.")
            doneAt = clock.nsecsElapsed();
        else if (m.text.rfind("Results have been copied", 0) != 0)
            fprintf(stderr, "message: %s\n", m.text.c_str());
        return app::Answer::Yes;
    }
    app::OpenDialogResult showOpen(const app::OpenDialogRequest&) override { return {}; }
    std::string showPrompt(const app::PromptRequest&) override { return next(); }
    app::SaveDialogChoice showSave(const app::SaveDialogRequest& r) override {
        const auto at = std::find(r.filters.begin(), r.filters.end(), filter);
        return {next(), at == r.filters.end() ? 0 : static_cast<int>(at - r.filters.begin())};
    }
    std::string browseForFolder(const app::FolderRequest&) override { return next(); }

    std::string next() {
        if (answers.empty())
            return std::string();
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::string> answers;
    std::string filter;  // the filter picked in the save dialog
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

int extractionRun(int argc, char** argv) {
    TimedDialogs dialogs;
    app::setDialogs(&dialogs);
    Form1 window;
    window.show();
    window.FileList().append(QString::fromLocal8Bit(argv[1]));
    window.Text1->setPlainText(argc > 3 ? argv[2] : "<k>");
    window.Text2->setPlainText(argc > 3 ? argv[3] : "</k>");
    window.Check1->setChecked(false);
    window.Check2->setChecked(false);
    window.Check3->setChecked(true);
    QApplication::processEvents();

    Heartbeat heartbeat;
    const long rssBefore = statusKiB("VmRSS:");
    dialogs.clock.start();
    window.PushButton4->click();
    const double seconds = dialogs.doneAt / 1e9;
    printf("results      %d\n", window.Results().count());
    printf("click->Done  %.3f s\n", seconds);
    printf("peak RSS     %.1f MiB (before the run %.1f MiB)\n", statusKiB("VmHWM:") / 1024.0,
           rssBefore / 1024.0);
    printf("RssAnon now  %.1f MiB\n", statusKiB("RssAnon:") / 1024.0);
    printf("heartbeats   %d, longest gap %.1f ms\n", heartbeat.ticks(), heartbeat.longestGapMs());
    app::setDialogs(nullptr);
    return dialogs.doneAt < 0 ? 1 : 0;
}

// Results like those of a run over web pages: some tens of characters, a
// few beyond ASCII, every other one with "alpha" in it, a hundred from each
// file.
void fill(Form1& window, int n) {
    window.Results().clear();
    std::string text, name;
    for (int i = 0; i < n; ++i) {
        text = "result " + std::to_string(i) + (i % 2 ? " beta " : " alpha ") +
               "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D text";
        if (i % 100 == 0)
            name = "/home/user/site/pages/page-" + std::to_string(i / 100) + ".html";
        window.Results().offer(text, name, corvina::AddingRule{true, false});
    }
    window.Results().showNewRows();
    QApplication::processEvents();
}

int resultCommands(int n, const QString& folder) {
    TimedDialogs dialogs;
    app::setDialogs(&dialogs);
    Form1 window;
    window.show();
    QApplication::processEvents();
    Heartbeat heartbeat;
    const char* only = std::getenv("GUI_BENCH_ONLY");
    auto time = [&](const char* label, QPushButton* button, std::deque<std::string> answers) {
        if (only != nullptr && std::strcmp(only, label) != 0)
            return;
        fill(window, n);
        dialogs.answers = std::move(answers);
        heartbeat.restart();
        QElapsedTimer clock;
        clock.start();
        button->click();
        const double seconds = clock.nsecsElapsed() / 1e9;
        printf("%-18s %.3f s  longest gap %.1f ms  results left %d\n", label, seconds,
               heartbeat.longestGapMs(), window.Results().count());
    };
    const QString lines = folder + QStringLiteral("/results-lines.txt");
    const QString comma = folder + QStringLiteral("/results-comma.txt");
    const QString csv = folder + QStringLiteral("/results.csv");
    QFile::remove(lines);
    QFile::remove(comma);
    QFile::remove(csv);
    printf("results            %d\n", n);
    time("filter containing", window.PushButton19, {"ALPHA"});
    time("filter not", window.PushButton20, {"result"});
    time("save lines", window.PushButton6, {lines.toStdString()});
    time("save comma", window.PushButton12, {comma.toStdString()});
    dialogs.filter = "CSV, file and result (*.csv)";
    time("save csv", window.PushButton6, {csv.toStdString()});
    dialogs.filter.clear();
    time("copy", window.PushButton10, {});
    printf("%-18s %.1f MiB\n", "copied text",
           QGuiApplication::clipboard()->text().size() / 524288.0);
    time("clear", window.PushButton9, {});
    printf("peak RSS           %.1f MiB\n", statusKiB("VmHWM:") / 1024.0);
    app::setDialogs(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window writes x, y and the options as they change: into a store of
    // its own, never the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--results") == 0)
        return resultCommands(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc < 2 || argv[1][0] == '-') {
        fprintf(stderr, "usage: gui_bench FILE [START END]\n       gui_bench --results N FOLDER\n");
        return 2;
    }
    return extractionRun(argc, argv);
}
