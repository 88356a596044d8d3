#include <signal.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/event_loop.h"
#include "app/form1.h"
#include "qt/command_line.h"
#include "qt/form1.h"

int main(int argc, char** argv) {
    // --help and --version need no display, so they are answered before the
    // window system is contacted.
    if (int status = shell::answerInformationOptions(argc, argv); status >= 0)
        return status;
    // A save that passes the file-size limit (ulimit -f) fails with a
    // report, as on a full disk, instead of ending the program.
    ::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    const shell::StartupArguments arguments = shell::parseStartupArguments(argc, argv);
    if (!arguments.error.empty()) {
        std::fprintf(stderr, "corvina: %s\n", arguments.error.c_str());
        return 2;
    }
    Form1 window;
    window.show();
    // Files from the command line are listed once the window is up, so that
    // a large folder fills the list in view rather than delaying the window.
    QTimer::singleShot(0, &window, [&window, &arguments] {
        try {
            window.logic().listCommandLinePaths(arguments.paths);
        } catch (const corvina::app::ProgramEnding&) {
            return;  // closed while a folder was being scanned
        }
        if (arguments.report) {
            for (const QString& line : shell::startupReport(window))
                std::printf("%s\n", line.toLocal8Bit().constData());
            std::fflush(stdout);
            window.close();
        }
    });
    return app.exec();
}
