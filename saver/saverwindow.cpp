/*
 * Reads the settings and the picture list when built; Start then picks a mode from the arguments.
 * In Run mode the window hides the pointer, installs an application-wide event filter, embeds in
 * the host or goes full screen, and shows a picture at once and on each timer tick. Each step asks
 * SaverShow for an index, position and size, loads the file, and places the image and its name
 * with PlaceOnScreen. Input goes through RespondToInput and Respond. Hiding and destruction both
 * run FormHide, whose flags make a second call leave the filter and cursor alone.
 */
#include "saverwindow.h"

#include "dialogs.h"
#include "saveroptionsdialog.h"
#include "imagescrollbox.h"
#include "named.h"
#include "picturefiles.h"
#include "saverhost.h"
#include "stretchimage.h"
#include "text.h"
#include "ttimer.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

TSaverWindow::TSaverWindow(const QStringList& arguments, TSaverOptionsDialog* options, QWidget* parent)
    : QWidget(parent)
    , Timer1(Named<TTimer>("Timer1", this))
    , IS1(Named<TImageScrollBox>("IS1", this))
    , Image1(Named<TStretchImage>("Image1", this))
    , Label1(Named<QLabel>("Label1", this))
    , m_options(options)
    , m_arguments(arguments)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QBSSaver"));
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);

    // The timer stays off until StartShowing, so no tick arrives in the options or quit modes.
    Timer1->SetEnabled(false);
    Timer1->SetOnTimer([this] { Timer1Timer(); });
    IS1->hide();
    // Mouse events pass through the image to the window beneath it.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->SetStretch(false);
    Image1->SetAutoSize(true);
    Image1->hide();
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    Label1->hide();
    FormCreate();
}

TSaverWindow::~TSaverWindow()
{
    FormHide();
}

void TSaverWindow::FormCreate()
{
    m_quitting = false;
    m_settings = ReadSaverSettings(DefaultSaverFolder());
    // A delay of 0 or less gives an interval of 0.
    Timer1->SetInterval(SaverTimerInterval(m_settings.Delay));
    Timer1->SetEnabled(false);
    m_pictures = ScanSaverFolder(m_settings.ImageDirectory);
}

bool TSaverWindow::Start()
{
    FormActivate();
    // True only when the show actually started; main then runs the event loop until this window
    // closes.
    return m_mode == SaverMode::Run && !m_quitting;
}

void TSaverWindow::FormActivate()
{
    m_paused = false;
    m_mode = SaverModeFromArguments(m_arguments);
    if (m_mode == SaverMode::Run) {
        StartShowing();
        return;
    }
    // In the non-Run modes the window is never shown and is kept at zero size.
    resize(0, 0);
    if (m_mode == SaverMode::Options && m_options)
        ExecModal(*m_options);
    // Set before close, so Start returns false and any later tick just closes.
    m_quitting = true;
    close();
}

void TSaverWindow::StartShowing()
{
    SeedRandomFromClock();
    // The random function is copied into the show, so a SetRandom call after Start does not affect
    // the running show.
    m_show = std::make_unique<SaverShow>(m_pictures.size(), m_settings, m_random);
    // Pointer movement is measured from this screen position, in the same global coordinates the
    // filter reads.
    m_startPoint = QCursor::pos();
    if (!m_paused)
        Timer1->SetEnabled(true);
    qApp->installEventFilter(this);
    m_hooked = true;
    // The override cursor is pushed once here; FormHide pops it only while m_pointerHidden is set.
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    m_pointerHidden = true;
    // Under the desktop's screen saver the window goes inside the one it
    // names; input then ends the saver there, not here.
    m_embedded = EmbedInScreenSaverHost(this);
    if (!m_embedded) {
        // The full-screen state can reach the window after the first
        // picture is laid out; that picture must already see the screen.
        if (const QScreen* shown = screen())
            setGeometry(shown->geometry());
        showFullScreen();
    }
    // The first picture appears at once rather than after the first delay.
    NextPicture();
}

void TSaverWindow::Timer1Timer()
{
    if (m_quitting)
        close();
    else if (!m_paused)
        NextPicture();
}

