#pragma once
// "New album options": copy under the pictures' own names, or as a numbered
// series under a new name.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QToolBar;

class TNewAlbumDialog : public QDialog {
    Q_OBJECT
public:
    // programDir: where the help file is, ending with "/".
    explicit TNewAlbumDialog(const QString& programDir, QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QCheckBox* CBDoIt = nullptr;
    QLineEdit* EdNewName = nullptr;
    // False only after O.K.; the close box cancels like Cancel.
    bool Cancelled = true;

    void ToolOkClick();
    void ToolCancelClick();
    void ToolHelpClick();

    // The new name when "Sequential rename" is on, else empty.
    QString Prefix() const;

private:
    QString m_programDir;
};
