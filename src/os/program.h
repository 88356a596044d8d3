#pragma once
// The program's start: its arguments as the system gives them, in UTF-8.

#include <string>
#include <vector>

namespace corvina::os {

// The arguments after the program's name, in UTF-8 whatever the system's
// code page (on Windows they are taken from the wide command line; argv
// there holds them in the ANSI code page, which loses characters).
std::vector<std::string> programArguments(int argc, char** argv);

// The files a file argument names. On Windows no shell expands "*" and
// "?", so the program does: the names that match, in the order the folder
// lists them, or the argument itself when nothing matches (so that its
// error names it). Elsewhere the shell did it: the argument itself.
std::vector<std::string> expandFileArgument(const std::string& argument);

}  // namespace corvina::os
