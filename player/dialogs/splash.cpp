#include "splash.h"

#include "gauge.h"
#include "lightwebbrowser.h"
#include "named.h"
#include "text.h"
#include "ttimer.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TFormSplash::TFormSplash(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , Parts(new TBrowserParts(this, new TLightWebBrowser, THelpTopic()))
    , EdUrl(Parts->EdUrl)
{
    setObjectName("FormSplash");
    setWindowState(Qt::WindowMaximized);
    EdUrl->hide();

    auto* bottom = Named<QFrame>("Panel1", this);
    bottom->setFixedHeight(20);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addWidget(Parts->SB1, 1);
    bottomRow->addWidget(Parts->CG1, 1);

    Panel2 = Named<QFrame>("Panel2", this);
    Panel2->setFixedHeight(55);
    Panel2->hide();
    ButClose = Named<QPushButton>("ButClose", "Morvell!", Panel2);
    ButClose->setDefault(true);
    QFont bold = ButClose->font();
    bold.setBold(true);
    ButClose->setFont(bold);
    auto* buttonRow = new QHBoxLayout(Panel2);
    buttonRow->addStretch();
    buttonRow->addWidget(ButClose);
    buttonRow->addStretch();
    connect(ButClose, &QPushButton::clicked, this, &TFormSplash::ButCloseClick);

    Timer1 = Named<TTimer>("Timer1", this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(50);
    Timer1->SetOnTimer([this] { Timer1Timer(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Parts->Cpp1, 1);
    column->addWidget(Panel2);
    column->addWidget(bottom);
}

QString TFormSplash::SplashAddress(const QString& programFolder)
{
    return QUrl::fromLocalFile(JoinPath(programFolder, "morvell_splash.htm")).toString();
}

void TFormSplash::FormActivate()
{
    // The page and its pictures come from the show's own folder only.
    const QUrl page(EdUrl->text());
    if (auto* view = qobject_cast<TLightWebBrowser*>(Parts->Cpp1); view && page.isLocalFile())
        view->SetRootFolder(QFileInfo(page.toLocalFile()).absolutePath());
    m_loaded = true;
    Parts->Navigate();
    Timer1->SetEnabled(true);
}

void TFormSplash::Timer1Timer()
{
    Panel2->show();
}

void TFormSplash::ButCloseClick()
{
    close();
}

void TFormSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A desktop that does not activate the new window still gets the page.
    QTimer::singleShot(0, this, [this] {
        if (!m_loaded && isVisible())
            FormActivate();
    });
}

bool TFormSplash::event(QEvent* event)
{
    // The page loads once, at the first activation or right after the show.
    if (event->type() == QEvent::WindowActivate && !m_loaded)
        FormActivate();
    return QDialog::event(event);
}
