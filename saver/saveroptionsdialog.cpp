/*
 * Builds the options dialog at fixed pixel positions: an upper panel with the folder edit, a
 * browse button, three check boxes and the delay edit, over a lower panel of buttons. The
 * constructor ends by loading the stored values into the controls. OK gathers the controls, checks
 * the delay, writes all five values and accepts only when the write succeeds; Cancel rejects and
 * writes nothing.
 */
#include "saveroptionsdialog.h"

#include "application.h"
#include "named.h"
#include "saversettings.h"
#include "shelldialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {
QCheckBox* CaptionOnTheLeft(QCheckBox* box)
{
    // Right-to-left direction draws the caption first and the box after it.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}
} // namespace

// Members are built in their declaration order in the header, which matches this list. Reordering
// the header would build a button before the Panel1 it names as parent.
TSaverOptionsDialog::TSaverOptionsDialog(QWidget* parent)
    : QDialog(parent)
    , Panel1(Named<QWidget>("Panel1", this))
    , ButOk(Named<QPushButton>("ButOk", tr("OK"), Panel1))
    , BitBtn1(Named<QPushButton>("BitBtn1", tr("Cancel"), Panel1))
    , Panel2(Named<QWidget>("Panel2", this))
    , Label1(Named<QLabel>("Label1", QStringLiteral("Image directory"), Panel2))
    , EdImage(Named<QLineEdit>("EdImage", Panel2))
    , SpeedBrowse(Named<QToolButton>("SpeedBrowse", Panel2))
    , FB1(Named<TPTFolderBrowseDlg>("FB1", this))
    , Label2(Named<QLabel>("Label2", QStringLiteral("Delay (secs)"), Panel2))
    , CBPos(CaptionOnTheLeft(Named<QCheckBox>("CBPos", QStringLiteral("Random position"), Panel2)))
    , CBOrder(CaptionOnTheLeft(Named<QCheckBox>("CBOrder", QStringLiteral("Random order"), Panel2)))
    , CBSize(CaptionOnTheLeft(Named<QCheckBox>("CBSize", QStringLiteral("Random size"), Panel2)))
    , EdDelay(Named<QLineEdit>("EdDelay", QStringLiteral("5"), Panel2))
    , BitBtn2(Named<QPushButton>("BitBtn2", tr("Cancel"), Panel1))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Vanto screen saver options"));
    // Panel1 fills the bottom 41 of the fixed 311 pixels, from y = 270, and Panel2 fills the 270
    // above it.
    setFixedSize(326, 311);

    Panel1->setGeometry(0, 311 - 41, 326, 41);
    ButOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ButOk->setGeometry(112, 8, 80, 25);
    // As the default button, OK is what Enter presses.
    ButOk->setDefault(true);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BitBtn2->setGeometry(200, 8, 80, 25);
    // Beyond the panel's edge, out of sight; Escape still cancels.
    BitBtn1->setGeometry(344, 8, 80, 25);

    Panel2->setGeometry(0, 0, 326, 311 - 41);
    Label1->setGeometry(16, 16, 200, 16);
    EdImage->setGeometry(16, 34, 260, 24);
    SpeedBrowse->setGeometry(284, 34, 24, 24);
    SpeedBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedBrowse->setToolTip(QStringLiteral("Browse"));
    CBPos->setGeometry(16, 76, 150, 22);
    CBOrder->setGeometry(16, 104, 150, 22);
    CBSize->setGeometry(16, 132, 150, 22);
    Label2->setGeometry(16, 172, 100, 16);
    EdDelay->setGeometry(16, 190, 60, 24);
    // FormCreate overwrites these checks from the store, with the same values when nothing is
    // stored.
    CBPos->setChecked(true);
    CBOrder->setChecked(true);

    connect(ButOk, &QPushButton::clicked, this, [this] { ButOkClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedBrowse, &QToolButton::clicked, this, [this] { SpeedBrowseClick(); });
    FormCreate();
}

void TSaverOptionsDialog::FormCreate()
{
    // An empty default keeps the edit empty when no folder was ever stored, instead of filling in
    // DefaultSaverFolder().
    const SaverSettings settings = ReadSaverSettings(QString());
    EdImage->setText(settings.ImageDirectory);
    CBPos->setChecked(settings.RandomPosition);
    CBOrder->setChecked(settings.RandomOrder);
    CBSize->setChecked(settings.RandomSize);
    EdDelay->setText(QString::number(settings.Delay));
}

void TSaverOptionsDialog::SpeedBrowseClick()
{
    // The browser opens at the edited text; cancelling it leaves the edit unchanged.
    FB1->SelectedFolder = EdImage->text();
    if (FB1->Execute())
        EdImage->setText(FB1->SelectedFolder);
}

void TSaverOptionsDialog::ButOkClick()
{
    SaverSettings settings;
    settings.ImageDirectory = EdImage->text();
    settings.RandomPosition = CBPos->isChecked();
    settings.RandomOrder = CBOrder->isChecked();
    settings.RandomSize = CBSize->isChecked();
    // The delay is checked before anything is written, so a wrong one leaves
    // all five values as they were.
    bool whole = false;
    // Trimming accepts " 7 ". Empty text, "7.5" or a value outside int range fails; a negative
    // delay passes and SaverTimerInterval treats it as no changes.
    settings.Delay = EdDelay->text().trimmed().toInt(&whole);
    if (!whole) {
        // The message quotes the text as typed, without trimming.
        TApplication::ShowException(QStringLiteral("'%1' is not a valid integer value").arg(EdDelay->text()));
        return;
    }
    QString error;
    // On a failed write the dialog stays open, and any values written before the failure remain in
    // the store.
    if (!WriteSaverSettings(settings, &error)) {
        TApplication::ShowException(error);
        return;
    }
    accept();
}
