#pragma once
// The scanner's two dialogs: the list of devices (looked up on the worker
// while the dialog shows) and the device's settings before a scan.
#include "sanesession.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TScanner;

// "Select scanner": LBDevices lists the devices, LabStatus says what the
// lookup found; ButOk takes the selected one.
class TScannerListForm : public QDialog {
    Q_OBJECT
public:
    TScannerListForm(TScanner& scanner, QWidget* parent = nullptr);
    QString SelectedDevice() const;

    QListWidget* LBDevices = nullptr;
    QLabel* LabStatus = nullptr;
    QPushButton* ButOk = nullptr;
    QPushButton* ButCancel = nullptr;

private:
    void Fill(const QList<TScanDevice>& devices, const QString& errorText);
    QString m_current;
};

// "Scanner settings": CBSource, CBMode and CBResolution, filled from what
// the device offers and preset to what it is set to now.
class TScannerSettingsForm : public QDialog {
    Q_OBJECT
public:
    TScannerSettingsForm(const TScanDeviceOptions& options, int requestedDpi, QWidget* parent = nullptr);
    QString Source() const;
    QString Mode() const;
    int Resolution() const;

    QComboBox* CBSource = nullptr;
    QComboBox* CBMode = nullptr;
    QComboBox* CBResolution = nullptr;
    QPushButton* ButOk = nullptr;
    QPushButton* ButCancel = nullptr;

private:
    int m_fallbackDpi = 150;
};

// The resolutions to offer between min and max when a device gives a range.
QList<int> CommonResolutions(int minimum, int maximum);
