#pragma once
// The printer dialog component: a form keeps one and runs it before printing.
// It sets up the application's printer (Printer()); tests answer it through
// SetPrintDialogRunner.
#include <QObject>

class TPrintDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // True when the user confirms the printer choice.
    bool Execute();
};
