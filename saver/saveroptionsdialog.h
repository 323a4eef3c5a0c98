#pragma once
// The saver's options dialog: the picture folder, random position, order and
// size, and the delay, read from and written to the saver settings key.
#include <QDialog>

class QCheckBox;
class TPTFolderBrowseDlg;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TSaverOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSaverOptionsDialog(QWidget* parent = nullptr);

    QWidget* Panel1;
    QPushButton* ButOk;
    QPushButton* BitBtn1;
    QWidget* Panel2;
    QLabel* Label1;
    QLineEdit* EdImage;
    QToolButton* SpeedBrowse;
    TPTFolderBrowseDlg* FB1;
    QLabel* Label2;
    QCheckBox* CBPos;
    QCheckBox* CBOrder;
    QCheckBox* CBSize;
    QLineEdit* EdDelay;
    QPushButton* BitBtn2;

private:
    void FormCreate();
    void SpeedBrowseClick();
    void ButOkClick();
};
