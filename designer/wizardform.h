#pragma once
// The start-up wizard "Slide show wizard": page 0 offers Open and New and
// carries the "Show wizard at start up" box, page 1 says what comes next.
// Whenever it closes it tells the main window, which then enables its tool
// bar and menus again.
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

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
    void BindActions(QAction* openAction, QAction* newAction);

    void ButNextClick();
    void ButPreviousClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormShow();
    void ShowPage();
    void FillClientArea(QWidget* panel);

    int m_page = 0;
};
