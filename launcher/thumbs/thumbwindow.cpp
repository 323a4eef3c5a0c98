// The thumbnail window: components, menus, settings and the window's life.
#include "thumbwindow.h"

#include "gauge.h"
#include "help.h"
#include "imagescrollbox.h"
#include "named.h"
#include "regstore.h"
#include "shelldialogs.h"
#include "spinedit.h"
#include "statusbar.h"
#include "thumbbatch.h"
#include "thumbnames.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* BrowseButton(const char* name)
{
    QToolButton* button = Named<QToolButton>(name);
    button->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Browse"));
    button->setAutoRaise(true);
    return button;
}
} // namespace

// The registry key, under HKEY_CURRENT_USER, that ReadSettings and WriteSettings both use, so a
// value written on close is the one read on the next first show.
QString TThumbWindow::SettingsKey()
{
    return QStringLiteral("software\\quorbin\\morvell\\thumb");
}

// The actions must exist before BuildLayout and BuildMenus, which put the same action objects on
// the tool bar and in the menus. Settings are not read here; showEvent reads them on the first
// show.
TThumbWindow::TThumbWindow(ToolHost* host, QWidget* parent)
    : TToolForm(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("ThumbForm1"));
    setWindowTitle(QStringLiteral("Morvell! thumbs"));
    resize(674, 522);
    BuildActions();
    BuildLayout();
    BuildMenus();
}

// StopWork runs before WriteSettings, so a running batch is stopped and waited for before the
// settings are saved and the members are freed.
TThumbWindow::~TThumbWindow()
{
    StopWork();
    WriteSettings();
}

// Every action is owned by the window. The tool bar and the menus share one object per command, so
// enabling or disabling an action changes both places at once.
void TThumbWindow::BuildActions()
{
    ActOpen = MakeToolAction(this, "ActOpen", QStringLiteral("&Open"), QStringLiteral("Open file or files"), "document-open");
    ActSave = MakeToolAction(this, "ActSave", QStringLiteral("&Save"), QStringLiteral("Save current thumbnail"), "document-save");
    ActSaveAll = MakeToolAction(this, "ActSaveAll", QStringLiteral("Save &all"), QStringLiteral("Save all thumbnails"), "document-save-as");
    ActPrevious = MakeToolAction(this, "ActPrevious", QStringLiteral("&Previous"), QStringLiteral("Previous picture"), "go-previous");
    ActNext = MakeToolAction(this, "ActNext", QStringLiteral("&Next"), QStringLiteral("Next picture"), "go-next");
    ActFirst = MakeToolAction(this, "ActFirst", QStringLiteral("&First picture"), QStringLiteral("First picture"), "go-first");
    ActLast = MakeToolAction(this, "ActLast", QStringLiteral("&Last"), QStringLiteral("Last picture"), "go-last");
    ActRot90 = MakeToolAction(this, "ActRot90", QStringLiteral("Rotate &90"), QStringLiteral("Rotate 90"), "object-rotate-left");
    ActRot180 = MakeToolAction(this, "ActRot180", QStringLiteral("Rotate &180"), QStringLiteral("Rotate 180"), "object-flip-vertical");
    ActRot270 = MakeToolAction(this, "ActRot270", QStringLiteral("Rotate &270"), QStringLiteral("Rotate 270"), "object-rotate-right");
    ActHelp = MakeToolAction(this, "ActHelp", QStringLiteral("&Contents"), QStringLiteral("Help contents"), "help-contents");
    ActClose = MakeToolAction(this, "ActClose", QStringLiteral("E&xit"), QStringLiteral("Close"), "application-exit");
    ActHTML = MakeToolAction(this, "ActHTML", QStringLiteral("Create &HTML page"), QStringLiteral("Create HTML page"), "text-html");
    ActPreview = MakeToolAction(this, "ActPreview", QStringLiteral("&Preview HTML"), QStringLiteral("Preview HTML"), "document-print-preview");
    ActUpload = MakeToolAction(this, "ActUpload", QStringLiteral("&Upload"), QStringLiteral("&Upload thumbnail project"), "go-up");

    connect(ActOpen, &QAction::triggered, this, &TThumbWindow::Open);
    connect(ActSave, &QAction::triggered, this, &TThumbWindow::Save);
    connect(ActSaveAll, &QAction::triggered, this, &TThumbWindow::SaveAll);
    // The index is not checked here. Previous on the first picture passes -1, and Last with Count
    // 0 also passes -1, so the range is left to Move.
    connect(ActPrevious, &QAction::triggered, this, [this] { Move(Current - 1); });
    connect(ActNext, &QAction::triggered, this, [this] { Move(Current + 1); });
    connect(ActFirst, &QAction::triggered, this, [this] { Move(0); });
    connect(ActLast, &QAction::triggered, this, [this] { Move(Count - 1); });
    // The angle is passed to RotatePicture in degrees, as 90, 180 or 270.
    connect(ActRot90, &QAction::triggered, this, [this] { RotatePicture(90); });
    connect(ActRot180, &QAction::triggered, this, [this] { RotatePicture(180); });
    connect(ActRot270, &QAction::triggered, this, [this] { RotatePicture(270); });
    connect(ActHelp, &QAction::triggered, this, &TThumbWindow::HelpCommand);
    // Exit goes through close(), so closeEvent decides whether the window really closes or is only
    // minimized.
    connect(ActClose, &QAction::triggered, this, &QWidget::close);
    connect(ActHTML, &QAction::triggered, this, &TThumbWindow::CreateHtml);
    connect(ActPreview, &QAction::triggered, this, &TThumbWindow::Preview);
    connect(ActUpload, &QAction::triggered, this, &TThumbWindow::Upload);
}

