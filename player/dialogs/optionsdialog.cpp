/*
 * Builds the player's options dialog and fills the image folder and the start-from-last choice
 * from the player state key; the player supplies the other values through FillOptions. ButOkClick
 * checks the delay, then writes the folder, delay, start-from-last and button size back to the
 * same key. The image folder row is built disabled, so its browse button cannot be clicked.
 */
#include "optionsdialog.h"

#include "application.h"
#include "icontheme.h"
#include "named.h"
#include "regstore.h"
#include "shelldialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TPlayerOptionsDialog::TPlayerOptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Form2");
    setWindowTitle("Slide show options");
    // The widgets must exist before FormCreate writes the stored values into them.
    buildLayout();
    FormCreate();
}

void TPlayerOptionsDialog::buildLayout()
{
    setFixedSize(336, 423);

    auto* imageLabel = new QLabel("Image folder", this);
    imageLabel->setEnabled(false);
    EdImage = Named<QLineEdit>("EdImage", this);
    EdImage->setReadOnly(true);
    EdImage->setEnabled(false);
    SpeedBrowse = Named<QToolButton>("SpeedBrowse", this);
    SpeedBrowse->setText("...");
    SpeedBrowse->setIcon(ThemeIcon(QStringLiteral("folder-open")));
    SpeedBrowse->setToolTip("Browse");
    SpeedBrowse->setEnabled(false);
    FB1 = Named<TPTFolderBrowseDlg>("FB1", this);
    connect(SpeedBrowse, &QToolButton::clicked, this, &TPlayerOptionsDialog::SpeedBrowseClick);

    // "5" and Medium are the shown defaults until FillOptions replaces them.
    EdDelay = Named<QLineEdit>("EdDelay", "5", this);
    CBLast = Named<QCheckBox>("CBLast", "Start from last picture", this);

    RadioGroup1 = Named<QGroupBox>("RadioGroup1", "Buttons", this);
    RadLarge = Named<QRadioButton>("RadLarge", "Large", RadioGroup1);
    RadMedium = Named<QRadioButton>("RadMedium", "Medium", RadioGroup1);
    RadMedium->setChecked(true);
    RadSmall = Named<QRadioButton>("RadSmall", "Small", RadioGroup1);
    auto* sizes = new QVBoxLayout(RadioGroup1);
    sizes->addWidget(RadLarge);
    sizes->addWidget(RadMedium);
    sizes->addWidget(RadSmall);

    // Each of the three boxes starts checked until FillOptions or the user sets it.
    auto checkBox = [this](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        box->setChecked(true);
        return box;
    };
    CBShowVid = checkBox("CBShowVid", "Show video automatically");
    CBSounds = checkBox("CBSounds", "Play sounds");
    CBWaitSounds = checkBox("CBWaitSounds", "Wait for sounds");

    ButOk = Named<QPushButton>("ButOk", "OK", this);
    ButOk->setDefault(true);
    BitBtn2 = Named<QPushButton>("BitBtn2", "Cancel", this);
    // A second Cancel button lies outside the visible area in the design.
    BitBtn1 = Named<QPushButton>("BitBtn1", "Cancel", this);
    BitBtn1->hide();
    connect(ButOk, &QPushButton::clicked, this, &TPlayerOptionsDialog::ButOkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(EdImage);
    folderRow->addWidget(SpeedBrowse);
    auto* form = new QFormLayout;
    form->addRow(imageLabel, folderRow);
    form->addRow("Delay (secs)", EdDelay);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOk);
    buttons->addWidget(BitBtn2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(CBLast);
    column->addWidget(RadioGroup1);
    column->addWidget(CBShowVid);
    column->addWidget(CBSounds);
    column->addWidget(CBWaitSounds);
    column->addStretch();
    column->addLayout(buttons);
}

void TPlayerOptionsDialog::FormCreate()
{
    TRegistry reg(HKEY_CURRENT_USER);
    // The key is opened without being created; when it is missing, the folder stays empty and the
    // box stays unchecked.
    if (!reg.OpenKey(PlayerStateKey, false))
        return;
    EdImage->setText(reg.ReadString("Image Directory", QString()));
    CBLast->setChecked(reg.ReadBool("Start from last", false));
}

void TPlayerOptionsDialog::FillOptions(int delay, bool showVid, bool sounds, bool waitSounds, int butSize)
{
    EdDelay->setText(QString::number(delay));
    CBShowVid->setChecked(showVid);
    CBSounds->setChecked(sounds);
    CBWaitSounds->setChecked(waitSounds);
    // These are the codes ButOkClick writes: 1 is Medium, 2 is Large, and 0 or any other value
    // selects Small.
    QRadioButton* size = butSize == 1 ? RadMedium : butSize == 2 ? RadLarge : RadSmall;
    size->setChecked(true);
}

void TPlayerOptionsDialog::SpeedBrowseClick()
{
    // The browser starts at the folder shown; cancelling it keeps that folder.
    FB1->SelectedFolder = EdImage->text();
    if (FB1->Execute())
        EdImage->setText(FB1->SelectedFolder);
}

void TPlayerOptionsDialog::ButOkClick()
{
    // The delay is checked before anything is written, so a bad entry leaves
    // the key as it was.
    bool isNumber = false;
    // Surrounding spaces are allowed, so " 12 " gives 12, while "5s" or an empty field is refused
    // and the message quotes the text as typed.
    const int delay = EdDelay->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        TApplication::ShowException(QStringLiteral("'%1' is not a valid integer value").arg(EdDelay->text()));
        return;
    }
    TRegistry reg(HKEY_CURRENT_USER);
    // Small is 0, Medium 1 and Large 2, the inverse of FillOptions' mapping.
    const int butSize = RadSmall->isChecked() ? 0 : RadMedium->isChecked() ? 1 : 2;
    // The writes run in order and stop at the first failure; values written before it stay in the
    // key, and its error text is shown with the dialog left open.
    const bool written = reg.OpenKey(PlayerStateKey, true) && reg.WriteString("Image Directory", EdImage->text())
        && reg.WriteInteger("Delay", delay) && reg.WriteBool("Start from last", CBLast->isChecked())
        && reg.WriteInteger("ButSize", butSize);
    if (!written) {
        TApplication::ShowException(reg.ErrorText());
        return;
    }
    accept();
}
