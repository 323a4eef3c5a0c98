#include "printoptions.h"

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
    auto radio = [this](const char* name, const QString& caption) {
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(name);
        return button;
    };
    RadFullPage = radio("RadFullPage", "Full page (respect aspect ratio)");
    RadOriginal = radio("RadOriginal", "Original size (based on graphic resolution)");
    RadStretch = radio("RadStretch", "Stretch to page (ignore aspect ratio)");
    RadWidth = radio("RadWidth", "Specific width (respect aspect ratio)");
    RadHeight = radio("RadHeight", "Specific height (respect aspect ratio)");
    RadWidthHeight = radio("RadWidthHeight", "Specific width and height (ignore aspect ratio)");
    RadOriginal->setChecked(true);

    auto spin = [this](const char* name, int value) {
        auto* edit = new TCSpinEdit(this);
        edit->setObjectName(name);
        edit->SetValue(value);
        return edit;
    };
    LabWidth = new QLabel("Width (inches)", this);
    LabWidth->setObjectName("LabWidth");
    SpinWidth = spin("SpinWidth", 5);
    LabHeight = new QLabel("Height (inches)", this);
    LabHeight->setObjectName("LabHeight");
    SpinHeight = spin("SpinHeight", 3);

    ButOk = new QPushButton("OK", this);
    ButOk->setObjectName("ButOk");
    ButOk->setDefault(true);
    ButCancel = new QPushButton("Cancel", this);
    ButCancel->setObjectName("ButCancel");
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
