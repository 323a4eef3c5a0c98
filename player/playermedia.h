#pragma once
// The main window's sound and video: the hidden sound player MP1, the video
// buttons and the video window. The window owns one and calls it from its
// show step; the window keeps the pause, the timer and the status bar.
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class SoundPlayer;
class TVideoWindow;

class TPlayerMedia : public QObject {
    Q_OBJECT
public:
    // The objectNames of the three "Show video" buttons (tool buttons or
    // actions) that CheckVideo enables.
    static const QStringList VideoButtonNames;

    // Becomes a child of the main window and watches it: when the window
    // closes, a sound stops and a wait for it ends.
    explicit TPlayerMedia(QWidget* mainWindow);
    ~TPlayerMedia() override;

    // The sound of the picture whose companion base is given: its ".wav",
    // else its ".mid", started when playSounds. Returns whether the picture
    // has a sound file (the window then takes the "Play sounds" box as its
    // Sounds). A sound that cannot play is skipped quietly; MP1()->ErrorText()
    // says why.
    bool PlaySound(const QString& companionBase, bool playSounds);
    // Runs `then` once the sound that plays has stopped (played to its end,
    // failed, stopped, or the window closed), from the event loop; at once
    // when none plays. Never after this object is gone.
    void AfterSound(std::function<void()> then);
    // Stops and closes the sound of the previous step.
    void StopSound();

    // The video of the picture: sets VideoFile, and enables the "Show video"
    // buttons when the ".mpg" exists and video is available, else disables
    // them. Returns whether they were enabled (the window then opens the video
    // when the show says so).
    bool CheckVideo(const QString& companionBase, bool videoAvailable);

    // Shows VideoFile in the video window, made on first use, sized over the
    // picture on screen (Image2's size) and centred on the main window;
    // returns when the window closes, with its modal result.
    int OpenVideoWindow(const QSize& image2Size, bool autoClose);

    QString VideoFile() const { return m_videoFile; }
    QString WavFile() const { return m_wavFile; }
    QString MidFile() const { return m_midFile; }
    SoundPlayer* MP1() const { return m_sound; }
    // Null until the first video.
    TVideoWindow* VideoWindow() const { return m_videoWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetVideoButtonsEnabled(bool enabled);

    QWidget* m_mainWindow;
    SoundPlayer* m_sound;
    QPointer<TVideoWindow> m_videoWindow;
    QString m_videoFile;
    QString m_wavFile;
    QString m_midFile;
};
