/*
 * Builds a video player widget: the picture inside a styled frame, a row of play and stop buttons
 * with a tracker and clock, and an optional go-to bar. Open creates a QMediaPlayer for FileName
 * and waits in a nested event loop until a media status, an error, Close or the timeout settles
 * the outcome through FinishOpening. The player's position and state signals then drive
 * ShowPosition, which keeps the tracker, clock and play icon in step. Close hands the player to
 * ReleaseMediaPlayer and resets the display.
 */
#include "activemovie.h"

#include "mediarelease.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {
// Minutes are not wrapped into hours, seconds are padded to two digits and partial seconds are
// dropped: 125000 ms gives "2:05" and 3725000 ms gives "62:05".
QString ClockText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Unpacks the 0x00BBGGRR layout with red in the low byte, so 0x00336699 gives red 0x99, green 0x66
// and blue 0x33; the top byte is ignored.
QColor FromWindowsColour(int colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
} // namespace

TActiveMovie::TActiveMovie(QWidget* parent)
    : QWidget(parent)
{
    m_border = new QFrame(this);
    m_border->setObjectName(QStringLiteral("VideoBorder"));
    m_video = new QVideoWidget(m_border);
    m_video->setObjectName(QStringLiteral("Video"));
    auto* borderLayout = new QVBoxLayout(m_border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    borderLayout->addWidget(m_video);

    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("Controls"));
    m_playButton = new QToolButton(m_controls);
    m_playButton->setObjectName(QStringLiteral("PlayButton"));
    m_stopButton = new QToolButton(m_controls);
    m_stopButton->setObjectName(QStringLiteral("StopButton"));
    m_stopButton->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    m_stopButton->setToolTip(QStringLiteral("Stop"));
    m_tracker = new QSlider(Qt::Horizontal, m_controls);
    m_tracker->setObjectName(QStringLiteral("Tracker"));
    m_timeDisplay = new QLabel(m_controls);
    m_timeDisplay->setObjectName(QStringLiteral("TimeDisplay"));
    auto* controlsLayout = new QHBoxLayout(m_controls);
    controlsLayout->setContentsMargins(2, 2, 2, 2);
    controlsLayout->addWidget(m_playButton);
    controlsLayout->addWidget(m_stopButton);
    controlsLayout->addWidget(m_tracker, 1);
    controlsLayout->addWidget(m_timeDisplay);

    m_gotoBar = new QWidget(this);
    m_gotoBar->setObjectName(QStringLiteral("GotoBar"));
    m_gotoTime = new QTimeEdit(m_gotoBar);
    m_gotoTime->setObjectName(QStringLiteral("GotoTime"));
    m_gotoTime->setDisplayFormat(QStringLiteral("mm:ss"));
    m_gotoButton = new QPushButton(QStringLiteral("Go to"), m_gotoBar);
    m_gotoButton->setObjectName(QStringLiteral("GotoButton"));
    auto* gotoLayout = new QHBoxLayout(m_gotoBar);
    gotoLayout->setContentsMargins(2, 0, 2, 2);
    gotoLayout->addWidget(m_gotoTime);
    gotoLayout->addWidget(m_gotoButton);
    gotoLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_border, 1);
    layout->addWidget(m_controls);
    layout->addWidget(m_gotoBar);

    connect(m_playButton, &QToolButton::clicked, this, [this] {
        if (IsPlaying())
            Pause();
        else
            Play();
    });
    connect(m_stopButton, &QToolButton::clicked, this, &TActiveMovie::Stop);
    // sliderMoved fires only while the user drags, not for the setValue calls in ShowPosition, so
    // updating the display never seeks the player.
    connect(m_tracker, &QSlider::sliderMoved, this, [this](int position) {
        if (m_player)
            m_player->setPosition(position);
    });
    // The time edit shows mm:ss, so 02:30 seeks to 150000 ms; with no clip open the click does
    // nothing.
    connect(m_gotoButton, &QPushButton::clicked, this, [this] {
        if (m_player)
            m_player->setPosition(m_gotoTime->time().msecsSinceStartOfDay());
    });
    // With no player yet, this shows "0:00 / 0:00", an empty tracker and the Play icon.
    ApplySettings();
    ShowPosition(0);
}

TActiveMovie::~TActiveMovie()
{
    // Open may still be waiting in its nested loop; quitting the loop lets it return, and Open's
    // QPointer check then keeps it from touching this destroyed object.
    if (m_openLoop)
        m_openLoop->quit();
    // The player goes before the video widget it draws into.
    ReleaseMediaPlayer(m_player);
    delete m_player;
}

