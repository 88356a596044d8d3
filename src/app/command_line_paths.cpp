// The paths the window starts with, listed as Add Files lists a file and a
// drop lists a folder.

#include "app/command_line.h"
#include "app/form1.h"
#include "app/program_folder.h"
#include "os/files.h"
#include "os/program.h"

namespace corvina::app {

void Form1::listCommandLinePaths(const std::vector<std::string>& paths) {
    const std::string folder = os::currentFolder();
    for (const std::string& given : paths) {
        if (given.empty())
            continue;  // names nothing; Add Files never lists an empty path either
        const std::string path = commandLinePath(given, folder);
        // One look per path: only a folder needs more than listing.
        os::FileInfo info;
        // A folder is handed over without trailing separators, as a drop
        // names it.
        if (os::pathInfo(path, info) && info.kind == os::Kind::Folder)
            ListView1_DragDrop({std::string(os::withoutTrailingSeparators(path))});
        else
            fileList_.append(path);
    }
}

}  // namespace corvina::app
