#include "hintform.h"

#include "backdrop.h"
#include "dialogs.h"
#include "help.h"
#include "icontheme.h"
#include "launcherform.h"
#include "paths.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton* HintButton(QToolBar* bar, const char* name, const QString& hint, const char* icon, QStyle::StandardPixmap fallback)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(ThemeIcon(QLatin1String(icon), bar, fallback));
    bar->addWidget(button);
    return button;
}
} // namespace

THintForm::THintForm(const THintNavigator& hints, QWidget* parent)
    : QDialog(parent)
    , m_hints(hints)
{
    setObjectName(QStringLiteral("HintForm"));
    setWindowTitle(QStringLiteral("Morvell! Hint"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setFixedSize(432, 230);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolPrevious = HintButton(ToolBar1, "ToolPrevious", QString(), "go-previous", QStyle::SP_ArrowBack);
    ToolNextHint = HintButton(ToolBar1, "ToolNextHint", QStringLiteral("Show next hint"), "go-next", QStyle::SP_ArrowForward);
    ToolMoreHelp = HintButton(ToolBar1, "ToolMoreHelp", QStringLiteral("Tell me more"), "help-contents", QStyle::SP_DialogHelpButton);
    ToolButton2 = HintButton(ToolBar1, "ToolButton2", QStringLiteral("Close"), "window-close", QStyle::SP_DialogCloseButton);
    connect(ToolPrevious, &QToolButton::clicked, this, &THintForm::ToolPreviousClick);
    connect(ToolNextHint, &QToolButton::clicked, this, &THintForm::ToolNextHintClick);
    connect(ToolMoreHelp, &QToolButton::clicked, this, &THintForm::ToolMoreHelpClick);
    connect(ToolButton2, &QToolButton::clicked, this, &THintForm::ToolButton2Click);
    layout->addWidget(ToolBar1);

    auto* body = new QFrame(this);
    body->setFrameShape(QFrame::Panel);
    body->setFrameShadow(QFrame::Sunken);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(1, 1, 1, 1);
    bodyLayout->setSpacing(0);
    Backdrop1 = new TBackdrop(body);
    Backdrop1->setObjectName(QStringLiteral("Backdrop1"));
    Backdrop1->setFixedWidth(57);
    Image1 = new QLabel(Backdrop1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 41, 41);
    Image1->setPixmap(ThemeIcon(QStringLiteral("dialog-information"), this, QStyle::SP_MessageBoxInformation).pixmap(41, 41));
    bodyLayout->addWidget(Backdrop1);

    auto* right = new QWidget(body);
    right->setAutoFillBackground(true);
    QPalette white = right->palette();
    white.setColor(QPalette::Window, Qt::white);
    right->setPalette(white);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(25, 0, 25, 0);
    rightLayout->setSpacing(0);
    Title = new QLabel(QStringLiteral("Hint of the day"), right);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setFixedHeight(41);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    Title->setFont(titleFont);
    rightLayout->addWidget(Title);
    Memo1 = new QPlainTextEdit(right);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette memoColours = Memo1->palette();
    memoColours.setColor(QPalette::Base, Qt::white);
    memoColours.setColor(QPalette::Text, QColor(0, 0, 128));
    Memo1->setPalette(memoColours);
    QFont memoFont = Memo1->font();
    memoFont.setPixelSize(13);
    Memo1->setFont(memoFont);
    rightLayout->addWidget(Memo1, 1);
    bodyLayout->addWidget(right, 1);
    layout->addWidget(body, 1);

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(8, 4, 8, 4);
    CBShow = new QCheckBox(QStringLiteral("Show hints at startup"), bottom);
    CBShow->setObjectName(QStringLiteral("CBShow"));
    CBShow->setLayoutDirection(Qt::RightToLeft);
    CBShow->setChecked(true);
    bottomLayout->addWidget(CBShow);
    bottomLayout->addStretch(1);
    layout->addWidget(bottom);
    ToolMoreHelp->setEnabled(false);
}

void THintForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void THintForm::FormShow()
{
    ToolNextHintClick();
}

void THintForm::showHint()
{
    Memo1->setPlainText(m_hints.Lines.join(u'\n'));
    ToolMoreHelp->setEnabled(!m_hints.HelpRef.isEmpty());
}

void THintForm::ToolNextHintClick()
{
    m_hints.Next();
    showHint();
}

void THintForm::ToolPreviousClick()
{
    m_hints.Previous();
    showHint();
}

void THintForm::ToolMoreHelpClick()
{
    if (!m_hints.HelpRef.isEmpty())
        ShowHelp(HelpTopicFromReference(m_hints.HelpRef));
}

void TLauncherWindow::ShowHintOfTheDay(bool force)
{
    const std::optional<int> stored = StoredHintToShow(force);
    if (!stored)
        return;
    QString error;
    const THintNavigator hints = THintNavigator::FromFile(FindTipsFile(ProgramFolder()), &error);
    const std::optional<int> first = hints.StartingHint(*stored);
    if (!first) {
        // Asked for from the menu, a refused file is named; at start it is not.
        if (force && !error.isEmpty())
            MessageBox(error, QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
        return;
    }
    // Over the launcher: a dialog with a parent opens centred on it.
    THintForm form(hints, this);
    form.SetHintNo(HintBefore(*first));
    ExecModal(form);
    StoreHintSettings(form.HintNo(), form.CBShow->isChecked());
}
