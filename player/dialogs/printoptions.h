#pragma once
// The player's print options dialog "Print options": the print mode and, for
// the specific sizes, the width and height in inches.
#include "dibgraphicprinter.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class TCSpinEdit;

class TFormPrint : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrint(QWidget* parent = nullptr);

    // The mode chosen by the last OK.
    TEnvisionPrintMode Mode = pmOriginalSize;

    // Enables the width pair for the specific width choices and the height
    // pair for the specific height choices.
    void RadClick();
    // Takes the checked choice into Mode and closes with OK.
    void ButOkClick();

    QRadioButton* RadFullPage = nullptr;
    QRadioButton* RadOriginal = nullptr;
    QRadioButton* RadStretch = nullptr;
    QRadioButton* RadWidth = nullptr;
    QRadioButton* RadHeight = nullptr;
    QRadioButton* RadWidthHeight = nullptr;
    QLabel* LabWidth = nullptr;
    TCSpinEdit* SpinWidth = nullptr;
    QLabel* LabHeight = nullptr;
    TCSpinEdit* SpinHeight = nullptr;
    QPushButton* ButOk = nullptr;
    QPushButton* ButCancel = nullptr;

private:
    void buildLayout();
};
