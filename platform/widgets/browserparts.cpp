#include "browserparts.h"

#include "gauge.h"
#include "named.h"
#include "help.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>

TBrowserParts::TBrowserParts(QWidget* form, TCppWebBrowser* control, const THelpTopic& help)
    : QObject(form)
    , Cpp1(control)
{
    setObjectName("BrowserParts");
    Cpp1->setParent(form);
    Cpp1->setObjectName("Cpp1");
    EdUrl = Named<QLineEdit>("EdUrl", form);
    EdUrl->installEventFilter(this);
    SB1 = Named<QStatusBar>("SB1", form);
    SB1->setSizeGripEnabled(false);
    CG1 = Named<TCGauge>("CG1", form);
    CG1->SetForeColor(Qt::green);
    CG1->SetBackColor(Qt::red);
    CG1->hide();

    auto makeAction
        = [form](const char* name, const QString& caption, const QString& hint, QStyle::StandardPixmap icon) {
              auto* action = new QAction(form->style()->standardIcon(icon), caption, form);
              action->setObjectName(name);
              action->setToolTip(hint);
              action->setStatusTip(hint);
              return action;
          };
    ActPrevious = makeAction("ActPrevious", "&Previous", "Previous page", QStyle::SP_ArrowBack);
    ActNext = makeAction("ActNext", "&Next", "Next page", QStyle::SP_ArrowForward);
    ActStop = makeAction("ActStop", "&Stop", "Stop loading this page", QStyle::SP_BrowserStop);
    ActRefresh = makeAction("ActRefresh", "&Refresh", "Refresh", QStyle::SP_BrowserReload);
    ActHelp = makeAction("ActHelp", "&Help", "Help", QStyle::SP_DialogHelpButton);
    ActHelp->setShortcut(Qt::Key_F1);
    ActClose = makeAction("ActClose", "E&xit", "Exit the browser", QStyle::SP_DialogCloseButton);

    connect(Cpp1, &TCppWebBrowser::DownloadBegin, this, &TBrowserParts::Cpp1DownloadBegin);
    connect(Cpp1, &TCppWebBrowser::ProgressChange, this, &TBrowserParts::Cpp1ProgressChange);
    connect(Cpp1, &TCppWebBrowser::DownloadComplete, this, &TBrowserParts::Cpp1DownloadComplete);
    connect(Cpp1, &TCppWebBrowser::NavigateComplete, this, &TBrowserParts::Cpp1NavigateComplete);
    connect(ActPrevious, &QAction::triggered, Cpp1, &TCppWebBrowser::GoBack);
    connect(ActNext, &QAction::triggered, Cpp1, &TCppWebBrowser::GoForward);
    connect(ActStop, &QAction::triggered, this, [this] {
        Cpp1->Stop();
        SB1->showMessage("Operation aborted");
    });
    connect(ActRefresh, &QAction::triggered, Cpp1, &TCppWebBrowser::Refresh);
    connect(ActHelp, &QAction::triggered, this, [help] {
        if (!help.IsEmpty())
            ShowHelp(help);
    });
    connect(ActClose, &QAction::triggered, form, &QWidget::close);
}

void TBrowserParts::Navigate()
{
    Cpp1->Navigate(EdUrl->text());
}

void TBrowserParts::EdUrlKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Navigate();
}

void TBrowserParts::Cpp1DownloadBegin()
{
    CG1->show();
    CG1->SetMinValue(0);
    SB1->showMessage("Downloading " + EdUrl->text());
}

void TBrowserParts::Cpp1ProgressChange(int progress, int progressMax)
{
    // The gauge repaints when the control's signal returns to the event
    // loop; events are not run from inside the control's own signal.
    CG1->SetMaxValue(progressMax);
    CG1->SetProgress(progress);
}

void TBrowserParts::Cpp1DownloadComplete()
{
    CG1->hide();
    SB1->showMessage("Complete");
}

void TBrowserParts::Cpp1NavigateComplete(const QUrl& url)
{
    // A local page reads as the path a user types.
    if (!url.isEmpty())
        EdUrl->setText(url.toDisplayString(QUrl::PreferLocalFile));
}

bool TBrowserParts::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdUrl && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EdUrlKeyDown(key);
            return true; // not the form's default button
        }
    }
    return QObject::eventFilter(watched, event);
}
