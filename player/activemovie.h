#pragma once
// The movie control the video window hosts: a video picture with play and
// stop buttons, a tracker, a time display and a go-to bar, on Qt Multimedia.
// The program sets its fields, then calls Open; the clip starts by itself.
#include <QString>
#include <QWidget>

class QEventLoop;
class QFrame;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QTimeEdit;
class QToolButton;
class QVideoWidget;

class TActiveMovie : public QWidget {
    Q_OBJECT
public:
    enum TDisplaySize { mpDefaultSize, mpFitToSize };
    enum TDisplayMode { mpTime, mpFrames };

    // How long Open waits for the back end to say yes or no.
    static constexpr int OpenTimeoutMs = 20000;

    explicit TActiveMovie(QWidget* parent = nullptr);
    ~TActiveMovie() override;

    // Set before Open. AnimationAtStart is accepted for the program code's
    // sake; nothing animates while a clip opens here. DisplayMode mpFrames
    // shows time as well: the back end counts no frames.
    bool AnimationAtStart = false;
    bool AutoStart = true;
    TDisplaySize DisplaySize = mpDefaultSize;
    TDisplayMode DisplayMode = mpTime;
    bool ShowControls = true;
    bool EnableTracker = true;
    bool ShowTracker = true;
    bool ShowGotoBar = false;
    bool VideoBorder3D = false;
    int VideoBorderWidth = 0;
    int VideoBorderColor = 0; // a Windows colour value, 0x00BBGGRR
    QString FileName;

    // Opens FileName and returns once the clip is ready (true) or refused
    // (false, ErrorText says why); events go on meanwhile. With AutoStart the
    // clip then plays.
    bool Open();
    void Play();
    void Pause();
    void Stop();
    // Stops and lets go of the clip.
    void Close();

    bool IsOpen() const { return m_player != nullptr; }
    bool IsPlaying() const;
    qint64 Position() const;
    qint64 Duration() const;
    QString ErrorText() const { return m_error; }

signals:
    // The clip played to its end.
    void EndOfStream();

private:
    void ApplySettings();
    void ShowPosition(qint64 position);
    void FinishOpening(bool ready, const QString& error);

    QFrame* m_border = nullptr;
    QVideoWidget* m_video = nullptr;
    QWidget* m_controls = nullptr;
    QToolButton* m_playButton = nullptr;
    QToolButton* m_stopButton = nullptr;
    QSlider* m_tracker = nullptr;
    QLabel* m_timeDisplay = nullptr;
    QWidget* m_gotoBar = nullptr;
    QTimeEdit* m_gotoTime = nullptr;
    QPushButton* m_gotoButton = nullptr;
    QMediaPlayer* m_player = nullptr;
    QEventLoop* m_openLoop = nullptr;
    bool m_opened = false;
    QString m_error;
};
