#pragma once
// The player's options dialog "Slide show options". OK writes the player
// state key; Cancel writes nothing. The three check boxes are the player's
// live settings whichever button closed the dialog: the player reads them
// after every showing, and at each activation and sound.
#include "playersettings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TPTFolderBrowseDlg;

class TPlayerOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPlayerOptionsDialog(QWidget* parent = nullptr);

    // The player window's FillOptionsDialog: the values in force, ButSize 1
    // checking "Medium", 2 "Large" and any other "Small".
    void FillOptions(int delay, bool showVid, bool sounds, bool waitSounds, int butSize);

    void FormCreate();
    void SpeedBrowseClick();
    // Writes the state key and closes with OK; a delay that is not a whole
    // number is told, nothing is written and the dialog stays open.
    void ButOkClick();

    QLineEdit* EdImage = nullptr;
    QToolButton* SpeedBrowse = nullptr;
    TPTFolderBrowseDlg* FB1 = nullptr;
    QLineEdit* EdDelay = nullptr;
    QCheckBox* CBLast = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadLarge = nullptr;
    QRadioButton* RadMedium = nullptr;
    QRadioButton* RadSmall = nullptr;
    QCheckBox* CBShowVid = nullptr;
    QCheckBox* CBSounds = nullptr;
    QCheckBox* CBWaitSounds = nullptr;
    QPushButton* ButOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

private:
    void buildLayout();
};
