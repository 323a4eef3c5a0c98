#include "printoptions.h"

#include "named.h"
#include "spinedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormPrint::TFormPrint(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormPrint");
    setWindowTitle("Print options");
    buildLayout();
    RadClick();
}

void TFormPrint::buildLayout()
{
    setFixedSize(443, 285);
    RadFullPage = Named<QRadioButton>("RadFullPage", "Full page (respect aspect ratio)", this);
    RadOriginal = Named<QRadioButton>("RadOriginal", "Original size (based on graphic resolution)", this);
    RadStretch = Named<QRadioButton>("RadStretch", "Stretch to page (ignore aspect ratio)", this);
    RadWidth = Named<QRadioButton>("RadWidth", "Specific width (respect aspect ratio)", this);
    RadHeight = Named<QRadioButton>("RadHeight", "Specific height (respect aspect ratio)", this);
    RadWidthHeight = Named<QRadioButton>("RadWidthHeight", "Specific width and height (ignore aspect ratio)", this);
    RadOriginal->setChecked(true);

    LabWidth = Named<QLabel>("LabWidth", "Width (inches)", this);
    SpinWidth = Named<TCSpinEdit>("SpinWidth", this);
    SpinWidth->SetValue(5);
    LabHeight = Named<QLabel>("LabHeight", "Height (inches)", this);
    SpinHeight = Named<TCSpinEdit>("SpinHeight", this);
    SpinHeight->SetValue(3);

    ButOk = Named<QPushButton>("ButOk", "OK", this);
    ButOk->setDefault(true);
    ButCancel = Named<QPushButton>("ButCancel", "Cancel", this);
    connect(ButOk, &QPushButton::clicked, this, &TFormPrint::ButOkClick);
    connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* sizes = new QGridLayout;
    sizes->addWidget(LabWidth, 0, 0);
    sizes->addWidget(SpinWidth, 0, 1);
    sizes->addWidget(LabHeight, 1, 0);
    sizes->addWidget(SpinHeight, 1, 1);
    sizes->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOk);
    buttons->addWidget(ButCancel);
    auto* column = new QVBoxLayout(this);
    for (QRadioButton* button : { RadFullPage, RadOriginal, RadStretch, RadWidth, RadHeight, RadWidthHeight }) {
        column->addWidget(button);
        connect(button, &QRadioButton::toggled, this, &TFormPrint::RadClick);
    }
    column->addLayout(sizes);
    column->addStretch();
    column->addLayout(buttons);
}

void TFormPrint::RadClick()
{
    const bool width = RadWidth->isChecked() || RadWidthHeight->isChecked();
    const bool height = RadHeight->isChecked() || RadWidthHeight->isChecked();
    SpinWidth->setEnabled(width);
    LabWidth->setEnabled(width);
    SpinHeight->setEnabled(height);
    LabHeight->setEnabled(height);
}

void TFormPrint::ButOkClick()
{
    if (RadFullPage->isChecked())
        Mode = pmFullPage;
    else if (RadOriginal->isChecked())
        Mode = pmOriginalSize;
    else if (RadStretch->isChecked())
        Mode = pmStretchToPage;
    else if (RadHeight->isChecked())
        Mode = pmSpecificHeight;
    else if (RadWidth->isChecked())
        Mode = pmSpecificWidth;
    else if (RadWidthHeight->isChecked())
        Mode = pmSpecificWidthAndHeight;
    else
        Mode = pmFullPage;
    accept();
}
