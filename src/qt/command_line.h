#pragma once
// The window's command line: `corvina [FILE...]` starts with those files in
// the file list, which is what "Open with" in a file manager and the menu
// entry's %F hand over. --help and --version answer in the terminal.

#include <QStringList>
#include <string>
#include <vector>

class Form1;

namespace shell {

// Answers --help and --version (anywhere before a "--"), before any window
// system is contacted, so both work without a display. Returns the exit
// status when the program should end now, -1 when it should go on.
int answerInformationOptions(int argc, char** argv);

struct StartupArguments {
    std::vector<std::string> paths;  // as given, in order
    bool report = false;             // print what start-up found, then close
    std::string error;               // an option the window does not know
};

// Reads what the window system left of the command line (Qt takes its own
// options such as -platform out first).
StartupArguments parseStartupArguments(int argc, char** argv);

// The lines --startup-report prints: the program folder, which of the files
// the program looks for beside itself it sees there, the number of sample
// files, and the number of listed files.
QStringList startupReport(Form1& window);

}  // namespace shell
