#include "wizardform.h"

#include "designermessages.h"
#include "dialogs.h"
#include "icontheme.h"
#include "messagebus.h"
#include "named.h"
#include "panelayout.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int BottomPanelHeight = 41;
constexpr int ButtonTop = 8;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int PreviousLeft = 24;
constexpr int NextLeft = 112;
constexpr int CancelLeft = 216;
constexpr int FinishLeft = 304;
constexpr int ChoiceWidth = 220;
constexpr int ChoiceHeight = 44;
constexpr int ChoiceIconSize = 32;

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    label->setFont(bold);
    return label;
}

QPushButton* PlacedButton(const char* name, const QString& caption, int left, QWidget* parent)
{
    auto* button = Named<QPushButton>(name, caption, parent);
    button->setGeometry(left, ButtonTop, ButtonWidth, ButtonHeight);
    button->setAutoDefault(false);
    return button;
}
// One of the two big choices of the first page; the chosen one stays down.
QPushButton* ChoiceButton(const char* name, const QString& caption, const QString& icon, QWidget* parent)
{
    auto* button = Named<QPushButton>(name, caption, parent);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setIcon(ThemeIcon(icon));
    button->setIconSize(QSize(ChoiceIconSize, ChoiceIconSize));
    button->setMinimumSize(ChoiceWidth, ChoiceHeight);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 10px; }"));
    return button;
}
} // namespace

TSlideShowWizard::TSlideShowWizard(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Slide show wizard"));
    resize(453, 245);

    PanBottom = Named<QWidget>("PanBottom", this);
    ButPrevious = PlacedButton("ButPrevious", QStringLiteral("Previous"), PreviousLeft, PanBottom);
    ButNext = PlacedButton("ButNext", QStringLiteral("Next"), NextLeft, PanBottom);
    ButNext->setDefault(true);
    ButNext->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ButNext->setLayoutDirection(Qt::RightToLeft); // the glyph right of the caption
    ButCancel = PlacedButton("ButCancel", QStringLiteral("Cancel"), CancelLeft, PanBottom);
    ButCancel->hide();
    ButFinish = PlacedButton("ButFinish", QStringLiteral("Finish"), FinishLeft, PanBottom);
    connect(ButNext, &QPushButton::clicked, this, &TSlideShowWizard::ButNextClick);
    connect(ButPrevious, &QPushButton::clicked, this, &TSlideShowWizard::ButPreviousClick);
    connect(ButCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ButFinish, &QPushButton::clicked, this, &QWidget::close);

    PanOpen = Named<QWidget>("PanOpen", this);
    auto* column = new QVBoxLayout(PanOpen);
    column->addWidget(BoldLabel(QStringLiteral("Do you want to -"), PanOpen));
    ButOpen = ChoiceButton("ButOpen", QStringLiteral("Open existing show"), QStringLiteral("document-open"), PanOpen);
    ButNew = ChoiceButton("ButNew", QStringLiteral("Create new show"), QStringLiteral("document-new"), PanOpen);
    CBShowWizard = Named<QCheckBox>("CBShowWizard", QStringLiteral("Show wizard at start up"), PanOpen);
    CBShowWizard->setLayoutDirection(Qt::RightToLeft); // text left of the box
    CBShowWizard->setChecked(true);
    column->addWidget(ButOpen, 0, Qt::AlignLeft);
    column->addWidget(ButNew, 0, Qt::AlignLeft);
    column->addStretch(1);
    column->addWidget(CBShowWizard, 0, Qt::AlignLeft);
    PanOpen->hide();

    PanFinish = Named<QWidget>("PanFinish", this);
    auto* finishColumn = new QVBoxLayout(PanFinish);
    finishColumn->addWidget(BoldLabel(QStringLiteral("Now just copy the pictures to your show"), PanFinish));
    finishColumn->addStretch(1);
}

void TSlideShowWizard::BindActions(QAction* openAction, QAction* newAction, std::function<qint64()> showState)
{
    m_showState = std::move(showState);
    const auto bind = [this](QPushButton* button, QAction* action) {
        connect(button, &QPushButton::clicked, this, [this, button, action] { RunChoice(button, action); });
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        button->setEnabled(action->isEnabled());
    };
    bind(ButOpen, openAction);
    bind(ButNew, newAction);
}

