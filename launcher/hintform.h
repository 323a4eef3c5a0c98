#pragma once
// The hint of the day window: one hint of the tips file at a time, with
// previous, next, "Tell me more" (the hint's help topic) and close, and the
// box "Show hints at startup".
#include "hintnavigation.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class TBackdrop;

class THintForm : public QDialog {
    Q_OBJECT
public:
    explicit THintForm(const THintNavigator& hints, QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolPrevious = nullptr;
    QToolButton* ToolNextHint = nullptr;
    QToolButton* ToolMoreHelp = nullptr;
    QToolButton* ToolButton2 = nullptr;
    TBackdrop* Backdrop1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Title = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CBShow = nullptr;

    // Set before showing (one before the hint to show); read after closing.
    int HintNo() const { return m_hints.HintNo; }
    void SetHintNo(int number) { m_hints.HintNo = number; }
    QString HelpRef() const { return m_hints.HelpRef; }
    int LastHint() const { return m_hints.LastHint; }

    void FormShow();
    void ToolNextHintClick();
    void ToolPreviousClick();
    void ToolMoreHelpClick();
    void ToolButton2Click() { close(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showHint();
    THintNavigator m_hints;
    bool m_shown = false;
};
