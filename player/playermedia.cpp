#include "playermedia.h"

#include "dialogs.h"
#include "mediafiles.h"
#include "soundplayer.h"
#include "text.h"
#include "videowindow.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

const QStringList TPlayerMedia::VideoButtonNames = {
    QStringLiteral("ToolVideo"),
    QStringLiteral("MToolVideo"),
    QStringLiteral("BToolVideo"),
};

TPlayerMedia::TPlayerMedia(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_sound(new SoundPlayer(this))
{
    setObjectName(QStringLiteral("PlayerMedia"));
    m_sound->setObjectName(QStringLiteral("MP1"));
    mainWindow->installEventFilter(this);
}

TPlayerMedia::~TPlayerMedia()
{
    m_sound->Stop();
}

bool TPlayerMedia::eventFilter(QObject* watched, QEvent* event)
{
    // A hide the program asked for is a close; a minimize hides too, but
    // spontaneously, and the show goes on then.
    if (watched == m_mainWindow && event->type() == QEvent::Hide && !event->spontaneous()) {
        StopSound();
        if (m_videoWindow && m_videoWindow->isVisible())
            m_videoWindow->close();
    }
    return QObject::eventFilter(watched, event);
}

bool TPlayerMedia::PlaySound(const QString& companionBase, bool playSounds)
{
    const SoundCompanion sound = ChooseSoundCompanion(companionBase);
    m_wavFile = sound.wavFile;
    m_midFile = sound.midFile;
    if (sound.chosen.isEmpty())
        return false;
    if (playSounds)
        m_sound->Play(sound.chosen, false);
    return true;
}

void TPlayerMedia::AfterSound(std::function<void()> then)
{
    if (!m_sound->IsPlaying()) {
        then();
        return;
    }
    connect(m_sound, &SoundPlayer::Ended, this, std::move(then),
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void TPlayerMedia::StopSound()
{
    m_sound->Stop();
}

void TPlayerMedia::SetVideoButtonsEnabled(bool enabled)
{
    for (const QString& name : VideoButtonNames) {
        if (auto* button = m_mainWindow->findChild<QWidget*>(name))
            button->setEnabled(enabled);
        if (auto* action = m_mainWindow->findChild<QAction*>(name))
            action->setEnabled(enabled);
    }
}

bool TPlayerMedia::CheckVideo(const QString& companionBase, bool videoAvailable)
{
    const QString found = FindVideoCompanion(companionBase);
    m_videoFile = found.isEmpty() ? companionBase + QStringLiteral(".mpg") : found;
    const bool enabled = !found.isEmpty() && videoAvailable;
    SetVideoButtonsEnabled(enabled);
    return enabled;
}

int TPlayerMedia::OpenVideoWindow(const QSize& image2Size, bool autoClose)
{
    if (!m_videoWindow)
        m_videoWindow = new TVideoWindow(m_mainWindow);
    TVideoWindow& window = *m_videoWindow;
    window.setWindowTitle(ExtractFileName(m_videoFile));
    window.VideoFile = m_videoFile;
    window.AutoClose = autoClose;
    const QSize size = VideoWindowSize(image2Size, m_mainWindow->height());
    window.resize(size);
    window.move(m_mainWindow->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    return ExecModal(window);
}
