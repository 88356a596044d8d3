// Event procedures of the shell: the settings written at every change and
// the pointer feedback.

#include "shell/form1.h"

void Form1::connectShellProcedures() {}
