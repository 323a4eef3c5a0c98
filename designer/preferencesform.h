#pragma once
// The preferences dialog "Preferences": the designer's folders, pane side and
// default transition on the page "Create", and on the page "Plaviso" the show
// options that every build hands to the player. OK writes both keys; Cancel
// and the window's close box write nothing and count as Cancel.
#include "designerpreferences.h"

#include <QDialog>
#include <QLabel>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TCSpinEdit;
class TColorDialog;
class TFontDialog;
class TPTFolderBrowseDlg;

// A panel that shows a Windows colour value and reports clicks.
class TColourPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    int ColourValue() const { return m_colourValue; }
    void SetColourValue(int colourValue);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_colourValue = 0;
};

class TDesignerPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDesignerPreferencesDialog(QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolOk = nullptr;
    QToolButton* ToolCancel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;

    QLineEdit* EdPic = nullptr;
    QLineEdit* EdAuto = nullptr;
    QLineEdit* EdSound = nullptr;
    QLineEdit* EdVideo = nullptr;
    QLineEdit* EdWp = nullptr;
    QToolButton* SpeedPicBrowse = nullptr;
    QToolButton* SpeedAutoBrowse = nullptr;
    QToolButton* SpeedSoundBrowse = nullptr;
    QToolButton* SpeedVideoBrowse = nullptr;
    QToolButton* SpeedWpBrowse = nullptr;
    QCheckBox* CBLeft = nullptr;
    QCheckBox* CBWizard = nullptr;

    TCSpinEdit* EdDelay = nullptr;
    QCheckBox* CBShowVid = nullptr;
    QCheckBox* CBVidAutoClose = nullptr;
    QCheckBox* CBSounds = nullptr;
    QCheckBox* CBWaitSounds = nullptr;
    QCheckBox* CBRepeat = nullptr;
    TCSpinEdit* EdMaxEnlarge = nullptr;

    QRadioButton* RadLarge = nullptr;
    QRadioButton* RadMedium = nullptr;
    QRadioButton* RadSmall = nullptr;

    QComboBox* CBTrans = nullptr;
    TCSpinEdit* EdSpeed = nullptr;

    TColourPanel* PanButton = nullptr;
    TColourPanel* PanCaption = nullptr;
    TColourPanel* PanFrame = nullptr;
    TColourPanel* PanFooter = nullptr;
    TColourPanel* PanDescription = nullptr;
    TColourPanel* PanCurtain = nullptr;

    QLabel* LabCaption = nullptr;
    QLabel* LabDescription = nullptr;
    QToolButton* SpeedCaption = nullptr;
    QToolButton* SpeedDescription = nullptr;

    TPTFolderBrowseDlg* FB1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;

    // True after Cancel or the close box, false after OK.
    bool Cancelled() const { return m_cancelled; }
    // The default transition as OK stored it: the list's choice, or the
    // stored number when the list shows none.
    int DefaultTransition() const;

    // The controls as the stored values fill them, and the values they hold.
    void ShowValues(const TDesignerPreferences& values);
    TDesignerPreferences ControlValues() const;

    void FormActivate();
    void ToolOkClick();
    void ToolCancelClick();
    void PanColourClick(TColourPanel* panel);
    void SpeedCaptionClick();
    void SpeedDescriptionClick();
    void EdMaxEnlargeExit();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    QWidget* BuildCreatePage();
    QWidget* BuildGeneralPage();
    QWidget* BuildButtonsPage();
    QWidget* BuildTransitionsPage();
    QWidget* BuildColoursPage();
    QWidget* BuildFontsPage();
    void BrowseInto(QLineEdit* edit);
    void ChooseFont(QLabel* sample, TFontPreference& font);

    bool m_cancelled = false;
    // A stored default transition outside the list, kept while none is chosen.
    int m_storedTransition = 0;
    TFontPreference m_captionFont;
    TFontPreference m_descriptionFont;
};

// Shows a font on a sample label: face, size, colour and styles.
void ShowFontOn(QLabel& sample, const TFontPreference& font);
