#include "scannerdialogs.h"

#include "named.h"
#include "scanner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    auto* buttons = new QDialogButtonBox(dialog);
    ok = Named<QPushButton>("ButOk", QStringLiteral("Ok"));
    cancel = Named<QPushButton>("ButCancel", QStringLiteral("Cancel"));
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
} // namespace

TScannerListForm::TScannerListForm(TScanner& scanner, QWidget* parent)
    : QDialog(parent)
    , m_current(scanner.DeviceName())
{
    setObjectName(QStringLiteral("ScannerList"));
    setWindowTitle(QStringLiteral("Select scanner or camera"));
    auto* layout = new QVBoxLayout(this);
    LabStatus = Named<QLabel>("LabStatus", QStringLiteral("Looking for scanners and cameras..."));
    LBDevices = Named<QListWidget>("LBDevices");
    layout->addWidget(LabStatus);
    layout->addWidget(LBDevices);
    layout->addWidget(OkCancel(this, ButOk, ButCancel));
    ButOk->setEnabled(false);
    connect(LBDevices, &QListWidget::currentRowChanged, this, [this](int row) { ButOk->setEnabled(row >= 0); });
    connect(LBDevices, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(&scanner, &TScanner::DevicesFound, this, &TScannerListForm::Fill);
    resize(420, 260);
    scanner.RequestDevices();
}

void TScannerListForm::Fill(const QList<TScanDevice>& devices, const QString& errorText)
{
    LBDevices->clear();
    for (const TScanDevice& device : devices) {
        auto* item = new QListWidgetItem(device.Label(), LBDevices);
        item->setData(Qt::UserRole, device.name);
        if (device.name == m_current)
            LBDevices->setCurrentItem(item);
    }
    if (!devices.isEmpty() && LBDevices->currentRow() < 0)
        LBDevices->setCurrentRow(0);
    if (!errorText.isEmpty())
        LabStatus->setText(QStringLiteral("The scanners could not be listed: %1").arg(errorText));
    else if (devices.isEmpty())
        LabStatus->setText(QStringLiteral("No scanner or camera was found"));
    else
        LabStatus->setText(QStringLiteral("Choose the scanner or camera to use"));
}

QString TScannerListForm::SelectedDevice() const
{
    const QListWidgetItem* item = LBDevices->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QList<int> CommonResolutions(int minimum, int maximum)
{
    QList<int> values;
    for (int dpi : { 50, 75, 100, 150, 200, 300, 600, 1200, 2400 })
        if (dpi >= minimum && dpi <= maximum)
            values.append(dpi);
    if (values.isEmpty() && maximum >= minimum && maximum > 0)
        values.append(maximum);
    return values;
}

TScannerSettingsForm::TScannerSettingsForm(const TScanDeviceOptions& options, int requestedDpi, QWidget* parent)
    : QDialog(parent)
    , m_fallbackDpi(options.resolution > 0 ? options.resolution : requestedDpi)
{
    setObjectName(QStringLiteral("ScannerSettings"));
    setWindowTitle(QStringLiteral("Scanner settings"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CBSource = Named<QComboBox>("CBSource");
    CBMode = Named<QComboBox>("CBMode");
    CBResolution = Named<QComboBox>("CBResolution");
    CBSource->addItems(options.sources);
    CBSource->setCurrentText(options.source);
    CBSource->setEnabled(options.sources.size() > 1);
    CBMode->addItems(options.modes);
    CBMode->setCurrentText(options.mode);
    CBMode->setEnabled(!options.modes.isEmpty());
    // A list of resolutions is offered as it is; a range can also be typed.
    const QList<int> resolutions = options.resolutions.isEmpty()
        ? CommonResolutions(options.minResolution, options.maxResolution)
        : options.resolutions;
    for (int dpi : resolutions)
        CBResolution->addItem(QString::number(dpi));
    if (options.resolutions.isEmpty() && options.maxResolution > 0) {
        CBResolution->setEditable(true);
        CBResolution->setValidator(new QIntValidator(options.minResolution, options.maxResolution, CBResolution));
    }
    CBResolution->setCurrentText(QString::number(m_fallbackDpi));
    form->addRow(QStringLiteral("Source"), CBSource);
    form->addRow(QStringLiteral("Mode"), CBMode);
    form->addRow(QStringLiteral("Resolution (dpi)"), CBResolution);
    layout->addWidget(new QLabel(options.device));
    layout->addLayout(form);
    layout->addWidget(OkCancel(this, ButOk, ButCancel));
}

QString TScannerSettingsForm::Source() const
{
    return CBSource->currentText();
}

QString TScannerSettingsForm::Mode() const
{
    return CBMode->currentText();
}

int TScannerSettingsForm::Resolution() const
{
    bool ok = false;
    const int dpi = CBResolution->currentText().toInt(&ok);
    return ok && dpi > 0 ? dpi : m_fallbackDpi;
}