void TThumbWindow::BuildLayout()
{
    QToolBar* toolBar = Named<QToolBar>("ToolBar1");
    toolBar->setMovable(false);
    toolBar->addActions({ ActOpen, ActSave, ActSaveAll });
    toolBar->addSeparator();
    toolBar->addActions({ ActHTML, ActPreview, ActUpload });
    toolBar->addSeparator();
    toolBar->addActions({ ActFirst, ActPrevious, ActNext, ActLast });
    toolBar->addSeparator();
    toolBar->addActions({ ActRot90, ActRot180, ActRot270 });
    toolBar->addSeparator();
    toolBar->addAction(ActHelp);
    addToolBar(toolBar);

    // The central widget stacks the splitter row, with stretch 1, above a status row of fixed
    // height, with no margins or spacing between them.
    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    // Splitter1 holds the picture view IS1 on the left. On the right it holds Splitter2, with the
    // thumbnail view IS2 above the settings form Panel4.
    QSplitter* splitter1 = Named<QSplitter>("Splitter1", Qt::Horizontal);
    QWidget* panel2 = Named<QWidget>("Panel2");
    auto* panel2Layout = new QVBoxLayout(panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    IS1 = Named<TImageScrollBox>("IS1");
    // Full-page zoom with no scroll bars makes the whole picture fit in the view.
    IS1->SetZoomMode(zmFullPage);
    IS1->SetScrollBarsVisible(false);
    panel2Layout->addWidget(IS1);
    splitter1->addWidget(panel2);

    QSplitter* splitter2 = Named<QSplitter>("Splitter2", Qt::Vertical);
    QWidget* panel5 = Named<QWidget>("Panel5");
    panel5->setMinimumHeight(60);
    // IS2 is a child of panel5 with a fixed geometry, not a member of a layout, so it stays 192 by
    // 104 pixels at the panel's top left when the panel grows.
    IS2 = Named<TImageScrollBox>("IS2", panel5);
    IS2->SetZoomMode(zmFullPage);
    IS2->SetScrollBarsVisible(false);
    IS2->setGeometry(0, 0, 192, 104);
    splitter2->addWidget(panel5);

    Panel4 = Named<QWidget>("Panel4");
    auto* form = new QFormLayout(Panel4);
    EdSource = Named<QLineEdit>("EdSource");
    SpeedSourceBrowse = BrowseButton("SpeedSourceBrowse");
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(EdSource);
    sourceRow->addWidget(SpeedSourceBrowse);
    form->addRow(QStringLiteral("Source folder"), sourceRow);
    EdDest = Named<QLineEdit>("EdDest");
    SpeedDestBrowse = BrowseButton("SpeedDestBrowse");
    auto* destRow = new QHBoxLayout;
    destRow->addWidget(EdDest);
    destRow->addWidget(SpeedDestBrowse);
    form->addRow(QStringLiteral("Dest folder"), destRow);
    CBSave = Named<QComboBox>("CBSave");
    // The items follow the SaveTypeRow table in order, so a combo index is the row of its save
    // type. Index -1 leaves no type chosen until ReadSettings sets one.
    for (int i = 0; i < SaveTypeCount; ++i)
        CBSave->addItem(QLatin1String(SaveTypeRow(i).itemText));
    CBSave->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Save type"), CBSave);
    // "th" is only the starting prefix. Once the settings key exists, ReadSettings replaces it
    // with the stored prefix, or with empty text when none is stored.
    EdPrefix = Named<QLineEdit>("EdPrefix", QStringLiteral("th"));
    form->addRow(QStringLiteral("Prefix"), EdPrefix);
    EdSaveName = Named<QLineEdit>("EdSaveName");
    form->addRow(QStringLiteral("Save as"), EdSaveName);
    TPC = Named<TCSpinEdit>("TPC");
    // The thumbnail percentage starts at 20, the same default that ReadSettings uses for a missing
    // value.
    TPC->SetValue(20);
    form->addRow(QStringLiteral("Thumb %"), TPC);
    CBInclude = Named<QCheckBox>("CBInclude", QStringLiteral("Include percentage in prefix"));
    CBInclude->setChecked(true);
    form->addRow(QString(), CBInclude);
    splitter2->addWidget(Panel4);
    // Only the thumbnail pane grows as Splitter2 grows, and the form keeps its height.
    splitter2->setStretchFactor(0, 1);
    splitter1->addWidget(splitter2);
    // The sizes 305 and 369 add up to 674, the window width set in the constructor.
    splitter1->setSizes({ 305, 369 });
    centralLayout->addWidget(splitter1, 1);

    QWidget* panel1 = Named<QWidget>("Panel1");
    panel1->setFixedHeight(20);
    auto* panel1Layout = new QHBoxLayout(panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    QSplitter* splitter3 = Named<QSplitter>("Splitter3", Qt::Horizontal);
    SB1 = Named<TStatusBar>("SB1");
    // The first two status panels are 150 and 250 pixels wide, and the third is 50.
    SB1->SetPanelWidths({ 150, 250, 50 });
    CG1 = Named<TCGauge>("CG1");
    splitter3->addWidget(SB1);
    splitter3->addWidget(CG1);
    // The last panel takes what is left of the bar: room for "Not saved".
    splitter3->setSizes({ 480, 194 });
    panel1Layout->addWidget(splitter3);
    centralLayout->addWidget(panel1);
    setCentralWidget(central);

    FB1 = Named<TPTFolderBrowseDlg>("FB1", this);
    // The timer is single-shot, so each start gives one ActOnPercent call 400 ms later. TPC's
    // OnChange goes to PercentChanged, not straight to ActOnPercent.
    TPCTimer = Named<QTimer>("TPCTimer", this);
    TPCTimer->setSingleShot(true);
    TPCTimer->setInterval(400);
    connect(TPCTimer, &QTimer::timeout, this, &TThumbWindow::ActOnPercent);
    TPC->OnChange = [this](TCSpinEdit*) { PercentChanged(); };
    connect(SpeedSourceBrowse, &QToolButton::clicked, this, &TThumbWindow::BrowseSource);
    connect(SpeedDestBrowse, &QToolButton::clicked, this, &TThumbWindow::BrowseDestination);
}

// The menus reuse the tool-bar actions. The Help menu is built but its item is hidden, so help is
// reached through the tool bar's ActHelp or the launcher's Substitute item that FormActivate sets.
void TThumbWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addActions({ ActOpen, ActSave, ActSaveAll });
    file->addSeparator();
    file->addAction(ActClose);
    QMenu* move = menuBar()->addMenu(QStringLiteral("&Move"));
    move->setObjectName(QStringLiteral("Move1"));
    move->addActions({ ActPrevious, ActNext, ActFirst, ActLast });
    QMenu* rotate = menuBar()->addMenu(QStringLiteral("&Rotate"));
    rotate->setObjectName(QStringLiteral("Rotate1"));
    rotate->addActions({ ActRot90, ActRot180, ActRot270 });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(ActHelp);
    help->menuAction()->setVisible(false);
}

// When the key cannot be opened, nothing is read and the defaults from construction stay. A
// missing save type gives 1. A stored value outside 0..SaveTypeCount-1, such as the -1 written
// when nothing was chosen, leaves no type selected.
void TThumbWindow::ReadSettings()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(SettingsKey()))
        return;
    EdSource->setText(registry.ReadString(QStringLiteral("Source"), QString()));
    EdDest->setText(registry.ReadString(QStringLiteral("Dest"), QString()));
    const int saveType = registry.ReadInteger(QStringLiteral("Save type"), 1);
    CBSave->setCurrentIndex(saveType >= 0 && saveType < SaveTypeCount ? saveType : -1);
    EdPrefix->setText(registry.ReadString(QStringLiteral("Prefix"), QString()));
    TPC->SetValue(registry.ReadInteger(QStringLiteral("Percentage"), 20));
    CBInclude->setChecked(registry.ReadBool(QStringLiteral("Include"), true));
}

