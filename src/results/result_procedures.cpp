// Event procedures of the result commands: filters, clearing, save, copy.

#include "shell/form1.h"

void Form1::connectResultProcedures() {}
