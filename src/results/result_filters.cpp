// Ctrl+Z in the result list: its last removal (a filter, "Clear Results")
// is taken back.

#include "lists/result_list.h"
#include "shell/command_progress.h"
#include "shell/form1.h"

void Form1::ListView2_Undo() {
    takeBackRemoval(*this, Results(), [this] { return Results().undoRemoval(); });
}
