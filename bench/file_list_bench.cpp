// Drives the real window offscreen over a large folder tree: "Add All Files
// In Folder" and a drop of the same tree, timed from the click (or the drop)
// to the last file listed, with the longest time the window went without
// handling events; then scrolling and filtering the full list.
//
//   file_list_bench TREE [RUNS]

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <deque>

#include "app/dialogs.h"
#include "heartbeat.h"
#include "qt/file_list_model.h"
#include "qt/form1.h"
#include "qt/list_view.h"

namespace {

namespace app = corvina::app;

class ScriptedDialogs : public app::Dialogs {
  public:
    app::Answer showMessage(const app::Message& m) override {
        fprintf(stderr, "message: %s\n", m.text.c_str());
        return app::Answer::Ok;
    }
    app::OpenDialogResult showOpen(const app::OpenDialogRequest&) override { return {}; }
    std::string showPrompt(const app::PromptRequest&) override { return take(prompts); }
    app::SaveDialogChoice showSave(const app::SaveDialogRequest&) override { return {}; }
    std::string browseForFolder(const app::FolderRequest&) override { return take(folders); }
    static std::string take(std::deque<std::string>& q) {
        if (q.empty())
            return {};
        std::string a = q.front();
        q.pop_front();
        return a;
    }
    std::deque<std::string> prompts, folders;
};

struct Timing {
    double seconds = 1e9, gapMs = 0;
    int listed = 0;
};

template <class Action>
Timing best(Form1& window, int runs, Action&& action) {
    Timing out;
    for (int i = 0; i < runs; ++i) {
        window.FileList().clear();
        QApplication::processEvents();
        Heartbeat beat;
        beat.restart();
        QElapsedTimer clock;
        clock.start();
        action();
        const double s = clock.nsecsElapsed() / 1e9;
        const double gap = beat.longestGapMs();
        if (s < out.seconds)
            out = {s, gap, window.FileList().count()};
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: file_list_bench TREE [RUNS]\n");
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    ScriptedDialogs dialogs;
    app::setDialogs(&dialogs);
    Form1 window;
    window.show();
    QApplication::processEvents();

    // A warm-up scan first, so the tree is in the cache.
    const Timing scan = best(window, runs + 1, [&] {
        dialogs.prompts.push_back("*");
        dialogs.folders.push_back(tree.toStdString());
        window.PushButton5->click();
    });
    printf("scan         %.3f s, %d files, longest gap %.1f ms\n", scan.seconds, scan.listed,
           scan.gapMs);

    const Timing drop = best(window, runs, [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(tree)});
        // The drop goes where the drag entered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.ListView1->viewport(), &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.ListView1->viewport(), &dropped);
        while (window.FileList().count() < scan.listed)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    });
    printf("drop         %.3f s, %d files, longest gap %.1f ms\n", drop.seconds, drop.listed,
           drop.gapMs);

    // The full list: page through it from top to bottom, painting each page.
    QApplication::processEvents();
    QScrollBar* bar = window.ListView1->verticalScrollBar();
    QElapsedTimer clock;
    clock.start();
    int pages = 0;
    double slowestPage = 0;
    for (int at = 0; at <= bar->maximum(); at += std::max(1, bar->maximum() / 200), ++pages) {
        QElapsedTimer one;
        one.start();
        bar->setValue(at);
        window.ListView1->viewport()->repaint();
        slowestPage = std::max(slowestPage, one.nsecsElapsed() / 1e6);
    }
    printf("scroll       %d pages over %d entries, slowest page %.2f ms, all %.3f s\n", pages,
           window.FileList().count(), slowestPage, clock.nsecsElapsed() / 1e9);

    // "Remove Results Containing X" on the file list: every entry with "5".
    const int before = window.FileList().count();
    dialogs.prompts.push_back("5");
    Heartbeat beat;
    beat.restart();
    clock.restart();
    window.PushButton3->click();
    const double filterSeconds = clock.nsecsElapsed() / 1e9;
    const double filterGap = beat.longestGapMs();
    if (window.FileList().count() == before)
        printf("filter       not wired in this build\n");
    else
        printf("filter       %.3f s, %d -> %d entries, longest gap %.1f ms\n", filterSeconds,
               before, window.FileList().count(), filterGap);
    return 0;
}