void TActiveMovie::ApplySettings()
{
    m_video->setAspectRatioMode(DisplaySize == mpFitToSize ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
    m_controls->setVisible(ShowControls);
    m_tracker->setVisible(ShowTracker);
    m_tracker->setEnabled(EnableTracker);
    m_gotoBar->setVisible(ShowControls && ShowGotoBar);
    // A negative width counts as none. Width 2 with VideoBorder3D false and colour 0x000000FF
    // gives "#VideoBorder { border: 2px solid #ff0000; }", while width 0 clears the style sheet.
    const int width = std::max(0, VideoBorderWidth);
    m_border->setFrameShape(width > 0 ? QFrame::Box : QFrame::NoFrame);
    m_border->setStyleSheet(width > 0 ? QStringLiteral("#VideoBorder { border: %1px %2 %3; }")
                                            .arg(width)
                                            .arg(VideoBorder3D ? QStringLiteral("outset") : QStringLiteral("solid"))
                                            .arg(FromWindowsColour(VideoBorderColor).name())
                                      : QString());
}

void TActiveMovie::ShowPosition(qint64 position)
{
    const qint64 duration = Duration();
    // While the user holds the tracker, its range and value are left alone so the thumb does not
    // jump back under the mouse; the clock text still updates.
    if (!m_tracker->isSliderDown()) {
        m_tracker->setRange(0, int(std::min<qint64>(duration, INT_MAX)));
        m_tracker->setValue(int(std::min<qint64>(position, INT_MAX)));
    }
    m_timeDisplay->setText(ClockText(position) + QStringLiteral(" / ") + ClockText(duration));
    const bool playing = IsPlaying();
    m_playButton->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_playButton->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

void TActiveMovie::FinishOpening(bool ready, const QString& error)
{
    // Only the first outcome counts, so a later status, error, timeout or Close leaves m_error
    // untouched. Success leaves m_error empty, which Open reads as ready.
    if (m_opened)
        return;
    m_opened = true;
    if (!ready)
        m_error = error;
    if (m_openLoop)
        m_openLoop->quit();
}

bool TActiveMovie::Open()
{
    Close();
    m_error.clear();
    ApplySettings();
    if (!QFileInfo(FileName).isFile()) {
        m_error = QStringLiteral("Cannot open %1").arg(FileName);
        return false;
    }
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(new QAudioOutput(m_player));
    m_player->setVideoOutput(m_video);
    m_opened = false;
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            FinishOpening(true, QString());
            break;
        case QMediaPlayer::InvalidMedia:
            FinishOpening(false, QStringLiteral("%1 is not a video that can be played").arg(FileName));
            break;
        case QMediaPlayer::EndOfMedia:
            ShowPosition(Duration());
            emit EndOfStream();
            break;
        default:
            break;
        }
    });
    // A player error settles a pending Open as refused with the back end's own text; after
    // opening, FinishOpening's guard ignores it.
    connect(m_player, &QMediaPlayer::errorOccurred, this,
        [this](QMediaPlayer::Error, const QString& text) { FinishOpening(false, text); });
    connect(m_player, &QMediaPlayer::positionChanged, this, &TActiveMovie::ShowPosition);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { ShowPosition(Position()); });
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()));

    // If setSource already settled the outcome, there is no wait. Otherwise the loop runs until
    // FinishOpening quits it; the timer uses the loop as its context, so it dies with the loop and
    // cannot fire after Open returns.
    if (!m_opened) {
        QEventLoop loop;
        m_openLoop = &loop;
        QTimer::singleShot(OpenTimeoutMs, &loop,
            [this] { FinishOpening(false, QStringLiteral("%1 did not open in time").arg(FileName)); });
        const QPointer<TActiveMovie> alive(this);
        loop.exec();
        if (!alive)
            return false;
        m_openLoop = nullptr;
    }
    // When the clip was refused, timed out or closed while opening, the half-opened player is
    // released, leaving IsOpen false and ErrorText set.
    if (!m_error.isEmpty()) {
        Close();
        return false;
    }
    ShowPosition(0);
    if (AutoStart)
        Play();
    return true;
}

void TActiveMovie::Play()
{
    if (m_player)
        m_player->play();
}

void TActiveMovie::Pause()
{
    if (m_player)
        m_player->pause();
}

void TActiveMovie::Stop()
{
    if (m_player)
        m_player->stop();
}

void TActiveMovie::Close()
{
    if (!m_player)
        return;
    // Closed while it opens: the waiting Open gives up at once.
    FinishOpening(false, QStringLiteral("%1 was closed while it opened").arg(FileName));
    ReleaseMediaPlayer(m_player);
    m_player = nullptr;
    ShowPosition(0);
}

bool TActiveMovie::IsPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 TActiveMovie::Position() const
{
    return m_player ? m_player->position() : 0;
}

qint64 TActiveMovie::Duration() const
{
    return m_player ? m_player->duration() : 0;
}
