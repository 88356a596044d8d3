// Event procedures of the file list: the commands that fill and edit it.

#include "shell/form1.h"

void Form1::connectFileListProcedures() {
    onClick(PushButton1, &Form1::PushButton1_Click);
}
