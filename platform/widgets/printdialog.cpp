#include "printdialog.h"

#include "printer.h"

#include <QApplication>

bool TPrintDialog::Execute()
{
    return ExecutePrintDialog(QApplication::activeWindow());
}
