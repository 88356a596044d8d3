#pragma once
// The program's start: its arguments as the system gives them, in UTF-8.

#include <string>
#include <vector>

namespace corvina::os {

// The arguments after the program's name, in UTF-8 whatever the system's
// code page (on Windows they are taken from the wide command line; argv
// there holds them in the ANSI code page, which loses characters).
std::vector<std::string> programArguments(int argc, char** argv);

// The process's current folder, which relative paths given to the program
// start from; empty when the system cannot say.
std::string currentFolder();

// True where the shell expands "*" and "?" in file arguments; on Windows no
// shell does, and the program does it itself.
#ifdef _WIN32
inline constexpr bool kShellExpandsWildcards = false;
#else
inline constexpr bool kShellExpandsWildcards = true;
#endif

}  // namespace corvina::os
