#pragma once
// The files the program looks for beside itself ("HAND-M.CUR", "x\o.cjs",
// "Samples"), in the folder View::programFolder() names.

#include <algorithm>
#include <string>

#include "os/files.h"

namespace corvina::app {

// `name` in `folder`; the parts of `name` are given with '/' between them
// ("x/o.cjs") and joined with the system's separator.
inline std::string besideProgram(const std::string& folder, std::string name) {
    std::replace(name.begin(), name.end(), '/', os::kSeparator);
    return folder + os::kSeparator + name;
}

}  // namespace corvina::app
