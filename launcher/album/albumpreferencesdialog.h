#pragma once
// "Album preferences": the photo folder with the folders used last, the grid
// size, the start file and the three colours of the album settings key.
#include "albumpreferences.h"

#include <QDialog>
#include <QFrame>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QToolBar;
class QToolButton;
class TCSpinEdit;
class TPTFolderBrowseDlg;

// A small panel that shows a colour and reports a click.
class TColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit TColourPanel(QWidget* parent);
    QColor Colour() const { return m_colour; }
    void SetColour(const QColor& colour);
signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor m_colour;
};

class TAlbumPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAlbumPreferencesDialog(QWidget* parent = nullptr);

    QComboBox* CBPhotos = nullptr;
    QToolButton* ButBrowse = nullptr;
    TCSpinEdit* SpinRows = nullptr;
    TCSpinEdit* SpinCols = nullptr;
    QLineEdit* EdStart = nullptr;
    QCheckBox* CBSave = nullptr;
    TColourPanel* PanBack = nullptr;
    TColourPanel* PanSel = nullptr;
    TColourPanel* PanUnsel = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* ToolOk = nullptr;
    QAction* ToolHelp = nullptr;
    QAction* ToolClose = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    TPTFolderBrowseDlg* FB1 = nullptr;

    // The recent folders, most recent first (the combo box's list).
    QStringList History() const;

    void LoadPreferences();
    bool SavePreferences();
    void AddToHistory(const QString& folder);
    // A folder the album shows now (the search window chose it): the combo
    // text, first in the recent folders, and the preferences written.
    void TakeFolder(const QString& folder);

    void ToolOkClick();
    void ToolCloseClick();
    void ToolHelpClick();
    void ButBrowseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PickColour(TColourPanel* panel);
    void SetHistory(const QStringList& history);
};
