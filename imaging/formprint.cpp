#include "formprint.h"

#include "dibgraphicprinter.h"
#include "formsupport.h"
#include "imaginghelp.h"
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
    setObjectName(QStringLiteral("FormPrint"));
    setWindowTitle(QStringLiteral("Print options"));
    RadOriginal = Named(new QRadioButton(QStringLiteral("Original size (based on graphic resolution)")), "RadOriginal");
    RadFullPage = Named(new QRadioButton(QStringLiteral("Full page (respect aspect ratio)")), "RadFullPage");
    RadWidth = Named(new QRadioButton(QStringLiteral("Specific width (respect aspect ratio)")), "RadWidth");
    RadHeight = Named(new QRadioButton(QStringLiteral("Specific height (respect aspect ratio)")), "RadHeight");
    RadWidthHeight
        = Named(new QRadioButton(QStringLiteral("Specific width and height (ignore aspect ratio)")), "RadWidthHeight");
    RadStretch = Named(new QRadioButton(QStringLiteral("Stretch to page (ignore aspect ratio)")), "RadStretch");
    RadOriginal->setChecked(true);

    SpinWidth = Named(new TCSpinEdit, "SpinWidth");
    SpinWidth->SetValue(5);
    SpinHeight = Named(new TCSpinEdit, "SpinHeight");
    SpinHeight->SetValue(3);
    LabWidth = Named(new QLabel(QStringLiteral("Width (inches)")), "LabWidth");
    LabHeight = Named(new QLabel(QStringLiteral("Height (inches)")), "LabHeight");

    auto* modes = new QVBoxLayout;
    for (QRadioButton* radio : { RadOriginal, RadFullPage, RadWidth, RadHeight, RadWidthHeight, RadStretch }) {
        modes->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, &TFormPrint::RadioClick);
    }
    auto* sizes = new QGridLayout;
    sizes->addWidget(LabWidth, 0, 0);
    sizes->addWidget(SpinWidth, 0, 1);
    sizes->addWidget(LabHeight, 1, 0);
    sizes->addWidget(SpinHeight, 1, 1);
    modes->addLayout(sizes);

    ButOk = Named(new QPushButton(QStringLiteral("OK")), "ButOk");
    ButOk->setDefault(true);
    ButHelp = Named(new QPushButton(QStringLiteral("&Help")), "ButHelp");
    ButCancel = Named(new QPushButton(QStringLiteral("Cancel")), "ButCancel");
    connect(ButOk, &QPushButton::clicked, this, &TFormPrint::ButOkClick);
    connect(ButHelp, &QPushButton::clicked, this, &TFormPrint::ButHelpClick);
    connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ButOk);
    buttons->addWidget(ButHelp);
    buttons->addWidget(ButCancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(modes);
    layout->addLayout(buttons);
    RadioClick();
}

void TFormPrint::RadioClick()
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
    const std::pair<QRadioButton*, TEnvisionPrintMode> order[] = {
        { RadFullPage, pmFullPage },
        { RadOriginal, pmOriginalSize },
        { RadStretch, pmStretchToPage },
        { RadHeight, pmSpecificHeight },
        { RadWidth, pmSpecificWidth },
        { RadWidthHeight, pmSpecificWidthAndHeight },
    };
    PrintMode = pmFullPage;
    for (const auto& [radio, mode] : order)
        if (radio->isChecked()) {
            PrintMode = mode;
            break;
        }
    accept();
}

void TFormPrint::ButHelpClick()
{
    ShowImagingHelp(QStringLiteral("\\capture.chm::/printing_options.htm"));
}
