#include "toolhost.h"

#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>

TToolForm::~TToolForm() = default;

bool TToolForm::LoadPicture(const QString&)
{
    return false;
}

bool TToolForm::OpenPicture(const QString&)
{
    return false;
}

bool TToolForm::OpenAlbumPictures(const QStringList&)
{
    return false;
}

void TToolForm::StopWork() {}

void TToolForm::ToolActivated() {}

void TToolForm::ExitTool()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMinimized();
    else
        close();
}

bool TToolForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        ToolActivated();
    return QMainWindow::event(event);
}

void TToolForm::showEvent(QShowEvent* event)
{
    // Inside the launcher the window is an MDI child, which is activated
    // through its sub-window rather than as a top-level window. The area's
    // own word counts, the one its menu bar follows: a sub-window may be
    // about to activate (when another one is put aside) and yet not become
    // the active one.
    if (!m_subWindowHooked) {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (sub && sub->mdiArea()) {
            connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
                if (active == sub)
                    ToolActivated();
            });
            m_subWindowHooked = true;
            // The area may have activated the sub-window as it showed it,
            // before this hook existed.
            if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
                ToolActivated();
        }
    }
    QMainWindow::showEvent(event);
}

QAction* MakeToolAction(QObject* owner, const char* name, const QString& caption, const QString& hint,
    const char* iconName)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (iconName)
        action->setIcon(QIcon::fromTheme(QLatin1String(iconName)));
    return action;
}
