// Create CD: the last built show folder written onto a recordable disc.
#include "mainform.h"

void TForm1::ActCDExecuteExecute() { }
