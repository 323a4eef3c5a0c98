#pragma once
// The start-up wizard "Slide show wizard": page 0 offers Open and New and
// carries the "Show wizard at start up" box, page 1 says what comes next.
// Whenever it closes it tells the main window, which then enables its tool
// bar and menus again.
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

class TSlideShowWizard : public QWidget {
    Q_OBJECT
public:
    explicit TSlideShowWizard(QWidget* parent = nullptr);

    QWidget* PanBottom = nullptr;
    QPushButton* ButPrevious = nullptr;
    QPushButton* ButNext = nullptr;
    QPushButton* ButCancel = nullptr;
    QPushButton* ButFinish = nullptr;
    QWidget* PanOpen = nullptr;
    QPushButton* ButOpen = nullptr;
    QPushButton* ButNew = nullptr;
    QCheckBox* CBShowWizard = nullptr;
    QWidget* PanFinish = nullptr;

    int Page() const { return m_page; }

    // The two buttons carry out these actions and follow their enabled state.
    // showState tells the show in the main window (any value that changes
    // when a show is set up or grows): the wizard moves on to its last page
    // once the chosen command has set one up.
    void BindActions(QAction* openAction, QAction* newAction, std::function<qint64()> showState = {});

    // Stands centred on the main window (inside the screen).
    void CentreOnParent();
    // Raises and activates the wizard, its Next (or Finish) button focused.
    void TakeKeyboard();

    void ButNextClick();
    void ButPreviousClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Runs the chosen command with the wizard out of the way, so no dialog
    // of the command stands beneath this window that stays on top.
    void RunChoice(QPushButton* button, QAction* action);
    void FormShow();
    void ShowPage();
    // Next on the first page, Finish on the last: what Return presses.
    QPushButton* PageDefaultButton() const;
    void FocusPageDefault();
    void FillClientArea(QWidget* panel);

    int m_page = 0;
    std::function<qint64()> m_showState;
    // Shown again after a command: the page is the command's outcome.
    bool m_returning = false;
};
