#include "shell/command_progress.h"

#include "app/caption.h"
#include "app/work.h"
#include "lists/file_list_model.h"
#include "shell/form1.h"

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