void TSaverWindow::NextPicture()
{
    // The timer is off while a picture loads and is turned back on only if the show is not paused.
    Timer1->SetEnabled(false);
    // With no pictures, no step is drawn, because Next needs at least one; the black screen stays
    // until input ends it.
    if (!m_pictures.isEmpty())
        ShowStep();
    if (!m_paused)
        Timer1->SetEnabled(true);
}

void TSaverWindow::ShowStep()
{
    const QSize client = size();
    const SaverStep step = m_show->Next(client);
    // The index is in range, since Next draws from the picture count the show was built with.
    const SaverPicture& picture = m_pictures.at(step.Index);
    // A picture that cannot be read leaves the screen as it is until the next tick.
    TDibGraphic loaded;
    // The previous picture and its name stay visible because they have not been hidden yet.
    if (!LoadPicture(picture, loaded))
        return;
    Image1->hide();
    Label1->hide();
    // Drawn at the size the layout gives: its own, the random one, or
    // shrunk to fit the screen.
    Image1->SetAutoSize(false);
    Image1->SetStretch(true);
    Image1->SetGraphic(loaded);
    // Example: with random size off, a 1024x768 picture on an 800x600 screen with a 16-pixel label
    // is shrunk, keeping its proportions, to fit 800x584.
    const QSize shownSize = m_settings.RandomSize ? step.StretchSize : QSize(loaded.Width(), loaded.Height());
    Label1->setText(picture.ShownName);
    // Sized to the new name before PlaceOnScreen uses the label's size.
    Label1->adjustSize();
    const SaverLayout layout = PlaceOnScreen(step.Position, shownSize, client, Label1->size());
    Image1->setGeometry(layout.Image);
    Label1->move(layout.Label);
    Image1->show();
    Label1->show();
}

bool TSaverWindow::LoadPicture(const SaverPicture& picture, TDibGraphic& loaded)
{
    return LoadPictureFile(JoinPath(m_settings.ImageDirectory, picture.FileName), loaded);
}

void TSaverWindow::hideEvent(QHideEvent* event)
{
    // Closing hides the window, so FormHide removes the hook and restores the pointer before the
    // hide is passed on.
    FormHide();
    QWidget::hideEvent(event);
}

void TSaverWindow::FormHide()
{
    if (m_hooked)
        qApp->removeEventFilter(this);
    m_hooked = false;
    Timer1->SetEnabled(false);
    if (m_pointerHidden)
        QGuiApplication::restoreOverrideCursor();
    m_pointerHidden = false;
}

bool TSaverWindow::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key reaches the window and then the widget with the focus; it
        // counts once, at the widget.
        if (watched->isWidgetType())
            Respond(
                RespondToInput({ SaverInputKind::KeyDown, static_cast<QKeyEvent*>(event)->key(), {} }, m_startPoint),
                &handled);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A double click closes the show the same way a single press does.
        Respond(RespondToInput({ SaverInputKind::ButtonDown, 0, {} }, m_startPoint), &handled);
        break;
    case QEvent::MouseMove: {
        // Global coordinates match QCursor::pos(), which recorded the starting point.
        const QPoint pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        Respond(RespondToInput({ SaverInputKind::MouseMove, 0, pointer }, m_startPoint), &handled);
        break;
    }
    case QEvent::ApplicationDeactivate:
        // While embedded, losing activation does not end the show.
        if (!m_embedded)
            Respond(RespondToInput({ SaverInputKind::Deactivated, 0, {} }, m_startPoint), &handled);
        break;
    default:
        break;
    }
    // Returning true consumes the event, so a key or click that closed or paused the show reaches
    // no widget.
    return handled || QWidget::eventFilter(watched, event);
}

void TSaverWindow::Respond(SaverResponse response, bool* handled)
{
    switch (response) {
    case SaverResponse::None:
        break;
    case SaverResponse::Close:
        *handled = true;
        // close() hides the window, and hideEvent then unhooks the filter and restores the
        // pointer.
        close();
        break;
    case SaverResponse::TogglePause:
        // A second P flips m_paused back and re-enables the timer; Timer1Timer also checks the
        // flag, so a tick while paused shows nothing.
        m_paused = !m_paused;
        Timer1->SetEnabled(!m_paused);
        *handled = true;
        break;
    }
}
