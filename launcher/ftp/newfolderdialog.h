#pragma once
// "Create new folder": asks for the name of a new remote folder.
#include <QDialog>

class QLineEdit;

class TNewFolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit TNewFolderDialog(QWidget* parent = nullptr);

    QLineEdit* EdFolderName = nullptr;
    // True until OK accepts a name.
    bool Cancelled = true;

    void ToolOkClick();
    void ToolCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};
