#include "app/command_line.h"

#include "app/program_folder.h"
#include "files/normalize_path.h"

namespace corvina::app {

namespace {

bool isAbsolute(const std::string& path) {
#ifdef _WIN32
    return (!path.empty() && (path.front() == '\\' || path.front() == '/')) ||
           (path.size() >= 2 && path[1] == ':');
#else
    return !path.empty() && path.front() == '/';
#endif
}

}  // namespace

std::string commandLinePath(const std::string& given, const std::string& currentFolder) {
    // Bytes, not text: a name that is not valid UTF-8 is still asked about
    // as it stands on disk.
    std::string path = given;
    if (!isAbsolute(given) && !currentFolder.empty())
        path = currentFolder + os::kSeparator + given;
#ifdef _WIN32
    return path;
#else
    return NormalizePath(path);
#endif
}

}  // namespace corvina::app
