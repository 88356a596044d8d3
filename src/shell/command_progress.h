#pragma once
// A long command at work, as the window shows it: once it has worked for
// about half a second, the caption tells how far it has got (a few times a
// second at most, so the telling costs the work nothing), and Escape stops
// it at its next yield (corvina::app::Stopped). When it ends, the caption goes
// back to what it showed before, or to the command that is still at work
// around it.

#include <QElapsedTimer>
#include <QString>
#include <functional>

#include "app/work.h"

class Form1;
class QAbstractItemModel;
namespace platform {
class TextListModel;
}

class CommandProgress : public corvina::app::Work {
  public:
    // `describe` says how far the command has got; it is asked only when
    // the caption is about to change.
    CommandProgress(Form1& window, std::function<QString()> describe,
                    corvina::app::Work::Kind kind = corvina::app::Work::Kind::Command);
    ~CommandProgress() override;

    // The command is done: the caption no longer follows it. The command
    // may then put a note of its own there.
    void finish();

    // For tests: how long a command works before its progress shows, and
    // how often the caption changes after that.
    static void setPace(int firstAfterMs, int everyMs);

  protected:
    void breathed() override;

  private:
    Form1& window_;
    std::function<QString()> describe_;
    QElapsedTimer started_, shown_;
    bool showing_ = false;
    bool finished_ = false;
};

// True while a command is at work: anything on the work stack (Start
// Extracting, a scan, a filter, a save or a copy), or the hourglass.
bool commandAtWork(const Form1& window);

// Says in the caption why a command did nothing (`nothing`: "nothing
// removed"): a command at work is reading `list`.
void tellListInUse(Form1& window, const QAbstractItemModel& list, const QString& nothing);

// Ctrl+Z in `list`: `undo` takes back its last removal (false when none is
// left), unless a command is at work. When nothing comes back, the caption
// says why.
void takeBackRemoval(Form1& window, const platform::TextListModel& list,
                     const std::function<bool()>& undo);
