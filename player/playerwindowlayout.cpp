// The controls of the player's main window and where they stand.
#include "playerwindow.h"
#include "gauge.h"
#include "statusbar.h"
#include "ttimer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int CaptionHeight = 40;
constexpr int FooterHeight = 118;
constexpr int StatusHeight = 21;
constexpr int DescriptionWidth = 640;
constexpr int DescriptionHeight = 110;

QWidget* MakePanel(QWidget* parent, const char* name, int height)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFixedHeight(height);
    panel->setAutoFillBackground(true);
    return panel;
}
} // namespace

void TPlayerWindow::CreateComponents()
{
    setWindowTitle(QStringLiteral("Slide show"));
    const auto onClick = [this](TToolAction action) { ToolClick(action); };
    ToolSmall = BuildToolBar(TToolBarSize::Small, this, onClick);
    ToolMedium = BuildToolBar(TToolBarSize::Medium, this, onClick);
    ToolLarge = BuildToolBar(TToolBarSize::Large, this, onClick);
    for (QToolBar* bar : { ToolSmall, ToolMedium, ToolLarge })
        addToolBar(Qt::TopToolBarArea, bar);
    // "Show video" waits for a picture with a video.
    for (const TToolBarSize size : { TToolBarSize::Small, TToolBarSize::Medium, TToolBarSize::Large })
        if (auto* button = findChild<QToolButton*>(ToolButtonName(size, TToolAction::Video)))
            button->setEnabled(false);

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(client);

    PanCaption = new QLabel(client);
    PanCaption->setObjectName(QStringLiteral("PanCaption"));
    PanCaption->setFixedHeight(CaptionHeight);
    PanCaption->setAlignment(Qt::AlignCenter);
    // Captions come from the show folder: never read as markup.
    PanCaption->setTextFormat(Qt::PlainText);
    PanCaption->setAutoFillBackground(true);
    column->addWidget(PanCaption);

    PanFrame = new TFramePanel(client);
    column->addWidget(PanFrame, 1);

    PanFooter = MakePanel(client, "PanFooter", FooterHeight);
    MemDescription = new QPlainTextEdit(PanFooter);
    MemDescription->setObjectName(QStringLiteral("MemDescription"));
    MemDescription->setReadOnly(true);
    MemDescription->setFrameShape(QFrame::NoFrame);
    MemDescription->setGeometry(0, (FooterHeight - DescriptionHeight) / 2, DescriptionWidth, DescriptionHeight);
    QFont bold = MemDescription->font();
    bold.setBold(true);
    MemDescription->setFont(bold);
    PanFooter->installEventFilter(this);
    column->addWidget(PanFooter);

    Panel1 = MakePanel(client, "Panel1", StatusHeight);
    auto* statusRow = new QHBoxLayout(Panel1);
    statusRow->setContentsMargins(0, 0, 0, 0);
    SB1 = new TStatusBar(Panel1);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->SetPanelWidths({ 200, 100, 150 });
    CG1 = new TCGauge(Panel1);
    CG1->setObjectName(QStringLiteral("CG1"));
    CG1->setFixedWidth(150);
    statusRow->addWidget(SB1, 1);
    statusRow->addWidget(CG1);
    column->addWidget(Panel1);

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->SetEnabled(false);
    Timer1->SetOnTimer([this] { m_loop.Timer1Timer(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        const char* text;
    } items[] = { { "Blackandwhite1", "Black and white" }, { "Emboss1", "Emboss" }, { "Sharpen1", "Sharpen" },
        { "Smooth1", "Smooth" }, { "Negative1", "Negative" }, { "N1", nullptr }, { "Undo1", "&Undo" } };
    for (const auto& item : items) {
        QAction* action
            = item.text ? PopupMenu1->addAction(QString::fromLatin1(item.text)) : PopupMenu1->addSeparator();
        action->setObjectName(QLatin1String(item.name));
        if (action->objectName() == QLatin1String("Undo1"))
            connect(action, &QAction::triggered, this, [this] { m_loop.Undo(); });
    }
}

void TPlayerWindow::PanFooterResize()
{
    // Centred, rounded toward zero as the integer division does.
    MemDescription->move((PanFooter->width() - MemDescription->width()) / 2, MemDescription->y());
}
