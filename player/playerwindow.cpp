// The player window's life: start, settings, first activation, keys, tool
// buttons and close.
#include "playerwindow.h"

#include "application.h"
#include "backgroundcheck.h"
#include "dialogs.h"
#include "displaychoice.h"
#include "help.h"
#include "imagescrollbox.h"
#include "optionsdialog.h"
#include "paths.h"
#include "playerenvironment.h"
#include "playersettings.h"
#include "statusbar.h"
#include "stretchimage.h"
#include "text.h"
#include "ttimer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace {
const char NoVideoMessage[] = "Although this show contains video clips Morvell! Plaviso has\r\n"
                              "detected that you do not have a recent enough copy of Microsoft\r\n"
                              "media player installed to run them. A later version may be downloaded\r\n"
                              "from https://gstreamer.freedesktop.org/\r\n\r\n"
                              "Video will be disabled in this show but this will not affect stills and/or music\r\n\r\n"
                              "Enjoy your show";

void ApplyFont(QWidget* widget, const TFontLook& look)
{
    QFont font(look.Name);
    font.setPointSize(look.Size);
    font.setBold(look.Bold);
    font.setUnderline(look.Underline);
    font.setItalic(look.Italic);
    widget->setFont(font);
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
} // namespace

TPlayerWindow::TPlayerWindow(const QString& picturesFolder, QWidget* parent)
    : QMainWindow(parent)
    , m_show(picturesFolder)
    , m_loop(*this, *this)
{
    CreateComponents();
    CreateDialogs();
    CreateMedia();
    m_videoCheck = new TBackgroundCheck(this);
    m_mediaStart = new TBackgroundCheck(this);
    connect(PanFrame, &TFramePanel::Resized, this, [this] {
        // Fitted from the event loop, never inside the layout's resize: the
        // transition's frames let events through, and a layout must not be
        // entered again while it resizes. Resizes in a row fit once.
        if (m_fitQueued)
            return;
        m_fitQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_fitQueued = false;
                // A resize while frames play fits the picture again once
                // they end, once for all the resizes meanwhile.
                if (!PanFrame->PlayingFrames()) {
                    FitAndTransition();
                } else if (!m_refitAfterFrames) {
                    m_refitAfterFrames = true;
                    m_afterFrames.push_back([this] {
                        m_refitAfterFrames = false;
                        FitAndTransition();
                    });
                }
            },
            Qt::QueuedConnection);
    });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &TPlayerWindow::FollowScreenGeometry);
    qApp->installEventFilter(this);
    // FormCreate
    ReadPlayerSettings();
    // The options dialog's boxes are the live settings from the first
    // activation on, and an activation can come while the first step runs.
    FillOptionsDialog();
    BuildPictureList();
    ProbeLayeredWindows();
    FirstActivation = true;
    SetToolbarSize();
}

TPlayerWindow::~TPlayerWindow()
{
    qApp->removeEventFilter(this);
}

void TPlayerWindow::ReadPlayerSettings()
{
    // Read as if video could play: whether it can is asked of the media back
    // end only for a show with clips, once the window is up (CheckVideoPlayer).
    ::ReadPlayerSettings(Settings, m_show, true);
    Timer1->SetInterval(Settings.Delay * 1000);
}

void TPlayerWindow::ReadShowLook()
{
    const TShowLook look = m_show.ReadShowLook();
    if (look.Present) {
        SetColour(PanCaption, QPalette::Window, look.CaptionColour);
        PanFrame->SetColours(look.FrameColour, look.CurtainColour);
        SetColour(this, QPalette::Window, look.FrameColour);
        SetColour(PanFooter, QPalette::Window, look.FooterColour);
        SetColour(MemDescription, QPalette::Base, look.DescriptionColour);
        ApplyFont(PanCaption, look.CaptionFont);
        SetColour(PanCaption, QPalette::WindowText, look.CaptionFont.Colour);
        ApplyFont(MemDescription, look.DescriptionFont);
        SetColour(MemDescription, QPalette::Text, look.DescriptionFont.Colour);
    }
    MaxEnlarge = look.MaxEnlarge;
    m_loop.SetRepeat(look.Repeat);
    Settings.VidAutoClose = look.VidAutoClose;
}

