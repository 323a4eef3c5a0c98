// The player window's sound and video: the step's sound, the "Show video"
// buttons and the video window.
#include "backgroundcheck.h"
#include "mediafiles.h"
#include "paths.h"
#include "playerenvironment.h"
#include "playermedia.h"
#include "playerwindow.h"
#include "stretchimage.h"
#include "videowindow.h"

#include <QCheckBox>
#include <QDir>
#include <algorithm>
#include <exception>
#include <utility>

void TPlayerWindow::CreateMedia()
{
    Media = new TPlayerMedia(this);
}

void TPlayerWindow::StartMediaBackEnd()
{
    // The video check starts GStreamer itself.
    if (VideoCheckPending())
        return;
    const QStringList names = QDir(PicturesFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const bool hasSounds = std::any_of(names.begin(), names.end(), [](const QString& name) {
        return HasExtension(name, QStringLiteral(".wav")) || HasExtension(name, QStringLiteral(".mid"));
    });
    if (hasSounds)
        m_mediaStart->Start(MediaStartProbe());
}

void TPlayerWindow::WhenMediaStarted(std::function<void()> then)
{
    if (m_videoCheck->Pending())
        m_videoCheck->WhenAnswered(std::move(then));
    else
        m_mediaStart->WhenAnswered(std::move(then));
}

void TPlayerWindow::StopSound()
{
    Media->StopSound();
}

void TPlayerWindow::PlaySound(const QString& entry, Continuation done)
{
    // Closed while the step ran: nothing more plays.
    if (!isVisible()) {
        done();
        return;
    }
    // GStreamer starts once per process, under a lock: a sound started
    // while a worker starts it (building its registry on a first run) would
    // stop this thread until that is done. The sound waits for it instead.
    if (Settings.Sounds && MediaStartPending() && !ChooseSoundCompanion(m_show.CompanionBase(entry)).chosen.isEmpty()) {
        m_waitingForMediaStart = true;
        WhenMediaStarted([this, entry, done] {
            m_waitingForMediaStart = false;
            PlaySound(entry, done);
        });
        return;
    }
    // The options dialog's boxes become these settings whenever it closes.
    const bool playSounds = Settings.Sounds;
    const bool waitForSound = Settings.WaitSounds;
    try {
        if (Media->PlaySound(m_show.CompanionBase(entry), playSounds))
            Settings.Sounds = playSounds;
    } catch (const std::exception&) {
        // A sound that cannot play leaves the show silent, never stopped.
    }
    WavFile = Media->WavFile();
    MidFile = Media->MidFile();
    if (!waitForSound) {
        done();
        return;
    }
    // The step goes on from the event loop once the sound stops: its end,
    // a failure, or the window closing.
    m_waitingForSound = true;
    Media->AfterSound([this, done] {
        m_waitingForSound = false;
        done();
    });
}

void TPlayerWindow::CheckVideo(const QString& entry, Continuation done)
{
    // A clip waits for the answer whether clips can play: its buttons stay
    // off and the step goes on (and the show's timer with it) once it is in.
    if (VideoCheckPending() && !FindVideoCompanion(m_show.CompanionBase(entry)).isEmpty()) {
        Media->CheckVideo(m_show.CompanionBase(entry), false);
        m_waitingForMediaStart = true;
        m_videoCheck->WhenAnswered([this, entry, done] {
            m_waitingForMediaStart = false;
            CheckVideoNow(entry);
            done();
        });
        return;
    }
    CheckVideoNow(entry);
    done();
}

void TPlayerWindow::CheckVideoNow(const QString& entry)
{
    const bool enabled = Media->CheckVideo(m_show.CompanionBase(entry), VideoAvailable);
    VideoFile = Media->VideoFile();
    if (enabled && Settings.ShowVid && isVisible())
        ToolVideoClick();
}

void TPlayerWindow::ToolVideoClick()
{
    // Remembered whoever opens the video, so a show running before runs
    // again afterwards and a paused one stays paused.
    const bool wasPaused = m_loop.Paused();
    m_loop.Pause();
    OpenVideoWindow();
    if (!isVisible())
        return;
    // Keys go to the show again, also where no window manager gives the
    // focus back.
    activateWindow();
    if (!wasPaused)
        m_loop.ToolGoClick();
}

void TPlayerWindow::OpenVideoWindow()
{
    // Image2 keeps the fitted size of the picture on screen.
    Media->OpenVideoWindow(PanFrame->Image2->size(), Settings.VidAutoClose);
}
