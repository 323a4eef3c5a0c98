/*
 * Builds two one-field dialogs, one for a rotation angle typed in degrees and one for a scale
 * percent chosen or typed in an editable list, plus the StrToInt helper that turns such text into
 * a number. Both dialogs share ButtonPanel, whose OK accepts and whose Cancel rejects. Each dialog
 * connects its own Help button to its help page. Each time a dialog is shown, the focus moves to
 * its field so typing goes straight in.
 */
#include "formrotatescale.h"

#include "imaginghelp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// OK, Help and Cancel along the bottom, as the forms' button panel has them.
QHBoxLayout* ButtonPanel(QDialog* dialog, QPushButton*& ok, QPushButton*& help, QPushButton*& cancel)
{
    // The three buttons come back through the reference arguments, so the calling dialog's members
    // point at them. Only OK and Cancel are connected here.
    ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ButOk"));
    ok->setDefault(true);
    help = new QPushButton(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("BitBtn2"));
    cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("BitBtn3"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* panel = new QHBoxLayout;
    panel->addStretch();
    panel->addWidget(ok);
    panel->addWidget(help);
    panel->addWidget(cancel);
    return panel;
}
} // namespace

// Spaces around the number are ignored: " 90 " gives 90. "12.5", "" or a number outside int's
// range throws, and the message quotes the untrimmed text.
int StrToInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

TFormRotate::TFormRotate(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRotate"));
    setWindowTitle(QStringLiteral("Rotate"));
    EdAngle = new QLineEdit;
    EdAngle->setObjectName(QStringLiteral("EdAngle"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Rotate by ")));
    row->addWidget(EdAngle);
    row->addWidget(new QLabel(QStringLiteral("degrees")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(ButtonPanel(this, ButOk, BitBtn2, BitBtn3));
    // This connect must follow ButtonPanel, which is what sets BitBtn2.
    connect(BitBtn2, &QPushButton::clicked, this, &TFormRotate::BitBtn2Click);
}

void TFormRotate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base handler on every showing, not only the first.
    EdAngle->setFocus();
}

void TFormRotate::BitBtn2Click()
{
    ShowImagingHelp({ QStringLiteral("capture.chm"), QStringLiteral("orientation.htm") });
}

TFormScale::TFormScale(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScale"));
    setWindowTitle(QStringLiteral("Image scale"));
    CBPC = new QComboBox;
    CBPC->setObjectName(QStringLiteral("CBPC"));
    CBPC->setEditable(true);
    CBPC->addItems({ "25", "50", "75", "100", "150", "200", "300", "500" });
    CBPC->setEditText(QStringLiteral("100"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Scale image by")));
    row->addWidget(CBPC);
    row->addWidget(new QLabel(QStringLiteral("%")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(ButtonPanel(this, ButOk, BitBtn2, BitBtn3));
    connect(BitBtn2, &QPushButton::clicked, this, &TFormScale::BitBtn2Click);
}

void TFormScale::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CBPC->setFocus();
}

void TFormScale::BitBtn2Click()
{
    ShowImagingHelp({ QStringLiteral("thumb.chm"), QStringLiteral("image_scale.htm") });
}
