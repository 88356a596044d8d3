#pragma once
// The caption of a command that adds to the file list (a folder scan, a
// drop, a list file): how many files it has added while it works, and what
// it had added when Escape stopped it.

#include <QString>

#include "shell/command_progress.h"

class Form1;

class ListingProgress {
  public:
    // `doing` and `done` go around the count while the command works
    // ("scanning: " ... " found").
    ListingProgress(Form1& window, const QString& doing, const QString& done);

    // "312 files": the files added since the command began.
    QString added() const;
    bool addedNone() const;
    // The caption goes back to the name, and then says for a moment that
    // `what` stopped ("scan stopped: 312 files added").
    void stopped(const QString& what);
    void finish() { progress_.finish(); }
    // The hourglass the file list's removal commands respect.
    void showHourglass() { progress_.showHourglass(); }

  private:
    Form1& window_;
    const int before_;
    corvina::app::CommandProgress progress_;
};
