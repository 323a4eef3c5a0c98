// Build show, Try auto show, Generate and test, View current show and Set as
// screen saver: the commands that turn the show in the editor into a show
// folder and run it.
#include "mainform.h"

void TForm1::ActExportExecute() { }
void TForm1::ActViewExecute() { }
void TForm1::ActTestExecute() { }
void TForm1::ActScreenExecute() { }
void TForm1::ActExportTestExecute() { }
