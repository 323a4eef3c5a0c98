// The player as its program runs it, over the show folder of the first
// argument, closed once the second argument's medium ("sound" or "video")
// has played a moment. Says what was playing at the close; the exit code and
// a clean end are the rest.
#include "activemovie.h"
#include "application.h"
#include "form1.h"
#include "playermedia.h"
#include "soundplayer.h"
#include "videowindow.h"

#include <QTextStream>
#include <QTimer>

namespace {
constexpr int PollMs = 50;
constexpr int GiveUpMs = 20000;
constexpr int PlayBeforeCloseMs = 300;

bool VideoPlaying(const TForm1& form)
{
    const TForm6* video = form.Media->VideoWindow();
    return video && video->isVisible() && video->Movie() && video->Movie()->IsPlaying();
}
} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    if (argc < 3)
        return 2;
    TForm1 form(QString::fromLocal8Bit(argv[1]));
    const bool forVideo = QByteArray(argv[2]) == "video";
    form.resize(800, 600);
    form.show();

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
            form.close();
        });
    });
    poll.start(PollMs);
    return app.Run();
}
