#pragma once
// UTF-8 and UTF-16 for the W functions, and paths as they want them.

#include <string>
#include <string_view>

namespace corvina::os::win32 {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

// The path in the form that lifts the 260-character limit: made absolute,
// "/" as "\", and "\\?\" (or "\\?\UNC\") in front. Trailing separators go,
// except a root's.
std::wstring longPath(const std::string& path);

// Sets errno from GetLastError(), as files.h describes.
void setErrnoFromSystem();
int errorFromSystem(unsigned long code);

}  // namespace corvina::os::win32
