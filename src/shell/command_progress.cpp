/*
 * Tells in the caption why a command did nothing, naming the list that a command at work holds.
 */
#include "shell/command_progress.h"

#include "app/caption.h"
#include "lists/file_list_model.h"
#include "shell/form1.h"

void tellListInUse(Form1& window, const QAbstractItemModel& list, const QString& nothing) {
    // Chosen by address: the file list, or else the results.
    const bool files = &list == &window.FileList();
    window.caption().tell(
        (nothing +
         (files ? QStringLiteral(": the file list is") : QStringLiteral(": the results are")) +
         QStringLiteral(" in use by a command at work"))
            .toStdString());
}
