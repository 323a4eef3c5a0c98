#include "formbrowse.h"

#include "dialogs.h"
#include "gauge.h"
#include "named.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

std::unique_ptr<TFormBrowse> TFormBrowse::Create(const BrowserCopy& copy, QWidget* parent)
{
    TCppWebBrowser* control = copy.makeControl ? copy.makeControl(nullptr) : nullptr;
    if (!control)
        return nullptr;
    return std::unique_ptr<TFormBrowse>(new TFormBrowse(copy, control, parent));
}

TFormBrowse::TFormBrowse(const BrowserCopy& copy, TCppWebBrowser* control, QWidget* parent)
    : QDialog(parent)
    , Parts(new TBrowserParts(this, control, copy.help))
    , EdUrl(Parts->EdUrl)
{
    setObjectName("FormBrowse");
    setWindowTitle(copy.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(964, copy.designHeight);
    setWindowState(Qt::WindowMaximized);
    buildLayout();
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
