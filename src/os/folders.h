#pragma once
// Reading a folder's entries straight from the system, one folder after
// another through the same reading, so that a walk of thousands of folders
// sets up its buffer once.

#include <memory>
#include <string>
#include <string_view>

#include "files.h"

namespace corvina::os {

// What the listing itself says of an entry; Unknown asks the entry.
enum class EntryKind { Folder, File, Link, Other, Unknown };

struct FolderEntry {
    std::string_view name;  // valid until the next call
    EntryKind kind = EntryKind::Unknown;
    bool hidden = false;  // as FileInfo::hidden
};

class FolderReading {
  public:
    FolderReading();
    ~FolderReading();
    FolderReading(const FolderReading&) = delete;
    FolderReading& operator=(const FolderReading&) = delete;

    // Starts on `folder` (a trailing separator or none); false, errno set,
    // when it cannot be read. What an earlier start held is let go.
    bool start(const std::string& folder);
    // The next entry, "." and ".." left out; false at the end (errno 0) or
    // when the reading failed (errno tells).
    bool next(FolderEntry& entry);
    // What the entry `name` of this folder leads to, links followed.
    bool entryInfo(std::string_view name, FileInfo& info);
    // The folder, open, handed to the caller (close it with os::close), for
    // openInFolder; kNoHandle where the system has no such thing.
    Handle keep();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace corvina::os
