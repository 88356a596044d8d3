#pragma once
// Paths given on the window's command line (UTF-8, as os::programArguments
// gives them): "Open with" in a file manager and a menu entry's %F hand the
// files over this way.

#include <string>

namespace corvina::app {

// A path from the command line as the file list shows it: a relative path
// is taken from `currentFolder`, then (on POSIX) doubled separators go, so
// the list reads as Add Files would fill it. Nothing else is cleaned.
std::string commandLinePath(const std::string& given, const std::string& currentFolder);

}  // namespace corvina::app
