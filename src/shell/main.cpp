/*
 * Starts the application, shows the one window and runs the event loop.
 */
#include <QApplication>

#include "shell/form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Form1 window;
    window.show();
    return app.exec();
}
