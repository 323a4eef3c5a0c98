#pragma once
// The imaging preferences dialog: scanning, folders, picture steps, file
// types, index, OCR, printing and help. The caller chooses which tabs show
// ("File types" and "Print options" always do); the dialog reads the stored
// values of the shown tabs into its controls and, on OK, writes them back.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TCSpinEdit;
class TPTFolderBrowseDlg;
class TPTOpenDlg;

class TFormPref : public QDialog {
    Q_OBJECT
public:
    explicit TFormPref(QWidget* parent = nullptr);

    // Shows or hides the optional tabs.
    void ShowTabs(bool scan, bool folders, bool image, bool help, bool index, bool ocr);
    bool TabShown(QWidget* tab) const;

    // Fills the controls of the shown tabs from the settings store.
    void ReadPreferences();
    // Writes the shown tabs' values. Stops at the first value the store
    // refuses, after telling the user; false then.
    bool WritePreferences();

    void ButOkClick();
    void ButHelpClick();
    void CBXChange();
    void CBYChange();
    void SpeedBrowseScanClick();
    void SpeedButton1Click();
    void SpeedPersonalBrowseClick();
    void SpeedDestBrowseClick();
    void SpeedOcrBrowseClick();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabScan = nullptr;
    QWidget* TabFolders = nullptr;
    QWidget* TabImage = nullptr;
    QWidget* TabFileTypes = nullptr;
    QWidget* TabIndex = nullptr;
    QWidget* TabOcr = nullptr;
    QWidget* TabMultiPrint = nullptr;
    QWidget* TabHelp = nullptr;

    QComboBox* CBX = nullptr;
    QComboBox* CBY = nullptr;
    QCheckBox* CBSync = nullptr;
    QComboBox* CBPixel = nullptr;
    QComboBox* CBBit = nullptr;
    QCheckBox* CBFeederEnabled = nullptr;
    QCheckBox* CBFeederLoaded = nullptr;
    QCheckBox* CBFeederAutoFeed = nullptr;
    QRadioButton* RadUseOptions = nullptr;
    QCheckBox* CBUI = nullptr;
    QCheckBox* CBCaere = nullptr;
    QCheckBox* CBDuplex = nullptr;
    QCheckBox* CBRotate = nullptr;
    QLineEdit* EdPaperWidth = nullptr;
    QLineEdit* EdPaperHeight = nullptr;

    QLineEdit* EdScanDir = nullptr;
    QToolButton* SpeedBrowseScan = nullptr;
    QLineEdit* EdDb = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* EdPersonal = nullptr;
    QToolButton* SpeedPersonalBrowse = nullptr;
    QLineEdit* EdDest = nullptr;
    QToolButton* SpeedDestBrowse = nullptr;

    TCSpinEdit* SpinLighten = nullptr;
    TCSpinEdit* SpinDarken = nullptr;
    TCSpinEdit* SpinIncrease = nullptr;
    TCSpinEdit* SpinDecrease = nullptr;
    TCSpinEdit* SpinJpeg = nullptr;

    QCheckBox* CBJpeg = nullptr;
    QCheckBox* CBTiff = nullptr;
    QCheckBox* CBBmp = nullptr;

    TCSpinEdit* SpinNoKeys = nullptr;
    TCSpinEdit* SpinKeyLen = nullptr;
    TCSpinEdit* SpinVol = nullptr;

    QLineEdit* EdOcrProg = nullptr;
    QToolButton* SpeedOcrBrowse = nullptr;
    QLineEdit* EdOcrCommand = nullptr;
    QCheckBox* CBNative = nullptr;

    TCSpinEdit* EdImgDPI = nullptr;
    QLineEdit* EdMinHorzMargin = nullptr;
    QLineEdit* EdMinVertMargin = nullptr;

    QRadioButton* RadWin = nullptr;
    QRadioButton* RadHtml = nullptr;

    QPushButton* ButOk = nullptr;
    QPushButton* ButHelp = nullptr;
    QPushButton* ButCancel = nullptr;

    TPTFolderBrowseDlg* FB1 = nullptr;
    TPTOpenDlg* OpenDialog1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The widgets and their places (formpreflayout.cpp).
    void BuildLayout();
    void BuildScanTab();
    void BuildFoldersTab();
    void BuildImageTab();
    void BuildFileTypesTab();
    void BuildIndexTab();
    void BuildOcrTab();
    void BuildPrintTab();
    void BuildHelpTab();
    void BrowseFolder(QLineEdit* edit);

    // Set while the controls are filled from the store, so that filling X
    // does not copy it into Y before Y is read.
    bool m_reading = false;
};