// The second argument of OpenKey lets it create the key when it is missing. If the key still
// cannot be opened, nothing is written. With no save type chosen, the save type is stored as -1.
void TThumbWindow::WriteSettings()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(SettingsKey(), true))
        return;
    registry.WriteString(QStringLiteral("Source"), EdSource->text());
    registry.WriteString(QStringLiteral("Dest"), EdDest->text());
    registry.WriteInteger(QStringLiteral("Save type"), CBSave->currentIndex());
    registry.WriteString(QStringLiteral("Prefix"), EdPrefix->text());
    registry.WriteInteger(QStringLiteral("Percentage"), TPC->Value());
    registry.WriteBool(QStringLiteral("Include"), CBInclude->isChecked());
}

// Runs on every activation and clears m_loading each time. The launcher's substitute Help item
// gets tag 2 and the caption "Thumbnails".
void TThumbWindow::FormActivate()
{
    m_loading = false;
    if (m_host)
        m_host->SetSubstitute(2, QStringLiteral("Thumbnails"));
}

// m_settingsRead makes this block run on the first show only. The settings are applied before
// UpdateNavigation, so the navigation state is worked out after the stored values are in place.
void TThumbWindow::showEvent(QShowEvent* event)
{
    if (!m_settingsRead) {
        m_settingsRead = true;
        ReadSettings();
        UpdateNavigation();
    }
    TToolForm::showEvent(event);
}

// Settings are written on every close attempt, including the ones that only minimize. With no host
// the window is standalone, and the close is accepted.
void TThumbWindow::closeEvent(QCloseEvent* event)
{
    WriteSettings();
    if (!m_host) {
        event->accept();
        return;
    }
    // A tool window of the launcher is kept: closing only minimizes it.
    event->ignore();
    // Inside an MDI area it is the sub-window frame that is minimized, not the form inside it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->showMinimized();
    else
        showMinimized();
}

// The help file and topic page for this window.
void TThumbWindow::HelpCommand()
{
    ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("thumbnail.htm") });
}

// Does nothing when no batch object exists. Otherwise the batch is asked to stop, and Wait blocks
// until it has ended, so the caller does not go on while the batch runs.
void TThumbWindow::StopWork()
{
    if (m_batch) {
        m_batch->Stop();
        m_batch->Wait();
    }
}

// Reads only the m_batchActive flag, not whether m_batch exists.
bool TThumbWindow::Busy() const
{
    return m_batchActive;
}
