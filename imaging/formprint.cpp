/*
 * Builds the print options dialog: six radio buttons for the print mode, a width and a height
 * field in inches, and OK, Help and Cancel. Each radio click runs RadioClick, which enables only
 * the size fields the checked mode uses. OK maps the checked radio to a TEnvisionPrintMode, stores
 * it in PrintMode and accepts. Cancel rejects and leaves PrintMode unchanged.
 */
#include "formprint.h"

#include "dibgraphicprinter.h"
#include "imaginghelp.h"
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
    setObjectName(QStringLiteral("FormPrint"));
    setWindowTitle(QStringLiteral("Print options"));
    RadOriginal = Named<QRadioButton>("RadOriginal", QStringLiteral("Original size (based on graphic resolution)"));
    RadFullPage = Named<QRadioButton>("RadFullPage", QStringLiteral("Full page (respect aspect ratio)"));
    RadWidth = Named<QRadioButton>("RadWidth", QStringLiteral("Specific width (respect aspect ratio)"));
    RadHeight = Named<QRadioButton>("RadHeight", QStringLiteral("Specific height (respect aspect ratio)"));
    RadWidthHeight
        = Named<QRadioButton>("RadWidthHeight", QStringLiteral("Specific width and height (ignore aspect ratio)"));
    RadStretch = Named<QRadioButton>("RadStretch", QStringLiteral("Stretch to page (ignore aspect ratio)"));
    // Original size is the starting mode. Once the radios are laid out in this dialog they share
    // it as parent, so checking one unchecks the others.
    RadOriginal->setChecked(true);

    SpinWidth = Named<TCSpinEdit>("SpinWidth");
    SpinWidth->SetValue(5);
    SpinHeight = Named<TCSpinEdit>("SpinHeight");
    SpinHeight->SetValue(3);
    LabWidth = Named<QLabel>("LabWidth", QStringLiteral("Width (inches)"));
    LabHeight = Named<QLabel>("LabHeight", QStringLiteral("Height (inches)"));

    auto* modes = new QVBoxLayout;
    for (QRadioButton* radio : { RadOriginal, RadFullPage, RadWidth, RadHeight, RadWidthHeight, RadStretch }) {
        modes->addWidget(radio);
        // clicked carries a bool that RadioClick does not take; Qt drops the extra argument.
        connect(radio, &QRadioButton::clicked, this, &TFormPrint::RadioClick);
    }
    auto* sizes = new QGridLayout;
    sizes->addWidget(LabWidth, 0, 0);
    sizes->addWidget(SpinWidth, 0, 1);
    sizes->addWidget(LabHeight, 1, 0);
    sizes->addWidget(SpinHeight, 1, 1);
    modes->addLayout(sizes);

    ButOk = Named<QPushButton>("ButOk", QStringLiteral("OK"));
    ButOk->setDefault(true);
    ButHelp = Named<QPushButton>("ButHelp", QStringLiteral("&Help"));
    ButCancel = Named<QPushButton>("ButCancel", QStringLiteral("Cancel"));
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
    // Run once so the fields match the starting mode: with Original size checked, both size fields
    // and their labels start disabled.
    RadioClick();
}

void TFormPrint::RadioClick()
{
    // Width is used by the width and width-and-height modes, height by the height and
    // width-and-height modes. For example, with RadHeight checked, width is false and height is
    // true.
    const bool width = RadWidth->isChecked() || RadWidthHeight->isChecked();
    const bool height = RadHeight->isChecked() || RadWidthHeight->isChecked();
    SpinWidth->setEnabled(width);
    LabWidth->setEnabled(width);
    SpinHeight->setEnabled(height);
    LabHeight->setEnabled(height);
}

void TFormPrint::ButOkClick()
{
    // Maps each radio to its mode; the first checked radio found in this order wins.
    const std::pair<QRadioButton*, TEnvisionPrintMode> order[] = {
        { RadFullPage, pmFullPage },
        { RadOriginal, pmOriginalSize },
        { RadStretch, pmStretchToPage },
        { RadHeight, pmSpecificHeight },
        { RadWidth, pmSpecificWidth },
        { RadWidthHeight, pmSpecificWidthAndHeight },
    };
    // Full page is the result when no radio is checked.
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
    // The printing options page of the capture help file.
    ShowImagingHelp({ QStringLiteral("capture.chm"), QStringLiteral("printing_options.htm") });
}
