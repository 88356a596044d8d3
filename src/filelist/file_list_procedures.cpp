// Event procedures of the file list: the commands that fill and edit it.

#include "filelist/file_list_model.h"
#include "shell/form1.h"

void Form1::connectFileListProcedures() {
    onClick(PushButton1, &Form1::PushButton1_Click);
}

void Form1::addDroppedPaths(const QStringList& paths) {
    // For now every dropped path is listed as given; folders are scanned
    // once the folder scan exists.
    for (const QString& path : paths)
        FileList().append(path);
}
