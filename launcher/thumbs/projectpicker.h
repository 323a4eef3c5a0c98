#pragma once
// "Select thumbnail project": picks a web-album project by name from the
// project files of the user's project folder; a name may also be typed.
#include <QDialog>

class QAction;
class QComboBox;
class QToolButton;

class TProjectPicker : public QDialog {
    Q_OBJECT
public:
    // Lists the projects of `projectFolder`.
    explicit TProjectPicker(const QString& projectFolder, QWidget* parent = nullptr);

    // Room a title bar takes besides the caption: icon, buttons, margins.
    static constexpr int TitleBarRoom = 160;

    // True unless the dialog was left through O.K.
    bool Cancelled = true;

    QAction* MenuOk;
    QAction* MenuCancel;
    QToolButton* ToolOk;
    QToolButton* ToolCancel;
    QComboBox* CBProjects;

    void ListProjects(const QString& projectFolder);
};
