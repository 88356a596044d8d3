#pragma once
// The caption of a command that adds to the file list (a folder scan, a
// drop, a list file): how many files it has added while it works, and what
// it had added when Escape stopped it.

#include <string>

#include "app/command_progress.h"

namespace corvina::app {

class FileList;

class ListingProgress : public CommandProgress {
  public:
    // `doing` and `done` go around the count while the command works
    // ("scanning: " ... " found").
    ListingProgress(Caption& caption, const FileList& list, std::string doing, std::string done);

    // "312 files": the files added since the command began.
    std::string added() const;
    bool addedNone() const;
    // The caption goes back to the name, and then says for a moment that
    // `what` stopped ("scan stopped: 312 files added").
    void stopped(const std::string& what);

  private:
    Caption& caption_;
    const FileList& list_;
    const int before_;
};

}  // namespace corvina::app