void TSlideShowWizard::RunChoice(QPushButton* button, QAction* action)
{
    const qint64 before = m_showState ? m_showState() : 0;
    // Hidden, not closed: the main window's commands stay held meanwhile.
    hide();
    action->trigger();
    // The command may have ended the program (New, restarting).
    if (!parentWidget() || !parentWidget()->isVisible())
        return;
    const bool showSetUp = m_showState && m_showState() != before;
    ButOpen->setChecked(showSetUp && button == ButOpen);
    ButNew->setChecked(showSetUp && button == ButNew);
    if (showSetUp)
        m_page = 1;
    m_returning = true;
    show();
    m_returning = false;
    ShowPage();
    TakeKeyboard();
}

void TSlideShowWizard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_returning) {
        FormShow();
        CentreOnParent();
    }
    // The wizard is the window to answer: the keyboard comes with it.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                TakeKeyboard();
        });
}

void TSlideShowWizard::CentreOnParent()
{
    const QWidget* owner = parentWidget();
    if (!owner || !owner->isVisible())
        return;
    const QRect frame = owner->frameGeometry();
    const QRect own = frameGeometry();
    TBox screen;
    if (const QScreen* where = owner->screen()) {
        const QRect area = where->availableGeometry();
        screen = { area.x(), area.y(), area.width(), area.height() };
    }
    const TBox box
        = CentredWindow({ frame.x(), frame.y(), frame.width(), frame.height() }, own.width(), own.height(), screen);
    move(box.Left, box.Top);
}

void TSlideShowWizard::TakeKeyboard()
{
    raise();
    activateWindow();
    QWidget* target = PageDefaultButton();
    if (target->isVisible())
        target->setFocus(Qt::ActiveWindowFocusReason);
}

QPushButton* TSlideShowWizard::PageDefaultButton() const
{
    return m_page <= 0 ? ButNext : ButFinish;
}

void TSlideShowWizard::FormShow()
{
    m_page = 0;
    ButOpen->setChecked(false);
    ButNew->setChecked(false);
    ShowPage();
}

void TSlideShowWizard::ButNextClick()
{
    ++m_page;
    ShowPage();
    FocusPageDefault();
}

void TSlideShowWizard::ButPreviousClick()
{
    --m_page;
    ShowPage();
    FocusPageDefault();
}

// The pressed button has gone with its page: the keyboard goes to the new
// page's default button, which stands in its place (Next and Finish share
// theirs), so Return goes on through the wizard and never back.
void TSlideShowWizard::FocusPageDefault()
{
    if (isVisible())
        PageDefaultButton()->setFocus(Qt::OtherFocusReason);
}

void TSlideShowWizard::ShowPage()
{
    ButNext->setDefault(m_page <= 0);
    ButFinish->setDefault(m_page > 0);
    if (m_page <= 0) {
        PanFinish->hide();
        FillClientArea(PanOpen);
        PanOpen->show();
        ButPrevious->hide();
        ButNext->show();
        ButCancel->move(ButPrevious->pos());
        ButCancel->show();
        ButFinish->hide();
    } else {
        PanOpen->hide();
        FillClientArea(PanFinish);
        PanFinish->show();
        ButPrevious->show();
        ButNext->hide();
        ButCancel->hide();
        ButFinish->move(ButNext->pos());
        ButFinish->show();
    }
}

void TSlideShowWizard::FillClientArea(QWidget* panel)
{
    panel->setGeometry(0, 0, width(), height() - BottomPanelHeight);
}

void TSlideShowWizard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PanBottom->setGeometry(0, height() - BottomPanelHeight, width(), BottomPanelHeight);
    FillClientArea(PanOpen);
    FillClientArea(PanFinish);
}

void TSlideShowWizard::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button's and Enter the focused or else the page's
    // default button's (Next, then Finish), while they are shown.
    if (event->key() == Qt::Key_Escape && ButCancel->isVisible()) {
        ButCancel->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* fallback = PageDefaultButton();
        QPushButton* pressed = focused ? focused : fallback->isVisible() ? fallback : nullptr;
        if (pressed) {
            pressed->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TSlideShowWizard::closeEvent(QCloseEvent* event)
{
    event->accept();
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    if (mainWindow.IsValid())
        PostMessage(mainWindow, DM_WIZARD_CLOSED, 0, 0);
    else
        ShowMessage(QStringLiteral("Lost my parent"));
}
