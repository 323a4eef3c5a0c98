#pragma once
// The text viewer: a modal window showing a file from the program folder,
// rich text formatted and plain text as it is.
#include <QDialog>
#include <QString>

class QAction;
class QMenuBar;
class QTextEdit;
class QToolBar;
class QToolButton;

class TFormView : public QDialog {
    Q_OBJECT
public:
    explicit TFormView(QWidget* parent = nullptr);

    QMenuBar* MainMenu1 = nullptr;
    QAction* Close1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolClose = nullptr;
    QTextEdit* RichEdit1 = nullptr;

    // The file, relative to the program folder; set before showing.
    QString ViewFile;
    // The folder ViewFile is read from (the program folder unless a test
    // says otherwise).
    QString Folder;

    void ToolCloseClick() { close(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadViewFile();
    // Leaves the window empty and tells text once it is on screen.
    void Refuse(const QString& text);
    bool m_loaded = false;
};
