#pragma once
// The print options dialog: how large and where the picture is printed.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class TCSpinEdit;

class TFormPrint : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrint(QWidget* parent = nullptr);

    // The print mode chosen on OK (a TEnvisionPrintMode).
    quint8 PrintMode = 1;

    void ButOkClick();
    void ButHelpClick();
    // Enables the width and height fields the checked mode uses.
    void RadioClick();

    QRadioButton* RadOriginal = nullptr;
    QRadioButton* RadFullPage = nullptr;
    QRadioButton* RadWidth = nullptr;
    QRadioButton* RadHeight = nullptr;
    QRadioButton* RadWidthHeight = nullptr;
    QRadioButton* RadStretch = nullptr;
    TCSpinEdit* SpinWidth = nullptr;
    TCSpinEdit* SpinHeight = nullptr;
    QLabel* LabWidth = nullptr;
    QLabel* LabHeight = nullptr;
    QPushButton* ButOk = nullptr;
    QPushButton* ButHelp = nullptr;
    QPushButton* ButCancel = nullptr;
};
