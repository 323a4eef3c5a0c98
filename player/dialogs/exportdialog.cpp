/*
 * Builds the export dialog, a name field with a browse button, where the browse step checks for an
 * existing file before the name goes in. OK and Cancel only accept or reject. The caller reads
 * ExportName afterwards and, for a file that already existed, ConfirmedFile.
 */
#include "exportdialog.h"

#include "dialogs.h"
#include "icontheme.h"
#include "named.h"
#include "shelldialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TExportDialog::TExportDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Form3");
    setWindowTitle("Export");
    setFixedSize(442, 176);

    EdExport = Named<QLineEdit>("EdExport", this);
    SpeedButton1 = Named<QToolButton>("SpeedButton1", this);
    SpeedButton1->setText("...");
    SpeedButton1->setIcon(ThemeIcon(QStringLiteral("document-open")));
    SpeedButton1->setToolTip("Browse");
    SpeedButton1->setAutoRaise(true);
    ButOk = Named<QPushButton>("ButOk", "OK", this);
    ButOk->setDefault(true);
    ButCancel = Named<QPushButton>("ButCancel", "Cancel", this);
    SaveDialog1 = Named<TPTSaveDlg>("SaveDialog1", this);
    SaveDialog1->DefaultExt = "jpg";
    SaveDialog1->Filter = "tif files (*.tif)|*.tif|jpeg files(*.jpg)|*.jpg|bitmap files(*.bmp)|*.bmp";
    // The jpeg entry is the filter's second pair, matching DefaultExt jpg.
    SaveDialog1->FilterIndex = 2;
    SaveDialog1->OverwritePrompt = false; // the dialog asks its own question
    connect(SpeedButton1, &QToolButton::clicked, this, &TExportDialog::SpeedButton1Click);
    connect(ButOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Export to", this));
    nameRow->addWidget(EdExport, 1);
    nameRow->addWidget(SpeedButton1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOk);
    buttons->addWidget(ButCancel);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addLayout(nameRow);
    column->addStretch();
    column->addLayout(buttons);
}

void TExportDialog::SpeedButton1Click()
{
    // This is set on every click, so the save dialog always starts in the player's current
    // pictures folder rather than where the last browse ended.
    SaveDialog1->InitialDir = PicturesFolder;
    // Cancelling the save dialog leaves the name as it was.
    if (!SaveDialog1->Execute())
        return;
    EdExport->setText(SaveDialog1->FileName);
    if (!QFileInfo::exists(SaveDialog1->FileName))
        return;
    // No empties the field, so OK then exports nothing; Yes records the file as agreed to be
    // replaced.
    if (MessageBox("File already exists.  Are you sure ?", "Confirm", MB_YESNO | MB_ICONQUESTION) == IDNO)
        EdExport->clear();
    else
        ConfirmedFile = SaveDialog1->FileName;
}

QString TExportDialog::ExportName() const
{
    return EdExport->text();
}
