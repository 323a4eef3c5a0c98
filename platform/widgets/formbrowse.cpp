#include "formbrowse.h"

#include "dialogs.h"
#include "gauge.h"
#include "modalwindow.h"
#include "named.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// A plain page in the browser's place, with a busy cursor, while the
// control starts. The start holds the event loop, so the page is painted
// before it begins. It is a modal window like the browser it stands for: a
// window manager keeps a plain window behind the modal dialog (an about
// box) whose link opened the browser.
class TBrowserStartPage : public QWidget {
public:
    explicit TBrowserStartPage(const QString& caption)
        : QWidget(nullptr, ModalDialogFlags | Qt::WindowMaximizeButtonHint)
    {
        setObjectName("BrowserStartPage");
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(caption);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
        auto* text = new QLabel(QStringLiteral("Starting the web browser..."), this);
        text->setAlignment(Qt::AlignCenter);
        auto* column = new QVBoxLayout(this);
        column->addWidget(text);
        resize(964, 745);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        showMaximized();
        raise();
        activateWindow();
        const QDeadlineTimer deadline(2000);
        while (!(windowHandle() && windowHandle()->isExposed()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        repaint();
        QGuiApplication::sync();
    }
    ~TBrowserStartPage() override { QApplication::restoreOverrideCursor(); }
};
} // namespace

std::unique_ptr<TFormBrowse> TFormBrowse::Create(const BrowserCopy& copy, QWidget* parent)
{
    std::unique_ptr<QWidget> starting;
    if (copy.makeControl && copy.slowToMake && copy.slowToMake())
        starting = std::make_unique<TBrowserStartPage>(copy.caption);
    TCppWebBrowser* control = copy.makeControl ? copy.makeControl(nullptr) : nullptr;
    if (!control)
        return nullptr;
    std::unique_ptr<TFormBrowse> form(new TFormBrowse(copy, control, parent));
    form->m_starting = std::move(starting);
    return form;
}

TFormBrowse::TFormBrowse(const BrowserCopy& copy, TCppWebBrowser* control, QWidget* parent)
    // Shown modally, so it must not be lost: no minimize button. The flags
    // are set here, before the control comes in: set later, they would make
    // the window at once.
    : QDialog(parent, ModalDialogFlags | Qt::WindowMaximizeButtonHint)
    , Parts(new TBrowserParts(this, control, copy.help))
    , EdUrl(Parts->EdUrl)
{
    setObjectName("FormBrowse");
    setWindowTitle(copy.caption);
    resize(964, copy.designHeight);
    setWindowState(Qt::WindowMaximized);
    buildLayout();
    KeepModalWindowInView(*this);
    connect(SpeedGo, &QToolButton::clicked, this, &TFormBrowse::SpeedGoClick);
}

void TFormBrowse::buildLayout()
{
    TBrowserParts& parts = *Parts;
    auto* menu = Named<QMenuBar>("MainMenu1", this);
    menu->addMenu("&File")->addAction(parts.ActClose);
    menu->addMenu("&Actions")->addActions({ parts.ActPrevious, parts.ActNext, parts.ActStop, parts.ActRefresh });
    // A menu bar shows an action's icon in place of its text, so the
    // top-level Help item is an item of its own that runs ActHelp.
    QAction* helpItem = menu->addAction(parts.ActHelp->text());
    helpItem->setObjectName("Help1");
    connect(helpItem, &QAction::triggered, parts.ActHelp, &QAction::trigger);
    addActions({ parts.ActPrevious, parts.ActNext, parts.ActStop, parts.ActRefresh, parts.ActHelp, parts.ActClose });

    auto* top = Named<QFrame>("Panel2", this);
    top->setFixedHeight(65);
    auto* toolBar = Named<QToolBar>("ToolBar1", top);
    toolBar->addActions({ parts.ActPrevious, parts.ActNext, parts.ActStop, parts.ActRefresh });
    toolBar->addSeparator();
    toolBar->addActions({ parts.ActHelp, parts.ActClose });
    auto* addressPanel = Named<QFrame>("Panel3", top);
    addressPanel->setFrameShape(QFrame::Panel);
    addressPanel->setFrameShadow(QFrame::Sunken);
    EdUrl->setParent(addressPanel);
    EdUrl->setFixedWidth(425);
    SpeedGo = Named<QToolButton>("SpeedGo", addressPanel);
    SpeedGo->setAutoRaise(true);
    SpeedGo->setToolTip("Go !");
    SpeedGo->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    auto* addressRow = new QHBoxLayout(addressPanel);
    addressRow->setContentsMargins(4, 1, 4, 1);
    addressRow->addWidget(new QLabel("Address", addressPanel));
    addressRow->addWidget(EdUrl);
    addressRow->addWidget(SpeedGo);
    addressRow->addStretch();
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    topColumn->addWidget(toolBar);
    topColumn->addWidget(addressPanel);

    auto* bottom = Named<QFrame>("Panel1", this);
    bottom->setFixedHeight(20);
    auto* splitter = Named<QSplitter>("Splitter1", bottom);
    parts.SB1->setFixedWidth(456);
    splitter->addWidget(parts.SB1);
    splitter->addWidget(parts.CG1);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addWidget(splitter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setMenuBar(menu);
    column->addWidget(top);
    column->addWidget(parts.Cpp1, 1);
    column->addWidget(bottom);
}

void TFormBrowse::FormActivate()
{
    Parts->Navigate();
}

bool TFormBrowse::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    if (event->type() == QEvent::Show) {
        // Opened from a modal dialog, the window comes in front of it and
        // takes the keyboard, with or without a window manager.
        QTimer::singleShot(0, this, [this] {
            raise();
            activateWindow();
            m_starting.reset();
        });
    }
    return QDialog::event(event);
}



bool ShowBrowserOn(const QString& address, const BrowserCopy& copy)
{
    std::unique_ptr<TFormBrowse> browser = TFormBrowse::Create(copy);
    if (!browser) {
        ShowMessage(BrowserMissingMessage);
        return false;
    }
    browser->EdUrl->setText(address);
    ExecModal(*browser);
    return true;
}
