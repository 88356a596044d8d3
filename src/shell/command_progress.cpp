#include "shell/command_progress.h"

#include "app/caption.h"
#include "lists/file_list_model.h"
#include "shell/form1.h"

namespace {
int firstAfter = 500;
int every = 250;
}  // namespace

CommandProgress::CommandProgress(Form1& window, std::function<QString()> describe,
                                 corvina::app::Work::Kind kind)
    : corvina::app::Work(kind), window_(window), describe_(std::move(describe)) {
    started_.start();
}

CommandProgress::~CommandProgress() {
    finish();
}

void CommandProgress::finish() {
    if (finished_)
        return;
    finished_ = true;
    if (!showing_)
        return;
    // A command that started inside another one's yield hands the caption
    // back to the one around it.
    for (corvina::app::Work* w = outer(); w != nullptr; w = w->outer()) {
        auto* around = dynamic_cast<CommandProgress*>(w);
        if (around != nullptr && around->showing_ && !around->finished_) {
            window_.caption().showProgress((around->describe_()).toStdString());
            return;
        }
    }
    window_.caption().clear();
}

void CommandProgress::breathed() {
    if (finished_ || started_.elapsed() < firstAfter)
        return;
    if (showing_ && shown_.elapsed() < every)
        return;
    window_.caption().showProgress((describe_()).toStdString());
    showing_ = true;
    shown_.start();
}

void CommandProgress::setPace(int firstAfterMs, int everyMs) {
    firstAfter = firstAfterMs;
    every = everyMs;
}

bool commandAtWork(const Form1& window) {
    return corvina::app::Work::innermost() != nullptr || window.MousePointer() == PointerBusy;
}

void tellListInUse(Form1& window, const QAbstractItemModel& list, const QString& nothing) {
    const bool files = &list == &window.FileList();
    window.caption().tell(
        (nothing +
         (files ? QStringLiteral(": the file list is") : QStringLiteral(": the results are")) +
         QStringLiteral(" in use by a command at work"))
            .toStdString());
}

void takeBackRemoval(Form1& window, const platform::TextListModel& list,
                     const std::function<bool()>& undo) {
    if (commandAtWork(window) || list.isWalked())
        window.caption().tell(
            (QStringLiteral("nothing taken back while a command is at work")).toStdString());
    else if (!undo())
        window.caption().tell((QStringLiteral("nothing left to take back")).toStdString());
}
