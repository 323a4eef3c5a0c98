#pragma once
// The player's export dialog "Export": the file the picture on screen is
// exported to. The name stays between showings; an empty name after OK
// means nothing is exported.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class TPTSaveDlg;

class TExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit TExportDialog(QWidget* parent = nullptr);

    // The folder the save dialog starts in; the player keeps it up to date.
    QString PicturesFolder;
    // The existing file the viewer agreed to replace while browsing.
    QString ConfirmedFile;

    // The save dialog; a chosen file that exists is confirmed, and No
    // empties the name.
    void SpeedButton1Click();
    // The text of "Export to".
    QString ExportName() const;

    QLineEdit* EdExport = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* ButOk = nullptr;
    QPushButton* ButCancel = nullptr;
    TPTSaveDlg* SaveDialog1 = nullptr;
};
