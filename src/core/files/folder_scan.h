#pragma once
// Walking a folder tree for the files to list: the folder scan of "Add All
// Files In Folder", a folder dropped on the file list, the sample folder
// and `corvina-extract -r`. The platform mapping is in file_attributes.h.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files.h"

namespace corvina {

// What a walk tells its caller while it works.
struct ScanHooks {
    // Called once per examined folder, per sub-folder read, per folder
    // collected and per folder listed, so a window can repaint. It may
    // throw to stop the walk.
    std::function<void()> yield;
    // A folder whose sub-folders could not be read for a reason other than
    // missing permission or a vanished folder. Without it the error is
    // thrown.
    std::function<void(const std::system_error&)> folderFailed;
    // A folder whose files could not be listed. Without it the error is
    // thrown.
    std::function<void(const std::system_error&)> listingFailed;
    // A folder left out of the walk because it may not be read or has
    // vanished meanwhile; the walk goes on without it either way, and the
    // caller says so as it sees fit.
    std::function<void(const std::system_error&)> folderLeftOut;
};

// True when `name` matches the wildcard `pattern` ("*" any run, "?" one
// character), without regard to letter case. A pattern ending in ".*" also
// matches a name without a dot, so "*.*" matches every name.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// The wildcard pattern for an extension as people type it: "html", ".html"
// and "*.html" all give "*.html" (letter case does not matter when
// matching). "*" and "*.*", and anything else made only of dots and stars,
// give "*.*": every file. Other wildcards stay: "htm*" gives "*.htm*".
std::string extensionPattern(std::string_view typed);

// The names (no folder) of the files in `folder` that match `pattern` and
// pass CanOpenFile, hidden ones included, in the order the file system
// lists them. A folder that is missing or may not be read gives no names;
// other failures throw std::system_error naming the folder.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);

// Appends to `folders` (each entry ending in the system's separator) every
// folder below its entries, level by level: all folders one level down in
// the order of their parents, then two levels down, and so on, each
// parent's sub-folders in the order the file system lists them. With
// `recursive` false, one level. An entry whose sub-folders may not be read
// (or that has vanished) is removed. Every real folder is taken once,
// whatever links lead to it, so a link back to an ancestor cannot make the
// walk go round.
void GetSubDirectories2016(std::vector<std::string>& folders, bool recursive,
                           const ScanHooks& hooks = {});

// The whole scan of one folder tree: every file below `folder` whose name
// matches `pattern`, as NormalizePath'd paths in level order. Names that
// begin with "~" and files that are exactly hidden and archive (34) are
// left out. Each path goes to `add` as soon as it is found.
void scanFolderTree(const std::string& folder, const std::string& pattern,
                    const std::function<void(std::string path)>& add, const ScanHooks& hooks = {});

// A file the one-pass walk found.
struct WalkedFile {
    std::string path;  // as scanFolderTree gives it
    // The folder it was found in, still open, and its name there: opening
    // the file by that name spares the system looking up the whole path
    // again. folder is os::kNoHandle when the walk holds too many folders
    // open already; folderHold keeps it open while anyone needs it.
    os::Handle folder = os::kNoHandle;
    std::shared_ptr<const void> folderHold;
    std::string name;
};

// The same files in the same order as scanFolderTree, found in one reading
// of each folder: a folder's files go to `add` as soon as the folder is
// read, so whoever takes them can start on them while the walk goes on.
// Every file handed over was a regular file when the folder was read.
// The hooks are told what scanFolderTree tells them, but as each folder
// comes up instead of in two rounds: a caller that wants the folders left
// out before any listing failure (as scanFolderTree reports them) holds
// back what listingFailed says until the walk ends. `yield` is not called.
void walkFolderTree(const std::string& folder, const std::string& pattern,
                    const std::function<void(WalkedFile found)>& add, const ScanHooks& hooks = {});

}  // namespace corvina
