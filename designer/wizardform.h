#pragma once
// The start-up wizard "Slide show wizard". For now it offers Open and New and
// carries the "Show wizard at start up" box; whenever it closes it tells the
// main window, which then enables its tool bar and menus again.
#include <QWidget>

class QAction;
class QCheckBox;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QPushButton* ButOpen = nullptr;
    QPushButton* ButNew = nullptr;
    QPushButton* ButFinish = nullptr;
    QCheckBox* CBShowWizard = nullptr;

    // The two buttons carry out these actions and follow their enabled state.
    void BindActions(QAction* openAction, QAction* newAction);

protected:
    void closeEvent(QCloseEvent* event) override;
};