void TPlayerWindow::BuildPictureList()
{
    const TPictureList list = m_show.BuildPictureList();
    const int next = Settings.StartFromLast ? StartIndexFor(list, Settings.LastImage) : 0;
    m_loop.SetPictures(list.Entries, next);
}

void TPlayerWindow::CheckVideoPlayer()
{
    // Asking the media back end costs a second on a first run, several under
    // load (it builds its plugin registry): a show without clips never asks,
    // and one with clips asks on a worker thread.
    VideoAvailable = false;
    const QStringList names = QDir(PicturesFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const bool hasClips = std::any_of(names.begin(), names.end(),
        [](const QString& name) { return name.size() > 3 && HasExtension(name, QStringLiteral(".mpg")); });
    if (!hasClips)
        return;
    m_videoCheck->Start(VideoPlayableProbe());
    m_videoCheck->WhenAnswered([this] { TakeVideoAnswer(); });
}

bool TPlayerWindow::VideoCheckPending() const
{
    return m_videoCheck->Pending();
}

bool TPlayerWindow::MediaStartPending() const
{
    return m_videoCheck->Pending() || m_mediaStart->Pending();
}

void TPlayerWindow::TakeVideoAnswer()
{
    VideoAvailable = m_videoCheck->Answer();
    if (VideoAvailable)
        return;
    // The options box first: the box below lets a second activation take
    // the live options from it. Only that box: the viewer may be editing
    // the others.
    Settings.ShowVid = false;
    Form2->CBShowVid->setChecked(false);
    m_noVideoToAnnounce = true;
    // Over the splash it would hide the page; it follows the splash.
    if (!m_splashShowing)
        AnnounceNoVideo();
}

void TPlayerWindow::AnnounceNoVideo()
{
    if (!std::exchange(m_noVideoToAnnounce, false) || !isVisible())
        return;
    ShowMessage(QString::fromLatin1(NoVideoMessage));
}

void TPlayerWindow::ProbeLayeredWindows()
{
    LayeredAvailable = WindowCanBlend();
}

void TPlayerWindow::SetToolbarSize()
{
    ToolMedium->setVisible(Settings.ButSize == 1);
    ToolLarge->setVisible(Settings.ButSize == 2);
    ToolSmall->setVisible(Settings.ButSize != 1 && Settings.ButSize != 2);
}

void TPlayerWindow::SwitchTo1024x768()
{
    const QSize screen = ScreenPixelSize();
    StartScreenWidth = screen.width();
    StartScreenHeight = screen.height();
    SwitchToShowMode();
}

void TPlayerWindow::FollowScreenGeometry(const QRect& screenGeometry)
{
    if (!isVisible() || isMinimized() || screenGeometry.isEmpty())
        return;
    // A window manager fits a maximized window itself; where none did, the
    // window still has the old screen's size and reaches past the new one.
    const QRect frame = frameGeometry();
    if (screenGeometry.contains(frame))
        return;
    const QRect client = geometry();
    const QMargins border(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
    setGeometry(screenGeometry.marginsRemoved(border));
}

void TPlayerWindow::RestoreDisplayMode()
{
    if (ScreenNeedsShowMode(StartScreenWidth, StartScreenHeight))
        RestoreStartMode();
}

void TPlayerWindow::SaveState()
{
    const int count = m_loop.PictureCount();
    if (count <= 0)
        return;
    if (m_loop.NextIndex() >= count)
        m_loop.SetNextIndex(count - 1);
    const int index = std::max(m_loop.NextIndex(), 0);
    ::SaveState(m_loop.PictureList()[index], frameGeometry());
}

bool TPlayerWindow::event(QEvent* event)
{
    // Showing the main window activates it; a desktop without a window
    // manager never reports that, so the first showing counts as well.
    const bool activated = event->type() == QEvent::WindowActivate
        || (event->type() == QEvent::Show && FirstActivation && !event->spontaneous());
    if (activated)
        QMetaObject::invokeMethod(this, &TPlayerWindow::FormActivate, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void TPlayerWindow::FormActivate()
{
    SetToolbarSize();
    ProcessMessages();
    if (!FirstActivation) {
        TakeLiveOptions();
        return;
    }
    // Cleared first: the first picture's step lets events through, and a
    // second activation meanwhile must not start the show again.
    FirstActivation = false;
    SwitchTo1024x768();
    ReadShowLook();
    CheckVideoPlayer();
    StartMediaBackEnd();
    m_splashShowing = true;
    ShowSplash();
    m_splashShowing = false;
    // A check answered during the splash tells its news before the show.
    AnnounceNoVideo();
    // The show runs from its first step on, also while that step waits.
    ShowStateWord(QStringLiteral("Running"));
    ShowStep();
    // A step still under way starts the timer when it ends; a first picture
    // that could not be opened leaves the show paused.
    if (!m_loop.Busy() && !m_loop.Paused())
        Start();
    FillOptionsDialog();
    TakeLiveOptions();
}

bool TPlayerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanFooter && event->type() == QEvent::Resize) {
        PanFooterResize();
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        // The window sees keys before its controls.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && QStringLiteral("pPxX").contains(text[0])) {
            FormKeyPress(text[0]);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TPlayerWindow::FormKeyPress(QChar key)
{
    if (key == u'p' || key == u'P')
        m_loop.TogglePause();
    else
        close();
}

void TPlayerWindow::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery: the end dialog decides. It shows over a screen
    // without the caption and description, and the show stands still
    // meanwhile; Run again brings back the texts of the picture on screen.
    m_loop.Pause();
    const QString caption = PanCaption->text();
    const QString description = MemDescription->toPlainText();
    PanCaption->clear();
    MemDescription->clear();
    const bool closing = RunEndDialog();
    if (!closing) {
        event->ignore();
        PanCaption->setText(caption);
        MemDescription->setPlainText(description);
        // Frames still playing set the layers themselves when they end.
        if (!PanFrame->PlayingFrames()) {
            PanFrame->Image1->show();
            PanFrame->Image2->setVisible(SavedImage2Visible);
        }
        // Run again runs the show, also one that was paused (Stop, or the
        // navigation that reached the end), and the status says so; at the
        // end of the show the first picture comes with it.
        m_loop.RunAgain();
        return;
    }
    // FormClose; a transition still playing ends at once.
    PanFrame->AbortFrames();
    RestoreDisplayMode();
    SaveState();
    event->accept();
}

void TPlayerWindow::ToolClick(TToolAction action)
{
    switch (action) {
    case TToolAction::Pause:
        m_loop.ToolPauseClick();
        break;
    case TToolAction::Go:
        m_loop.ToolGoClick();
        break;
    case TToolAction::Video:
        ToolVideoClick();
        break;
    case TToolAction::Previous:
        m_loop.ToolPreviousClick();
        break;
    case TToolAction::Next:
        m_loop.ToolNextClick();
        break;
    case TToolAction::First:
        m_loop.ToolFirstClick();
        break;
    case TToolAction::Last:
        m_loop.ToolLastClick();
        break;
    case TToolAction::OriginalSize:
        SetZoom(zmOriginalSize);
        break;
    case TToolAction::FitScreen:
        SetZoom(zmFullPage);
        break;
    case TToolAction::FitWidth:
        SetZoom(zmFitWidth);
        break;
    case TToolAction::FitHeight:
        SetZoom(zmFitHeight);
        break;
    case TToolAction::Magic:
        m_loop.Pause();
        if (auto* button = findChild<QToolButton*>(ToolButtonName(TToolBarSize(Settings.ButSize == 1), action)))
            PopupMenu1->popup(button->mapToGlobal(QPoint(0, button->height())));
        break;
    case TToolAction::Help:
        ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("tutviewshow.htm") });
        break;
    case TToolAction::Close:
        close();
        break;
    default:
        PictureActionClick(action);
        break;
    }
}

void TPlayerWindow::SetZoom(TZoomMode mode)
{
    // Only the hidden view changes: the picture on screen stays as it is.
    m_loop.Pause();
    PanFrame->IS1->SetZoomMode(mode);
}

void TPlayerWindow::Start()
{
    // A step that waited for a sound or a video can end after the window
    // closed; a closed window's show stays stopped.
    if (!isVisible())
        return;
    // Frames play with the timer stopped, so no tick asks for a step
    // meanwhile; it runs once they end.
    if (PanFrame->PlayingFrames()) {
        m_timerHeld = true;
        return;
    }
    Timer1->SetEnabled(true);
}
void TPlayerWindow::Stop()
{
    m_timerHeld = false;
    Timer1->SetEnabled(false);
}
bool TPlayerWindow::Running() const
{
    return Timer1->Enabled() || m_timerHeld;
}
