// The player as its program runs it, over the show folder of the first
// argument, closed once the second argument's medium ("sound" or "video")
// has played a moment. Says what was playing at the close; the exit code and
// a clean end are the rest.
#include "activemovie.h"
#include "application.h"
#include "playerwindow.h"
#include "playermedia.h"
#include "soundplayer.h"
#include "videowindow.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

namespace {
constexpr int PollMs = 50;
constexpr int GiveUpMs = 60000;
constexpr int PlayBeforeCloseMs = 300;

bool VideoPlaying(const TPlayerWindow& form)
{
    const TVideoWindow* video = form.Media->VideoWindow();
    return video && video->isVisible() && video->Movie() && video->Movie()->IsPlaying();
}
} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    if (argc < 3)
        return 2;
    TPlayerWindow form(QString::fromLocal8Bit(argv[1]));
    const bool forVideo = QByteArray(argv[2]) == "video";
    form.resize(800, 600);
    form.show();

    // The show's splash page comes up first; the viewer dismisses it.
    QTimer splashCloser;
    QObject::connect(&splashCloser, &QTimer::timeout, &form, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("FormSplash") && window->isVisible())
                if (auto* splash = qobject_cast<QDialog*>(window))
                    splash->reject();
    });
    splashCloser.start(PollMs);

    QTimer poll;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        waited += PollMs;
        const bool playing = forVideo ? VideoPlaying(form) : form.Media->MP1()->IsPlaying();
        if (!playing && waited < GiveUpMs)
            return;
        poll.stop();
        QTimer::singleShot(PlayBeforeCloseMs, &form, [&form] {
            QTextStream(stdout) << "sound " << (form.Media->MP1()->IsPlaying() ? "playing" : "silent") << "\nvideo "
                                << (VideoPlaying(form) ? "playing" : "closed") << Qt::endl;
            // The close brings up the end dialog; the viewer chooses Close.
            QTimer::singleShot(PlayBeforeCloseMs, &form, [] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->objectName() == QLatin1String("Form9") && window->isVisible())
                        if (auto* close = window->findChild<QPushButton*>(QStringLiteral("BitBtn1")))
                            close->click();
            });
            form.close();
        });
    });
    poll.start(PollMs);
    return app.Run();
}
